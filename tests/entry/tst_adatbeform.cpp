/*
 * Qt Test suite for TAdatBeForm, the dialog that fills in one transfer order. Each test builds a
 * Fixture: a temporary program folder holding the bank, country and legal-title list files, and a
 * TDM whose party and order tables are created and opened. It also holds recorders for message
 * boxes, desktop calls and child dialogs, and the form itself. Parties must be added before make
 * or openNew, because preparing a new order reads the name lists from the party table. Tests drive
 * the controls by object name through key presses, emitted signals or direct calls, and read the
 * results back through readInto, the recorders or the order table.
 */
#include "entry/adatbeform.h"
#include "entry/dateedit.h"
#include "entry/jogcimkodform.h"
#include "partyfixture.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "scriptedmessages.h"
#include "settings/settings.h"
#include "store/orderrecord.h"
#include "tempprogramfolder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Expected label colours: green for an account that passes its check or for a required mark, red
// for an empty, incomplete or failing account.
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// Takes the colour from the palette's WindowText role, which is the role the tests compare against
// kGreen and kRed.
QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// One program folder with a party table, the list files and a dialog over them.
struct Fixture {
    // Owns the program folder; paths() gives the list-file and table locations that both dm and
    // the form receive.
    TempProgramFolder folder;
    // The form reads these settings, so a test may change one between openings and the next
    // prepare uses the new value.
    Settings settings;
    // Created in the constructor after the list files exist; its party and order tables are
    // created and opened before any form is built.
    std::unique_ptr<TDM> dm;
    // Records each message box the form shows (text, caption, icon, buttons) and answers the
    // answers scripted with expect.
    ScriptedMessages messages;
    // Counts the beeps the form asks for and records the help topics it opens.
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    // Each form type passed to the printer callback, in call order, so a test can see every layout
    // switch.
    QList<int> typesApplied;
    // Created by make and kept across openNew calls, so a test can reopen the same dialog and see
    // what it carries over.
    std::unique_ptr<TAdatBeForm> form;

    Fixture()
    {
        // Two banks in the list; the form appends a separator line after them, so the bank combo
        // ends up with three items.
        folder.writeFile(QStringLiteral("BANKOK.LST"), "OTP Bank Nyrt.\r\nK&H Bank Zrt.\r\n");
        folder.writeFile(QStringLiteral("ORSZKODOK.LST"), "AT\r\nHU\r\nDE\r\n");
        // Legal-title list in code=text lines with three entries, which is the row count the
        // picker test expects.
        folder.writeFile(QStringLiteral("JOGCIMEK.LST"),
                         "100=\xc1ruv\xe1s\xe1rl\xe1s\r\n200=Munkab\xe9r\r\n300=Ad\xf3\r\n");
        dm = std::make_unique<TDM>(folder.paths());
        // Both tables must be open before the form is built, because preparing an order reads
        // parties and accepting an order may append a row.
        dm->CreatePartyTable();
        dm->OpenPartyTable();
        dm->CreateOrderTable();
        dm->OpenOrderTable();
    }

    // Four parties: two of kind 1 (payers), one of kind 2 (beneficiary) and one of kind 3, whose
    // Bankja column carries a second remittance line. IDs are given in this order starting at 0,
    // so the kind-1 parties get IDs 0 and 3.
    void addStandardParties()
    {
        addParty(*dm, 1, QStringLiteral("Minta Kft."), QStringLiteral("1234567887654321"),
                 QStringLiteral("OTP Bank Nyrt."), QStringLiteral("12345678-2-42"),
                 QStringLiteral("123456AB"));
        addParty(*dm, 2, QStringLiteral("Példa Bt."), QStringLiteral("111111112222222233333333"));
        addParty(*dm, 3, QStringLiteral("Számla 2010/15"), QString(),
                 QStringLiteral("második sor"));
        addParty(*dm, 1, QStringLiteral("Kovács János"), QStringLiteral("1177"),
                 QStringLiteral("CIB Bank Zrt."));
    }

    // Builds a fresh form over the fixture's collaborators and routes the printer callback into
    // typesApplied; assigning form destroys any earlier form.
    TAdatBeForm& make()
    {
        form = std::make_unique<TAdatBeForm>(folder.paths(), settings, *dm, messages, desktop,
                                             dialogs);
        form->setApplyFormTypeToPrinter([this](int type) { typesApplied.append(type); });
        return *form;
    }

    // The new-order command's opening, without the modal loop.
    TAdatBeForm& openNew()
    {
        // The form is built only once. Later calls prepare the same dialog again, which is how
        // tests see values carried from one order to the next.
        if (!form)
            make();
        // activateWindow only asks for activation, so tests that depend on keyboard focus still
        // wait with qWaitForWindowActive.
        form->prepareNewOrder();
        form->show();
        form->activateWindow();
        return *form;
    }

    // A wrong name gives nullptr plus a warning in the log, so the failing name can be seen before
    // the test dereferences the result.
    template <class T> T* child(const char* name) const
    {
        T* w = form->findChild<T*>(QLatin1String(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }
    QComboBox* combo(const char* name) const { return child<QComboBox>(name); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QCheckBox* check(const char* name) const { return child<QCheckBox>(name); }
    TDateEdit* date(const char* name) const { return child<TDateEdit>(name); }

    // Fills every starred field so that OK passes.
    void fillRequired()
    {
        // Sets text directly and so skips the key filters. The two accounts are 16 and 24 digits
        // long, the lengths the form treats as complete accounts.
        date("MegbizKeltDE")->setText(QStringLiteral("2010.05.15"));
        combo("Atut_NevCB")->setEditText(QStringLiteral("Minta Kft."));
        combo("Atut_SzlaSzCB")->setEditText(QStringLiteral("1234567887654321"));
        combo("Jogos_nevCB")->setEditText(QStringLiteral("Példa Bt."));
        combo("Jogos_SzlaSzCB")->setEditText(QStringLiteral("111111112222222233333333"));
        edit("OSSZEGE")->setText(QStringLiteral("15000"));
    }
};

// Key presses for text, accented letters too (QTest::keyClicks takes ASCII only).
void typeKeys(QWidget* widget, const QString& text)
{
    // Characters below 0x80 go through keyClick. Any other character is sent as a key event whose
    // text is the character itself and whose key is the code of its upper-case form.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else // Latin-1 letters have their capital's code as key
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// Types text into the focused control as key presses.
void typeInto(QWidget* widget, const QString& text)
{
    // Focus comes first so that the key events follow the path a user's typing takes, including
    // any key handling the field installs.
    widget->setFocus();
    typeKeys(widget, text);
}

} // namespace

// Each slot is one scenario that builds its own Fixture, so no form, table or setting carries over
// between tests; each _data slot feeds the slot of the same name.
class TestAdatBeForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void controlsAndCaptions();
    void listsFilledByPrepareNewOrder();
    void missingListFilesLeaveListsEmpty();
    void preselectedPayerFillsItsData();
    void noStoredPayerSelectsNothing();
    void payerWithoutTaxNumberEmptiesRemittance();
    void editedAccountShowsMark();
    void typedNameLooksNothingUp_data();
    void typedNameLooksNothingUp();
    void pastedAccountIsCleaned_data();
    void pastedAccountIsCleaned();
    void checkDigitMarkWhileTyping_data();
    void checkDigitMarkWhileTyping();
    void beneficiaryFillsOnlyAccount();
    void automaticJumping_data();
    void automaticJumping();
    void accountsLockedAndDropDown();
    void remittancePickFillsSecondLine();
    void digitFilterInFields();
    void hyphenInCountryFieldGivesHungary();
    void countryLettersBecomeCapitals();
    void formTypeSwitch();
    void newOrderOnOldLayoutStartsWithHungary();
    void documentNumberFromCounter();
    void cancelReturnsCounterNumber();
    void longStoredNameIsNoMismatch();
    void validation_data();
    void validation();
    void validationTrimsFields();
    void requiredMarksFollowSetting();
    void enterMovesFocus();
    void escAndEnterInFieldsNeverClose();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void legalTitleCodeCarriesOverOnOldLayout();
    void legalTitlePickerGivesDoubleClickedCode();
    void legalTitlePickerCancelAndMissingFile();
    void reprintFillsStoredOrder();
    void readIntoCutsToCapacity();
    void helpTopic();
    void dateFieldMayBeEmpty();
    void fieldsShowTheirLongestText_data();
    void fieldsShowTheirLongestText();
    void dateInPartKeepsTheDialogOpen_data();
    void dateInPartKeepsTheDialogOpen();
    void reprintLeavesOutAStoredDateThatIsNoDate_data();
    void reprintLeavesOutAStoredDateThatIsNoDate();
};

void TestAdatBeForm::cleanup()
{
    // Fails the test that left a popup open, such as a combo list or the date calendar, since an
    // active popup would take the keyboard input of later tests.
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void TestAdatBeForm::controlsAndCaptions()
{
    Fixture f;
    TAdatBeForm& form = f.make();
    QCOMPARE(form.windowTitle(), QStringLiteral("Új átutalási nyomtatvány kitöltése"));
    // Capacity of each field as the form sets it. For a combo the limit is read from its line
    // edit, because the cap lives there.
    const struct {
        const char* name;
        int maxLength;
    } edits[] = {{"Atut_NevCB", 27},  {"Atut_SzlaSzCB", 24}, {"Atut_BankjaCB", 40},
                 {"SzemSzamE", 15},   {"Jogos_nevCB", 32},   {"Jogos_SzlaSzCB", 24},
                 {"OSSZEGE", 12},     {"BizonylatSzCE", 6},  {"FizRendszerE", 5},
                 {"KozlemenyCB", 25}, {"Kozl2CB", 27},       {"AtutOrszKCB", 2},
                 {"JogosOrszKCB", 2}, {"JogcKodE", 3}};
    for (const auto& e : edits) {
        QWidget* w = form.findChild<QWidget*>(QLatin1String(e.name));
        QVERIFY2(w, e.name);
        QLineEdit* le = qobject_cast<QLineEdit*>(w);
        if (auto* c = qobject_cast<QComboBox*>(w))
            le = c->lineEdit();
        QVERIFY2(le, e.name);
        QCOMPARE(le->maxLength(), e.maxLength);
    }
    QCOMPARE(f.check("KozlHIVSZCB")->text(),
             QStringLiteral("A közlemény hivatkozási számot tartalmaz"));
    QCOMPARE(f.check("VIBERCB")->text(), QStringLiteral("VIBER"));
    QCOMPARE(f.child<QPushButton>("OK")->text(), QStringLiteral("OK"));
    QCOMPARE(f.child<QPushButton>("Megsem")->text(), QStringLiteral("Mégsem"));
    QCOMPARE(f.child<QPushButton>("Sugo")->text(), QStringLiteral("Súgó"));
    QComboBox* types = f.combo("nyomtatvanyTipusCB");
    QVERIFY(!types->isEditable());
    // Four form types in a fixed order; the index chosen here is the type that reaches the printer
    // callback and readInto's AtutTipus.
    QCOMPARE(types->count(), 4);
    QCOMPARE(types->itemText(0), QStringLiteral("PF.NY2  (Új 2010-es) Mátrix nyomtatóhoz"));
    QCOMPARE(types->itemText(1), QStringLiteral("PF.NY2  Mátrix nyomtatóhoz"));
    QCOMPARE(types->itemText(2), QStringLiteral("PF.NY2  (Új 2010-es) Tintás/Lézer nyomtatóhoz"));
    QCOMPARE(types->itemText(3), QStringLiteral("PF.NY2  Tintás/Lézer nyomtatóhoz"));
    for (const char* mark : {"Megb_NemEggyezikL", "Jog_NemEggyezikL"}) {
        QCOMPARE(f.label(mark)->text(), QStringLiteral("!!!"));
        QCOMPARE(f.label(mark)->toolTip(),
                 QStringLiteral(
                     "A megadott alapadatokban e kiválasztott névhez más számlaszám tartozik!"));
    }
    QCOMPARE(f.label("Atut_SzEL")->text(), QStringLiteral("..."));
    QCOMPARE(f.label("KotelezoLabel")->text(), QStringLiteral("* : Kötelezően megadandó mező"));
    // Not smaller than the design size; fixed.
    QVERIFY(form.width() >= 677 && form.height() >= 440);
    QCOMPARE(form.minimumSize(), form.maximumSize());
}

void TestAdatBeForm::listsFilledByPrepareNewOrder()
{
    Fixture f;
    f.addStandardParties();
    f.settings.NyomtTipus = 0;
    f.make();
    // Something left from an earlier order must go.
    f.edit("OSSZEGE")->setText(QStringLiteral("999"));
    f.edit("FizRendszerE")->setText(QStringLiteral("X"));
    f.check("KozlHIVSZCB")->setChecked(true);
    f.date("ErtekNapDE")->setText(QStringLiteral("2009.01.01"));
    f.form->PrepareNewOrder();

    QComboBox* banks = f.combo("Atut_BankjaCB");
    // Two banks from the list plus a separator of 34 underscores as the last item.
    QCOMPARE(banks->count(), 3);
    QCOMPARE(banks->itemText(0), QStringLiteral("OTP Bank Nyrt."));
    QCOMPARE(banks->itemText(2), QString(34, QLatin1Char('_')));
    QCOMPARE(f.combo("AtutOrszKCB")->count(), 3);
    QCOMPARE(f.combo("JogosOrszKCB")->itemText(1), QStringLiteral("HU"));
    // Only kind-1 parties reach the payer list, in table order, and their accounts fill the payer
    // account list at the same indexes.
    QCOMPARE(f.combo("Atut_NevCB")->count(), 2);
    QCOMPARE(f.combo("Atut_NevCB")->itemText(1), QStringLiteral("Kovács János"));
    QCOMPARE(f.combo("Atut_SzlaSzCB")->itemText(1), QStringLiteral("1177"));
    QCOMPARE(f.combo("Jogos_nevCB")->itemText(0), QStringLiteral("Példa Bt."));
    QCOMPARE(f.combo("KozlemenyCB")->itemText(0), QStringLiteral("Számla 2010/15"));
    QCOMPARE(f.combo("Kozl2CB")->itemText(0), QStringLiteral("második sor"));
    // FelekRecIDs_SL is indexed by kind minus one and holds each party's record ID as text, in the
    // order of the name lists; for example, kind 1 gives IDs 0 and 3.
    QCOMPARE(f.form->FelekRecIDs_SL()[0], (QStringList{"0", "3"}));
    QCOMPARE(f.form->FelekRecIDs_SL()[1], QStringList{"1"});
    QCOMPARE(f.form->FelekRecIDs_SL()[2], QStringList{"2"});
    // The party table must be unfiltered again after the lists are read, so later lookups see
    // every record.
    QVERIFY(!f.dm->Felek_MTable.isFiltered());

    // Nothing chosen yet, every field empty; the order date is today.
    for (const char* name :
         {"Atut_NevCB", "Atut_SzlaSzCB", "Atut_BankjaCB", "Jogos_nevCB", "Jogos_SzlaSzCB",
          "KozlemenyCB", "Kozl2CB", "AtutOrszKCB", "JogosOrszKCB"}) {
        QCOMPARE(f.combo(name)->currentIndex(), -1);
        QVERIFY2(f.combo(name)->currentText().isEmpty(), name);
    }
    QVERIFY(f.edit("OSSZEGE")->text().isEmpty());
    QVERIFY(f.edit("FizRendszerE")->text().isEmpty());
    QVERIFY(f.date("ErtekNapDE")->text().isEmpty());
    QVERIFY(!f.check("KozlHIVSZCB")->isChecked());
    // With AutoMegbKeltKitolt on, the order date is today in yyyy.MM.dd form. Once it is switched
    // off below, the date stays empty.
    QCOMPARE(f.date("MegbizKeltDE")->text(), QDate::currentDate().toString("yyyy.MM.dd"));

    f.settings.AutoMegbKeltKitolt = false;
    f.form->PrepareNewOrder();
    QVERIFY(f.date("MegbizKeltDE")->text().isEmpty());
}

void TestAdatBeForm::missingListFilesLeaveListsEmpty()
{
    Fixture f;
    // With both files removed, the form must report nothing and must add neither the bank
    // separator nor the default country code.
    QFile::remove(f.folder.paths().BankList);
    QFile::remove(f.folder.paths().CountryList);
    f.settings.NyomtTipus = 1;
    f.openNew();
    // No separator without the bank list, no HU without the country list, and no message.
    QCOMPARE(f.combo("Atut_BankjaCB")->count(), 0);
    QCOMPARE(f.combo("AtutOrszKCB")->count(), 0);
    QVERIFY(f.combo("AtutOrszKCB")->currentText().isEmpty());
    QVERIFY(f.messages.shown.isEmpty());
}

void TestAdatBeForm::preselectedPayerFillsItsData()
{
    Fixture f;
    f.addStandardParties();
    f.openNew();

    // The first kind-1 party is chosen on opening. Choosing it fills the bank, the account and the
    // personal number, and from the tax number it fills the first remittance line and ticks the
    // reference box.
    QCOMPARE(f.combo("Atut_NevCB")->currentIndex(), 0);
    QCOMPARE(f.combo("Atut_NevCB")->currentText(), QStringLiteral("Minta Kft."));
    QCOMPARE(f.combo("Atut_BankjaCB")->currentText(), QStringLiteral("OTP Bank Nyrt."));
    QCOMPARE(f.combo("Atut_SzlaSzCB")->currentText(), QStringLiteral("1234567887654321"));
    QCOMPARE(f.edit("SzemSzamE")->text(), QStringLiteral("123456AB"));
    QCOMPARE(f.combo("KozlemenyCB")->currentText(), QStringLiteral("Adószám: 12345678-2-42"));
    QVERIFY(f.check("KozlHIVSZCB")->isChecked());
    // A 16-digit account is shown as two groups of eight after leading blanks, and the label is
    // green when the account passes its check.
    QCOMPARE(f.label("Atut_SzEL")->text(), QStringLiteral("         12345678-87654321"));
    QCOMPARE(textColour(f.label("Atut_SzEL")), kGreen);
    QVERIFY(f.label("Megb_NemEggyezikL")->isHidden());
    QCOMPARE(f.desktop.beeps, 0);
    // The empty beneficiary account shows red blanks.
    QCOMPARE(f.label("Jogos_SZEL")->text(), QString(25, QLatin1Char(' ')));
    QCOMPARE(textColour(f.label("Jogos_SZEL")), kRed);
    // The mark is used up: the next opening of the same kind needs it set again.
    QVERIFY(!f.form->SelectFirstPayer);
}

// With only a beneficiary stored, the payer list has nothing to preselect, and that is no cause
// for a beep.
void TestAdatBeForm::noStoredPayerSelectsNothing()
{
    Fixture f;
    addParty(*f.dm, 2, QStringLiteral("Példa Bt."), QStringLiteral("11111111"));
    f.openNew();
    QCOMPARE(f.combo("Atut_NevCB")->currentIndex(), -1);
    QVERIFY(f.combo("Atut_NevCB")->currentText().isEmpty());
    QVERIFY(f.combo("Atut_SzlaSzCB")->currentText().isEmpty());
    QCOMPARE(f.desktop.beeps, 0);
}

void TestAdatBeForm::payerWithoutTaxNumberEmptiesRemittance()
{
    Fixture f;
    f.addStandardParties();
    f.openNew();
    QComboBox* name = f.combo("Atut_NevCB");
    // setCurrentIndex does not emit activated, so the test emits it to run the form's pick handler
    // the way a user's choice would.
    name->setCurrentIndex(1);
    Q_EMIT name->activated(1);
    QCOMPARE(f.combo("Atut_BankjaCB")->currentText(), QStringLiteral("CIB Bank Zrt."));
    QCOMPARE(f.combo("Atut_SzlaSzCB")->currentText(), QStringLiteral("1177"));
    QVERIFY(f.edit("SzemSzamE")->text().isEmpty());
    // This payer has no tax number, so the remittance line and reference box filled for the
    // preselected payer are cleared.
    QVERIFY(f.combo("KozlemenyCB")->currentText().isEmpty());
    QVERIFY(!f.check("KozlHIVSZCB")->isChecked());
    // Its four-digit account is not a complete account, hence the red label.
    QCOMPARE(textColour(f.label("Atut_SzEL")), kRed);
    QVERIFY(f.label("Megb_NemEggyezikL")->isHidden());
}

void TestAdatBeForm::editedAccountShowsMark()
{
    Fixture f;
    f.addStandardParties();
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QComboBox* account = f.combo("Atut_SzlaSzCB");
    account->setFocus();
    // end(false) puts the cursor after the last digit without selecting, so Backspace removes
    // exactly one digit.
    account->lineEdit()->end(false);
    QTest::keyClick(account, Qt::Key_Backspace);
    QCOMPARE(account->currentText(), QStringLiteral("123456788765432"));
    // Fifteen digits: the label turns red, and the mismatch mark shows because the account no
    // longer equals the one stored for the chosen name.
    QCOMPARE(textColour(f.label("Atut_SzEL")), kRed);
    QVERIFY(!f.label("Megb_NemEggyezikL")->isHidden());
    QCOMPARE(f.desktop.beeps, 0); // the name still matches
    // Typing the digit back restores the stored account, which turns the label green and hides the
    // mark again.
    QTest::keyClick(account, Qt::Key_1);
    QCOMPARE(account->currentText(), QStringLiteral("1234567887654321"));
    QCOMPARE(textColour(f.label("Atut_SzEL")), kGreen);
    QVERIFY(f.label("Megb_NemEggyezikL")->isHidden());
    // The beneficiary's mark is its own.
    QVERIFY(f.label("Jog_NemEggyezikL")->isHidden());
}

// Each row first gets a filled account, either from preselection or from Down on the name field,
// and then types over the name.
void TestAdatBeForm::typedNameLooksNothingUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("chosen"); // entry chosen from the list before typing; -1: none
    QTest::addColumn<QString>("filledAccount");
    QTest::addColumn<QString>("filledBank");
    QTest::newRow("over the preselected payer") << "Atut_NevCB"
                                                << "Atut_SzlaSzCB" << -1 << "1234567887654321"
                                                << "OTP Bank Nyrt.";
    QTest::newRow("over a chosen payer") << "Atut_NevCB"
                                         << "Atut_SzlaSzCB" << 1 << "1177"
                                         << "CIB Bank Zrt.";
    QTest::newRow("over a chosen beneficiary")
        << "Jogos_nevCB"
        << "Jogos_SzlaSzCB" << 0 << "111111112222222233333333"
        << "OTP Bank Nyrt.";
}

void TestAdatBeForm::typedNameLooksNothingUp()
{
    QFETCH(QString, name);
    QFETCH(QString, account);
    QFETCH(int, chosen);
    QFETCH(QString, filledAccount);
    QFETCH(QString, filledBank);
    Fixture f;
    f.addStandardParties();
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QComboBox* nameField = f.combo(qPrintable(name));
    if (chosen >= 0) {
        nameField->setFocus();
        QTest::keyClick(nameField, Qt::Key_Down); // the next entry of the list
        QCOMPARE(nameField->currentIndex(), chosen);
    }
    QComboBox* accountField = f.combo(qPrintable(account));
    QCOMPARE(accountField->currentText(), filledAccount);
    const int beeps = f.desktop.beeps;

    nameField->setFocus();
    nameField->lineEdit()->selectAll();
    // Typed text matches no list entry, so currentIndex drops to -1. The form must keep the
    // account and bank already filled and must not beep.
    typeKeys(nameField->lineEdit(), QStringLiteral("Új Név Kft."));
    QCOMPARE(nameField->currentText(), QStringLiteral("Új Név Kft."));
    QCOMPARE(nameField->currentIndex(), -1);
    QCOMPARE(f.desktop.beeps, beeps);
    QCOMPARE(accountField->currentText(), filledAccount);
    QCOMPARE(f.combo("Atut_BankjaCB")->currentText(), filledBank);
    QVERIFY(f.label("Megb_NemEggyezikL")->isHidden());
    QVERIFY(f.label("Jog_NemEggyezikL")->isHidden());

    // With no name chosen, an account keystroke compares with nothing.
    accountField->setFocus();
    accountField->lineEdit()->end(false);
    QTest::keyClick(accountField, Qt::Key_Backspace);
    QCOMPARE(f.desktop.beeps, beeps);
    QVERIFY(f.label("Megb_NemEggyezikL")->isHidden());
    QVERIFY(f.label("Jog_NemEggyezikL")->isHidden());
}

void TestAdatBeForm::pastedAccountIsCleaned_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QColor>("colour");
    // Hyphens and blanks are taken out of pasted text, and letters are kept as they are.
    QTest::newRow("8-8") << "12345678-87654321"
                         << "1234567887654321" << kGreen;
    QTest::newRow("blanks") << "1234 5678 8765 4321"
                            << "1234567887654321" << kGreen;
    // The field's 24 characters apply to the text as pasted.
    QTest::newRow("8-8-8") << "11111111-22222222-33333333"
                           << "1111111122222222333333" << kRed;
    QTest::newRow("letters stay") << "1234567X-87654321"
                                  << "1234567X87654321" << kGreen;
}

void TestAdatBeForm::pastedAccountIsCleaned()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QColor, colour);
    Fixture f;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QApplication::clipboard()->setText(pasted);
    QComboBox* account = f.combo("Jogos_SzlaSzCB");
    account->setFocus();
    // Ctrl+V inserts the clipboard as one edit, so the cleaning must deal with a whole number at
    // once and not only key by key.
    QTest::keyClick(account, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(account->currentText(), kept);
    QCOMPARE(textColour(f.label("Jogos_SZEL")), colour);
}

void TestAdatBeForm::checkDigitMarkWhileTyping_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("ibanLabel");
    QTest::addColumn<QString>("valid");
    QTest::addColumn<int>("changed"); // the digit typed wrong, counted from 0
    QTest::addColumn<QString>("iban");
    // Valid accounts of both lengths, with the IBAN the form is expected to show. The changed
    // index picks a digit in the group whose check is tested.
    QTest::newRow("payer, 16, second group")
        << "Atut_SzlaSzCB"
        << "Megb_HibasSzamjegyL"
        << "Atut_IBANL"
        << "1177301611111018" << 15 << "HU42 1177 3016 1111 1018 0000 0000";
    QTest::newRow("payer, 16, first group")
        << "Atut_SzlaSzCB"
        << "Megb_HibasSzamjegyL"
        << "Atut_IBANL"
        << "1177301611111018" << 7 << "HU42 1177 3016 1111 1018 0000 0000";
    QTest::newRow("beneficiary, 24, third group")
        << "Jogos_SzlaSzCB"
        << "Jog_HibasSzamjegyL"
        << "Jogos_IBANL"
        << "109180010000011721150000" << 23 << "HU38 1091 8001 0000 0117 2115 0000";
    QTest::newRow("beneficiary, 24, first group")
        << "Jogos_SzlaSzCB"
        << "Jog_HibasSzamjegyL"
        << "Jogos_IBANL"
        << "120923090058213000400001" << 6 << "HU49 1209 2309 0058 2130 0040 0001";
}

void TestAdatBeForm::checkDigitMarkWhileTyping()
{
    QFETCH(QString, field);
    QFETCH(QString, mark);
    QFETCH(QString, ibanLabel);
    QFETCH(QString, valid);
    QFETCH(int, changed);
    QFETCH(QString, iban);
    Fixture f;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.fillRequired();
    QComboBox* account = f.combo(qPrintable(field));
    QLabel* markLabel = f.label(qPrintable(mark));
    QLabel* ibanShown = f.label(qPrintable(ibanLabel));
    QVERIFY(markLabel && ibanShown);
    QCOMPARE(markLabel->text(), QStringLiteral("Hibás ellenőrző számjegy?"));
    QCOMPARE(textColour(markLabel), kRed);
    QLineEdit* edit = account->lineEdit();
    account->setFocus();
    // Select-all and Backspace empty the field, so typing starts from nothing.
    edit->selectAll();
    QTest::keyClick(account, Qt::Key_Backspace);

    // Shorter than an account it is only being typed: no mark, no IBAN.
    for (qsizetype i = 0; i < valid.size(); ++i) {
        QTest::keyClick(account, valid.at(i).toLatin1());
        // At exactly 16 or 24 digits a complete account is on screen and may already be checked,
        // so those steps are left out here; the end state is checked after the loop.
        if (i + 1 != 16 && i + 1 != 24) {
            QVERIFY2(markLabel->isHidden(), qPrintable(edit->text()));
            QVERIFY2(ibanShown->text().isEmpty(), qPrintable(edit->text()));
        }
    }
    QVERIFY(markLabel->isHidden());
    QCOMPARE(ibanShown->text(), iban);

    // Selects the single character at the given position and types over it, so the length never
    // changes.
    const auto typeDigitAt = [&](int at, char digit) {
        edit->setCursorPosition(at);
        edit->cursorForward(true, 1);
        QTest::keyClick(account, digit);
    };
    const char right = valid.at(changed).toLatin1();
    // The wrong digit is the right one plus one, with 9 wrapping to 0; for example, right 8 gives
    // wrong 9.
    const char wrong = char('0' + (right - '0' + 1) % 10);
    typeDigitAt(changed, wrong);
    QVERIFY(!markLabel->isHidden());
    // No IBAN of a wrong number: its own check digits would make it look right.
    QVERIFY2(ibanShown->text().isEmpty(), qPrintable(ibanShown->text()));
    typeDigitAt(changed, right);
    QVERIFY(markLabel->isHidden());
    QCOMPARE(ibanShown->text(), iban);
    edit->selectAll();
    QTest::keyClick(account, Qt::Key_Backspace);
    QVERIFY(markLabel->isHidden());
    QVERIFY(ibanShown->text().isEmpty());

    // The mark only warns: the wrong number is stored as typed.
    QString typedWrong = valid;
    typedWrong[changed] = QLatin1Char(wrong);
    QTest::keyClicks(account, typedWrong);
    QVERIFY(!markLabel->isHidden());
    QTest::mouseClick(f.child<QPushButton>("OK"), Qt::LeftButton);
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.form->result(), int(QDialog::Accepted));
    TOrderRecord order;
    f.form->readInto(order);
    // AppendCurrentOrder takes the counter setting and may update it; the new order is the last
    // row of MTable.
    QVERIFY(f.dm->AppendCurrentOrder(order, f.settings.UtolsoBizSzam));
    QVERIFY(f.dm->MTable.last());
    // The order column is the field's object name without its CB suffix.
    const QString column = field == QLatin1String("Atut_SzlaSzCB") ? QStringLiteral("Atut_SzlaSz")
                                                                   : QStringLiteral("Jogos_SzlaSz");
    QCOMPARE(f.dm->MTable.asText(column), typedWrong);
}

void TestAdatBeForm::beneficiaryFillsOnlyAccount()
{
    Fixture f;
    f.addStandardParties();
    f.openNew();
    // The payer's bank is kept to show that choosing a beneficiary fills only the beneficiary's
    // account and leaves the payer's bank alone.
    const QString bank = f.combo("Atut_BankjaCB")->currentText();
    QComboBox* name = f.combo("Jogos_nevCB");
    name->setCurrentIndex(0);
    Q_EMIT name->activated(0);
    QCOMPARE(f.combo("Jogos_SzlaSzCB")->currentText(), QStringLiteral("111111112222222233333333"));
    // A 24-digit account is shown as three groups of eight joined by hyphens.
    QCOMPARE(f.label("Jogos_SZEL")->text(), QStringLiteral("11111111-22222222-33333333"));
    QCOMPARE(textColour(f.label("Jogos_SZEL")), kGreen);
    QCOMPARE(f.combo("Atut_BankjaCB")->currentText(), bank);
    QVERIFY(f.label("Jog_NemEggyezikL")->isHidden());
}

void TestAdatBeForm::automaticJumping_data()
{
    QTest::addColumn<bool>("jumping");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed"); // empty: the next entry is chosen from the list
    QTest::addColumn<QString>("focus");
    // With jumping on, a name chosen from the list moves focus to the next field, while a typed
    // name keeps focus so typing can go on.
    QTest::newRow("beneficiary chosen") << true << "Jogos_nevCB"
                                        << ""
                                        << "OSSZEGE";
    QTest::newRow("beneficiary typed") << true << "Jogos_nevCB"
                                       << "Új Jogosult Bt."
                                       << "Jogos_nevCB";
    QTest::newRow("payer chosen") << true << "Atut_NevCB"
                                  << ""
                                  << "Jogos_nevCB";
    QTest::newRow("payer typed") << true << "Atut_NevCB"
                                 << "Új Megbízó Kft."
                                 << "Atut_NevCB";
    QTest::newRow("switched off, chosen") << false << "Jogos_nevCB"
                                          << ""
                                          << "Jogos_nevCB";
}

void TestAdatBeForm::automaticJumping()
{
    QFETCH(bool, jumping);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, focus);
    Fixture f;
    f.addStandardParties();
    // AutoUgrasTiltva forbids jumping, so it is set to the negation of the row's jumping.
    f.settings.AutoUgrasTiltva = !jumping;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    // The preselected payer moves on to the beneficiary; switched off (the default), the focus
    // starts at the order date.
    QCOMPARE(QApplication::focusWidget(), jumping ? static_cast<QWidget*>(f.combo("Jogos_nevCB"))
                                                  : f.date("MegbizKeltDE")->lineEdit());

    QComboBox* field = f.combo(qPrintable(name));
    field->setFocus();
    if (typed.isEmpty()) {
        // Down on a closed editable combo steps to the next list entry, and the form treats that
        // as a choice.
        QTest::keyClick(field, Qt::Key_Down);
    } else {
        field->lineEdit()->selectAll();
        typeKeys(field->lineEdit(), typed);
        QCOMPARE(field->currentText(), typed);
    }
    QCOMPARE(QApplication::focusWidget(), f.form->findChild<QWidget*>(focus));
}

void TestAdatBeForm::accountsLockedAndDropDown()
{
    Fixture f;
    f.addStandardParties();
    // SzlaszamChgLock disables both account combos, while the chosen party's account still fills
    // them.
    f.settings.SzlaszamChgLock = true;
    f.openNew();
    QVERIFY(!f.combo("Atut_SzlaSzCB")->isEnabled());
    QVERIFY(!f.combo("Jogos_SzlaSzCB")->isEnabled());
    // Still filled from the stored payer.
    QCOMPARE(f.combo("Atut_SzlaSzCB")->currentText(), QStringLiteral("1234567887654321"));

    // Without the drop-down list the arrow keys do not step through the stored accounts.
    f.settings.SzlaszamChgLock = false;
    // Hidden before reopening so that openNew prepares the same dialog again under the changed
    // settings.
    f.form->hide();
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QComboBox* account = f.combo("Jogos_SzlaSzCB");
    QVERIFY(account->isEnabled());
    account->setFocus();
    QTest::keyClick(account, Qt::Key_Down);
    QVERIFY(account->currentText().isEmpty());

    // SzlaszamLenyiloval gives the account combos their list, so Down now steps to the stored
    // beneficiary account and fills its label.
    f.settings.SzlaszamLenyiloval = true;
    f.form->hide();
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    account->setFocus();
    QTest::keyClick(account, Qt::Key_Down);
    QCOMPARE(account->currentText(), QStringLiteral("111111112222222233333333"));
    QCOMPARE(f.label("Jogos_SZEL")->text(), QStringLiteral("11111111-22222222-33333333"));
}

void TestAdatBeForm::remittancePickFillsSecondLine()
{
    Fixture f;
    f.addStandardParties();
    f.openNew();
    QComboBox* first = f.combo("KozlemenyCB");
    first->setCurrentIndex(0);
    Q_EMIT first->activated(0);
    // Choosing a kind-3 entry puts its name in the first line and its stored second line in
    // Kozl2CB.
    QCOMPARE(first->currentText(), QStringLiteral("Számla 2010/15"));
    QCOMPARE(f.combo("Kozl2CB")->currentText(), QStringLiteral("második sor"));
}

void TestAdatBeForm::digitFilterInFields()
{
    Fixture f;
    f.settings.NyomtTipus = 0;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    // The amount keeps digits only: letters, the blank, the dot and the hyphen are dropped,
    // leaving 1234.
    typeInto(f.edit("OSSZEGE"), QStringLiteral("1a2 3.4-"));
    QCOMPARE(f.edit("OSSZEGE")->text(), QStringLiteral("1234"));
    // The document number also keeps digits only, so the x goes and the leading zeros stay.
    typeInto(f.edit("BizonylatSzCE"), QStringLiteral("0x07"));
    QCOMPARE(f.edit("BizonylatSzCE")->text(), QStringLiteral("007"));
    // Hyphens and blanks typed into an account are dropped as well.
    typeInto(f.combo("Atut_SzlaSzCB"), QStringLiteral("1234-5678 9"));
    QCOMPARE(f.combo("Atut_SzlaSzCB")->currentText(), QStringLiteral("123456789"));
    // Other fields take any character.
    typeInto(f.edit("FizRendszerE"), QStringLiteral("a-1"));
    QCOMPARE(f.edit("FizRendszerE")->text(), QStringLiteral("a-1"));
}

void TestAdatBeForm::hyphenInCountryFieldGivesHungary()
{
    Fixture f;
    f.settings.NyomtTipus = 1;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QComboBox* payer = f.combo("AtutOrszKCB");
    QComboBox* beneficiary = f.combo("JogosOrszKCB");
    payer->setEditText(QStringLiteral("AT"));
    beneficiary->setEditText(QStringLiteral("DE"));
    // A hyphen in either country field is not typed. It sets both fields to HU and moves focus on:
    // from the beneficiary field to the legal-title code, and from the payer field to the
    // beneficiary field.
    typeInto(beneficiary, QStringLiteral("-"));
    QCOMPARE(payer->currentText(), QStringLiteral("HU"));
    QCOMPARE(beneficiary->currentText(), QStringLiteral("HU"));
    QCOMPARE(QApplication::focusWidget(), f.edit("JogcKodE"));
    typeInto(payer, QStringLiteral("-"));
    QCOMPARE(QApplication::focusWidget(), beneficiary);
}

void TestAdatBeForm::countryLettersBecomeCapitals()
{
    Fixture f;
    f.settings.NyomtTipus = 3;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QComboBox* payer = f.combo("AtutOrszKCB");
    payer->setEditText(QString());
    // Lower-case letters become capitals as they are typed.
    typeInto(payer, QStringLiteral("at"));
    QCOMPARE(payer->currentText(), QStringLiteral("AT"));
}

void TestAdatBeForm::formTypeSwitch()
{
    Fixture f;
    f.settings.NyomtTipus = 0;
    f.openNew();
    // The panel is hidden for type 0 and shown for type 1; the types at indexes 0 and 2 are the
    // 2010 layouts.
    QWidget* panel = f.child<QWidget>("OldPFNY2_Panel");
    QComboBox* types = f.combo("nyomtatvanyTipusCB");
    QCOMPARE(types->currentIndex(), 0);
    QVERIFY(panel->isHidden());
    QVERIFY(f.edit("FizRendszerE")->isEnabled());
    QVERIFY(f.edit("SzemSzamE")->isEnabled());
    // Opening already sends the stored type once to the printer callback; each later switch adds
    // one entry.
    QCOMPARE(f.typesApplied, QList<int>{0});

    types->setCurrentIndex(1);
    Q_EMIT types->activated(1);
    QVERIFY(!panel->isHidden());
    // An old layout disables the payment-system and personal-number fields, and the country and
    // legal-title fields start empty after the switch.
    QVERIFY(!f.edit("FizRendszerE")->isEnabled());
    QVERIFY(!f.edit("SzemSzamE")->isEnabled());
    QVERIFY(f.combo("AtutOrszKCB")->currentText().isEmpty());
    QVERIFY(f.edit("JogcKodE")->text().isEmpty());
    QCOMPARE(f.typesApplied, (QList<int>{0, 1}));

    f.combo("AtutOrszKCB")->setEditText(QStringLiteral("HU"));
    f.combo("JogosOrszKCB")->setEditText(QStringLiteral("AT"));
    f.edit("JogcKodE")->setText(QStringLiteral("100"));
    f.check("VIBERCB")->setChecked(true);
    f.edit("FizRendszerE")->setText(QStringLiteral("X"));

    // Switching back to a 2010 layout clears the country codes, the legal-title code and VIBER.
    types->setCurrentIndex(2);
    Q_EMIT types->activated(2);
    QVERIFY(panel->isHidden());
    QVERIFY(f.combo("AtutOrszKCB")->currentText().isEmpty());
    QVERIFY(f.combo("JogosOrszKCB")->currentText().isEmpty());
    QVERIFY(f.edit("JogcKodE")->text().isEmpty());
    QVERIFY(!f.check("VIBERCB")->isChecked());
    QCOMPARE(f.edit("FizRendszerE")->text(), QStringLiteral("X")); // kept while disabled
    QCOMPARE(f.typesApplied, (QList<int>{0, 1, 2}));

    TOrderRecord order;
    f.form->readInto(order);
    // readInto reports the chosen type index as AtutTipus.
    QCOMPARE(int(order.AtutTipus), 2);
}

void TestAdatBeForm::newOrderOnOldLayoutStartsWithHungary()
{
    Fixture f;
    f.settings.NyomtTipus = 1;
    f.openNew();
    // On an old layout a new order starts both country codes at HU, and the old-layout panel is
    // visible.
    QCOMPARE(f.combo("AtutOrszKCB")->currentText(), QStringLiteral("HU"));
    QCOMPARE(f.combo("JogosOrszKCB")->currentText(), QStringLiteral("HU"));
    QVERIFY(!f.child<QWidget>("OldPFNY2_Panel")->isHidden());
}

void TestAdatBeForm::documentNumberFromCounter()
{
    Fixture f;
    f.addStandardParties();
    // The counter button gives UtolsoBizSzam plus one: 41 gives 42.
    f.settings.UtolsoBizSzam = 41;
    f.openNew();
    f.edit("BizonylatSzCE")->setText(QStringLiteral("7"));
    // The button overwrites the typed number and disables the field. CounterNumberTaken marks the
    // number as in use, while the setting itself stays unchanged.
    QTest::mouseClick(f.child<QToolButton>("BizonylatSzCEButton"), Qt::LeftButton);
    QCOMPARE(f.edit("BizonylatSzCE")->text(), QStringLiteral("42"));
    QVERIFY(!f.edit("BizonylatSzCE")->isEnabled());
    QVERIFY(f.dm->CounterNumberTaken);
    QCOMPARE(f.settings.UtolsoBizSzam, 41); // only the stored order moves the counter

    f.fillRequired();
    f.form->OKClick();
    QCOMPARE(f.form->result(), int(QDialog::Accepted));
    TOrderRecord order;
    f.form->readInto(order);
    QCOMPARE(order.BizonylatSz, QStringLiteral("42"));
    // Only appending the order raises UtolsoBizSzam and clears the taken mark.
    QVERIFY(f.dm->AppendCurrentOrder(order, f.settings.UtolsoBizSzam));
    QCOMPARE(f.settings.UtolsoBizSzam, 42);
    QVERIFY(f.dm->MTable.last());
    QCOMPARE(f.dm->MTable.asText(QStringLiteral("BizonylatSz")), QStringLiteral("42"));
    QVERIFY(!f.dm->CounterNumberTaken);

    // The next opening gives the field back.
    f.form->hide();
    // Set by hand to show that opening a new order clears it and gives back an empty, enabled
    // field.
    f.dm->CounterNumberTaken = true;
    f.openNew();
    QVERIFY(f.edit("BizonylatSzCE")->isEnabled());
    QVERIFY(f.edit("BizonylatSzCE")->text().isEmpty());
    QVERIFY(!f.dm->CounterNumberTaken);
}

void TestAdatBeForm::cancelReturnsCounterNumber()
{
    Fixture f;
    f.openNew();
    QTest::mouseClick(f.child<QToolButton>("BizonylatSzCEButton"), Qt::LeftButton);
    QVERIFY(f.dm->CounterNumberTaken);
    // Mégsem rejects the dialog and gives the taken number back without any message.
    QTest::mouseClick(f.child<QPushButton>("Megsem"), Qt::LeftButton);
    QCOMPARE(f.form->result(), int(QDialog::Rejected));
    QVERIFY(!f.form->isVisible());
    QVERIFY(!f.dm->CounterNumberTaken);
    QVERIFY(f.messages.shown.isEmpty());

    // The same when the window is closed.
    f.openNew();
    QTest::mouseClick(f.child<QToolButton>("BizonylatSzCEButton"), Qt::LeftButton);
    // Closing a dialog rejects it, so the number must be released on that path too.
    QVERIFY(f.form->close());
    QCOMPARE(f.form->result(), int(QDialog::Rejected));
    QVERIFY(!f.dm->CounterNumberTaken);
}

void TestAdatBeForm::longStoredNameIsNoMismatch()
{
    // A stored name longer than the field holds: the field shows what fits, which is what
    // the order keeps, and that is no reason for a beep or a mark.
    Fixture f;
    // Cut to 32 characters before storing. The payer name field holds 27, so the field shows the
    // first 27.
    const QString longName =
        QStringLiteral("Hosszú Nevű Kereskedelmi és Szolgáltató Kft.").left(32);
    addParty(*f.dm, 1, longName, QStringLiteral("1234567887654321"));
    f.openNew();
    QCOMPARE(f.combo("Atut_NevCB")->currentText(), longName.left(27));
    QCOMPARE(f.desktop.beeps, 0);
    QVERIFY(f.label("Megb_NemEggyezikL")->isHidden());
    // An account keystroke must compare against the name as the field shows it, not the longer
    // stored one, so there is still no beep.
    QTest::keyClick(f.combo("Atut_SzlaSzCB"), Qt::Key_Backspace);
    QCOMPARE(f.desktop.beeps, 0);
}

void TestAdatBeForm::validation_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("kotelezoTest");
    QTest::addColumn<QString>("message");
    // Message lines are joined with \r, and the texts must match exactly, spacing included.
    const QString missing = QStringLiteral(
        "Hiba történt az értékek megadásakor.\rA zöld csillaggal jelzett (kötelezően magadandó) "
        "sorok valamelyike nem lett megadva...");
    const QString amount =
        QStringLiteral("Hiba történt az összeg megadásakor.\rAz összeg csak szám lehet");
    const QString document = QStringLiteral(
        "Hiba történt a bizonylatszám  megadásakor.\rA megadott érték csak szám lehet");
    // Each row gives a field, the value set into it after fillRequired, whether KotelezoTest is
    // on, and the expected message; an empty message means OK must accept.
    QTest::newRow("complete") << ""
                              << "" << true << "";
    // Each starred field emptied on its own must bring the missing-field message.
    for (const char* field : {"MegbizKeltDE", "Atut_NevCB", "Atut_SzlaSzCB", "Jogos_nevCB",
                              "Jogos_SzlaSzCB", "OSSZEGE"})
        QTest::newRow(field) << field << "" << true << missing;
    QTest::newRow("blank name") << "Atut_NevCB"
                                << "   " << true << missing;
    // With KotelezoTest off, a form with only the beneficiary name filled is still accepted.
    QTest::newRow("only beneficiary") << "only Jogos_nevCB"
                                      << "" << false << "";
    // A blank inside the amount makes it no number, so the amount message appears.
    QTest::newRow("amount with blank") << "OSSZEGE"
                                       << "15 000" << true << amount;
    QTest::newRow("amount empty, not required") << "OSSZEGE"
                                                << "" << false << "";
    // Leading zeros are digits, so 007 passes.
    QTest::newRow("document 007") << "BizonylatSzCE"
                                  << "007" << true << "";
    QTest::newRow("document letters") << "BizonylatSzCE"
                                      << "12A" << true << document;
}

void TestAdatBeForm::validation()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, kotelezoTest);
    QFETCH(QString, message);

    Fixture f;
    f.settings.KotelezoTest = kotelezoTest;
    f.openNew();
    f.fillRequired();
    // The only row that clears several fields; every other row sets one field by its object name.
    if (field == QLatin1String("only Jogos_nevCB")) {
        f.date("MegbizKeltDE")->clear();
        for (const char* name : {"Atut_NevCB", "Atut_SzlaSzCB", "Jogos_SzlaSzCB"})
            f.combo(name)->setEditText(QString());
        f.edit("OSSZEGE")->clear();
    } else if (field == QLatin1String("MegbizKeltDE")) {
        f.date("MegbizKeltDE")->clear();
    } else if (!field.isEmpty()) {
        QWidget* w = f.form->findChild<QWidget*>(field);
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(value);
        else
            qobject_cast<QLineEdit*>(w)->setText(value);
    }
    // The expected message is scripted with its OK answer. unansweredScripts must end at 0, so the
    // form has to show exactly that text.
    if (!message.isEmpty())
        f.messages.expect(message, Messages::Ok);

    QTest::mouseClick(f.child<QPushButton>("OK"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.form->result(), int(QDialog::Accepted));
        QVERIFY(!f.form->isVisible());
    } else {
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.at(0).caption, QStringLiteral("Hiba"));
        QCOMPARE(f.messages.shown.at(0).icon, Messages::Icon::None);
        QCOMPARE(f.messages.shown.at(0).buttons, Messages::Buttons(Messages::Ok));
        // After an error the dialog stays open for correction.
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.messages.unansweredScripts(), 0);
    }
}

void TestAdatBeForm::validationTrimsFields()
{
    Fixture f;
    f.openNew();
    f.fillRequired();
    // Name, amount and document number are trimmed in their fields when OK is pressed, so later
    // reads see the trimmed text.
    f.combo("Atut_NevCB")->setEditText(QStringLiteral("  Minta Kft.\t"));
    f.edit("OSSZEGE")->setText(QStringLiteral(" 15000 "));
    f.combo("Kozl2CB")->setEditText(QStringLiteral(" második "));
    f.edit("BizonylatSzCE")->setText(QStringLiteral(" 007"));
    // OKClick runs the same checks as a click on the button.
    f.form->OKClick();
    QCOMPARE(f.form->result(), int(QDialog::Accepted));
    QCOMPARE(f.combo("Atut_NevCB")->currentText(), QStringLiteral("Minta Kft."));
    QCOMPARE(f.edit("OSSZEGE")->text(), QStringLiteral("15000"));
    QCOMPARE(f.edit("BizonylatSzCE")->text(), QStringLiteral("007"));
    // The second remittance line is taken as typed.
    QCOMPARE(f.combo("Kozl2CB")->currentText(), QStringLiteral(" második "));
}

void TestAdatBeForm::requiredMarksFollowSetting()
{
    Fixture f;
    f.openNew();
    QList<QLabel*> marks;
    // Six required marks, KotelezoJel1 to KotelezoJel6, plus the legend label; all are green while
    // KotelezoTest is on.
    for (int i = 1; i <= 6; ++i)
        marks.append(f.form->findChild<QLabel*>(QStringLiteral("KotelezoJel%1").arg(i)));
    marks.append(f.label("KotelezoLabel"));
    for (QLabel* mark : std::as_const(marks)) {
        QVERIFY(mark);
        QVERIFY(!mark->isHidden());
        QCOMPARE(textColour(mark), kGreen);
    }
    QCOMPARE(marks.at(0)->text(), QStringLiteral("*"));

    // The marks follow the setting at each opening, not only when the form is built.
    f.settings.KotelezoTest = false;
    f.form->hide();
    f.openNew();
    for (QLabel* mark : std::as_const(marks))
        QVERIFY(mark->isHidden());
}

void TestAdatBeForm::enterMovesFocus()
{
    Fixture f;
    f.settings.NyomtTipus = 0;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    // Each pair is a field and the control that Return sends focus to on the 2010 layout. For date
    // fields, focus sits on the inner line edit.
    const QList<QPair<QWidget*, QWidget*>> steps = {
        {f.date("MegbizKeltDE")->lineEdit(), f.combo("Atut_NevCB")},
        {f.combo("Atut_NevCB"), f.combo("Atut_SzlaSzCB")},
        {f.combo("Atut_SzlaSzCB"), f.combo("Atut_BankjaCB")},
        {f.combo("Atut_BankjaCB"), f.edit("SzemSzamE")},
        {f.edit("SzemSzamE"), f.combo("Jogos_nevCB")},
        {f.combo("Jogos_SzlaSzCB"), f.edit("OSSZEGE")},
        {f.edit("OSSZEGE"), f.date("ErtekNapDE")->lineEdit()},
        {f.date("ErtekNapDE")->lineEdit(), f.edit("BizonylatSzCE")},
        {f.edit("BizonylatSzCE"), f.edit("FizRendszerE")},
        {f.edit("FizRendszerE"), f.check("KozlHIVSZCB")},
        {f.check("KozlHIVSZCB"), f.combo("KozlemenyCB")},
        {f.combo("KozlemenyCB"), f.combo("Kozl2CB")},
        // The old-layout panel is hidden on the 2010 layout: on to the buttons.
        {f.combo("Kozl2CB"), f.child<QPushButton>("OK")},
    };
    for (const auto& [from, to] : steps) {
        from->setFocus();
        QCOMPARE(QApplication::focusWidget(), from);
        QTest::keyClick(from, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), to);
    }
    // Enter neither types into the field nor adds the text to the list, and reaching OK does
    // not press it.
    QCOMPARE(f.combo("Atut_NevCB")->count(), 0);
    QVERIFY(f.form->isVisible());
    QVERIFY(f.messages.shown.isEmpty());
}

void TestAdatBeForm::escAndEnterInFieldsNeverClose()
{
    Fixture f;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.fillRequired();
    QPushButton* ok = f.child<QPushButton>("OK");
    ok->setFocus();
    // Escape on a button or in a field must not reject the dialog, and Return in a field moves
    // focus on instead of accepting.
    QTest::keyClick(ok, Qt::Key_Escape);
    f.edit("OSSZEGE")->setFocus();
    QTest::keyClick(f.edit("OSSZEGE"), Qt::Key_Escape);
    QTest::keyClick(f.edit("OSSZEGE"), Qt::Key_Return); // moves on
    QVERIFY(f.form->isVisible());
    QVERIFY(f.messages.shown.isEmpty());
    // Space on the focused OK button presses it, and with every required field filled the dialog
    // accepts.
    QTest::keyClick(ok, Qt::Key_Space);
    QCOMPARE(f.form->result(), int(QDialog::Accepted));
}

void TestAdatBeForm::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("result"); // -1: the dialog stays open
    QTest::addColumn<int>("messages");
    QTest::addColumn<QStringList>("helpTopics");
    const int open = -1;
    const int accepted = int(QDialog::Accepted);
    const int rejected = int(QDialog::Rejected);
    // Return and keypad Enter both press the focused button. OK with empty required fields shows
    // one message and stays open; Súgó opens the help topic and also stays open.
    QTest::newRow("OK") << "OK" << int(Qt::Key_Return) << true << accepted << 0 << QStringList();
    QTest::newRow("OK, keypad") << "OK" << int(Qt::Key_Enter) << true << accepted << 0
                                << QStringList();
    QTest::newRow("OK validates") << "OK" << int(Qt::Key_Return) << false << open << 1
                                  << QStringList();
    QTest::newRow("Mégsem") << "Megsem" << int(Qt::Key_Return) << true << rejected << 0
                            << QStringList();
    QTest::newRow("Súgó") << "Sugo" << int(Qt::Key_Return) << true << open << 0
                          << QStringList{"ujmegbizas.html"};
}

void TestAdatBeForm::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, filled);
    QFETCH(int, result);
    QFETCH(int, messages);
    QFETCH(QStringList, helpTopics);
    Fixture f;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    if (filled)
        f.fillRequired();
    QPushButton* pressed = f.child<QPushButton>(qPrintable(button));
    pressed->setFocus();
    // Keypad Enter is sent with KeypadModifier, the modifier a real keypad press carries.
    QTest::keyClick(pressed, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(f.form->isVisible(), result == -1);
    if (result != -1)
        QCOMPARE(f.form->result(), result);
    QCOMPARE(f.messages.shown.size(), messages);
    QCOMPARE(f.desktop.helpTopics, helpTopics);
}

void TestAdatBeForm::legalTitleCodeCarriesOverOnOldLayout()
{
    Fixture f;
    f.settings.NyomtTipus = 1;
    f.openNew();
    // On an old layout, the legal-title code and VIBER carry over from an accepted order into the
    // next new order, while the amount is cleared.
    f.edit("JogcKodE")->setText(QStringLiteral("200"));
    f.check("VIBERCB")->setChecked(true);
    f.fillRequired();
    f.form->OKClick();
    QVERIFY(!f.form->isVisible());

    f.openNew();
    QCOMPARE(f.edit("JogcKodE")->text(), QStringLiteral("200"));
    QVERIFY(f.check("VIBERCB")->isChecked());
    QVERIFY(f.edit("OSSZEGE")->text().isEmpty());
    f.form->hide();

    // A 2010 layout starts without them.
    f.settings.NyomtTipus = 2;
    f.openNew();
    QVERIFY(f.edit("JogcKodE")->text().isEmpty());
    QVERIFY(!f.check("VIBERCB")->isChecked());
}

void TestAdatBeForm::legalTitlePickerGivesDoubleClickedCode()
{
    Fixture f;
    f.settings.NyomtTipus = 1;
    int shownRows = -1;
    // The picker runs through the scripted dialogs, keyed by class name. The handler shows it,
    // counts the rows, double-clicks a cell of the second row and returns the dialog's result.
    f.dialogs.on(QStringLiteral("TJogcimkodForm"), [&shownRows](QDialog& d) {
        d.show();
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("JogcKodok"));
        shownRows = grid->rowCount();
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        return d.result();
    });
    f.openNew();
    f.edit("JogcKodE")->setText(QStringLiteral("X"));
    QTest::mouseClick(f.child<QToolButton>("JogcKodEButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.shown, QStringList{"TJogcimkodForm"});
    QCOMPARE(shownRows, 3);
    // The code of the double-clicked row replaces whatever was in the field.
    QCOMPARE(f.edit("JogcKodE")->text(), QStringLiteral("200"));
    QVERIFY(!f.form->legalTitlePicker().isVisible());

    // The list is read at each opening: a changed file shows without a restart.
    QVERIFY(f.folder.writeFile(QStringLiteral("JOGCIMEK.LST"), "A1=els\xf5\r\nB2=m\xe1sodik\r\n"));
    QTest::mouseClick(f.child<QToolButton>("JogcKodEButton"), Qt::LeftButton);
    QCOMPARE(shownRows, 2);
    QCOMPARE(f.edit("JogcKodE")->text(), QStringLiteral("B2"));
}

void TestAdatBeForm::legalTitlePickerCancelAndMissingFile()
{
    Fixture f;
    f.settings.NyomtTipus = 3;
    f.dialogs.on(QStringLiteral("TJogcimkodForm"), [](QDialog& d) {
        d.show();
        // Escape cancels the picker, and the code stays as it was.
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    f.openNew();
    f.edit("JogcKodE")->setText(QStringLiteral("100"));
    QTest::mouseClick(f.child<QToolButton>("JogcKodEButton"), Qt::LeftButton);
    QCOMPARE(f.edit("JogcKodE")->text(), QStringLiteral("100"));

    // No list at all: an empty grid, and even OK leaves the code alone.
    QFile::remove(f.folder.paths().LegalTitleList);
    int rows = -1;
    f.dialogs.on(QStringLiteral("TJogcimkodForm"), [&rows](QDialog& d) {
        d.show();
        rows = d.findChild<QTableWidget*>(QStringLiteral("JogcKodok"))->rowCount();
        QTest::keyClick(&d, Qt::Key_Return);
        return d.result();
    });
    QTest::mouseClick(f.child<QToolButton>("JogcKodEButton"), Qt::LeftButton);
    QCOMPARE(rows, 0);
    QCOMPARE(f.edit("JogcKodE")->text(), QStringLiteral("100"));
    QVERIFY(f.messages.shown.isEmpty());
}

void TestAdatBeForm::reprintFillsStoredOrder()
{
    Fixture f;
    f.addStandardParties();
    f.settings.NyomtTipus = 0;
    f.make();
    TOrderRecord stored;
    stored.MegbizKelt = QStringLiteral("2001.01.01");
    stored.ErtekNap = QStringLiteral("2010.06.01");
    stored.Atut_Bankja = QStringLiteral("K&H Bank Zrt.");
    stored.Atut_Nev = QStringLiteral("Régi Megbízó");
    stored.Atut_SzlaSz = QStringLiteral("1234567887654321");
    stored.Atut_SzemSzam = QStringLiteral("99");
    stored.Jogos_nev = QStringLiteral("Régi Jogosult");
    stored.Jogos_SzlaSz = QStringLiteral("11111111");
    stored.OSSZEG = QStringLiteral("1200");
    stored.BizonylatSz = QStringLiteral("77");
    stored.KozlHIVSZ = true;
    stored.Kozlemeny = QStringLiteral("első");
    stored.Kozl2 = QStringLiteral("második");
    stored.AtutTipus = 3;
    stored.AtutOrszK = QStringLiteral("AT");
    stored.JogosOrszK = QStringLiteral("DE");
    stored.JogcKod = QStringLiteral("100");
    stored.VIBER = true;
    stored.FizRendszer = QStringLiteral("X1");

    // prepareReprint copies each field of the stored order, but here the order date comes back as
    // today's date.
    f.form->prepareReprint(stored);
    f.form->show();
    // Reprinting sends the stored form type to the printer callback.
    QCOMPARE(f.typesApplied.last(), 3);
    TOrderRecord read;
    f.form->readInto(read);
    QCOMPARE(read.MegbizKelt, QDate::currentDate().toString("yyyy.MM.dd"));
    read.MegbizKelt = stored.MegbizKelt;
    QCOMPARE(read.ErtekNap, stored.ErtekNap);
    QCOMPARE(read.Atut_Bankja, stored.Atut_Bankja);
    QCOMPARE(read.Atut_Nev, stored.Atut_Nev);
    QCOMPARE(read.Atut_SzlaSz, stored.Atut_SzlaSz);
    QCOMPARE(read.Atut_SzemSzam, stored.Atut_SzemSzam);
    QCOMPARE(read.Jogos_nev, stored.Jogos_nev);
    QCOMPARE(read.Jogos_SzlaSz, stored.Jogos_SzlaSz);
    QCOMPARE(read.OSSZEG, stored.OSSZEG);
    QCOMPARE(read.BizonylatSz, stored.BizonylatSz);
    QCOMPARE(read.KozlHIVSZ, true);
    QCOMPARE(read.Kozlemeny, stored.Kozlemeny);
    QCOMPARE(read.Kozl2, stored.Kozl2);
    QCOMPARE(int(read.AtutTipus), 3);
    QCOMPARE(read.AtutOrszK, stored.AtutOrszK);
    QCOMPARE(read.JogosOrszK, stored.JogosOrszK);
    QCOMPARE(read.JogcKod, stored.JogcKod);
    QCOMPARE(read.VIBER, true);
    QCOMPARE(read.FizRendszer, stored.FizRendszer);
    // No payer is preselected for a reprint, and the labels show the copied accounts.
    QCOMPARE(f.combo("Atut_NevCB")->currentIndex(), -1);
    QCOMPARE(f.label("Atut_SzEL")->text(), QStringLiteral("         12345678-87654321"));
    QVERIFY(f.label("Megb_NemEggyezikL")->isHidden());
    f.form->hide();

    // On a 2010 layout the old-layout values are dropped; an unknown type takes NyomtTipus.
    stored.AtutTipus = 2;
    f.form->prepareReprint(stored);
    f.form->readInto(read);
    QCOMPARE(int(read.AtutTipus), 2);
    QVERIFY(read.AtutOrszK.isEmpty() && read.JogosOrszK.isEmpty() && read.JogcKod.isEmpty());
    QVERIFY(!read.VIBER);
    // 9 is not one of the four types, so the form falls back to NyomtTipus, which is 0 here.
    stored.AtutTipus = 9;
    f.form->prepareReprint(stored);
    QCOMPARE(f.form->formType(), 0);
}

void TestAdatBeForm::readIntoCutsToCapacity()
{
    Fixture f;
    f.openNew();
    const QString bank = QStringLiteral("Nagyon Hosszú Nevű Kereskedelmi Bank Zrt.").left(40);
    f.combo("Atut_BankjaCB")->setEditText(bank);
    QCOMPARE(f.combo("Atut_BankjaCB")->currentText(), bank);
    // The separator item can be chosen like any bank; readInto then cuts its 34 underscores to 30.
    f.combo("Atut_BankjaCB")->setCurrentIndex(2); // the separator line may be chosen
    QCOMPARE(f.combo("Atut_BankjaCB")->currentText(), QString(34, QLatin1Char('_')));
    TOrderRecord order;
    // Set beforehand to show that readInto leaves these fields unchanged.
    order.NyomtPld = 7;
    order.NyomtUtolso = 1.5;
    f.form->readInto(order);
    QCOMPARE(order.Atut_Bankja, QString(30, QLatin1Char('_')));
    // The flow's own fields are left alone.
    QCOMPARE(int(order.NyomtPld), 7);
    QCOMPARE(order.NyomtUtolso, 1.5);
    f.combo("Atut_BankjaCB")->setEditText(bank);
    f.form->readInto(order);
    // A 40-character bank name fits the field but reaches the record cut to 30.
    QCOMPARE(order.Atut_Bankja, bank.left(30));
}

void TestAdatBeForm::helpTopic()
{
    Fixture f;
    f.openNew();
    QTest::mouseClick(f.child<QPushButton>("Sugo"), Qt::LeftButton);
    // Súgó asks the desktop for the new-order help topic and keeps the dialog open.
    QCOMPARE(f.desktop.helpTopics, QStringList{"ujmegbizas.html"});
    QVERIFY(f.form->isVisible());
}

void TestAdatBeForm::dateFieldMayBeEmpty()
{
    Fixture f;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    TDateEdit* date = f.date("ErtekNapDE");
    // The value date may stay empty, and date() is then invalid.
    QVERIFY(date->text().isEmpty());
    QVERIFY(!date->date().isValid());
    // Eight typed digits get dots inserted between year, month and day.
    typeInto(date->lineEdit(), QStringLiteral("20100601"));
    QCOMPARE(date->text(), QStringLiteral("2010.06.01"));
    QCOMPARE(date->date(), QDate(2010, 6, 1));

    // The calendar popup writes the chosen day in the date form.
    QTest::mouseClick(date->calendarButton(), Qt::LeftButton);
    QFrame* popup = date->calendarPopup();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->windowTitle(), QStringLiteral("Válasszon dátumot"));
    QCOMPARE(date->calendar()->selectedDate(), QDate(2010, 6, 1));
    date->calendar()->setSelectedDate(QDate(2011, 2, 3));
    // Emitting activated runs the handler a click on a day would run; it closes the popup and
    // writes the date back into the field.
    Q_EMIT date->calendar()->activated(QDate(2011, 2, 3));
    QVERIFY(!popup->isVisible());
    QCOMPARE(date->text(), QStringLiteral("2011.02.03"));

    date->clear();
    QVERIFY(date->text().isEmpty());
    TOrderRecord order;
    f.form->readInto(order);
    // A cleared date reaches the record as an empty string.
    QVERIFY(order.ErtekNap.isEmpty());
}

void TestAdatBeForm::fieldsShowTheirLongestText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // Typical capitals and digits, as long as each field takes.
    QTest::newRow("order date") << "MegbizKeltDE"
                                << "2024.12.31";
    QTest::newRow("payer") << "Atut_NevCB"
                           << "KOVÁCS ÉS TÁRSA KERESKEDELM";
    QTest::newRow("payer account") << "Atut_SzlaSzCB"
                                   << "117730081234567800000000";
    QTest::newRow("bank") << "Atut_BankjaCB"
                          << "MAGYAR KERESKEDELMI BANK ZRT. FIÓKTELEPE";
    QTest::newRow("personal number") << "SzemSzamE"
                                     << "SZIG 123456 ABC";
    QTest::newRow("beneficiary") << "Jogos_nevCB"
                                 << "NEMZETI ADÓ- ÉS VÁMHIVATAL KÖZPO";
    QTest::newRow("beneficiary account") << "Jogos_SzlaSzCB"
                                         << "104000001234567800000000";
    QTest::newRow("amount") << "OSSZEGE"
                            << "999888777666";
    QTest::newRow("value date") << "ErtekNapDE"
                                << "2024.08.30";
    QTest::newRow("document number") << "BizonylatSzCE"
                                     << "000117";
    QTest::newRow("payment system") << "FizRendszerE"
                                    << "GIROM";
    QTest::newRow("remittance") << "KozlemenyCB"
                                << "SZÁMLA 2024/000117 MEGBÍZ";
    QTest::newRow("remittance 2") << "Kozl2CB"
                                  << "KÖNYVELÉSI DÍJ 2024. MÁRCIU";
    QTest::newRow("payer country") << "AtutOrszKCB"
                                   << "HU";
    QTest::newRow("beneficiary country") << "JogosOrszKCB"
                                         << "DE";
    QTest::newRow("legal title") << "JogcKodE"
                                 << "MÁS";
}

void TestAdatBeForm::fieldsShowTheirLongestText()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    Fixture f;
    f.settings.NyomtTipus = 1; // the old layout shows every field
    f.openNew();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QWidget* w = f.form->findChild<QWidget*>(field);
    QVERIFY(w);
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        edit = combo->lineEdit();
    else if (auto* date = qobject_cast<TDateEdit*>(w))
        edit = date->lineEdit();
    QVERIFY(edit);
    // Each sample is exactly as long as the field's maxLength, so the widest text a user can enter
    // is what gets measured.
    QCOMPARE(edit->maxLength(), text.size());
    edit->setText(text);
    QCOMPARE(edit->text(), text);

    // The letters fit between the field's margins.
    const QRect room = edit->contentsRect().marginsRemoved(edit->textMargins());
    QVERIFY2(edit->fontMetrics().horizontalAdvance(text) < room.width(),
             qPrintable(QStringLiteral("%1 px of text, %2 px of room")
                            .arg(edit->fontMetrics().horizontalAdvance(text))
                            .arg(room.width())));
    // And nothing scrolls: with the cursor after the last letter, the first letter still
    // stands where it stands with the cursor before it. (A field scrolls as it paints.)
    const auto cursorX = [edit]() {
        // Left edge of the cursor rectangle as the line edit reports it to input methods.
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    edit->setCursorPosition(0);
    // Each cursor move is followed by a paint before measuring, since the scroll offset is only
    // updated then.
    edit->grab();
    const int firstLetter = cursorX();
    edit->setCursorPosition(int(text.size()));
    edit->grab();
    edit->setCursorPosition(0);
    QCOMPARE(cursorX(), firstLetter);
}

void TestAdatBeForm::dateInPartKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label");
    // A year alone, an impossible date or a one-digit month are all refused with a message naming
    // the field's label.
    QTest::newRow("order date, year only") << "MegbizKeltDE"
                                           << "2024"
                                           << "A megbízás kelte";
    QTest::newRow("value date, year only") << "ErtekNapDE"
                                           << "2024"
                                           << "Értéknap";
    QTest::newRow("value date impossible") << "ErtekNapDE"
                                           << "20241399"
                                           << "Értéknap";
    QTest::newRow("value date, one-digit month") << "ErtekNapDE"
                                                 << "2024.1.5"
                                                 << "Értéknap";
}

void TestAdatBeForm::dateInPartKeepsTheDialogOpen()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, label);
    Fixture f;
    f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.fillRequired();
    TDateEdit* date = f.date(qPrintable(field));
    // Cleared, with the cursor at the start, so the typed text is the whole content.
    date->clear();
    date->lineEdit()->home(false);
    typeInto(date->lineEdit(), typed);
    const QString message = QStringLiteral("Hibás dátum: ") + label +
                            QStringLiteral("\rKérem, adja meg a teljes dátumot (éééé.hh.nn), "
                                           "vagy hagyja üresen.");
    f.messages.expect(message, Messages::Ok);

    QTest::mouseClick(f.child<QPushButton>("OK"), Qt::LeftButton);
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.at(0).text, message);
    QCOMPARE(f.messages.shown.at(0).caption, QStringLiteral("Hiba"));
    QCOMPARE(f.messages.shown.at(0).icon, Messages::Icon::None);
    QVERIFY(f.form->isVisible());
    // Focus returns to the rejected date field.
    QCOMPARE(QApplication::focusWidget(), date->lineEdit());

    // Emptied, the field passes.
    date->clear();
    // The order date is required, so its emptied field passes only with KotelezoTest off.
    if (field == QLatin1String("MegbizKeltDE"))
        f.settings.KotelezoTest = false;
    QTest::mouseClick(f.child<QPushButton>("OK"), Qt::LeftButton);
    // Still one message: the second OK shows none.
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.form->result(), int(QDialog::Accepted));
}

void TestAdatBeForm::reprintLeavesOutAStoredDateThatIsNoDate_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // On reprint, only a whole valid date in yyyy.MM.dd form is shown; anything else leaves the
    // field empty.
    QTest::newRow("whole") << "2010.06.01"
                           << "2010.06.01";
    QTest::newRow("impossible") << "2010.13.45"
                                << "";
    QTest::newRow("in part") << "2010.."
                             << "";
    QTest::newRow("one-digit month") << "2010.6.01"
                                     << "";
}

void TestAdatBeForm::reprintLeavesOutAStoredDateThatIsNoDate()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Fixture f;
    f.make();
    TOrderRecord order;
    order.ErtekNap = stored;
    f.form->prepareReprint(order);
    QCOMPARE(f.date("ErtekNapDE")->text(), shown);
}

// QTEST_MAIN builds a QApplication, which the widgets, focus and clipboard used in these tests
// need.
QTEST_MAIN(TestAdatBeForm)
#include "tst_adatbeform.moc"
