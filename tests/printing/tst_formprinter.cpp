// The form printer on a recording print system: millimetres to pixels, boxes, printer choice,
// paper, jobs and their failures.

#include "platform/recordingprintsystem.h"
#include "printing/formprinter.h"
#include "settings/settings.h"

#include "scriptedmessages.h"

#include <QTest>

#include <limits>

using Op = RecordingPrintSystem::Op;

// Registers PrintMetrics with Qt's type system so the data tables can use it as a column type and
// QFETCH can read it back.
Q_DECLARE_METATYPE(PrintMetrics)

namespace {

// One recorded text call: device-pixel position and the text drawn. The defaulted equality lets
// QCOMPARE compare whole lists of them.
struct Point {
    int x;
    int y;
    QString text;
    bool operator==(const Point&) const = default;
};

// QTest finds this overload by argument lookup to print Points when a QCOMPARE fails. It frees the
// returned string with delete[], so the string comes from qstrdup.
char* toString(const Point& p)
{
    return qstrdup(
        QStringLiteral("(%1, %2, \"%3\")").arg(p.x).arg(p.y).arg(p.text).toUtf8().constData());
}

// Every Text call the recording system logged, in the order made. Failed calls are logged too;
// failureInsideJob tells them apart by their failed flag.
QList<Point> drawn(const RecordingPrintSystem& system)
{
    QList<Point> points;
    for (const auto& call : system.callsOf(Op::Text))
        points.append({call.x, call.y, call.text});
    return points;
}

// Three printers: a normal one, one that cannot be made current, and one whose device does
// not answer the metrics query.
void threePrinters(RecordingPrintSystem& system)
{
    // Metrics are {HorzSizeMm, VertSizeMm, PageWidthPx, PageHeightPx}, as creationReadsMetrics
    // reads them back. The false marks the printer that cannot be made current. All-zero metrics
    // stand for the device that does not answer.
    system.printers = {
        {QStringLiteral("Irodai lézer"), {200, 287, 4724, 6780}},
        {QStringLiteral("Kikapcsolt"), {200, 287, 4724, 6780}, false},
        {QStringLiteral("Mátrix"), {0, 0, 0, 0}},
        {QStringLiteral("Tintasugaras"), {203, 290, 2398, 3425}},
    };
    // The first printer (200 mm wide) starts current. selectPrinter and applyPrinterSettings
    // expect to find it unchanged after a failed choice or an unmatched name.
    system.current = 0;
}

// The exact text expected when SelectPrinter cannot use its choice. The \r is part of the expected
// text.
const char* const unusableText =
    "HIBA! A kiválasztott nyomtató nem használható. \rFeltétlenül jelöljön ki egy másik "
    "nyomtatót!";

} // namespace

class TestFormPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void creationReadsMetrics();
    void noPrinterDrawsNothing();
    void textAt_data();
    void textAt();
    void textInCells_data();
    void textInCells();
    void isPrinterUsableRestoresCurrent();
    void selectPrinter_data();
    void selectPrinter();
    void applyPrinterSettings_data();
    void applyPrinterSettings();
    void printerInstalledLater_data();
    void printerInstalledLater();
    void fontReachesPrintSystem();
    void jobTitle();
    void oneJobAtATime();
    void failureInsideJob_data();
    void failureInsideJob();
};

// The constructor takes the printer names and the current printer's index and metrics. It leaves
// the form flags off and the font empty.
void TestFormPrinter::creationReadsMetrics()
{
    RecordingPrintSystem system;
    threePrinters(system);
    // Making the last printer current shows that the index and metrics follow the current printer,
    // not the first in the list.
    system.current = 3;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    QCOMPARE(printer.Printers,
             QStringList({"Irodai lézer", "Kikapcsolt", "Mátrix", "Tintasugaras"}));
    QCOMPARE(printer.PrinterIndex, 3);
    QCOMPARE(printer.HorzSizeMm, 203);
    QCOMPARE(printer.VertSizeMm, 290);
    QCOMPARE(printer.PageWidthPx, 2398);
    QCOMPARE(printer.PageHeightPx, 3425);
    QCOMPARE(printer.LaserForm, false);
    QCOMPARE(printer.FineShift, false);
    QCOMPARE(printer.CurFontName, QString());
    QCOMPARE(printer.CurFontSize, 0);
    QVERIFY(messages.shown.isEmpty());

    // A current printer whose device does not answer leaves the metrics at 0.
    system.current = 2;
    TFormPrinter silent(system, messages);
    QCOMPARE(silent.PrinterIndex, 2);
    QCOMPARE(silent.HorzSizeMm, 0);
    QCOMPARE(silent.PageWidthPx, 0);
}

// With no printers the index is -1 and the metrics are 0.
void TestFormPrinter::noPrinterDrawsNothing()
{
    RecordingPrintSystem system;
    system.printers.clear();
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    QVERIFY(printer.Printers.isEmpty());
    QCOMPARE(printer.HorzSizeMm, 0);
    QCOMPARE(printer.PrinterIndex, -1);

    // Without metrics there is no position: nothing is drawn and the job cannot succeed.
    printer.TextAt(10, 10, QStringLiteral("A"));
    printer.TextInCells(10, 10, QStringLiteral("A"));
    QVERIFY(drawn(system).isEmpty());
    // The error is set even though no job was begun.
    QVERIFY(printer.hasError());
}

// Pixels are mm × PageWidthPx / HorzSizeMm, truncated. For example, 57 mm at 23.625 px/mm gives
// 1346.625, which becomes 1346. In the last row, 65 × 2398 / 203 ≈ 767.8 gives 767 across, and 101
// × 3425 / 290 ≈ 1192.8 gives 1192 down.
void TestFormPrinter::textAt_data()
{
    QTest::addColumn<PrintMetrics>("metrics");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");

    // 4000/200 and 5000/250 are both 20 px/mm, so every row using this has exact values.
    const PrintMetrics twenty{200, 250, 4000, 5000};
    const PrintMetrics odd{200, 200, 4725, 4725}; // 23.625 pixels per millimetre
    QTest::newRow("20 px/mm") << twenty << 10 << 10 << 200 << 200;
    QTest::newRow("origin") << twenty << 0 << 0 << 0 << 0;
    QTest::newRow("23.625 px/mm truncates") << odd << 10 << 10 << 236 << 236;
    QTest::newRow("23.625 px/mm, 57 mm") << odd << 57 << 3 << 1346 << 70;
    // Truncation towards zero: -732.375 is -732, not -733.
    QTest::newRow("negative truncates towards zero") << odd << -31 << -1 << -732 << -23;
    QTest::newRow("negative, 20 px/mm") << twenty << -31 << -35 << -620 << -700;
    QTest::newRow("different ratios across and down")
        << PrintMetrics{203, 290, 2398, 3425} << 65 << 101 << 767 << 1192;
}

// TextAt draws only inside an open job, so each row begins one first.
void TestFormPrinter::textAt()
{
    QFETCH(PrintMetrics, metrics);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, px);
    QFETCH(int, py);
    RecordingPrintSystem system;
    system.setMetrics(metrics);
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    QVERIFY(printer.BeginJob());
    printer.TextAt(x, y, QStringLiteral("Átutalás"));
    QCOMPARE(drawn(system), QList<Point>({{px, py, QStringLiteral("Átutalás")}}));
    QVERIFY(!printer.hasError());
}

// A box is 5 mm wide, and each character is drawn one box right of the given position. At 20
// px/mm, x = 10 mm is 200 px, so the characters land at 300, 400 and 500. At 23.625 px/mm the
// first lands at 237 + 119 = 356.
void TestFormPrinter::textInCells_data()
{
    QTest::addColumn<PrintMetrics>("metrics");
    QTest::addColumn<bool>("laser");
    QTest::addColumn<bool>("fine");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<int>("py");

    const PrintMetrics twenty{200, 250, 4000, 5000};
    const PrintMetrics odd{200, 200, 4725, 4725};
    const QString twelve = QStringLiteral("123456789ABC");

    QTest::newRow("first character one box right")
        << twenty << false << false << 10 << 10 << "ABC" << QList<int>{300, 400, 500} << 200;
    // Ceiling: 236.25 is 237, and a box is 118.125, that is 119 pixels.
    QTest::newRow("23.625 px/mm takes the ceiling")
        << odd << false << false << 10 << 10 << "AB" << QList<int>{356, 475} << 237;
    // -31 × 23.625 = -732.375 rounds up to -732, and -1 mm (-23.625) rounds up to -23.
    QTest::newRow("negative position")
        << odd << false << false << -31 << -1 << "AB" << QList<int>{-732 + 119, -732 + 238} << -23;
    QTest::newRow("a blank takes its box")
        << twenty << false << false << 0 << 0 << "A B" << QList<int>{100, 200, 300} << 0;
    // With both flags on, the tenth box moves 10 px further right and later boxes are 101 px
    // apart. The result is 900, 1010, 1111, 1212.
    QTest::newRow("fine shift on a laser form")
        << twenty << true << true << 0 << 0 << twelve
        << QList<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1010, 1111, 1212} << 0;
    QTest::newRow("fine shift off")
        << twenty << true << false << 0 << 0 << twelve
        << QList<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200} << 0;
    QTest::newRow("fine shift on a matrix form")
        << twenty << false << true << 0 << 0 << twelve
        << QList<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200} << 0;
    // At the twentieth box the extra offset rises to 20 px and the step to 102. The result is
    // 1919, 2040, 2142.
    QTest::newRow("fine shift grows again at the twentieth")
        << twenty << true << true << 0 << 0 << QStringLiteral("12345678901234567890A")
        << QList<int>{100,  200,  300,  400,  500,  600,  700,  800,  900,  1010, 1111,
                      1212, 1313, 1414, 1515, 1616, 1717, 1818, 1919, 2040, 2142}
        << 0;
    // 2^31 pixels to the millimetre: every box lies beyond the sheet, none wraps round.
    QTest::newRow("boxes of a huge device stay far right")
        << PrintMetrics{1, 1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}
        << false << false << 0 << 0 << QStringLiteral("NAGY ÉS TÁRSAI KERESKEDELMI")
        << QList<int>(27, 100000000) << 0;
    // The y value (14 mm, 280 px) is never checked, because no call is made.
    QTest::newRow("empty text draws nothing")
        << twenty << false << false << 4 << 14 << "" << QList<int>{} << 280;
}

// The expected list pairs each entry of xs with one character of the text at the row's single y.
void TestFormPrinter::textInCells()
{
    QFETCH(PrintMetrics, metrics);
    QFETCH(bool, laser);
    QFETCH(bool, fine);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, text);
    QFETCH(QList<int>, xs);
    QFETCH(int, py);
    RecordingPrintSystem system;
    system.setMetrics(metrics);
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    printer.LaserForm = laser;
    printer.FineShift = fine;
    QVERIFY(printer.BeginJob());
    printer.TextInCells(x, y, text);

    QList<Point> expected;
    for (int i = 0; i < xs.size(); ++i)
        expected.append({xs.at(i), py, text.mid(i, 1)});
    QCOMPARE(drawn(system), expected);
    // The widened boxes are not kept for the next field.
    if (!text.isEmpty()) {
        // Clearing the log makes drawn() see only the one-character second call. That call must
        // start at the unshifted first box.
        system.calls.clear();
        printer.TextInCells(x, y, text.left(1));
        QCOMPARE(drawn(system).first().x, xs.first());
    }
}

// IsPrinterUsable tries a printer by making it current. Whatever the outcome, it must leave the
// previously current printer in place.
void TestFormPrinter::isPrinterUsableRestoresCurrent()
{
    RecordingPrintSystem system;
    threePrinters(system);
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    QCOMPARE(system.current, 0);

    QVERIFY(!printer.IsPrinterUsable(1)); // cannot be made current
    QCOMPARE(system.current, 0);
    QVERIFY(!printer.IsPrinterUsable(2)); // no metrics
    QCOMPARE(system.current, 0);
    QVERIFY(!printer.IsPrinterUsable(7)); // no such printer
    QCOMPARE(system.current, 0);
    QVERIFY(printer.IsPrinterUsable(3));
    QCOMPARE(system.current, 0);

    // A failing refresh makes an otherwise usable printer count as unusable.
    system.failOn(Op::Refresh);
    QVERIFY(!printer.IsPrinterUsable(3));
    QCOMPARE(system.current, 0);
    // The metrics of the form printer are not touched by the test.
    QCOMPARE(printer.HorzSizeMm, 200);
    QVERIFY(messages.shown.isEmpty());
}

// A laser form asks for paper 9 and a matrix form for paper 40. When the choice fails, the index
// and width stay as shown and exactly one message appears.
void TestFormPrinter::selectPrinter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("laser");
    QTest::addColumn<bool>("message");
    QTest::addColumn<int>("printerIndex");
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("paperOn");
    QTest::addColumn<int>("paper");

    QTest::newRow("usable, laser form: A4") << 3 << true << false << 3 << 203 << 3 << 9;
    QTest::newRow("usable, matrix form: fanfold") << 3 << false << false << 3 << 203 << 3 << 40;
    // The paper still goes to whichever printer is then current.
    QTest::newRow("cannot be made current") << 1 << true << true << 0 << 200 << 0 << 9;
    // The silent printer does become current, but its zero metrics do not replace the 200 mm of
    // the printer before it.
    QTest::newRow("does not answer") << 2 << false << true << 2 << 200 << 2 << 40;
    QTest::newRow("no such printer") << 9 << false << true << 0 << 200 << 0 << 40;
}

// Each row expects exactly one paper call, whether or not the chosen printer could be used.
void TestFormPrinter::selectPrinter()
{
    QFETCH(int, index);
    QFETCH(bool, laser);
    QFETCH(bool, message);
    QFETCH(int, printerIndex);
    QFETCH(int, widthMm);
    QFETCH(int, paperOn);
    QFETCH(int, paper);
    RecordingPrintSystem system;
    threePrinters(system);
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    printer.LaserForm = laser;
    printer.SelectPrinter(index);

    QCOMPARE(printer.PrinterIndex, printerIndex);
    QCOMPARE(printer.HorzSizeMm, widthMm);
    QCOMPARE(system.printers.at(paperOn).paper, paper);
    QCOMPARE(system.callsOf(Op::Paper).size(), 1);
    QCOMPARE(messages.shown.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(messages.shown.first().caption, QStringLiteral("Zorbatin"));
        QCOMPARE(messages.shown.first().text, QString::fromUtf8(unusableText));
    }
}

// The stored name must match a whole printer name, ignoring letter case. An empty name matches
// nothing.
void TestFormPrinter::applyPrinterSettings_data()
{
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<int>("selected");

    QTest::newRow("stored printer, other letter case") << "TINTASUGARAS" << 3;
    QTest::newRow("not installed") << "Régi nyomtató" << -1;
    QTest::newRow("part of a name is not the name") << "Tinta" << -1;
    QTest::newRow("none chosen yet") << "" << -1;
}

void TestFormPrinter::applyPrinterSettings()
{
    QFETCH(QString, defaultPrinter);
    QFETCH(int, selected);
    RecordingPrintSystem system;
    threePrinters(system);
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    // Clearing the log after construction makes the counts below cover only ApplyPrinterSettings.
    system.calls.clear();

    Settings settings;
    settings.FontName = QStringLiteral("Arial");
    settings.FontSize = 11;
    settings.DefaultPrinter = defaultPrinter;
    printer.ApplyPrinterSettings(settings);

    QCOMPARE(printer.CurFontName, QStringLiteral("Arial"));
    QCOMPARE(printer.CurFontSize, 11);
    QCOMPARE(system.fontName, QStringLiteral("Arial"));
    QCOMPARE(system.fontSize, 11);
    if (selected < 0) {
        // Only the font: the current printer stays and no paper is set.
        QCOMPARE(system.calls.size(), 2);
        QCOMPARE(system.current, 0);
        QCOMPARE(printer.PrinterIndex, 0);
    } else {
        QCOMPARE(printer.PrinterIndex, selected);
        QCOMPARE(system.current, selected);
        QCOMPARE(system.callsOf(Op::Paper).size(), 1);
    }
    QVERIFY(messages.shown.isEmpty());
}

// installPrinter inserts at the given position. In the last row the new printer goes in front,
// which moves Tintasugaras from index 3 to 4.
void TestFormPrinter::printerInstalledLater_data()
{
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<int>("at"); // where the new printer goes in the list
    QTest::addColumn<int>("selected");

    QTest::newRow("stored printer installed first in the list") << "Új lézer" << 0 << 0;
    QTest::newRow("stored printer installed last") << "új LÉZER" << 4 << 4;
    QTest::newRow("another installed before the stored one") << "Tintasugaras" << 0 << 4;
}

// ApplyPrinterSettings reads the printer list afresh, so printers installed after construction are
// found by name at their new index.
void TestFormPrinter::printerInstalledLater()
{
    QFETCH(QString, defaultPrinter);
    QFETCH(int, at);
    QFETCH(int, selected);
    RecordingPrintSystem system;
    threePrinters(system);
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    system.installPrinter(at, {QStringLiteral("Új lézer"), {210, 297, 4200, 5940}});

    Settings settings;
    settings.DefaultPrinter = defaultPrinter;
    printer.ApplyPrinterSettings(settings);
    // Found by its name in the list as it is now.
    QCOMPARE(printer.Printers, system.printerNames());
    QCOMPARE(printer.PrinterIndex, selected);
    QCOMPARE(system.current, selected);
    QCOMPARE(system.printerNames().at(selected).toLower(), defaultPrinter.toLower());
    QCOMPARE(printer.HorzSizeMm, system.printers.at(selected).metrics.HorzSizeMm);
    QVERIFY(messages.shown.isEmpty());
}

// Each setter sends one Font call. The last call carries both the name and the size.
void TestFormPrinter::fontReachesPrintSystem()
{
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    printer.SetFontName(QStringLiteral("Courier New"));
    printer.SetFontSize(12);
    QCOMPARE(printer.CurFontName, QStringLiteral("Courier New"));
    QCOMPARE(printer.CurFontSize, 12);
    const auto fonts = system.callsOf(Op::Font);
    QCOMPARE(fonts.size(), 2);
    QCOMPARE(fonts.last().text, QStringLiteral("Courier New"));
    QCOMPARE(fonts.last().number, 12);
}

// The job title is the fixed prefix plus the clock's time as yyyy.MM.dd hh:mm:ss. It is handed to
// the print system in the Begin call.
void TestFormPrinter::jobTitle()
{
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    printer.setClock([] { return QDateTime(QDate(2010, 5, 15), QTime(14, 3, 7)); });
    QVERIFY(printer.BeginJob());
    QVERIFY(printer.EndJob());
    const auto begins = system.callsOf(Op::Begin);
    QCOMPARE(begins.size(), 1);
    QCOMPARE(begins.first().text, QStringLiteral("Átutalási megbízás - 2010.05.15 14:03:07"));
    QCOMPARE(printer.jobTitle(), begins.first().text);
}

// A second BeginJob while a job is open is refused and never reaches the print system. AbortJob
// closes the job on both sides.
void TestFormPrinter::oneJobAtATime()
{
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    QVERIFY(printer.BeginJob());
    QVERIFY(!printer.BeginJob());
    QCOMPARE(system.callsOf(Op::Begin).size(), 1);
    QVERIFY(printer.jobOpen());
    printer.AbortJob();
    QVERIFY(!printer.jobOpen());
    QVERIFY(!system.jobOpen());
    // The next job starts clean.
    QVERIFY(printer.BeginJob());
    QVERIFY(!printer.hasError());
    printer.TextAt(1, 1, QStringLiteral("x"));
    QVERIFY(printer.NewPage());
    QVERIFY(printer.EndJob());
    // Once a job has ended, another EndJob has no job to end and returns false.
    QVERIFY(!printer.EndJob());
}

// Only Text calls that succeeded are counted. If the first text fails, nothing is drawn. If the
// new page fails, only ABC counts. If the end fails, all six are drawn and End is called once
// before the abort.
void TestFormPrinter::failureInsideJob_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("textsDrawn");
    QTest::addColumn<bool>("ended");

    // Drawing stops at the first failure and the incomplete job is abandoned, not sent.
    QTest::newRow("text") << int(Op::Text) << 0 << false;
    QTest::newRow("new page") << int(Op::NewPage) << 3 << false;
    QTest::newRow("end") << int(Op::End) << 6 << true;
}

// The failure is copied from the print system's error string. Abort is called exactly once, even
// when End itself failed.
void TestFormPrinter::failureInsideJob()
{
    QFETCH(int, failing);
    QFETCH(int, textsDrawn);
    QFETCH(bool, ended);
    RecordingPrintSystem system;
    ScriptedMessages messages;
    TFormPrinter printer(system, messages);
    system.failOn(Op(failing));

    QVERIFY(printer.BeginJob());
    printer.TextInCells(0, 0, QStringLiteral("ABC"));
    printer.NewPage();
    printer.TextInCells(0, 0, QStringLiteral("DEF"));
    QCOMPARE(printer.EndJob(), false);

    QVERIFY(printer.hasError());
    QCOMPARE(printer.errorString(), system.errorString());
    QVERIFY(!printer.jobOpen());
    QVERIFY(!system.jobOpen());
    QCOMPARE(system.callsOf(Op::Abort).size(), 1);
    QCOMPARE(system.callsOf(Op::End).size(), ended ? 1 : 0);
    int drawnOk = 0;
    for (const auto& call : system.callsOf(Op::Text))
        drawnOk += call.failed ? 0 : 1;
    QCOMPARE(drawnOk, textsDrawn);
    QVERIFY(messages.shown.isEmpty());
}

// Builds a main that runs every private slot above in order, with data-driven slots repeated once
// per row.
QTEST_MAIN(TestFormPrinter)
#include "tst_formprinter.moc"
