#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class DialogRunner;
class MemTable;
class Messages;
class QTreeWidget;
class QWidget;
class TAlapadatbeForm;
class TKozlemegadForm;
struct Paths;

// The three base-data pages of the options dialog: payers, beneficiaries and remittance texts.
// All editing happens in the pages' lists; the party table changes only when applyTo() rebuilds
// it from them. The dialog puts the pages into its page control; those it never takes are
// deleted with this object.
class TPartyPages final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPartyPages)
public:
    // The options dialog's indexes of the two party pages.
    static constexpr int PayerPage = 2;
    static constexpr int BeneficiaryPage = 3;

    TPartyPages(Messages& messages, DialogRunner& dialogs, const Paths& paths,
                QWidget* parent = nullptr);
    ~TPartyPages() override;

    QWidget* payerPage() const { return m_payerPage; }             // "Fizető felek alapadatai *"
    QWidget* beneficiaryPage() const { return m_beneficiaryPage; } // "Kedvezményezettek ... *"
    QWidget* remittancePage() const { return m_remittancePage; }   // "Közlemények *"

    // Empties the three lists and fills them in one pass over the party table in its current
    // order: RecTipus 1 payers, 2 beneficiaries, 3 remittance texts, others not shown.
    void load(MemTable& parties);
    // Empties the table, resets its auto-increment, appends payers, then beneficiaries, then
    // remittance texts (first line cut to 25, second to 27), each list top to bottom. False,
    // with the table's error in errorText, when the table refused a change.
    bool applyTo(MemTable& parties, QString* errorText);

    // ---- The buttons' handlers; public so that tests can run them as the user would.
    // New, Modify and Delete act on the list of the page they sit on (PayerPage or
    // BeneficiaryPage); Sort and the remittance buttons act by the button's tag.
    void Atut_UjClick(int page);
    void Button4Click(int page);
    void Button5Click(int page);
    void AtutRendezBtnClick(int tag); // 1 payers, 2 beneficiaries, 3 remittance texts
    void KozlemenyBTNClick(int tag);  // 1 new, 2 modify, 3 delete

    TAlapadatbeForm& partyEditor() const { return *m_partyEditor; }
    TKozlemegadForm& remittanceEditor() const { return *m_remittanceEditor; }

private:
    QTreeWidget* listOf(int page) const;

    Messages& m_messages;
    DialogRunner& m_dialogs;
    QPointer<QWidget> m_payerPage;
    QPointer<QWidget> m_beneficiaryPage;
    QPointer<QWidget> m_remittancePage;
    QTreeWidget* m_AtutalokLV;
    QTreeWidget* m_JogosultakLV;
    QTreeWidget* m_KozlemenyLV;
    std::unique_ptr<TAlapadatbeForm> m_partyEditor;
    std::unique_ptr<TKozlemegadForm> m_remittanceEditor;
};
