#pragma once

#include "platform/paths.h"

#include <QCollator>
#include <QObject>
#include <QPointer>

class DialogRunner;
class Messages;
class QListWidget;
class QTableWidget;
class QWidget;
class TOptKodmegadasForm;

// The codes page of the options dialog, "PF. Kódok *": country codes (ORSZKODOK.LST) and
// legal-title codes (JOGCIMEK.LST). Every edit stays in the page's lists; the files are
// written only by save().
class TCodePages final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCodePages)
public:
    TCodePages(Messages& messages, DialogRunner& dialogs, const Paths& paths,
               QWidget* parent = nullptr);
    ~TCodePages() override;

    QWidget* page() const { return m_page; }

    // Empties both lists and loads ORSZKODOK.LST (sorted) and JOGCIMEK.LST (file order); a
    // missing or unreadable file leaves its list empty without a message.
    void load();
    // Rewrites both files whole and safely, also when empty.
    bool save(QString* errorText);

    // New (11, 21) and modify (12, 22) of both halves, by the button's tag.
    void Button12Click(int tag);
    // Delete (13, 23), by the button's tag.
    void Button14Click(int tag);

    QStringList countryCodes() const;
    QStringList legalTitleLines() const;

private:
    void insertCountryCode(const QString& code);
    int countryRowOf(const QString& code, int except) const;
    void appendLegalTitle(const QString& code, const QString& description);

    Messages& m_messages;
    DialogRunner& m_dialogs;
    Paths m_paths;
    QCollator m_collator;
    QPointer<QWidget> m_page;
    QListWidget* m_OrszKodokLB;
    QTableWidget* m_JogcKodok;
    TOptKodmegadasForm* m_editor;
};
