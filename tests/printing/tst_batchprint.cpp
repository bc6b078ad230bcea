// Batch printing from the collector on a recording print system: three forms to a sheet in
// one job, the progress window, the questions and what each answer or failure leaves in the
// order table, its file and the printed-sheet counter.

#include "platform/recordingprintsystem.h"
#include "printing/batchprint.h"
#include "printing/formprinter.h"
#include "printing/layout.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "store/dm.h"

#include "formspots.h"
#include "scriptedmessages.h"
#include "tempprogramfolder.h"
#include "watchingprintsystem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QSet>
#include <QTest>
#include <QTimer>

using Op = RecordingPrintSystem::Op;
using Outcome = BatchPrintFlow::Outcome;

namespace {

// Runs BatchPrintFlow::CsoportosnyomtatsaGyjtbl1Click over a temporary program folder, an order
// table, scripted message boxes and a watching recording print system, then checks what the run
// left behind: job calls, drawn texts, progress labels, message boxes, table rows, the saved file
// and the sheet counter in the INI file. Batch builds these objects in dependency order, and seed
// stores the orders before each run. The answers to the flow's questions are queued before the
// click and used in order. Expected sheets come from formSpots, with each order shifted down by
// its slot offset of 0, 101 or 203 mm and a marker text at each new page.
const QString kStartQuestion = QStringLiteral("A gyűjtő %1 nyomtatványt tartalmaz.\r\r"
                                              "Kezdődhet a nyomtatás?");
// Asked after the job has ended; the texts use \r as line break and are compared character for
// character.
const QString kConfirmQuestion = QStringLiteral(
    "A lap(ok) nyomtatása hiba nélkül befejeződött?\r\r(\"Nem\" válasz esetén a gyűjtőben "
    "marad minden megbízás, így hiba esetén lehetőség van ismét kinyomtatni...)");
// Shown alone, with no icon, when no row has NyomtPld 0; the "empty collector" row seeds only one
// printed order.
const QString kEmpty = QStringLiteral("A Gyűjtő üres, így nincs mit nyomtatni!");
// The information box that follows a "No" to the confirmation question.
const QString kNotConfirmed =
    QStringLiteral("Hiba esetén állítsa be újra a nyomtatót és próbálja meg ismét a Gyűjtőből való "
                   "nyomtatást...");
// The print system's reason, then what became of the orders.
const QString kPrinterFailed =
    QStringLiteral("A nyomtató hibát jelzett.\r\r") + BatchPrintFlow::keptInCollectorText();
// Written into the INI before every run; sheetsCounted subtracts it, so a run that counts no sheet
// reads 0.
constexpr int kSheetsBefore = 5;

// The number goes into the payer name, amount and document number, so the texts of different
// orders differ and a misplaced form shows up in the comparison.
TOrderRecord sampleOrder(int number, int formType, bool collected)
{
    TOrderRecord o;
    o.MegbizKelt = QStringLiteral("2010.05.15");
    o.Atut_Bankja = QStringLiteral("OTP Bank Nyrt.");
    o.Atut_Nev = QStringLiteral("Megbízó %1").arg(number);
    o.Atut_SzlaSz = QStringLiteral("1177300200000000");
    o.Jogos_nev = QStringLiteral("Nagy Kft.");
    o.Jogos_SzlaSz = QStringLiteral("117730020000000012345678");
    o.OSSZEG = QString::number(1000 + number);
    o.ErtekNap = QStringLiteral("2010.05.20");
    o.BizonylatSz = QString::number(number);
    o.Kozlemeny = QStringLiteral("Számla");
    o.AtutTipus = quint8(formType);
    o.AtutOrszK = QStringLiteral("HU");
    o.JogcKod = QStringLiteral("1");
    o.FizRendszer = QStringLiteral("GIRO");
    // NyomtPld 0 marks an order waiting in the collector and 1 a printed one; inCollector counts
    // exactly the zeros.
    o.NyomtPld = collected ? 0 : 1;
    o.NyomtUtolso = 40313.5 + number;
    return o;
}

// An order table over a program folder, a recording printer and the run over them.
struct Batch {
    // Members are built in declaration order (folder, settings, dm, messages, system, printer,
    // flow), so the folder's paths exist before dm and the flow take references to every other
    // member.
    Batch()
        : dm(folder.paths()), printer(system, messages),
          flow(settings, folder.paths(), dm, printer, messages)
    {
        QVERIFY(dm.CreateOrderTable());
        QVERIFY(dm.OpenOrderTable());
        // The counter key AUNyomtatva is the one sheetsCounted reads back; kSheetsBefore is its
        // starting value.
        QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                                 "[Main]\r\nAUNyomtatva=" + QByteArray::number(kSheetsBefore) +
                                     "\r\n"));
        settings.DefaultPrinter = QStringLiteral("Recording");
        printer.ApplyPrinterSettings(settings);
        // Zero waits keep the runs fast; only waitsKeepTheEventLoopRunning sets real pauses.
        flow.setWaits(0, 0);
        // Drops the calls made while applying printer settings, so jobOps and drawnSheets see only
        // the flow's calls.
        system.recorder.calls.clear();
    }

    // Stores orders of these form types, collected or printed; returns the collected ones.
    QList<TOrderRecord> seed(const QList<int>& types, const QList<bool>& collected)
    {
        // types and collected must have the same length; entry i gives order number i + 1.
        QList<TOrderRecord> waiting;
        for (int i = 0; i < types.size(); ++i) {
            TOrderRecord order = sampleOrder(i + 1, types.at(i), collected.at(i));
            // Passed by reference to AppendCurrentOrder; its value after the call is not read.
            int counter = 1;
            // A failed append only warns, so the later comparisons report the missing order.
            if (!dm.AppendCurrentOrder(order, counter))
                qWarning() << dm.errorString();
            // The collected orders come back in table order, the order expectedSheets pairs with
            // the offsets.
            if (collected.at(i))
                waiting.append(order);
        }
        // Storing orders can reach the print system too; clearing here leaves only the flow's
        // calls.
        system.recorder.calls.clear();
        return waiting;
    }

    // Reads the file each time, so it sees what the flow saved. A missing key reads 0 and gives
    // -5.
    int sheetsCounted() const
    {
        IniFile ini;
        ini.load(folder.paths().SettingsFile);
        return ini.readInteger(QStringLiteral("Main"), QStringLiteral("AUNyomtatva"), 0) -
               kSheetsBefore;
    }

    // Every row's values, whatever the filter.
    static QList<QVariantList> rows(MemTable& table)
    {
        QList<QVariantList> all;
        // first() returns false on an empty table, so the loop body never runs and an empty list
        // comes back.
        for (bool more = table.first(); more && !table.eof(); more = table.next()) {
            QVariantList values;
            for (int f = 0; f < table.fieldCount(); ++f)
                values.append(table.value(f));
            all.append(values);
        }
        return all;
    }

    // Counts in the table as held in memory; savedInCollector runs the same count on a table read
    // from the file.
    static int inCollector(MemTable& table)
    {
        int count = 0;
        for (bool more = table.first(); more && !table.eof(); more = table.next())
            count += table.asInteger(QStringLiteral("NyomtPld")) == 0 ? 1 : 0;
        return count;
    }

    // The collector as the next start reads it from the file.
    int savedInCollector() const
    {
        // A separate TDM reads the order file from disk, so unsaved changes in memory do not
        // count; -1 when the file cannot be opened.
        TDM fresh(folder.paths());
        return fresh.OpenOrderTable() ? inCollector(fresh.MTable) : -1;
    }

    // Only job-level calls are kept; texts, lines and font changes are dropped, leaving sequences
    // such as begin, newpage, end.
    QStringList jobOps() const
    {
        QStringList ops;
        for (const auto& call : system.recorder.calls) {
            switch (call.op) {
            case Op::Begin:
                ops << QStringLiteral("begin");
                break;
            case Op::NewPage:
                ops << QStringLiteral("newpage");
                break;
            case Op::End:
                ops << QStringLiteral("end");
                break;
            case Op::Abort:
                ops << QStringLiteral("abort");
                break;
            default:
                break;
            }
        }
        return ops;
    }

    TempProgramFolder folder;
    Settings settings;
    TDM dm;
    ScriptedMessages messages;
    WatchingPrintSystem system;
    TFormPrinter printer;
    BatchPrintFlow flow;
};

// A marker with coordinates that expectedTexts never produces, so a missing or extra page break
// shows in the comparison.
const ExpectedText kNewPage{-1, -1, QStringLiteral("<new page>")};

// The texts drawn and the new pages between them, in order.
QList<ExpectedText> drawnSheets(const RecordingPrintSystem& recorder)
{
    // Keeps text calls and new pages in call order; other operations are skipped.
    QList<ExpectedText> drawn;
    for (const auto& call : recorder.calls) {
        if (call.op == Op::Text)
            drawn.append({call.x, call.y, call.text});
        else if (call.op == Op::NewPage)
            drawn.append(kNewPage);
    }
    return drawn;
}

// Which order of the batch a text at this height on this page belongs to.
int orderAt(int page, int yPx)
{
    // Pixels to millimetres at 20 px/mm, then the slot on the sheet. Example: page 1, y = 2100 px
    // gives 105 mm, slot 1, so batch order 4; a form's lowest text lies 80 mm below its offset, so
    // it stays inside its slot.
    const int mm = yPx / 20;
    return page * 3 + (mm >= 203 ? 2 : mm >= 101 ? 1 : 0);
}

// Each order in its own form type at its offset on the sheet, a new page where an order
// stands at the top of a sheet again.
QList<ExpectedText> expectedSheets(const QList<TOrderRecord>& orders, const QList<int>& offsets,
                                   const Settings& settings)
{
    QList<ExpectedText> expected;
    for (int i = 0; i < orders.size(); ++i) {
        // The first order never gets a marker, even when it starts lower on the sheet (startSlot
        // rows starting at 101 or 203 mm).
        if (i > 0 && offsets.at(i) == 0)
            expected.append(kNewPage);
        const TOrderRecord& order = orders.at(i);
        // Only y moves, by the slot offset; x and the top-row shift stay 0.
        expected += expectedTexts(order.AtutTipus, OrderFormValues(order, settings),
                                  Shifts{0, offsets.at(i), 0});
    }
    return expected;
}

} // namespace

// Lets Outcome be stored in a test data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Outcome)

class TestBatchPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sheets_data();
    void sheets();
    void startSlot_data();
    void startSlot();
    void progressWindow();
    void exits_data();
    void exits();
    void confirmationThatCannotBeSaved();
    void unusableOrderTable();
    void waitsKeepTheEventLoopRunning();
};

// Each row gives the offsets of the collected orders only, three to a sheet at 0, 101 and 203 mm;
// the job ops and counted sheets follow from how many collected orders there are.
void TestBatchPrint::sheets_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<bool>>("collected");
    QTest::addColumn<bool>("bufferReset");
    QTest::addColumn<QList<int>>("offsets"); // of the collected orders, in table order
    QTest::addColumn<QStringList>("jobOps");
    QTest::addColumn<int>("sheets");

    const bool C = true;  // in the collector
    const bool P = false; // printed before
    QTest::newRow("three orders: one sheet")
        << QList<int>{1, 1, 1} << QList<bool>{C, C, C} << false << QList<int>{0, 101, 203}
        << QStringList{"begin", "end"} << 1;
    QTest::newRow("four orders: the fourth on a second sheet")
        << QList<int>{1, 1, 1, 1} << QList<bool>{C, C, C, C} << false << QList<int>{0, 101, 203, 0}
        << QStringList{"begin", "newpage", "end"} << 2;
    QTest::newRow("seven orders: three sheets")
        << QList<int>(7, 3) << QList<bool>(7, C) << false << QList<int>{0, 101, 203, 0, 101, 203, 0}
        << QStringList{"begin", "newpage", "newpage", "end"} << 3;
    // Seven orders, five of them collected (types 0, 1, 2, 0, 2): the printed ones are skipped, so
    // two sheets, the second holding two forms.
    QTest::newRow("mixed form types among printed orders")
        << QList<int>{0, 3, 1, 2, 3, 0, 2} << QList<bool>{C, P, C, C, P, C, C} << false
        << QList<int>{0, 101, 203, 0, 101} << QStringList{"begin", "newpage", "end"} << 2;
    // With BufferRESET a job is begun and aborted before the real one; only the real job counts a
    // sheet.
    QTest::newRow("buffer reset: a job abandoned before the batch")
        << QList<int>{2, 2} << QList<bool>{C, C} << true << QList<int>{0, 101}
        << QStringList{"begin", "abort", "begin", "end"} << 1;
}

void TestBatchPrint::sheets()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<bool>, collected);
    QFETCH(bool, bufferReset);
    QFETCH(QList<int>, offsets);
    QFETCH(QStringList, jobOps);
    QFETCH(int, sheets);

    Batch b;
    b.settings.BufferRESET = bufferReset;
    const QList<TOrderRecord> waiting = b.seed(types, collected);
    QCOMPARE(waiting.size(), offsets.size());
    // Scripts are used in the order given: first the start question with the count filled in, then
    // the confirmation.
    b.messages.expect(kStartQuestion.arg(waiting.size()), Messages::Yes);
    b.messages.expect(kConfirmQuestion, Messages::Yes);
    QCOMPARE(b.flow.CsoportosnyomtatsaGyjtbl1Click(), Outcome::Confirmed);

    QCOMPARE(b.jobOps(), jobOps);
    QCOMPARE(drawnSheets(b.system.recorder), expectedSheets(waiting, offsets, b.settings));
    QCOMPARE(b.sheetsCounted(), sheets);
    // After a confirmed run the form printer keeps no job open.
    QVERIFY(!b.printer.jobOpen());
}

void TestBatchPrint::startSlot_data()
{
    QTest::addColumn<int>("orders");
    QTest::addColumn<int>("choice"); // the option picked in the first question
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QStringList>("jobOps");
    QTest::addColumn<int>("sheets");

    QTest::newRow("first form, as before")
        << 3 << 0 << QList<int>{0, 101, 203} << QStringList{"begin", "end"} << 1;
    // Starting at slot 1 of 3, the first sheet holds two forms and the third order opens sheet 2,
    // so two sheets are counted.
    QTest::newRow("second form: the third order on sheet 2")
        << 3 << 1 << QList<int>{101, 203, 0} << QStringList{"begin", "newpage", "end"} << 2;
    QTest::newRow("second form, five orders: two sheets")
        << 5 << 1 << QList<int>{101, 203, 0, 101, 203} << QStringList{"begin", "newpage", "end"}
        << 2;
    QTest::newRow("third form: the second order on sheet 2")
        << 2 << 2 << QList<int>{203, 0} << QStringList{"begin", "newpage", "end"} << 2;
    QTest::newRow("third form, one order: one sheet")
        << 1 << 2 << QList<int>{203} << QStringList{"begin", "end"} << 1;
}

void TestBatchPrint::startSlot()
{
    QFETCH(int, orders);
    QFETCH(int, choice);
    QFETCH(QList<int>, offsets);
    QFETCH(QStringList, jobOps);
    QFETCH(int, sheets);

    Batch b;
    const QList<TOrderRecord> waiting = b.seed(QList<int>(orders, 1), QList<bool>(orders, true));
    // Answers Yes and picks option choice. The recorded choice checked below stays 0, so it holds
    // the option shown as preselected, not the scripted pick.
    b.messages.expectChoosing(kStartQuestion.arg(orders), Messages::Yes, choice);
    b.messages.expect(kConfirmQuestion, Messages::Yes);
    QCOMPARE(b.flow.CsoportosnyomtatsaGyjtbl1Click(), Outcome::Confirmed);

    // The question offers the three forms of a sheet, the first one picked.
    const ScriptedMessages::Shown& question = b.messages.shown.first();
    QCOMPARE(question.options, (QStringList{QStringLiteral("Kezdés a lap 1. nyomtatványánál"),
                                            QStringLiteral("Kezdés a lap 2. nyomtatványánál"),
                                            QStringLiteral("Kezdés a lap 3. nyomtatványánál")}));
    QCOMPARE(question.choice, 0);

    QCOMPARE(b.jobOps(), jobOps);
    QCOMPARE(drawnSheets(b.system.recorder), expectedSheets(waiting, offsets, b.settings));
    QCOMPARE(b.sheetsCounted(), sheets);
    // Whatever the starting slot, a confirmed run empties the collector.
    QCOMPARE(Batch::inCollector(b.dm.MTable), 0);
}

void TestBatchPrint::progressWindow()
{
    Batch b;
    b.seed({1, 1, 1, 1}, {true, true, true, true});
    b.messages.expect(kStartQuestion.arg(4), Messages::Yes);
    b.messages.expect(kConfirmQuestion, Messages::Yes);
    // Taken before the run so the callback below can read the window's labels while the flow is
    // running.
    TNyomtProgressForm& progress = b.flow.progressForm();

    QStringList atBegin;
    QMap<int, QSet<QString>> whileDrawn; // order of the batch -> the labels seen meanwhile
    QString atEnd;
    int page = 0;
    // Called at each print call in the middle of the run, so it captures the window as it is at
    // that moment.
    b.system.onCall = [&](const RecordingPrintSystem::Call& call) {
        switch (call.op) {
        case Op::Begin:
            // Shown and painted before the job begins, without blocking the main window.
            atBegin << progress.windowTitle() << progress.DefPrnL()->text()
                    << progress.StL()->text()
                    << QStringLiteral("%1..%2 at %3")
                           .arg(progress.PBar()->minimum())
                           .arg(progress.PBar()->maximum())
                           .arg(progress.PBar()->value());
            QVERIFY(progress.isVisible());
            QVERIFY(!progress.isModal());
            QVERIFY(!QApplication::activeModalWidget());
            break;
        case Op::NewPage:
            ++page;
            break;
        case Op::Text:
            // The label while an order is drawn; below it must read "4 / n" for batch order n,
            // counting the orders finished before it.
            whileDrawn[orderAt(page, call.y)].insert(progress.StL()->text());
            break;
        case Op::End:
            atEnd = progress.StL()->text();
            // At End every one of the four orders has been counted on the bar. A failing QCOMPARE
            // here leaves only the lambda, but the failure is still recorded.
            QCOMPARE(progress.PBar()->value(), 4);
            break;
        default:
            break;
        }
    };
    QCOMPARE(b.flow.CsoportosnyomtatsaGyjtbl1Click(), Outcome::Confirmed);

    QCOMPARE(atBegin, (QStringList{QStringLiteral("Nyomtatás a gyűjtőből"),
                                   QStringLiteral("Gyűjtő tartalmának nyomtatása: Recording"),
                                   QStringLiteral("4 / 0"), QStringLiteral("0..4 at 0")}));
    QCOMPARE(whileDrawn.keys(), (QList<int>{0, 1, 2, 3}));
    for (int order = 0; order < 4; ++order)
        QCOMPARE(whileDrawn.value(order), QSet<QString>{QStringLiteral("4 / %1").arg(order)});
    QCOMPARE(atEnd, QStringLiteral("4 / 4"));
    // Hidden again once the run is over.
    QVERIFY(!progress.isVisible());

    // A fixed dialog of the design size at least, centred label under the bar.
    QCOMPARE(progress.minimumSize(), progress.maximumSize());
    // The design size is a lower bound; the test checks that the size is fixed, not its exact
    // value.
    QVERIFY(progress.width() >= 434 && progress.height() >= 139);
    QVERIFY(progress.StL()->alignment() & Qt::AlignHCenter);
}

void TestBatchPrint::exits_data()
{
    // One printed order of type 1 is always stored first; the collected ones follow with types
    // cycling 0 to 3.
    QTest::addColumn<int>("collected"); // besides one printed order
    QTest::addColumn<bool>("bufferReset");
    QTest::addColumn<int>("failingOp"); // -1: none
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QStringList>("texts"); // every message box, in order
    QTest::addColumn<QList<int>>("icons");
    QTest::addColumn<QStringList>("jobOps");
    QTest::addColumn<int>("left"); // in the collector afterwards
    QTest::addColumn<int>("sheets");

    const int Y = Messages::Yes;
    const int N = Messages::No;
    const int question = int(Messages::Icon::Question);
    const int error = int(Messages::Icon::Error);
    QTest::newRow("empty collector")
        << 0 << false << -1 << QList<int>{} << Outcome::EmptyCollector << QStringList{kEmpty}
        << QList<int>{int(Messages::Icon::None)} << QStringList{} << 0 << 0;
    QTest::newRow("declined") << 2 << false << -1 << QList<int>{N} << Outcome::Declined
                              << QStringList{kStartQuestion.arg(2)} << QList<int>{question}
                              << QStringList{} << 2 << 0;
    // Five collected orders fill one sheet and two slots of a second, so one newpage and two
    // sheets counted.
    QTest::newRow("printed, confirmed")
        << 5 << false << -1 << QList<int>{Y, Y} << Outcome::Confirmed
        << QStringList{kStartQuestion.arg(5), kConfirmQuestion} << QList<int>{question, question}
        << QStringList{"begin", "newpage", "end"} << 0 << 2;
    // A "No" still counts the two sheets that came out, but every order stays in the collector.
    QTest::newRow("printed, not confirmed")
        << 4 << false << -1 << QList<int>{Y, N} << Outcome::NotConfirmed
        << QStringList{kStartQuestion.arg(4), kConfirmQuestion, kNotConfirmed}
        << QList<int>{question, question, int(Messages::Icon::Information)}
        << QStringList{"begin", "newpage", "end"} << 4 << 2;
    QTest::newRow("job cannot begin")
        << 2 << false << int(Op::Begin) << QList<int>{Y} << Outcome::PrintFailed
        << QStringList{kStartQuestion.arg(2), kPrinterFailed} << QList<int>{question, error}
        << QStringList{"begin"} << 2 << 0;
    QTest::newRow("buffer reset cannot begin")
        << 2 << true << int(Op::Begin) << QList<int>{Y} << Outcome::PrintFailed
        << QStringList{kStartQuestion.arg(2), kPrinterFailed} << QList<int>{question, error}
        << QStringList{"begin"} << 2 << 0;
    // The first text fails, so the job is aborted before any new page and no sheet is counted.
    QTest::newRow("drawing fails")
        << 4 << false << int(Op::Text) << QList<int>{Y} << Outcome::PrintFailed
        << QStringList{kStartQuestion.arg(4), kPrinterFailed} << QList<int>{question, error}
        << QStringList{"begin", "abort"} << 4 << 0;
    QTest::newRow("second sheet cannot begin")
        << 4 << false << int(Op::NewPage) << QList<int>{Y} << Outcome::PrintFailed
        << QStringList{kStartQuestion.arg(4), kPrinterFailed} << QList<int>{question, error}
        << QStringList{"begin", "newpage", "abort"} << 4 << 0;
    // The print system refuses the job: nothing came out, so no sheet is counted.
    QTest::newRow("job cannot end")
        << 4 << false << int(Op::End) << QList<int>{Y} << Outcome::PrintFailed
        << QStringList{kStartQuestion.arg(4), kPrinterFailed} << QList<int>{question, error}
        << QStringList{"begin", "newpage", "end", "abort"} << 4 << 0;
}

void TestBatchPrint::exits()
{
    QFETCH(int, collected);
    QFETCH(bool, bufferReset);
    QFETCH(int, failingOp);
    QFETCH(QList<int>, answers);
    QFETCH(Outcome, outcome);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, icons);
    QFETCH(QStringList, jobOps);
    QFETCH(int, left);
    QFETCH(int, sheets);

    Batch b;
    b.settings.BufferRESET = bufferReset;
    QList<int> types{1};
    QList<bool> inCollector{false};
    for (int i = 0; i < collected; ++i) {
        types << i % 4;
        inCollector << true;
    }
    b.seed(types, inCollector);
    const QList<QVariantList> before = Batch::rows(b.dm.MTable);
    // -1 in the data means no operation fails.
    if (failingOp >= 0)
        b.system.recorder.failOn(Op(failingOp));
    // Only the buttons are scripted here; the texts are checked afterwards from the shown list.
    for (int answer : answers)
        b.messages.expect(QString(), Messages::Button(answer));

    QCOMPARE(b.flow.CsoportosnyomtatsaGyjtbl1Click(), outcome);

    QStringList shown;
    QList<int> shownIcons;
    for (const auto& box : b.messages.shown) {
        shown << box.text;
        shownIcons << int(box.icon);
        // Every box carries the same caption, including its trailing space.
        QCOMPARE(box.caption, QStringLiteral("Zorbatin "));
    }
    QCOMPARE(shown, texts);
    QCOMPARE(shownIcons, icons);
    // Each scripted answer must have been used; a leftover means the flow asked fewer questions
    // than the row expects.
    QCOMPARE(b.messages.unansweredScripts(), 0);
    QCOMPARE(b.jobOps(), jobOps);
    // On every exit path the form printer and the print system have no open job and the progress
    // window is hidden.
    QVERIFY(!b.printer.jobOpen());
    QVERIFY(!b.system.recorder.jobOpen());
    QVERIFY(!b.flow.progressForm().isVisible());
    QCOMPARE(b.sheetsCounted(), sheets);

    // The table unfiltered, all orders listed; only a confirmation changes them, and then
    // only their print count.
    QVERIFY(!b.dm.MTable.isFiltered());
    QVERIFY(b.dm.MTable.filter().isEmpty());
    QCOMPARE(b.dm.MTable.recordCount(), collected + 1);
    QList<QVariantList> expected = before;
    // On confirmation every row's NyomtPld becomes 1; the already printed row had 1, so it looks
    // unchanged.
    const int printCount = b.dm.MTable.fieldIndex(QStringLiteral("NyomtPld"));
    if (outcome == Outcome::Confirmed) {
        for (QVariantList& row : expected)
            row[printCount] = 1;
    }
    QCOMPARE(Batch::rows(b.dm.MTable), expected);
    QCOMPARE(Batch::inCollector(b.dm.MTable), left);
    // The saved file must agree with memory, so the next start sees the same collector.
    QCOMPARE(b.savedInCollector(), left);

    // A confirmed run leaves nothing, so a second click stops at the empty-collector message
    // without printing.
    if (outcome == Outcome::Confirmed) {
        b.messages.shown.clear();
        QCOMPARE(b.flow.CsoportosnyomtatsaGyjtbl1Click(), Outcome::EmptyCollector);
        QCOMPARE(b.messages.shown.size(), 1);
        QCOMPARE(b.messages.shown.first().text, kEmpty);
    }
}

void TestBatchPrint::confirmationThatCannotBeSaved()
{
    Batch b;
    b.seed({1, 1}, {true, true});
    // The data folder becomes a file: the table's file lies under a regular file.
    QVERIFY(QDir(b.folder.paths().dataFolder()).removeRecursively());
    // Saving the table after the confirmation then fails, but printing itself does not touch the
    // data folder.
    QVERIFY(b.folder.writeFile(QStringLiteral("DB"), "not a folder"));
    b.messages.expect(kStartQuestion.arg(2), Messages::Yes);
    b.messages.expect(kConfirmQuestion, Messages::Yes);

    QCOMPARE(b.flow.CsoportosnyomtatsaGyjtbl1Click(), Outcome::Confirmed);
    // Marked in memory, written by the next save that succeeds; the user is told.
    QCOMPARE(Batch::inCollector(b.dm.MTable), 0);
    // The start question, the confirmation, then the error about the save.
    QCOMPARE(b.messages.shown.size(), 3);
    const auto& told = b.messages.shown.last();
    QCOMPARE(told.caption, QStringLiteral("Zorbatin "));
    QCOMPARE(told.icon, Messages::Icon::Error);
    QVERIFY2(told.text.startsWith(QStringLiteral("A kinyomtatott megbízások jelölését nem "
                                                 "sikerült a nyilvántartásba (MEGBIZAS.DB) "
                                                 "menteni.\r")),
             qPrintable(told.text));
    // The failed save leaves the table unfiltered too, as on the other exits.
    QVERIFY(!b.dm.MTable.isFiltered());
}

void TestBatchPrint::unusableOrderTable()
{
    Batch b;
    // A closed table makes the flow stop before any question or print call; its one error box
    // names the order file with native separators.
    b.dm.MTable.close();
    QCOMPARE(b.flow.CsoportosnyomtatsaGyjtbl1Click(), Outcome::TableUnusable);
    QCOMPARE(b.messages.shown.size(), 1);
    QCOMPARE(b.messages.shown.first().icon, Messages::Icon::Error);
    QVERIFY(b.messages.shown.first().text.contains(
        QDir::toNativeSeparators(b.folder.paths().OrderFile)));
    QVERIFY(b.system.recorder.calls.isEmpty());
}

void TestBatchPrint::waitsKeepTheEventLoopRunning()
{
    Batch b;
    b.seed({1}, {true});
    // A 200 ms and a 100 ms wait; the elapsed check below expects at least their sum of 300 ms.
    b.flow.setWaits(200, 100);
    b.messages.expect(kStartQuestion.arg(1), Messages::Yes);
    // "No" ends the run as NotConfirmed, so no print counts are saved.
    b.messages.expect(kConfirmQuestion, Messages::No);

    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    // Ticks every 10 ms, but only while the event loop runs, so ticks counted during a wait show
    // that the wait did not block it.
    clock.start(10);
    // -1 until the matching call has been seen.
    int atBegin = -1, atFirstText = -1, atEnd = -1;
    b.system.onCall = [&](const RecordingPrintSystem::Call& call) {
        if (call.op == Op::Begin)
            atBegin = ticks;
        else if (call.op == Op::Text && atFirstText < 0)
            atFirstText = ticks;
        else if (call.op == Op::End)
            atEnd = ticks;
    };
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(b.flow.CsoportosnyomtatsaGyjtbl1Click(), Outcome::NotConfirmed);
    const int afterRun = ticks;

    // Both pauses are kept, and timers go on firing through them.
    QVERIFY(elapsed.elapsed() >= 300);
    // At least three ticks (30 ms) between Begin and the first text, so the first wait falls there
    // and lets the timer fire.
    QVERIFY2(atFirstText - atBegin >= 3, qPrintable(QString::number(atFirstText - atBegin)));
    // At least three ticks after End until the click returns, so the second wait comes after the
    // job ended.
    QVERIFY2(afterRun - atEnd >= 3, qPrintable(QString::number(afterRun - atEnd)));
}

QTEST_MAIN(TestBatchPrint)
#include "tst_batchprint.moc"
