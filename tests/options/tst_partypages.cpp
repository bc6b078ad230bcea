/*
 * Tests the options dialog's three party lists (payers, beneficiaries, remittance texts) held by
 * TPartyPages, the party editor TAlapadatbeForm with its account field, and the free rules
 * PartyEntryErrors, PartyEntryComplete and HungarianLess. init builds, for each test, a temporary
 * program folder, a TDM whose party table holds six records of mixed kinds, scripted messages and
 * dialogs, and pages loaded from that table; cleanup deletes them and checks that no window is
 * left open. Buttons on the pages open dialogs that the ScriptedDialogs handlers answer by object
 * name, and both scripted objects record what was shown. Edits stay in the lists until applyTo
 * rebuilds the table, and a later load reads it back.
 */
#include "entry/kozlemegadform.h"
#include "options/alapadatbeform.h"
#include "options/partypages.h"
#include "options/partyrules.h"
#include "partyfixture.h"
#include "platform/dialogrunner.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using Lines = QList<QStringList>;

class TestPartyPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void entryErrors_data();
    void entryErrors();
    void hungarianOrder();

    void editorAccountField_data();
    void editorAccountField();
    void editorCheckDigitMark();
    void editorOkEnabled_data();
    void editorOkEnabled();
    void editorKeepsOpenOnError();
    void editorBankList();

    void pageLayout_data();
    void pageLayout();
    void loadAndApply();
    void applyCutsRemittanceLines();
    void newAndModify_data();
    void newAndModify();
    void cancelledEditorChangesNothing_data();
    void cancelledEditorChangesNothing();
    void nothingSelected_data();
    void nothingSelected();
    void deleteQuestion_data();
    void deleteQuestion();
    void sortOnce_data();
    void sortOnce();
    void doubleClickOpensEditor_data();
    void doubleClickOpensEditor();

private:
    // Created in init and deleted in cleanup: the pages go before the messages and dialogs they
    // were built with, and the TDM goes before the folder that holds its files.
    TempProgramFolder* m_folder = nullptr;
    TDM* m_dm = nullptr;
    ScriptedMessages* m_messages = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
    TPartyPages* m_pages = nullptr;
};

namespace {

// These must match PartyEntryErrors' texts character for character, including the \r line break.
const QString kRequired = QStringLiteral("Minden kötelező adatsort ki kell tölteni!");
const QString kNotDigits =
    QStringLiteral("A számlaszám érvénytelen, nem csak számokat tartalmaz!\rKérem javítsa.");
const QString kTooShort =
    QStringLiteral("A számlaszám valószínűleg hibás, mert túl rövid!\rKérem javítsa.");

// The three pages are searched in order; a name on none of them gives null, which callers check
// with QVERIFY before use.
QTreeWidget* list(const TPartyPages& pages, const QString& name)
{
    for (QWidget* page : {pages.payerPage(), pages.beneficiaryPage(), pages.remittancePage()}) {
        if (auto* l = page->findChild<QTreeWidget*>(name))
            return l;
    }
    return nullptr;
}

// One string list per top-level line, one entry per column; child items are not read.
Lines linesOf(const QTreeWidget* l)
{
    Lines lines;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < l->columnCount(); ++c)
            texts.append(l->topLevelItem(i)->text(c));
        lines.append(texts);
    }
    return lines;
}

QPushButton* button(const TPartyPages& pages, const QString& name)
{
    for (QWidget* page : {pages.payerPage(), pages.beneficiaryPage(), pages.remittancePage()}) {
        if (auto* b = page->findChild<QPushButton*>(name))
            return b;
    }
    return nullptr;
}

// Each record as RecTipus, ID, Nev, SzlaSzam, Bankja, Adoszam, SzemSzam; null as "<null>".
Lines tableRows(MemTable& t)
{
    Lines rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList row;
        for (const char* f :
             {"RecTipus", "ID", "Nev", "SzlaSzam", "Bankja", "Adoszam", "SzemSzam"}) {
            const QVariant v = t.valueAt(r, t.fieldIndex(QString::fromLatin1(f)));
            row.append(v.isValid() ? v.toString() : QStringLiteral("<null>"));
        }
        rows.append(row);
    }
    return rows;
}

// A scripted answer of the party editor: fills in the fields and presses "Ok" (or "Mégsem").
ScriptedDialogs::Handler fillParty(const TPartyEntry& e, bool ok = true)
{
    // The result is set to Rejected first, so a cancel, or an Ok that Button1Click refuses,
    // returns Rejected rather than a result left over from an earlier run of the dialog.
    return [e, ok](QDialog& d) {
        auto& editor = static_cast<TAlapadatbeForm&>(d);
        d.setResult(QDialog::Rejected);
        editor.setEntry(e);
        if (ok)
            editor.Button1Click();
        return d.result();
    };
}

// The lines are set directly and the answer returned without pressing a button, so an accepted
// answer takes the lines exactly as given.
ScriptedDialogs::Handler fillRemittance(const QString& first, const QString& second, bool ok = true)
{
    return [first, second, ok](QDialog& d) {
        static_cast<TKozlemegadForm&>(d).setLines(first, second);
        return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

} // namespace

void TestPartyPages::init()
{
    m_folder = new TempProgramFolder;
    m_dm = new TDM(m_folder->paths());
    // The table is created and then opened; both must succeed before records can be added.
    QVERIFY(m_dm->CreatePartyTable());
    QVERIFY(m_dm->OpenPartyTable());
    // Kinds mixed as a table edited over years holds them; 7 is a kind no list shows.
    addParty(*m_dm, 2, "Példa Bt.", "111111112222222233333333");
    addParty(*m_dm, 1, "Minta Kft.", "1234567887654321", "OTP Bank Nyrt.", "12345678-2-42",
             "123456AB");
    addParty(*m_dm, 3, "Számla 2010/15", QString(), "második sor");
    addParty(*m_dm, 7, "ismeretlen fajta", "1");
    addParty(*m_dm, 1, "Kovács János", "11773016", QString(), QString(), QString());
    addParty(*m_dm, 2, "Nagy Éva");
    m_messages = new ScriptedMessages;
    m_dialogs = new ScriptedDialogs;
    m_pages = new TPartyPages(*m_messages, *m_dialogs, m_folder->paths());
    // load sorts the records into the three lists by kind; the kind 7 record shows in none of
    // them, as loadAndApply checks.
    m_pages->load(m_dm->Felek_MTable);
}

void TestPartyPages::cleanup()
{
    delete m_pages;
    delete m_dialogs;
    delete m_messages;
    delete m_dm;
    delete m_folder;
    // Any editor or message window a test left open or undeleted fails here.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The rows fix the order of errors: required, then not digits, then too short. An empty or blank
// account stops after the required error, while a blank name with an account still lets the
// account checks run. Only 8, 16 and 24 digits pass.
void TestPartyPages::entryErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("16 digits") << "Minta Kft."
                               << "1234567812345678" << QStringList{};
    QTest::newRow("24 digits") << "M" << QString(24, QLatin1Char('9')) << QStringList{};
    QTest::newRow("8 digits pass") << "M"
                                   << "12345678" << QStringList{};
    QTest::newRow("10 digits") << "M"
                               << "1234567890" << QStringList{kTooShort};
    QTest::newRow("17 digits") << "M" << QString(17, QLatin1Char('1')) << QStringList{kTooShort};
    QTest::newRow("letter, right length") << "M"
                                          << "1234567a" << QStringList{kNotDigits};
    QTest::newRow("letter, wrong length") << "M"
                                          << "12a" << QStringList{kNotDigits, kTooShort};
    QTest::newRow("blank name, checks go on")
        << "  "
        << "12a" << QStringList{kRequired, kNotDigits, kTooShort};
    QTest::newRow("no account stops") << "M"
                                      << "" << QStringList{kRequired};
    QTest::newRow("blank account stops") << ""
                                         << "   " << QStringList{kRequired};
}

void TestPartyPages::entryErrors()
{
    QFETCH(QString, name);
    QFETCH(QString, account);
    QFETCH(QStringList, errors);
    QCOMPARE(PartyEntryErrors(name, account), errors);
    // Complete unless the first error is the required one: "10 digits" has only the too-short
    // error and is complete, while "no account stops" is not.
    QCOMPARE(PartyEntryComplete(name, account), errors.isEmpty() || errors.first() != kRequired);
}

void TestPartyPages::hungarianOrder()
{
    QStringList names = {"Zoltán", "Öntöde", "Ábel", "Oszkár", "ábel", "Csaba", "Cukor"};
    std::stable_sort(names.begin(), names.end(), HungarianLess);
    // Á sorts with A, Ö after O, and "Cs" is a letter of its own after C; lower case first.
    QCOMPARE(names, (QStringList{"ábel", "Ábel", "Cukor", "Csaba", "Oszkár", "Öntöde", "Zoltán"}));
}

void TestPartyPages::editorAccountField_data()
{
    QTest::addColumn<QString>("paste");   // through the clipboard and Ctrl+V
    QTest::addColumn<QString>("typed");   // key by key
    QTest::addColumn<QString>("account"); // what the field holds then
    QTest::addColumn<QString>("preview");
    QTest::addColumn<bool>("green");
    QTest::addColumn<bool>("checkDigitMark");
    QTest::addColumn<QString>("iban");
    // Pasted text loses its separators but keeps letters, while typed letters and separators are
    // swallowed. The preview groups digits by eight from the right and pads to 26 characters, the
    // width of the 24-digit form: 16 digits give 9 spaces and 17 characters, 10 digits give 15
    // spaces and "12-34567890". Green marks lengths 16 and 24.
    QTest::newRow("pasted in groups") << "1234-5678 1234 5678"
                                      << ""
                                      << "1234567812345678"
                                      << "         12345678-12345678" << true << true << "";
    QTest::newRow("pasted letters stay") << "12AB-56"
                                         << ""
                                         << "12AB56"
                                         << "                   12AB56" << false << false << "";
    QTest::newRow("typed, letters swallowed")
        << ""
        << "12ab 34-x56"
        << "123456"
        << "                   123456" << false << false << "";
    QTest::newRow("10 digits") << ""
                               << "1234567890"
                               << "1234567890"
                               << "               12-34567890" << false << false << "";
    QTest::newRow("24 digits") << "" << QString(8, '1') + QString(8, '2') + QString(8, '3')
                               << QString(8, '1') + QString(8, '2') + QString(8, '3')
                               << "11111111-22222222-33333333" << true << false
                               << "HU83 1111 1111 2222 2222 3333 3333";
    QTest::newRow("valid 16") << ""
                              << "1177301611111018"
                              << "1177301611111018"
                              << "         11773016-11111018" << true << false
                              << "HU42 1177 3016 1111 1018 0000 0000";
    // A wrong check digit: no IBAN, whose own check digits would make the number look right.
    QTest::newRow("one digit wrong") << ""
                                     << "1177301611111019"
                                     << "1177301611111019"
                                     << "         11773016-11111019" << true << true << "";
    // Sixteen characters but a letter among them: no number at all, so no IBAN either.
    QTest::newRow("pasted letter O for zero") << "1177301611111O18"
                                              << ""
                                              << "1177301611111O18"
                                              << "         11773016-11111O18" << true << true << "";
}

void TestPartyPages::editorAccountField()
{
    QFETCH(QString, paste);
    QFETCH(QString, typed);
    QFETCH(QString, account);
    QFETCH(QString, preview);
    QFETCH(bool, green);
    QFETCH(bool, checkDigitMark);
    QFETCH(QString, iban);
    ScriptedMessages messages;
    TAlapadatbeForm editor(m_folder->paths().BankList, messages);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // A row either pastes or types; keys typed after a paste are added to the pasted text.
    if (!paste.isEmpty()) {
        QApplication::clipboard()->setText(paste);
        // Ctrl+V goes through the field's own paste handling, which setText would skip.
        QTest::keyClick(editor.Edit2(), Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClicks(editor.Edit2(), typed);
    QCOMPARE(editor.Edit2()->text(), account);
    QCOMPARE(editor.SzlaSzL()->text(), preview);
    const QColor colour = editor.SzlaSzL()->palette().color(QPalette::WindowText);
    // The exact colours are checked: 0x008000 for green and 0xFF0000 for red.
    QCOMPARE(colour, green ? QColor(0x00, 0x80, 0x00) : QColor(0xFF, 0x00, 0x00));
    QCOMPARE(!editor.HibasSzamjegyL()->isHidden(), checkDigitMark);
    QCOMPARE(editor.IBANL()->text(), iban);
}

void TestPartyPages::editorCheckDigitMark()
{
    ScriptedMessages messages;
    TAlapadatbeForm editor(m_folder->paths().BankList, messages);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QLabel* mark = editor.HibasSzamjegyL();
    QCOMPARE(mark->text(), QStringLiteral("Hibás ellenőrző számjegy?"));
    QCOMPARE(mark->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    QTest::keyClicks(editor.Edit1(), QStringLiteral("Minta Kft."));
    // 23 digits: the check digit is not judged yet, so the mark stays hidden.
    QTest::keyClicks(editor.Edit2(), QStringLiteral("10918001000001172115000"));
    QVERIFY(mark->isHidden()); // one digit short
    // The 24th digit "1" makes a wrong check digit, and the mark shows.
    QTest::keyClick(editor.Edit2(), Qt::Key_1);
    QVERIFY(!mark->isHidden());
    QTest::keyClick(editor.Edit2(), Qt::Key_Backspace);
    // Replacing it with "0" gives a valid number: the mark hides, and the IBAN holds the 24 digits
    // in groups of four after "HU38".
    QTest::keyClick(editor.Edit2(), Qt::Key_0);
    QVERIFY(mark->isHidden());
    QCOMPARE(editor.IBANL()->text(), QStringLiteral("HU38 1091 8001 0000 0117 2115 0000"));
    // Clearing the field hides the mark and empties the IBAN.
    editor.Edit2()->selectAll();
    QTest::keyClick(editor.Edit2(), Qt::Key_Backspace);
    QVERIFY(mark->isHidden());
    QVERIFY(editor.IBANL()->text().isEmpty());

    // A foreign or old number with a wrong check digit is still taken.
    QTest::keyClicks(editor.Edit2(), QStringLiteral("1177301611111019"));
    QVERIFY(!mark->isHidden());
    // A wrong check digit gives no message box, and the dialog is accepted with the number stored
    // as typed.
    QTest::mouseClick(editor.Button1(), Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(editor.entry().SzlaSzam, QStringLiteral("1177301611111019"));
}

void TestPartyPages::editorOkEnabled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("enabled");
    // Ok needs a non-blank name and a non-empty account; the length is judged only when Ok is
    // pressed, so a one-digit account still enables it.
    QTest::newRow("both") << "Minta"
                          << "12345678" << true;
    QTest::newRow("blank-only name") << "    "
                                     << "12345678" << false;
    QTest::newRow("no account") << "Minta"
                                << "" << false;
    QTest::newRow("short account") << "Minta"
                                   << "1" << true;
}

void TestPartyPages::editorOkEnabled()
{
    QFETCH(QString, name);
    QFETCH(QString, account);
    QFETCH(bool, enabled);
    ScriptedMessages messages;
    TAlapadatbeForm editor(m_folder->paths().BankList, messages);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Adatok megadása"));
    QCOMPARE(editor.objectName(), QStringLiteral("AlapadatbeForm"));
    editor.show();
    // The editor opens empty, so Ok starts disabled.
    QVERIFY(!editor.Button1()->isEnabled()); // opens empty
    QTest::keyClicks(editor.Edit1(), name);
    QTest::keyClicks(editor.Edit2(), account);
    QCOMPARE(editor.Button1()->isEnabled(), enabled);
    // The limits of the fields.
    QCOMPARE(editor.Edit1()->maxLength(), 32);
    QCOMPARE(editor.Edit2()->maxLength(), 24);
    QCOMPARE(editor.Edit3()->lineEdit()->maxLength(), 40);
    QCOMPARE(editor.Edit4()->maxLength(), 15);
    QCOMPARE(editor.Edit5()->maxLength(), 15);
}

void TestPartyPages::editorKeepsOpenOnError()
{
    ScriptedMessages messages;
    TAlapadatbeForm editor(m_folder->paths().BankList, messages);
    editor.show();
    QTest::keyClicks(editor.Edit1(), QStringLiteral("Minta Kft."));
    QTest::keyClicks(editor.Edit2(), QStringLiteral("1234567890"));
    // 10 digits are refused with the too-short box, and the dialog stays open with the text kept.
    QTest::mouseClick(editor.Button1(), Qt::LeftButton);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Hiba"));
    QCOMPARE(messages.shown.at(0).text, kTooShort);
    QCOMPARE(messages.shown.at(0).icon, Messages::Icon::None);
    QCOMPARE(messages.shown.at(0).buttons, Messages::Buttons(Messages::Ok));
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.Edit2()->text(), QStringLiteral("1234567890"));

    // Adding six digits makes 1234567890123456, sixteen digits, which passes: no second box, and
    // the dialog closes accepted.
    QTest::keyClicks(editor.Edit2(), QStringLiteral("123456"));
    QTest::mouseClick(editor.Button1(), Qt::LeftButton);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(!editor.isVisible());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
}

void TestPartyPages::editorBankList()
{
    // The file holds two CRLF-ended lines; "K&H Bank" must stay with its ampersand as literal
    // text.
    QVERIFY(m_folder->writeFile(QStringLiteral("BANKOK.LST"), "OTP Bank\r\nK&H Bank\r\n"));
    ScriptedMessages messages;
    TAlapadatbeForm editor(m_folder->paths().BankList, messages);
    // The fields run name, bank, account, tax number, personal number; the bank given is not in
    // the file and must still remain the current text.
    editor.setEntry({QStringLiteral("Minta"), QStringLiteral("Saját bank"), {}, {}, {}});
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QCOMPARE(editor.Edit3()->count(), 2);
    QCOMPARE(editor.Edit3()->itemText(1), QStringLiteral("K&H Bank"));
    QCOMPARE(editor.Edit3()->currentText(), QStringLiteral("Saját bank"));
    // On showing, the focus goes to the name field.
    QCOMPARE(QApplication::focusWidget(), editor.Edit1());
    editor.hide();

    // Read again at every showing; a file gone leaves no suggestions.
    QVERIFY(QFile::remove(m_folder->paths().BankList));
    editor.show();
    QCOMPARE(editor.Edit3()->count(), 0);
    QCOMPARE(editor.Edit3()->currentText(), QStringLiteral("Saját bank"));
    QVERIFY(messages.shown.isEmpty());
}

void TestPartyPages::pageLayout_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("widths");
    // Each entry is split at '=' into the button's object name and its caption.
    QTest::addColumn<QStringList>("buttons"); // object name = caption
    QTest::newRow("payers") << "AtutalokLV"
                            << QStringList{"Név", "Bankja", "Számlaszám", "Adószám", "Szem.Szám"}
                            << QList<int>{200, 110, 170, 95, 90}
                            << QStringList{"Atut_Uj=Új megbízó felvétele",
                                           "Button4=Adatok módosítása", "Button5=Törlés",
                                           "AtutRendezBtn=Rendezés"};
    QTest::newRow("beneficiaries")
        << "JogosultakLV" << QStringList{"Név", "Számlaszám"} << QList<int>{400, 265}
        << QStringList{"Button6=Új jogosult felvétele", "Button7=Adatok módosítása",
                       "Button8=Törlés", "Button18=Rendezés"};
    QTest::newRow("remittance texts")
        << "KozlemenyLV" << QStringList{"Közlemény 1. sora", "Közlemény 2. sora"}
        << QList<int>{330, 330}
        << QStringList{"KozlemenyUjBTN=Új közlemény", "KozlemenyModBTN=Közlemény módosítás",
                       "KozlemenyTorBTN=Törlés", "Button19=Rendezés"};
}

void TestPartyPages::pageLayout()
{
    QFETCH(QString, listName);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, buttons);
    QTreeWidget* l = list(*m_pages, listName);
    QVERIFY(l);
    QCOMPARE(l->columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(l->headerItem()->text(c), captions.at(c));
        // The design width, wider only where the platform's font needs it for a number.
        QVERIFY(l->columnWidth(c) >= widths.at(c));
        QVERIFY(l->columnWidth(c) <= qMax(widths.at(c), 250));
        // The account column must show 24 zeros in the list's own font.
        if (captions.at(c) == QStringLiteral("Számlaszám")) // 24 digits in sight
            QVERIFY(l->columnWidth(c) >
                    l->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('0'))));
    }
    QCOMPARE(l->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(l->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (const QString& b : buttons) {
        const QStringList nameCaption = b.split(QLatin1Char('='));
        QPushButton* pb = button(*m_pages, nameCaption.at(0));
        QVERIFY2(pb, qPrintable(nameCaption.at(0)));
        QCOMPARE(pb->text(), nameCaption.at(1));
        // Each button shares its list's parent, so every page holds its own list and buttons.
        QCOMPARE(pb->parentWidget(), l->parentWidget());
    }
}

void TestPartyPages::loadAndApply()
{
    // Payers are kind 1, beneficiaries kind 2 and remittance texts kind 3, each in table order;
    // beneficiaries show only the name and account.
    QCOMPARE(
        linesOf(list(*m_pages, "AtutalokLV")),
        (Lines{{"Minta Kft.", "OTP Bank Nyrt.", "1234567887654321", "12345678-2-42", "123456AB"},
               {"Kovács János", "", "11773016", "", ""}}));
    QCOMPARE(linesOf(list(*m_pages, "JogosultakLV")),
             (Lines{{"Példa Bt.", "111111112222222233333333"}, {"Nagy Éva", ""}}));
    QCOMPARE(linesOf(list(*m_pages, "KozlemenyLV")), (Lines{{"Számla 2010/15", "második sor"}}));

    QString error;
    QVERIFY(m_pages->applyTo(m_dm->Felek_MTable, &error));
    // Fresh IDs from 0: payers, beneficiaries, remittance texts; the unknown kind is gone and a
    // kind's unused fields stay null.
    const QString null = QStringLiteral("<null>");
    // The second remittance line sits in the Bankja field, as init stored it, and the record holds
    // no account.
    QCOMPARE(tableRows(m_dm->Felek_MTable),
             (Lines{{"1", "0", "Minta Kft.", "1234567887654321", "OTP Bank Nyrt.", "12345678-2-42",
                     "123456AB"},
                    {"1", "1", "Kovács János", "11773016", "", "", ""},
                    {"2", "2", "Példa Bt.", "111111112222222233333333", null, null, null},
                    {"2", "3", "Nagy Éva", "", null, null, null},
                    {"3", "4", "Számla 2010/15", null, "második sor", null, null}}));

    // Loading the rebuilt table gives the same lists again.
    m_pages->load(m_dm->Felek_MTable);
    QCOMPARE(list(*m_pages, "AtutalokLV")->topLevelItemCount(), 2);
    QCOMPARE(list(*m_pages, "JogosultakLV")->topLevelItemCount(), 2);
    QCOMPARE(list(*m_pages, "KozlemenyLV")->topLevelItemCount(), 1);

    // A table that refuses the change gives its error.
    m_dm->Felek_MTable.close();
    QVERIFY(!m_pages->applyTo(m_dm->Felek_MTable, &error));
    QVERIFY(!error.isEmpty());
}

void TestPartyPages::applyCutsRemittanceLines()
{
    const QString first25 = QStringLiteral("Számla 2010/15 és 2010/16"); // 25 characters
    const QString long30 = QStringLiteral("Egy nagyon hosszú közlemény!!!");
    const QString second30 = QStringLiteral("második sor, amely túl hosszú");
    QCOMPARE(first25.size(), 25);
    QCOMPARE(long30.size(), 30);
    // From here the table holds only the two records below, as the list after loading confirms.
    QVERIFY(m_dm->Felek_MTable.emptyTable());
    addParty(*m_dm, 3, first25, QString(), QStringLiteral("b"));
    addParty(*m_dm, 3, long30, QString(), second30);
    m_pages->load(m_dm->Felek_MTable);
    // Shown whole...
    QCOMPARE(linesOf(list(*m_pages, "KozlemenyLV")), (Lines{{first25, "b"}, {long30, second30}}));
    // applyTo takes a null error pointer.
    QVERIFY(m_pages->applyTo(m_dm->Felek_MTable, nullptr));
    // ... but stored as the remittance lines of an order hold them.
    m_pages->load(m_dm->Felek_MTable);
    // First lines are cut to 25 characters and second lines to 27: first25 stays whole, long30
    // loses five characters, second30 loses three, and "b" stays.
    QCOMPARE(linesOf(list(*m_pages, "KozlemenyLV")),
             (Lines{{first25, "b"}, {long30.left(25), second30.left(27)}}));
}

void TestPartyPages::newAndModify_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("row"); // the line to select first; -1 none
    QTest::addColumn<bool>("bankPanel");
    // New lines go to the end. Beneficiary lines show only the name and account, even though the
    // entry also carries a bank.
    QTest::addColumn<Lines>("lines");
    const TPartyEntry e{"Új Kft.", "Bank", "12345678", "11-2", "AB"};
    QTest::newRow("new payer") << "AtutalokLV"
                               << "Atut_Uj" << -1 << true
                               << Lines{{"Minta Kft.", "OTP Bank Nyrt.", "1234567887654321",
                                         "12345678-2-42", "123456AB"},
                                        {"Kovács János", "", "11773016", "", ""},
                                        {"Új Kft.", "Bank", "12345678", "11-2", "AB"}};
    QTest::newRow("modify payer") << "AtutalokLV"
                                  << "Button4" << 1 << true
                                  << Lines{{"Minta Kft.", "OTP Bank Nyrt.", "1234567887654321",
                                            "12345678-2-42", "123456AB"},
                                           {"Új Kft.", "Bank", "12345678", "11-2", "AB"}};
    QTest::newRow("new beneficiary") << "JogosultakLV"
                                     << "Button6" << -1 << false
                                     << Lines{{"Példa Bt.", "111111112222222233333333"},
                                              {"Nagy Éva", ""},
                                              {"Új Kft.", "12345678"}};
    QTest::newRow("modify beneficiary")
        << "JogosultakLV"
        << "Button7" << 0 << false << Lines{{"Új Kft.", "12345678"}, {"Nagy Éva", ""}};
}

void TestPartyPages::newAndModify()
{
    QFETCH(QString, listName);
    QFETCH(QString, buttonName);
    QFETCH(int, row);
    QFETCH(bool, bankPanel);
    QFETCH(Lines, lines);
    QTreeWidget* l = list(*m_pages, listName);
    if (row >= 0)
        l->setCurrentItem(l->topLevelItem(row));
    TPartyEntry before;
    bool panelShown = false;
    // The handler records the entry the editor opened with and whether the bank panel shows, then
    // fills in the editor and presses Ok.
    m_dialogs->on(QStringLiteral("AlapadatbeForm"), [&](QDialog& d) {
        auto& editor = static_cast<TAlapadatbeForm&>(d);
        before = editor.entry();
        panelShown = !d.findChild<QWidget*>(QStringLiteral("BankPanel"))->isHidden();
        return fillParty({"Új Kft.", "Bank", "12345678", "11-2", "AB"})(d);
    });
    QTest::mouseClick(button(*m_pages, buttonName), Qt::LeftButton);
    // Exactly one dialog opened, the editor, matched by object name.
    QCOMPARE(m_dialogs->shown, QStringList{"AlapadatbeForm"});
    QCOMPARE(panelShown, bankPanel);
    // New opens empty; Modify opens with the line, missing values empty.
    if (row < 0)
        QCOMPARE(before.Nev + before.SzlaSzam + before.Bankja + before.Adoszam + before.SzemSzam,
                 QString());
    else if (bankPanel)
        QCOMPARE((QStringList{before.Nev, before.Bankja, before.SzlaSzam, before.Adoszam,
                              before.SzemSzam}),
                 (QStringList{"Kovács János", "", "11773016", "", ""}));
    else
        QCOMPARE((QStringList{before.Nev, before.SzlaSzam}),
                 (QStringList{"Példa Bt.", "111111112222222233333333"}));
    QCOMPARE(linesOf(l), lines);
    QVERIFY(m_messages->shown.isEmpty());
}

void TestPartyPages::cancelledEditorChangesNothing_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("dialogName");
    QTest::newRow("new payer") << "AtutalokLV"
                               << "Atut_Uj"
                               << "AlapadatbeForm";
    QTest::newRow("modify payer") << "AtutalokLV"
                                  << "Button4"
                                  << "AlapadatbeForm";
    QTest::newRow("new beneficiary") << "JogosultakLV"
                                     << "Button6"
                                     << "AlapadatbeForm";
    QTest::newRow("modify beneficiary") << "JogosultakLV"
                                        << "Button7"
                                        << "AlapadatbeForm";
    QTest::newRow("new remittance") << "KozlemenyLV"
                                    << "KozlemenyUjBTN"
                                    << "TKozlemegadForm";
    QTest::newRow("modify remittance") << "KozlemenyLV"
                                       << "KozlemenyModBTN"
                                       << "TKozlemegadForm";
}

void TestPartyPages::cancelledEditorChangesNothing()
{
    QFETCH(QString, listName);
    QFETCH(QString, buttonName);
    QFETCH(QString, dialogName);
    QTreeWidget* l = list(*m_pages, listName);
    l->setCurrentItem(l->topLevelItem(0));
    const Lines before = linesOf(l);
    // The editor is filled in and then cancelled.
    m_dialogs->on(QStringLiteral("AlapadatbeForm"),
                  fillParty({"Más", "Más bank", "1234567812345678", "1", "2"}, false));
    m_dialogs->on(QStringLiteral("TKozlemegadForm"), fillRemittance("Más", "sor", false));
    QTest::mouseClick(button(*m_pages, buttonName), Qt::LeftButton);
    QCOMPARE(m_dialogs->shown, QStringList{dialogName});
    QCOMPARE(linesOf(l), before);
    QVERIFY(m_messages->shown.isEmpty());
}

void TestPartyPages::nothingSelected_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("text"); // empty: nothing is shown
    const QString modify =
        QStringLiteral("Jelenleg nincs kiválasztott elem melyet módosítani lehetne!");
    // The space before the comma is part of the expected text.
    const QString remove = QStringLiteral("Jelenleg nincs kiválasztott , törlendő elem!");
    QTest::newRow("modify payer") << "Button4" << modify;
    QTest::newRow("delete payer") << "Button5" << remove;
    QTest::newRow("modify beneficiary") << "Button7" << modify;
    QTest::newRow("delete beneficiary") << "Button8" << remove;
    QTest::newRow("modify remittance") << "KozlemenyModBTN"
                                       << "";
    QTest::newRow("delete remittance") << "KozlemenyTorBTN"
                                       << "";
}

void TestPartyPages::nothingSelected()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, text);
    // init leaves no current line in any list, which is the case tested here.
    const Lines before[] = {linesOf(list(*m_pages, "AtutalokLV")),
                            linesOf(list(*m_pages, "JogosultakLV")),
                            linesOf(list(*m_pages, "KozlemenyLV"))};
    QTest::mouseClick(button(*m_pages, buttonName), Qt::LeftButton);
    // Remittance buttons do nothing silently; the party buttons warn with one Ok box.
    if (text.isEmpty()) {
        QVERIFY(m_messages->shown.isEmpty());
    } else {
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown.at(0).caption, QStringLiteral("Figyelem"));
        QCOMPARE(m_messages->shown.at(0).text, text);
        QCOMPARE(m_messages->shown.at(0).buttons, Messages::Buttons(Messages::Ok));
    }
    QVERIFY(m_dialogs->shown.isEmpty());
    QCOMPARE(linesOf(list(*m_pages, "AtutalokLV")), before[0]);
    QCOMPARE(linesOf(list(*m_pages, "JogosultakLV")), before[1]);
    QCOMPARE(linesOf(list(*m_pages, "KozlemenyLV")), before[2]);
}

void TestPartyPages::deleteQuestion_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("linesLeft");
    const QString party = QStringLiteral("Valóban törölni szeretné a kijelölt mezőt?");
    const QString partyCaption = QStringLiteral("Törlés megerősítése");
    const QString remittance = QStringLiteral("Valóban törli a kijelölt sort?");
    // Party lists default to No and the remittance list to Yes. Lines left: two payer or
    // beneficiary lines drop to one on Yes, and the single remittance line to none.
    const int no = Messages::No;
    const int yes = Messages::Yes;
    QTest::newRow("payer, No") << "AtutalokLV"
                               << "Button5" << partyCaption << party << no << no << 2;
    QTest::newRow("payer, Yes") << "AtutalokLV"
                                << "Button5" << partyCaption << party << no << yes << 1;
    QTest::newRow("beneficiary, No") << "JogosultakLV"
                                     << "Button8" << partyCaption << party << no << no << 2;
    QTest::newRow("beneficiary, Yes") << "JogosultakLV"
                                      << "Button8" << partyCaption << party << no << yes << 1;
    QTest::newRow("remittance, No") << "KozlemenyLV"
                                    << "KozlemenyTorBTN"
                                    << "Sor törlése" << remittance << yes << no << 1;
    QTest::newRow("remittance, Yes") << "KozlemenyLV"
                                     << "KozlemenyTorBTN"
                                     << "Sor törlése" << remittance << yes << yes << 0;
}

void TestPartyPages::deleteQuestion()
{
    QFETCH(QString, listName);
    QFETCH(QString, buttonName);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, defaultButton);
    QFETCH(int, answer);
    QFETCH(int, linesLeft);
    QTreeWidget* l = list(*m_pages, listName);
    const QString first = l->topLevelItem(0)->text(0);
    l->setCurrentItem(l->topLevelItem(0));
    // The script answers only this text; unansweredScripts of 0 proves the question matched it.
    m_messages->expect(text, Messages::Button(answer));
    QTest::mouseClick(button(*m_pages, buttonName), Qt::LeftButton);
    QCOMPARE(m_messages->unansweredScripts(), 0);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.at(0).caption, caption);
    QCOMPARE(m_messages->shown.at(0).buttons, Messages::Buttons(Messages::Yes | Messages::No));
    QCOMPARE(int(m_messages->shown.at(0).defaultButton), defaultButton);
    QCOMPARE(l->topLevelItemCount(), linesLeft);
    // The selected line went, no other.
    const bool kept = linesLeft > 0 && l->topLevelItem(0)->text(0) == first;
    QCOMPARE(kept, answer == Messages::No);
    // Only "Ok" of the options dialog writes the table: until then it keeps every record.
    QCOMPARE(m_dm->Felek_MTable.recordCount(), 6);
}

void TestPartyPages::sortOnce_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("sortButton");
    QTest::addColumn<QString>("newButton");
    QTest::newRow("payers") << "AtutalokLV"
                            << "AtutRendezBtn"
                            << "Atut_Uj";
    QTest::newRow("beneficiaries") << "JogosultakLV"
                                   << "Button18"
                                   << "Button6";
    QTest::newRow("remittance texts") << "KozlemenyLV"
                                      << "Button19"
                                      << "KozlemenyUjBTN";
}

void TestPartyPages::sortOnce()
{
    QFETCH(QString, listName);
    QFETCH(QString, sortButton);
    QFETCH(QString, newButton);
    QTreeWidget* l = list(*m_pages, listName);
    // The list is refilled with four lines whose second column is the name plus "2", so the check
    // can see that whole lines move.
    l->clear();
    for (const char* name : {"Zoltán", "Öntöde", "Ábel", "Oszkár"})
        new QTreeWidgetItem(l, {QString::fromUtf8(name), QString::fromUtf8(name) + "2"});
    // One press sorts by HungarianLess: Á with A first, and Ö after O.
    QTest::mouseClick(button(*m_pages, sortButton), Qt::LeftButton);
    // The whole line moves with its name.
    QCOMPARE(linesOf(l).value(0).mid(0, 2), (QStringList{"Ábel", "Ábel2"}));
    QStringList names;
    for (const QStringList& line : linesOf(l))
        names.append(line.first());
    QCOMPARE(names, (QStringList{"Ábel", "Oszkár", "Öntöde", "Zoltán"}));

    // Not kept sorted: a new line goes to the end.
    m_dialogs->on(QStringLiteral("AlapadatbeForm"), fillParty({"Aladár", {}, "12345678", {}, {}}));
    m_dialogs->on(QStringLiteral("TKozlemegadForm"), fillRemittance("Aladár", {}));
    QTest::mouseClick(button(*m_pages, newButton), Qt::LeftButton);
    QCOMPARE(l->topLevelItemCount(), 5);
    // Aladár would sort first but stays last, because the list is sorted only when the button is
    // pressed.
    QCOMPARE(l->topLevelItem(4)->text(0), QStringLiteral("Aladár"));

    // The sorted order is the order written to the table.
    QVERIFY(m_pages->applyTo(m_dm->Felek_MTable, nullptr));
    m_pages->load(m_dm->Felek_MTable);
    names.clear();
    for (const QStringList& line : linesOf(list(*m_pages, listName)))
        names.append(line.first());
    QCOMPARE(names, (QStringList{"Ábel", "Oszkár", "Öntöde", "Zoltán", "Aladár"}));
}

void TestPartyPages::doubleClickOpensEditor_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("dialogName");
    QTest::newRow("payers") << "AtutalokLV"
                            << "AlapadatbeForm";
    QTest::newRow("beneficiaries") << "JogosultakLV"
                                   << "AlapadatbeForm";
    QTest::newRow("remittance texts") << "KozlemenyLV"
                                      << "TKozlemegadForm";
}

void TestPartyPages::doubleClickOpensEditor()
{
    QFETCH(QString, listName);
    QFETCH(QString, dialogName);
    QTreeWidget* l = list(*m_pages, listName);
    QWidget* page = l->parentWidget();
    // The page is shown so the items have on-screen rectangles for the mouse events.
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    m_dialogs->on(QStringLiteral("AlapadatbeForm"), fillParty({"Dupla", {}, "12345678", {}, {}}));
    m_dialogs->on(QStringLiteral("TKozlemegadForm"), fillRemittance("Dupla", "katt"));
    const QPoint at = l->visualItemRect(l->topLevelItem(0)).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(m_dialogs->shown, QStringList{dialogName});
    QCOMPARE(l->topLevelItem(0)->text(0), QStringLiteral("Dupla"));
    page->hide();
}

QTEST_MAIN(TestPartyPages)
#include "tst_partypages.moc"
