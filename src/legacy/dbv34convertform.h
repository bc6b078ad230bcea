#pragma once

#include "legacy/v3takeover.h"
#include "printing/batchprint.h"

#include <QDialog>
#include <QPointer>

class DialogRunner;
class Messages;
class QCheckBox;
class QLabel;
class QPushButton;
class TDM;
struct Paths;

// The question whether the data of the previous version are to be taken over. OK converts
// (with CsakFelekKellCB ticked only the base data), Cancel starts with empty tables.
class TDBV34ConvertForm final : public QDialog {
    Q_OBJECT
public:
    explicit TDBV34ConvertForm(QWidget* parent = nullptr);

    QCheckBox* CsakFelekKellCB() const { return m_partiesOnly; }
    // Unticks the box, as each showing begins.
    void reset();

private:
    QCheckBox* m_partiesOnly;
};

// The take-over at the main window's first activation: a take-over stopped half-way is
// finished or undone first; then, when both tables are empty and MEGBIZAS.ADT is beside the
// program, the question, the conversion with the progress window, and the closing message.
class V3TakeOverFlow {
public:
    V3TakeOverFlow(const Paths& paths, TDM& dm, Messages& messages, DialogRunner& dialogs,
                   QWidget* parent = nullptr);
    ~V3TakeOverFlow();
    V3TakeOverFlow(const V3TakeOverFlow&) = delete;
    V3TakeOverFlow& operator=(const V3TakeOverFlow&) = delete;

    // Undoes or finishes a take-over stopped half-way, then offers the take-over when it is
    // due. False when the program must not go on: a stopped take-over could not be undone, and
    // what the user entered now would be emptied with it at the next start.
    bool run();

    // The pauses with the full bar; tests make them zero.
    void setPauseMs(int ms) { m_pauseMs = ms; }

    TDBV34ConvertForm& prompt() { return *m_prompt; }
    TNyomtProgressForm& progressForm() { return *m_progress; }

    static QString caption() { return QStringLiteral("Adatok konvertálása"); }
    static QString doneText() { return QStringLiteral("A régi adatok átalakítása megtörtént."); }

private:
    const Paths& m_paths;
    TDM& m_dm;
    Messages& m_messages;
    DialogRunner& m_dialogs;
    // Owned here; parented to stay over their window.
    QPointer<TDBV34ConvertForm> m_prompt;
    QPointer<TNyomtProgressForm> m_progress;
    int m_pauseMs = 500;
};
