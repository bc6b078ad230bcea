// The daily path through the main window: F5, the new-order dialog, print or collect, and
// the order in MEGBIZAS.DB.

#include "app/mainform.h"
#include "app/zorbatin.h"
#include "entry/adatbeform.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/recordingprintsystem.h"
#include "printing/formprinter.h"
#include "printing/printorcollect.h"
#include "scriptedmessages.h"
#include "settings/inifile.h"
#include "tempprogramfolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Drives the main window's new-order menu action against a temporary program folder, then checks
// what reaches the order table, the settings file, the message boxes and the recording print
// system. Each test seeds the folder with storePayer and builds a Run, which hands the application
// scripted messages, dialogs, a desktop and a print system. It then registers dialog handlers
// keyed by class name and calls jmegbzsksztse1Click once. The handlers act as the user: they fill
// the entry dialog, answer the print-or-collect and store questions, and return a dialog result.
// Stored orders are read back through a fresh TDM, as a later start would see them.
const QString kPayer = QStringLiteral("Kovács és Társa Kft.");
// Sixteen stored digits, which the entry dialog shows as two hyphen-joined groups of eight and
// which each stored order carries back unchanged.
const QString kPayerAccount = QStringLiteral("1177300812345678");

// A program folder with one stored payer and no tip of the day.
void storePayer(const TempProgramFolder& folder)
{
    // Creates the party table and saves one record with RecTipus 1, so the entry dialog has a
    // payer to preselect. A QVERIFY failure here returns only from this helper: the calling test
    // keeps running but is already marked failed.
    TDM dm(folder.paths());
    QVERIFY(dm.CreatePartyTable());
    QVERIFY(dm.OpenPartyTable());
    MemTable& t = dm.Felek_MTable;
    QVERIFY(t.append());
    t.setInteger(QStringLiteral("RecTipus"), 1);
    t.setText(QStringLiteral("Nev"), kPayer);
    t.setText(QStringLiteral("SzlaSzam"), kPayerAccount);
    t.setText(QStringLiteral("Bankja"), QStringLiteral("OTP Bank Nyrt."));
    QVERIFY(t.post());
    QVERIFY(dm.SavePartyTable());
    // DefaultPrinter=Recording is the name printedOrderIsStoredAndDrawn expects as " Recording ".
    // noPrinterKeepsTheOrderInTheCollector rewrites this file without the printer section.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nDefaultPrinter=Recording\r\n"
                             "[Main]\r\nNapTippje=0\r\n"));
}

struct Run {
    explicit Run(const Paths& paths) : app(paths, messages, desktop, dialogs, printSystem)
    {
        // Builds the main window and activates it once, before any test triggers the menu action.
        form = std::make_unique<TMainForm>(app);
        form->FormActivate();
    }

    // Opens the dialog, fills it as a user would and presses OK; returns the dialog's result.
    static int fillAndOk(QDialog& d, const QString& amount = QStringLiteral("5490"))
    {
        static_cast<TAdatBeForm&>(d).FormActivate();
        return fillOpenDialogAndOk(d, amount);
    }
    // For handlers that have already called FormActivate themselves. The result is Accepted only
    // if OKClick closed the dialog, so a refused amount leaves it open with a result other than
    // Accepted, which validationKeepsTheDialogOpen relies on.
    static int fillOpenDialogAndOk(QDialog& d, const QString& amount = QStringLiteral("5490"))
    {
        auto& f = static_cast<TAdatBeForm&>(d);
        auto* name = f.findChild<QComboBox*>(QStringLiteral("Jogos_nevCB"));
        name->setEditText(QStringLiteral("Nagy Bt."));
        f.findChild<QComboBox*>(QStringLiteral("Jogos_SzlaSzCB"))
            ->setEditText(QStringLiteral("104000001234567800000000"));
        f.findChild<QLineEdit*>(QStringLiteral("OSSZEGE"))->setText(amount);
        f.OKClick();
        return f.result();
    }

    // The orders as the next start of the program sees them.
    static QList<TOrderRecord> storedOrders(const Paths& paths)
    {
        // A new TDM on the same paths sees only what was saved to disk. If the order table cannot
        // be opened the list is empty, which the tests count the same as no stored order.
        TDM dm(paths);
        QList<TOrderRecord> orders;
        if (!dm.OpenOrderTable())
            return orders;
        // Record numbers run from 1 up to recordCount inclusive.
        for (int row = 1; row <= dm.MTable.recordCount(); ++row) {
            dm.MTable.setRecNo(row);
            TOrderRecord o;
            dm.LoadCurrentOrder(o);
            orders.append(o);
        }
        return orders;
    }

    ScriptedMessages messages;
    RecordingDesktop desktop;
    ScriptedDialogs dialogs;
    RecordingPrintSystem printSystem;
    // Members are built in declaration order, so the four services must stay declared above app,
    // which receives them by reference. form comes after app so the window is destroyed before the
    // application it was built on.
    Zorbatin app;
    std::unique_ptr<TMainForm> form;
};

// Passes a dialog button value on as the int a dialog handler returns.
int answer(int value)
{
    return value;
}

} // namespace

class TestNewOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void collectedOrdersOpenTheNextOne();
    void printedOrderIsStoredAndDrawn();
    void printedWithoutStoring();
    void noPrinterKeepsTheOrderInTheCollector();
    void refusedPrintIsNotStoredAsPrinted_data();
    void refusedPrintIsNotStoredAsPrinted();
    void counterNumber();
    void validationKeepsTheDialogOpen();
    void unusableOrderTableRefusesNewOrders();
};

void TestNewOrder::collectedOrdersOpenTheNextOne()
{
    TempProgramFolder folder;
    storePayer(folder);
    Run run(folder.paths());
    // Answering Collect brings the entry dialog back, so each handler call is one more collected
    // order until the fourth returns Rejected.
    int openings = 0;
    // QVERIFY cannot be used in a lambda that returns int. A failed check therefore rejects the
    // dialog instead, and the counts of openings and stored orders below then miss their expected
    // values.
    run.dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        if (++openings > 3)
            return int(QDialog::Rejected);
        auto& f = static_cast<TAdatBeForm&>(d);
        f.FormActivate();
        // The first stored payer is preselected with its account in display form.
        if (f.findChild<QComboBox*>(QStringLiteral("Atut_NevCB"))->currentText() != kPayer)
            return int(QDialog::Rejected);
        const QString shown = f.findChild<QLabel*>(QStringLiteral("Atut_SzEL"))->text();
        // The account digits 1177300812345678 shown as 11773008-12345678, preceded by spaces.
        if (shown != QStringLiteral("         11773008-12345678"))
            return int(QDialog::Rejected);
        return Run::fillOpenDialogAndOk(d);
    });
    run.dialogs.on(QStringLiteral("TPrnUzenetForm"),
                   [](QDialog&) { return answer(TPrnUzenetForm::Collect); });

    run.form->jmegbzsksztse1Click();

    QCOMPARE(openings, 4); // three collected, the fourth cancelled
    // Status panel 0 shows the record count held by the main window after the loop.
    QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:3"));
    // Collecting never starts a print job.
    QVERIFY(run.printSystem.callsOf(RecordingPrintSystem::Op::Begin).isEmpty());
    const auto orders = Run::storedOrders(folder.paths());
    QCOMPARE(orders.size(), 3);
    for (const TOrderRecord& o : orders) {
        QCOMPARE(o.NyomtPld, quint16(0));
        QCOMPARE(o.Atut_Nev, kPayer);
        QCOMPARE(o.Atut_SzlaSz, kPayerAccount);
        QCOMPARE(o.Jogos_nev, QStringLiteral("Nagy Bt."));
        QCOMPARE(o.OSSZEG, QStringLiteral("5490"));
        QCOMPARE(o.AtutTipus, quint8(1));
        QVERIFY(o.NyomtUtolso > 40000);
    }
}

void TestNewOrder::printedOrderIsStoredAndDrawn()
{
    TempProgramFolder folder;
    storePayer(folder);
    Run run(folder.paths());
    int openings = 0;
    run.dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        return ++openings == 1 ? Run::fillAndOk(d) : int(QDialog::Rejected);
    });
    run.dialogs.on(QStringLiteral("TPrnUzenetForm"), [](QDialog& d) {
        auto& prn = static_cast<TPrnUzenetForm&>(d);
        // The name comes from DefaultPrinter in the settings written by storePayer, with a space
        // on each side. Any other name cancels, which would fail the Begin count below.
        return prn.printerName() == QStringLiteral(" Recording ") ? TPrnUzenetForm::Print
                                                                  : TPrnUzenetForm::Cancel;
    });

    run.form->jmegbzsksztse1Click();

    QCOMPARE(openings, 1); // a printed order does not open the next one
    const auto orders = Run::storedOrders(folder.paths());
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.first().NyomtPld, quint16(1));
    QCOMPARE(run.printSystem.callsOf(RecordingPrintSystem::Op::Begin).size(), 1);
    QCOMPARE(run.printSystem.callsOf(RecordingPrintSystem::Op::End).size(), 1);
    // The payer's name in capitals, one letter per box, on the matrix form's name row.
    QString drawn;
    for (const auto& c : run.printSystem.callsOf(RecordingPrintSystem::Op::Text)) {
        // Only text drawn on the name row is collected; characters from separate Text calls are
        // joined in call order.
        if (c.y == 14 * 20)
            drawn += c.text;
    }
    QVERIFY2(drawn.startsWith(QStringLiteral("KOVÁCS ÉS TÁRSA KFT.")), qPrintable(drawn));
    IniFile ini;
    ini.load(folder.paths().SettingsFile);
    // One printed order records AUNyomtatva as 1 in the settings file.
    QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("AUNyomtatva")).value_or(QString()),
             QStringLiteral("1"));
}

void TestNewOrder::printedWithoutStoring()
{
    TempProgramFolder folder;
    storePayer(folder);
    Run run(folder.paths());
    // With automatic storing off, the store question dialog is asked after printing.
    run.app.settings.RECAutoSave = false;
    int openings = 0;
    run.dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        return ++openings == 1 ? Run::fillAndOk(d) : int(QDialog::Rejected);
    });
    run.dialogs.on(QStringLiteral("TPrnUzenetForm"),
                   [](QDialog&) { return answer(TPrnUzenetForm::Print); });
    run.dialogs.on(QStringLiteral("TMentesHaKellForm"),
                   [](QDialog&) { return int(QDialog::Rejected); });

    run.form->jmegbzsksztse1Click();

    // The order is printed once, but with the store question rejected nothing reaches the table
    // and the record count stays 0.
    QCOMPARE(run.dialogs.shown.count(QStringLiteral("TMentesHaKellForm")), 1);
    QCOMPARE(run.printSystem.callsOf(RecordingPrintSystem::Op::End).size(), 1);
    QVERIFY(Run::storedOrders(folder.paths()).isEmpty());
    QCOMPARE(run.form->statusPanelText(0), QStringLiteral("Össz.rekord:0"));
}

void TestNewOrder::refusedPrintIsNotStoredAsPrinted_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<int>("storeAnswer"); // of the store question; -1: not asked
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("kept"); // what the message says became of the order
    // Each row pairs the automatic-save setting with the store answer. An order is stored either
    // automatically or when the question is accepted, and the message text must say which way it
    // was kept.
    QTest::newRow("stored without asking")
        << true << -1 << 1 << QStringLiteral("ezért a Gyűjtőbe került");
    QTest::newRow("stored when asked")
        << false << int(QDialog::Accepted) << 1 << QStringLiteral("ezért a Gyűjtőbe került");
    QTest::newRow("not stored when asked")
        << false << int(QDialog::Rejected) << 0 << QStringLiteral("nem került a nyilvántartásba");
}

// The print system does not take the job: its reason is shown, no sheet is counted, and an
// order that is kept waits in the collector.
void TestNewOrder::refusedPrintIsNotStoredAsPrinted()
{
    QFETCH(bool, autoSave);
    QFETCH(int, storeAnswer);
    QFETCH(int, stored);
    QFETCH(QString, kept);
    TempProgramFolder folder;
    storePayer(folder);
    Run run(folder.paths());
    run.app.settings.RECAutoSave = autoSave;
    int openings = 0;
    run.dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        return ++openings == 1 ? Run::fillAndOk(d) : int(QDialog::Rejected);
    });
    run.dialogs.on(QStringLiteral("TPrnUzenetForm"),
                   [](QDialog&) { return answer(TPrnUzenetForm::Print); });
    run.dialogs.on(QStringLiteral("TMentesHaKellForm"),
                   [storeAnswer](QDialog&) { return storeAnswer; });
    // The job fails at its end, after drawing, so even a job that drew its text must leave
    // NyomtPld at 0.
    run.printSystem.failOn(RecordingPrintSystem::Op::End);
    // Drops any message recorded while the window was built, so only the print error is counted.
    run.messages.shown.clear();

    run.form->jmegbzsksztse1Click();

    QCOMPARE(run.dialogs.shown.count(QStringLiteral("TMentesHaKellForm")), storeAnswer < 0 ? 0 : 1);
    QCOMPARE(run.messages.shown.size(), 1);
    const QString text = run.messages.shown.first().text;
    QCOMPARE(run.messages.shown.first().caption, QStringLiteral("Nyomtatási HIBA"));
    QVERIFY2(text.startsWith(QStringLiteral("A nyomtató hibát jelzett.")), qPrintable(text));
    QVERIFY2(text.contains(kept), qPrintable(text));
    const auto orders = Run::storedOrders(folder.paths());
    QCOMPARE(orders.size(), stored);
    for (const TOrderRecord& o : orders)
        QCOMPARE(o.NyomtPld, quint16(0));
    IniFile ini;
    ini.load(folder.paths().SettingsFile);
    // No AUNyomtatva entry is written when the print fails.
    QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("AUNyomtatva")).value_or(QString()),
             QString());
}

void TestNewOrder::noPrinterKeepsTheOrderInTheCollector()
{
    TempProgramFolder folder;
    storePayer(folder);
    // Rewrites the settings without a printer section, so pressing Print finds no printer.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), "[Main]\r\nNapTippje=0\r\n"));
    Run run(folder.paths());
    run.messages.shown.clear();
    int openings = 0;
    run.dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        return ++openings == 1 ? Run::fillAndOk(d) : int(QDialog::Rejected);
    });
    run.dialogs.on(QStringLiteral("TPrnUzenetForm"),
                   [](QDialog&) { return answer(TPrnUzenetForm::Print); });
    run.dialogs.on(QStringLiteral("TMentesHaKellForm"),
                   [](QDialog&) { return int(QDialog::Accepted); });
    // The no-printer message is answered Ok. Begin is never reached, and the accepted store
    // question keeps the order with NyomtPld 0.
    run.messages.expect(QStringLiteral("nem állított be nyomtatót"), Messages::Ok);

    run.form->jmegbzsksztse1Click();

    QCOMPARE(run.messages.shown.size(), 1);
    QCOMPARE(run.messages.shown.first().caption, QStringLiteral("Nyomtatási HIBA"));
    QVERIFY(run.printSystem.callsOf(RecordingPrintSystem::Op::Begin).isEmpty());
    const auto orders = Run::storedOrders(folder.paths());
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.first().NyomtPld, quint16(0)); // waits in the collector, not printed
}

void TestNewOrder::counterNumber()
{
    TempProgramFolder folder;
    storePayer(folder);
    Run run(folder.paths());
    // Starting from 41, the counter button shows 42, locks the number field and writes 42 back
    // into both the setting and the stored order.
    run.app.settings.UtolsoBizSzam = 41;
    int openings = 0;
    QString shownNumber;
    bool fieldLocked = false;
    run.dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        if (++openings > 1)
            return int(QDialog::Rejected);
        auto& f = static_cast<TAdatBeForm&>(d);
        f.FormActivate();
        // Pressing the counter button fills BizonylatSzCE with the next number and disables it;
        // both are captured before OK is pressed.
        f.BizonylatSzCEButtonClick();
        auto* number = f.findChild<QLineEdit*>(QStringLiteral("BizonylatSzCE"));
        shownNumber = number->text();
        fieldLocked = !number->isEnabled();
        return Run::fillOpenDialogAndOk(d);
    });
    run.dialogs.on(QStringLiteral("TPrnUzenetForm"),
                   [](QDialog&) { return answer(TPrnUzenetForm::Collect); });

    run.form->jmegbzsksztse1Click();

    QCOMPARE(shownNumber, QStringLiteral("42"));
    QVERIFY(fieldLocked);
    QCOMPARE(run.app.settings.UtolsoBizSzam, 42);
    const auto orders = Run::storedOrders(folder.paths());
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.first().BizonylatSz, QStringLiteral("42"));
}

void TestNewOrder::validationKeepsTheDialogOpen()
{
    TempProgramFolder folder;
    storePayer(folder);
    Run run(folder.paths());
    run.messages.shown.clear();
    // The validation message is scripted to be answered Ok; its caption is checked below.
    run.messages.expect(QStringLiteral("Az összeg csak szám lehet"), Messages::Ok);
    int openings = 0;
    run.dialogs.on(QStringLiteral("TAdatBeForm"), [&](QDialog& d) {
        if (++openings > 1)
            return int(QDialog::Rejected);
        // "54 90" is refused and the dialog stays; the corrected amount goes through.
        if (Run::fillAndOk(d, QStringLiteral("54 90")) == QDialog::Accepted)
            return int(QDialog::Accepted);
        // The dialog is still open after the refused attempt, so the amount is corrected and OK is
        // pressed again within the same opening.
        auto& f = static_cast<TAdatBeForm&>(d);
        f.findChild<QLineEdit*>(QStringLiteral("OSSZEGE"))->setText(QStringLiteral("5490"));
        f.OKClick();
        return f.result();
    });
    run.dialogs.on(QStringLiteral("TPrnUzenetForm"),
                   [](QDialog&) { return answer(TPrnUzenetForm::Collect); });

    run.form->jmegbzsksztse1Click();

    QCOMPARE(run.messages.shown.size(), 1);
    QCOMPARE(run.messages.shown.first().caption, QStringLiteral("Hiba"));
    QCOMPARE(Run::storedOrders(folder.paths()).size(), 1);
}

void TestNewOrder::unusableOrderTableRefusesNewOrders()
{
    TempProgramFolder folder;
    storePayer(folder);
    // Content that is not a readable order table, so opening it fails.
    QVERIFY(folder.writeFile(QStringLiteral("DB/MEGBIZAS.DB"), "TPF0 damaged"));
    Run run(folder.paths());
    run.messages.shown.clear();

    run.form->jmegbzsksztse1Click();

    // The entry dialog is never opened, and the file below must stay byte for byte as written
    // rather than be recreated.
    QVERIFY(!run.dialogs.shown.contains(QStringLiteral("TAdatBeForm")));
    QCOMPARE(run.messages.shown.size(), 1);
    QVERIFY(run.messages.shown.first().text.contains(QStringLiteral("nem készíthető új megbízás")));
    QCOMPARE(folder.readFile(QStringLiteral("DB/MEGBIZAS.DB")), QByteArray("TPF0 damaged"));
}

// QTEST_MAIN builds an application object that can host the widget dialogs these tests open.
QTEST_MAIN(TestNewOrder)
#include "tst_neworder.moc"
