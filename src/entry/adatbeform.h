#pragma once

#include "platform/paths.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <array>
#include <functional>

class DialogRunner;
class Desktop;
class Messages;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TAccountComboBox;
class TDM;
class TDateEdit;
class TJogcimkodForm;
struct Settings;
struct TOrderRecord;

// "Új átutalási nyomtatvány kitöltése": the modal dialog in which the user fills in one bank
// transfer order. It never writes a table: after OK the print-or-collect flow reads it with
// readInto() and stores the order.
//
// One instance lives for the whole run. Opening it:
//   new order:  prepareNewOrder(); exec();
//   reprint:    prepareReprint(storedOrder); exec();
// then, on Accepted, readInto(CurrentOrder).
//
// In a field Enter moves to the next one as Tab does; on a button it presses that button. There
// is no default button, and Esc does nothing. The controls carry their object names
// ("OSSZEGE", "Atut_NevCB", ...).
class TAdatBeForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAdatBeForm)
public:
    // Hands the form type to the form printer (paper size and fine shift); the main window
    // connects it to the printer. Without it nothing is handed on.
    using FormTypeHook = std::function<void(int type)>;

    TAdatBeForm(const Paths& paths, const Settings& settings, TDM& dm, Messages& messages,
                Desktop& desktop, DialogRunner& dialogs, QWidget* parent = nullptr);
    ~TAdatBeForm() override;

    void setApplyFormTypeToPrinter(FormTypeHook hook) { m_applyFormType = std::move(hook); }

    // ---- Opening.
    // A new order: the form type from NyomtTipus (and its rule), the first stored payer
    // marked for preselection, then PrepareNewOrder.
    void prepareNewOrder();
    // A reprint: PrepareNewOrder, the stored order's values (all but the order date), then
    // its form type (NyomtTipus when out of range) and the form-type rule.
    void prepareReprint(const TOrderRecord& order);

    // Empties the dialog and refills every list from the party table and the list files.
    void PrepareNewOrder();
    // Selects the form type in its list and runs the form-type rule.
    void setFormType(int type);
    int formType() const;

    // Set before a new order: the next opening selects the first stored payer.
    bool SelectFirstPayer = false;

    // ---- Reading after OK: every control into the order, each text cut to its field's
    // capacity; the time stamp and print count are the flow's.
    void readInto(TOrderRecord& order) const;

    // Parallel to the payer, beneficiary and remittance lists: the party IDs as text.
    const std::array<QStringList, 3>& FelekRecIDs_SL() const { return m_felekRecIDs; }

    // ---- Events; public so that the flow and the tests can run them as the user would.
    void FormActivate();
    void OKClick();
    void MegsemClick();
    void SugoClick();
    void nyomtatvanyTipusCBChange();
    void BizonylatSzCEButtonClick();
    void JogcKodEButtonClick();
    void KozlemenyCBClick();
    void Atut_NevCBChange();
    void Jogos_nevCBChange();
    void Atut_SzlaSzCBChange();
    void Jogos_SzlaSzCBChange();
    void Atut_SzlaSzCBSelect();
    void Jogos_SzlaSzCBSelect();

    TJogcimkodForm& legalTitlePicker() const { return *m_picker; }

    // Closing without OK (Mégsem, the window's close button) also drops a counter number.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class KeyRule { Bevitel, SzamBevitel, OrszKod };
    struct Side; // the controls of one side (payer or beneficiary)

    void buildControls();
    void buildLayout();
    void attachKeyRule(QWidget* widget, KeyRule rule);
    void moveToNextField();
    void accountChanged(const Side& side);
    void showRequiredMarks(bool on);
    bool selectedPartyID(QComboBox* nameCombo, int list, int* id) const;
    void setCountryCodesHungary();

    Paths m_paths;
    const Settings& m_settings;
    TDM& m_dm;
    Messages& m_messages;
    Desktop& m_desktop;
    DialogRunner& m_dialogs;
    FormTypeHook m_applyFormType;

    std::array<QStringList, 3> m_felekRecIDs;
    QHash<QObject*, KeyRule> m_keyRules;

    // Controls, in tab order.
    TDateEdit* m_MegbizKeltDE = nullptr;
    QComboBox* m_Atut_NevCB = nullptr;
    TAccountComboBox* m_Atut_SzlaSzCB = nullptr;
    QComboBox* m_Atut_BankjaCB = nullptr;
    QLineEdit* m_SzemSzamE = nullptr;
    QComboBox* m_Jogos_nevCB = nullptr;
    TAccountComboBox* m_Jogos_SzlaSzCB = nullptr;
    QLineEdit* m_OSSZEGE = nullptr;
    TDateEdit* m_ErtekNapDE = nullptr;
    QLineEdit* m_BizonylatSzCE = nullptr;
    QToolButton* m_BizonylatSzCEButton = nullptr;
    QLineEdit* m_FizRendszerE = nullptr;
    QCheckBox* m_KozlHIVSZCB = nullptr;
    QComboBox* m_KozlemenyCB = nullptr;
    QComboBox* m_Kozl2CB = nullptr;
    QWidget* m_OldPFNY2_Panel = nullptr;
    QComboBox* m_AtutOrszKCB = nullptr;
    QComboBox* m_JogosOrszKCB = nullptr;
    QLineEdit* m_JogcKodE = nullptr;
    QToolButton* m_JogcKodEButton = nullptr;
    QCheckBox* m_VIBERCB = nullptr;
    QPushButton* m_OK = nullptr;
    QPushButton* m_Megsem = nullptr;
    QPushButton* m_Sugo = nullptr;
    QComboBox* m_nyomtatvanyTipusCB = nullptr;

    QLabel* m_Atut_SzEL = nullptr;
    QLabel* m_Jogos_SZEL = nullptr;
    QLabel* m_Megb_NemEggyezikL = nullptr;
    QLabel* m_Jog_NemEggyezikL = nullptr;
    // A wrong check digit beside each account field, and the IBAN under it.
    QLabel* m_Megb_HibasSzamjegyL = nullptr;
    QLabel* m_Jog_HibasSzamjegyL = nullptr;
    QLabel* m_Atut_IBANL = nullptr;
    QLabel* m_Jogos_IBANL = nullptr;
    QList<QLabel*> m_requiredMarks; // the six green stars and the footnote

    TJogcimkodForm* m_picker = nullptr;
};
