// zorbatin-cli render: an order from standard input printed with the program's layout onto a
// recording device (JSON lines) or into a PDF file.

#include "pdfwords.h"
#include "platform/recordingprintsystem.h"
#include "tempprogramfolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QtMath>

#include <algorithm>

namespace {

// Runs the built program's render subcommand as a child process, feeds it an order, a batch or
// nothing on standard input, and checks what it draws. run() starts the program named by
// ZORBATIN_CLI, which initTestCase must find first, and keeps the exit code and both output
// streams. Each non-empty line of standard output becomes one JSON object in Result::calls, which
// text() and ops() then search by drawn text or by operation name. Positions are checked in device
// pixels, at 20 per millimetre unless --device gives other metrics. The PDF cases read the written
// file back through pdftotext and pdftoppm helpers and are skipped when those tools are absent,
// and longLinesOf counts grid lines on a raster of the first page.
const QByteArray sampleOrder = R"({"MegbizKelt": "2010.05.15", "Atut_Bankja": "OTP Bank",
    "Atut_Nev": "Kiss Péter", "Atut_SzlaSz": "1177300200000000", "Jogos_nev": "Nagy Kft.",
    "Jogos_SzlaSz": "117730020000000012345678", "OSSZEG": "5490", "ErtekNap": "2010.05.20",
    "BizonylatSz": "12", "KozlHIVSZ": true, "Kozlemeny": "Számla", "AtutTipus": 3,
    "ID": 7, "BankbaLeadva": true})";

// Five orders of the four form types, each with a bank of its own: "Bank 1" ... "Bank 5".
QByteArray batchOfFive()
{
    QByteArray orders = "[";
    for (int i = 1; i <= 5; ++i) {
        // The comma goes before every element but the first, so the hand-built text stays a valid
        // JSON array.
        if (i > 1)
            orders += ',';
        // (i - 1) % 4 cycles the form type 0, 1, 2, 3, 0, so order 5 wraps back to type 0.
        orders += R"({"Atut_Bankja": "Bank )" + QByteArray::number(i) +
                  R"(", "Atut_Nev": "Kiss", "AtutTipus": )" + QByteArray::number((i - 1) % 4) + "}";
    }
    return orders + ']';
}

// What one run yields. exitCode stays -1 and calls stays empty when the process does not start,
// times out, crashes or prints a line that is not a JSON object, so every exit-code comparison
// then fails.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QList<QJsonObject> calls;

    // The first text call with this text.
    QJsonObject text(const QString& t) const
    {
        // A linear scan in recording order, so with repeated text the earliest call wins. With no
        // match the empty object makes the callers' value("x") undefined, and their comparisons
        // fail.
        for (const QJsonObject& c : calls) {
            if (c.value(QLatin1String("op")) == QLatin1String("text") &&
                c.value(QLatin1String("text")) == t)
                return c;
        }
        return {};
    }
    // One name per recorded call in the same order, so an index into ops() is also an index into
    // calls.
    QStringList ops() const
    {
        QStringList names;
        for (const QJsonObject& c : calls)
            names.append(c.value(QLatin1String("op")).toString());
        return names;
    }
};

// The black lines that run over all of an area of the page (from its top left corner),
// each way: a run of neighbouring rows (or columns) counts once, as a thin line may fall on two.
// The form's boxes, side by side, still leave gaps.
struct LongLines {
    int across = 0;
    int down = 0;
};

// Only the area's pixels count, measured from the page's top left corner, so a form printed
// further right or down does not add its own lines.
LongLines longLinesOf(const QImage& page, const QSize& area)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    auto count = [](int lines, int length, auto dark) {
        // count treats `lines` lines of `length` pixels each; dark(i, j) reads pixel j of line i.
        int found = 0;
        bool previous = false;
        for (int i = 0; i < lines; ++i) {
            int black = 0;
            for (int j = 0; j < length; ++j)
                black += dark(i, j) ? 1 : 0;
            // A line is black when at least 99% of it is dark, in integers: for a length of 395,
            // 392 dark pixels pass (39200 >= 39105) and 391 do not.
            const bool line = black * 100 >= length * 99;
            // Counts only the step from a non-black line into a black one, so a line two pixels
            // thick adds one.
            found += line && !previous ? 1 : 0;
            previous = line;
        }
        return found;
    };
    // Dark means a grey level below 128 on the 0 to 255 scale.
    auto darkAt = [&grey](int x, int y) { return qGray(grey.pixel(x, y)) < 128; };
    // Clamped to the image, so pixel() never reads outside the page when the requested area is
    // larger than the raster.
    const int width = qMin(area.width(), grey.width());
    const int height = qMin(area.height(), grey.height());
    LongLines lines;
    // across walks rows (the index is y), and down walks columns (the index is x).
    lines.across = count(height, width, [&](int row, int x) { return darkAt(x, row); });
    lines.down = count(width, height, [&](int column, int y) { return darkAt(column, y); });
    return lines;
}

} // namespace

// Each slot is one independent run of the program with its own arguments and input; only m_cli is
// shared, set once by initTestCase.
class TestCliRender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordsEveryCall();
    void deviceAndOffset();
    void settingsAreOnlyRead();
    void calibrationBeyondTheSliders();
    void testPage();
    void pdfFile();
    void testPageGrid();
    void batch();
    void batchStartForm_data();
    void batchStartForm();
    void batchPdf();
    void previewPdf_data();
    void previewPdf();
    void failures_data();
    void failures();

private:
    Result run(const QStringList& args, const QByteArray& input) const;
    // Path of the program under test, taken from the environment.
    QString m_cli;
};

void TestCliRender::initTestCase()
{
    // Runs before every test; without the variable, each later run would start an empty program
    // path.
    m_cli = qEnvironmentVariable("ZORBATIN_CLI");
    QVERIFY2(QFileInfo::exists(m_cli), "ZORBATIN_CLI does not name the built zorbatin-cli");
}

Result TestCliRender::run(const QStringList& args, const QByteArray& input) const
{
    QProcess process;
    // "render" is always the first argument, and the test's own arguments follow it.
    process.start(m_cli, QStringList{QStringLiteral("render")} + args);
    Result result;
    if (!process.waitForStarted())
        return result;
    process.write(input);
    // Closing standard input lets the program see the end of its input, which matters for the runs
    // that get an empty QByteArray.
    process.closeWriteChannel();
    // Waits up to 60 seconds. A timeout or crash returns the default Result with exitCode -1.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    for (const QByteArray& line : result.out.split('\n')) {
        // Skips the empty piece that split() leaves after the final newline.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // One bad line discards the whole result, so any stray non-JSON text on standard output
        // fails the test, not only the check that looked for it.
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return Result{};
        result.calls.append(doc.object());
    }
    return result;
}

void TestCliRender::recordsEveryCall()
{
    // No arguments: the default recording device and the order's own form type (3).
    const Result r = run({}, sampleOrder);
    QCOMPARE(r.exitCode, 0);
    QStringList ops = r.ops();
    // The printer is set up first (paper for the laser form type), then one job.
    QVERIFY(ops.contains(QStringLiteral("paper")));
    const qsizetype begin = ops.indexOf(QStringLiteral("begin"));
    // begin at an index above 0 means at least one call, the paper setup, came before the job
    // started.
    QVERIFY(begin > 0);
    QCOMPARE(ops.last(), QStringLiteral("end"));
    QCOMPARE(ops.count(QStringLiteral("begin")), 1);
    // A single order fills one page, so no newpage is expected.
    QCOMPARE(ops.count(QStringLiteral("newpage")), 0);

    const QJsonObject beginCall = r.calls.at(begin);
    QVERIFY(beginCall.value(QLatin1String("title"))
                .toString()
                .startsWith(QStringLiteral("Átutalási megbízás - ")));
    // The call right after begin sets the default font: the system font at 8 points.
    QCOMPARE(r.calls.at(begin + 1),
             QJsonDocument::fromJson(R"({"op":"font","name":"system","size":8})").object());
    // The last paper call is the one in force when the job begins, and it must carry code 9.
    QCOMPARE(r.calls.at(ops.lastIndexOf(QStringLiteral("paper"))).value(QLatin1String("code")),
             QJsonValue(9));
    // 20 pixels per millimetre: the date at (115, 4) mm, the payer name's first box at 59 mm.
    QCOMPARE(r.text(QStringLiteral("2010.05.15")).value(QLatin1String("x")), QJsonValue(2300));
    QCOMPARE(r.text(QStringLiteral("2010.05.15")).value(QLatin1String("y")), QJsonValue(80));
    // 1180 is 59 mm × 20 and 280 is 14 mm × 20. "K" is the name's first letter, found as a text
    // call of its own.
    QCOMPARE(r.text(QStringLiteral("K")).value(QLatin1String("x")), QJsonValue(1180));
    QCOMPARE(r.text(QStringLiteral("K")).value(QLatin1String("y")), QJsonValue(280));
    // Capitals on the form only; the counterfoil shows the hyphenated account.
    QVERIFY(!r.text(QStringLiteral("KISS PÉTER")).isEmpty());
    QVERIFY(!r.text(QStringLiteral("11773002-00000000")).isEmpty());
    // The JSON keeps the documented key order.
    QVERIFY(r.out.contains(R"({"op":"text","x":2300,"y":80,"text":"2010.05.15"})"));
}

void TestCliRender::deviceAndOffset()
{
    // 23.625 pixels per millimetre: the date's 115 mm is pixel 2716 (truncated); the second
    // slot of a batch sheet moves everything 101 mm down.
    const Result r = run({"--device", "4725,4725,200,200", "--offset", "101"}, sampleOrder);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.text(QStringLiteral("2010.05.15")).value(QLatin1String("x")), QJsonValue(2716));
    // (4 + 101) mm × 23.625 = 2480.6, truncated to 2480.
    QCOMPARE(r.text(QStringLiteral("2010.05.15")).value(QLatin1String("y")), QJsonValue(2480));
    // Boxes take the ceiling: 54 mm is 1275.75, so 1276, plus a 119-pixel box.
    QCOMPARE(r.text(QStringLiteral("K")).value(QLatin1String("x")), QJsonValue(1276 + 119));
}

void TestCliRender::settingsAreOnlyRead()
{
    TempProgramFolder folder;
    // Lines end in CRLF. PrUpperCase=0 keeps the name as given, which is why "Kiss Péter" is
    // looked up rather than the capitals.
    const QByteArray ini = "[PrinterSetting]\r\nFontName=Arial\r\nFontSize=11\r\nRelShiftX=2\r\n"
                           "NewShift=1\r\n[Main]\r\nPrUpperCase=0\r\nAUNyomtatva=5\r\n";
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"), ini));
    const Result r = run({"--settings", folder.paths().SettingsFile}, sampleOrder);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(R"({"op":"font","name":"Arial","size":11})"));
    QVERIFY(!r.text(QStringLiteral("Kiss Péter")).isEmpty());
    // RelShiftX 2: the date at 117 mm.
    QCOMPARE(r.text(QStringLiteral("2010.05.15")).value(QLatin1String("x")), QJsonValue(2340));
    // The file is untouched: no printed sheet is counted into it.
    QCOMPARE(folder.readFile(QStringLiteral("zorbatin.INI")), ini);
}

void TestCliRender::calibrationBeyondTheSliders()
{
    // Shifts of the largest integer are taken as the sliders' 35 mm, the font size as the
    // font dialog's 30 points: the matrix form stands on the 200 x 250 mm page.
    TempProgramFolder folder;
    // Every shift and the font size sit far past their usual range, and the output must still be a
    // bounded layout.
    QVERIFY(folder.writeFile(QStringLiteral("zorbatin.INI"),
                             "[PrinterSetting]\r\nFontSize=100000\r\nRelShiftY=2147483647\r\n"
                             "RelShiftX=2147483647\r\nTOPRel2ShiftY=2147483647\r\n"));
    QByteArray order = sampleOrder;
    // Switches the order to form type 1; replace() silently does nothing if sampleOrder stops
    // containing this exact text.
    order.replace("\"AtutTipus\": 3", "\"AtutTipus\": 1");
    const Result r = run({"--settings", folder.paths().SettingsFile}, order);
    QCOMPARE(r.exitCode, 0);
    int texts = 0;
    bool inJob = false;
    for (const QJsonObject& c : r.calls) {
        const QString op = c.value(QLatin1String("op")).toString();
        // inJob latches at the first begin, so font calls made before the job are not checked.
        inJob = inJob || op == QLatin1String("begin");
        if (inJob && op == QLatin1String("font"))
            QVERIFY(QList<int>({8, 30}).contains(c.value(QLatin1String("size")).toInt()));
        if (op != QLatin1String("text"))
            continue;
        ++texts;
        const int x = c.value(QLatin1String("x")).toInt();
        const int y = c.value(QLatin1String("y")).toInt();
        // 4000 × 5000 pixels is the 200 × 250 mm page at 20 per millimetre. The failing call is
        // printed compactly.
        QVERIFY2(x >= 0 && x < 4000 && y >= 0 && y < 5000,
                 qPrintable(QJsonDocument(c).toJson(QJsonDocument::Compact)));
    }
    QVERIFY(texts > 0);
    // The date at 65 + 35 mm across, 4 + 35 + 35 mm down.
    QCOMPARE(r.text(QStringLiteral("2010.05.15")).value(QLatin1String("x")), QJsonValue(2000));
    QCOMPARE(r.text(QStringLiteral("2010.05.15")).value(QLatin1String("y")), QJsonValue(1480));
}

void TestCliRender::testPage()
{
    // A test page needs no order, so standard input is empty.
    const Result r = run({"--test-page", "1"}, QByteArray());
    QCOMPARE(r.exitCode, 0);
    // 200 is 10 mm and 80 is 4 mm at 20 per millimetre.
    QCOMPARE(r.text(QStringLiteral("AP-999999")).value(QLatin1String("x")), QJsonValue(200));
    QCOMPARE(r.text(QStringLiteral("AP-999999")).value(QLatin1String("y")), QJsonValue(80));
    QCOMPARE(r.text(QStringLiteral("Tesztlap Bank Rt.")).value(QLatin1String("x")),
             QJsonValue(1900));
    // "JGC" in the legal-title boxes from 105 mm on the 56 mm row: its C in the third box.
    QCOMPARE(r.text(QStringLiteral("C")).value(QLatin1String("x")), QJsonValue(2300));
    QCOMPARE(r.text(QStringLiteral("C")).value(QLatin1String("y")), QJsonValue(1120));
    QCOMPARE(r.ops().count(QStringLiteral("begin")), 1);
}

void TestCliRender::testPageGrid()
{
    // Test page 2 with the calibration grid drawn over it.
    const Result r = run({"--test-page", "2", "--grid"}, QByteArray());
    QCOMPARE(r.exitCode, 0);
    // The grid's first line runs down the left edge of the 200 x 250 mm area; the sample is
    // there as without the grid.
    QJsonObject first;
    for (const QJsonObject& c : r.calls) {
        if (c.value(QLatin1String("op")) == QLatin1String("line")) {
            first = c;
            break;
        }
    }
    // The whole object is compared, so any extra key on the line call also fails. 5000 is 250 mm.
    QCOMPARE(first, (QJsonObject{{"op", "line"}, {"x1", 0}, {"y1", 0}, {"x2", 0}, {"y2", 5000}}));
    QCOMPARE(r.text(QStringLiteral("Tesztlap Bank Rt.")).value(QLatin1String("x")),
             QJsonValue(2900));
    // The left-edge label "250" stands at y = 250 mm × 20.
    QCOMPARE(r.text(QStringLiteral("250")).value(QLatin1String("y")), QJsonValue(5000));
    // Without --grid, page 2 draws no line at all, so every line in the grid run comes from the
    // grid.
    QVERIFY(run({"--test-page", "2"}, QByteArray()).ops().count(QStringLiteral("line")) == 0);
}

void TestCliRender::pdfFile()
{
    // Skipped rather than failed when the helper program is missing.
    if (pdftotextProgram().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    TempProgramFolder folder;
    const QString pdf = folder.path(QStringLiteral("order.pdf"));
    const Result r = run({"--pdf", pdf}, sampleOrder);
    QCOMPARE(r.exitCode, 0);
    // Printing into a PDF file records nothing on standard output.
    QVERIFY(r.out.isEmpty());
    const QList<PdfPage> pages = readPdfWords(pdf);
    QCOMPARE(pages.size(), 1);
    // A4 for the laser form.
    QCOMPARE(qRound(pages.first().widthPt), 595);
    bool bank = false;
    for (const PdfWord& w : pages.first().words)
        bank = bank || w.text == QLatin1String("OTP");
    QVERIFY(bank);
}

void TestCliRender::batch()
{
    // Three to a sheet at 0, 101 and 203 mm, a new page, then the rest from the top again;
    // each order in its own form type: the bank at 95 mm (145 on the laser forms), 4 mm down
    // on the old layout.
    const Result r = run({"--batch"}, batchOfFive());
    // One job for the whole batch, with exactly one page break.
    QCOMPARE(r.exitCode, 0);
    const QStringList ops = r.ops();
    QCOMPARE(ops.count(QStringLiteral("begin")), 1);
    QCOMPARE(ops.count(QStringLiteral("newpage")), 1);
    QCOMPARE(ops.last(), QStringLiteral("end"));
    const struct {
        int x, y;
    } banks[] = {{95, 0}, {95, 105}, {145, 203}, {145, 4}, {95, 101}};
    int previous = -1;
    for (int i = 0; i < 5; ++i) {
        const QJsonObject bank = r.text(QStringLiteral("Bank %1").arg(i + 1));
        QCOMPARE(bank.value(QLatin1String("x")), QJsonValue(banks[i].x * 20));
        QCOMPARE(bank.value(QLatin1String("y")), QJsonValue(banks[i].y * 20));
        // indexOf() finds the first equal object, which is the same call text() returned.
        const int at = int(r.calls.indexOf(bank));
        // Each bank must be drawn after the one before it, so the orders keep their input order.
        QVERIFY(at > previous);
        previous = at;
        if (i == 3)
            QVERIFY(ops.mid(0, at).contains(QStringLiteral("newpage")));
        else if (i == 2)
            QVERIFY(!ops.mid(0, at).contains(QStringLiteral("newpage")));
    }
}

void TestCliRender::batchStartForm_data()
{
    QTest::addColumn<QString>("startForm");
    QTest::addColumn<QList<int>>("bankY");    // millimetres, of orders 1 to 5
    // Order numbers start at 1; the first sheet's start is never listed.
    QTest::addColumn<QList<int>>("newSheet"); // the orders that begin a sheet after the first

    // Form types 0, 1, 2, 3, 0: the bank 4 mm lower on the old layout (types 1 and 3).
    QTest::newRow("first form") << "1" << QList<int>{0, 105, 203, 4, 101} << QList<int>{4};
    // Starting in slot 2, orders 1 and 2 fill 101 and 203 (+4 for type 1 gives 207). Order 3
    // begins a new sheet at 0, order 4 (type 3) is at 101 + 4 = 105, and order 5 at 203.
    QTest::newRow("second form") << "2" << QList<int>{101, 207, 0, 105, 203} << QList<int>{3};
    // Starting in slot 3, only order 1 fits the first sheet. Orders 2 to 4 fill the second (0 + 4,
    // 101, 203 + 4), and order 5 starts a third sheet.
    QTest::newRow("third form") << "3" << QList<int>{203, 4, 101, 207, 0} << QList<int>{2, 5};
}

void TestCliRender::batchStartForm()
{
    QFETCH(QString, startForm);
    QFETCH(QList<int>, bankY);
    QFETCH(QList<int>, newSheet);
    const Result r = run({"--batch", "--start-form", startForm}, batchOfFive());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.ops().count(QStringLiteral("newpage")), newSheet.size());
    // previous starts at 0, so order 1's window covers every call before it; no start form may put
    // a page break there.
    int previous = 0;
    for (int i = 1; i <= 5; ++i) {
        const QJsonObject bank = r.text(QStringLiteral("Bank %1").arg(i));
        QCOMPARE(bank.value(QLatin1String("y")), QJsonValue(bankY.at(i - 1) * 20));
        const int at = int(r.calls.indexOf(bank));
        // Looks for a page break only between the previous bank and this one, so each listed order
        // must be the first on its sheet.
        const bool pageBetween = r.ops().mid(previous, at - previous).contains("newpage");
        QCOMPARE(pageBetween, newSheet.contains(i));
        previous = at;
    }
}

void TestCliRender::batchPdf()
{
    if (pdftotextProgram().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    TempProgramFolder folder;
    const QString pdf = folder.path(QStringLiteral("batch.pdf"));
    // Batch and PDF file together: two pages for the five orders.
    const Result r = run({"--batch", "--pdf", pdf}, batchOfFive());
    QCOMPARE(r.exitCode, 0);
    const QList<PdfPage> pages = readPdfWords(pdf);
    QCOMPARE(pages.size(), 2);
    // pdftotext splits "Bank 1" into two words, so the word after each "Bank" is its number.
    // Sorting drops the page's reading order.
    auto banksOn = [](const PdfPage& page) {
        QStringList numbers;
        // i + 1 < size keeps words.at(i + 1) in range.
        for (int i = 0; i + 1 < page.words.size(); ++i) {
            if (page.words.at(i).text == QLatin1String("Bank"))
                numbers << page.words.at(i + 1).text;
        }
        numbers.sort();
        return numbers;
    };
    QCOMPARE(banksOn(pages.at(0)), (QStringList{"1", "2", "3"}));
    QCOMPARE(banksOn(pages.at(1)), (QStringList{"4", "5"}));
}

// Each row is one run writing a preview PDF, with its expected page count, page width, a word on
// the first page and whether the grid is drawn.
void TestCliRender::previewPdf_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("widthPt"); // A4 for the laser forms, German fanfold for the matrix
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("grid"); // the calibration grid over the first page

    QTest::newRow("order") << QStringList() << sampleOrder << 1 << 595 << "OTP" << false;
    // A batch runs on the matrix paper width.
    QTest::newRow("batch") << QStringList{"--batch"} << batchOfFive() << 2 << 612 << "Bank"
                           << false;
    QTest::newRow("test page") << QStringList{"--test-page", "2"} << QByteArray() << 1 << 595
                               << "Tesztlap" << false;
    QTest::newRow("test page with grid") << QStringList{"--test-page", "2", "--grid"}
                                         << QByteArray() << 1 << 595 << "Tesztlap" << true;
}

// The preview must leave standard output empty and put the grid only where the row asks for it,
// judged both by the PDF's words and by its pixels.
void TestCliRender::previewPdf()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, pages);
    QFETCH(int, widthPt);
    QFETCH(QString, word);
    QFETCH(bool, grid);
    // Needs both helpers: one for the words and one for the raster.
    if (pdftotextProgram().isEmpty() || pdftoppmProgram().isEmpty())
        QSKIP("pdftotext or pdftoppm (poppler-utils) is not installed");
    TempProgramFolder folder;
    const QString pdf = folder.path(QStringLiteral("preview.pdf"));
    const Result r = run(args + QStringList{"--preview-pdf", pdf}, input);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    const QList<PdfPage> read = readPdfWords(pdf);
    QCOMPARE(read.size(), pages);
    QCOMPARE(qRound(read.first().widthPt), widthPt);
    bool found = false;
    for (const PdfWord& w : read.first().words)
        found = found || w.text == word;
    QVERIFY(found);

    // The grid over the recording device's area, as the print draws it: a number every 10 mm
    // along the top and the left edge, a line every 5 mm each way.
    const PrintMetrics area = RecordingPrintSystem::defaultMetrics();
    QList<int> topNumbers;
    QList<int> leftNumbers;
    for (const PdfWord& w : read.first().words) {
        bool number = false;
        const int value = w.text.toInt(&number);
        // A grid number stands at the distance it names, on the edge.
        if (number && w.yMm < 1 && qAbs(w.xMm - value) < 1)
            topNumbers.append(value);
        else if (number && w.xMm < 1 && qAbs(w.yMm - value) < 1)
            leftNumbers.append(value);
    }
    std::sort(topNumbers.begin(), topNumbers.end());
    std::sort(leftNumbers.begin(), leftNumbers.end());
    QList<int> wantedTop;
    QList<int> wantedLeft;
    // With grid false these loops add nothing, so no labels may appear at all.
    for (int mm = 10; grid && mm <= area.HorzSizeMm; mm += 10)
        wantedTop.append(mm);
    for (int mm = 10; grid && mm <= area.VertSizeMm; mm += 10)
        wantedLeft.append(mm);
    QCOMPARE(topNumbers, wantedTop);
    QCOMPARE(leftNumbers, wantedLeft);

    // At 50 dpi a millimetre is 50 / 25.4 pixels. The ceiling plus 1 keeps the far-edge line
    // inside: 200 mm gives 393.7, so 394 + 1 = 395 pixels.
    constexpr int dpi = 50;
    const QImage page = readPdfFirstPage(pdf, dpi);
    QVERIFY(!page.isNull());
    const LongLines lines = longLinesOf(page, QSize(qCeil(area.HorzSizeMm * dpi / 25.4) + 1,
                                                    qCeil(area.VertSizeMm * dpi / 25.4) + 1));
    // Lines every 5 mm, including both edges: 250 mm gives 250 / 5 + 1 = 51 rows.
    QCOMPARE(lines.across, grid ? area.VertSizeMm / 5 + 1 : 0);
    QCOMPARE(lines.down, grid ? area.HorzSizeMm / 5 + 1 : 0);
}

// Exit code 1 is for bad input, settings or output files; 2 is for rejected command lines, whose
// message must mention render.
void TestCliRender::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    QTest::newRow("not JSON") << QStringList() << QByteArray("{") << 1 << "Invalid JSON";
    QTest::newRow("unknown field")
        << QStringList() << QByteArray(R"({"Osszeg": "1"})") << 1 << "Field 'Osszeg' not found";
    QTest::newRow("form type beyond its field")
        << QStringList() << QByteArray(R"({"AtutTipus": 258})") << 1
        << "Invalid value for field 'AtutTipus'";
    // The error must name the missing path.
    QTest::newRow("missing settings file") << QStringList{"--settings", "/nonexistent/zorbatin.INI"}
                                           << sampleOrder << 1 << "/nonexistent/zorbatin.INI";
    QTest::newRow("unknown option")
        << QStringList{"--colour", "red"} << sampleOrder << 2 << "render";
    QTest::newRow("bad device") << QStringList{"--device", "4000,5000,200"} << sampleOrder << 2
                                << "render";
    QTest::newRow("device of a PDF file")
        << QStringList{"--device", "4000,5000,200,250", "--pdf", "x.pdf"} << sampleOrder << 2
        << "render";
    QTest::newRow("print and preview")
        << QStringList{"--pdf", "x.pdf", "--preview-pdf", "y.pdf"} << sampleOrder << 2 << "render";
    QTest::newRow("preview into a missing folder")
        << QStringList{"--preview-pdf", "/nonexistent/y.pdf"} << sampleOrder << 1
        << "A PDF fájl nem írható";
    QTest::newRow("option without value")
        << QStringList{"--offset"} << sampleOrder << 2 << "render";
    QTest::newRow("batch at an offset")
        << QStringList{"--batch", "--offset", "101"} << batchOfFive() << 2 << "render";
    QTest::newRow("batch of a test page")
        << QStringList{"--test-page", "1", "--batch"} << batchOfFive() << 2 << "render";
    QTest::newRow("start form beyond a sheet")
        << QStringList{"--batch", "--start-form", "4"} << batchOfFive() << 2 << "render";
    QTest::newRow("start form 0") << QStringList{"--batch", "--start-form", "0"} << batchOfFive()
                                  << 2 << "render";
    QTest::newRow("start form of a single order")
        << QStringList{"--start-form", "2"} << sampleOrder << 2 << "render";
    QTest::newRow("grid without a test page")
        << QStringList{"--grid"} << sampleOrder << 2 << "render";
    // --batch needs a non-empty JSON array: a single object and [] both fail.
    QTest::newRow("batch of one object")
        << QStringList{"--batch"} << sampleOrder << 1 << "an array of orders";
    QTest::newRow("empty batch") << QStringList{"--batch"} << QByteArray("[]") << 1
                                 << "an array of orders";
    QTest::newRow("batch with a wrong second order")
        << QStringList{"--batch"} << QByteArray(R"([{"Atut_Nev": "A"}, {"Osszeg": "1"}])") << 1
        << "Order 2: Field 'Osszeg' not found";
    QTest::newRow("batch with a number for an order")
        << QStringList{"--batch"} << QByteArray("[7]") << 1 << "Order 1: an object is expected";
}

void TestCliRender::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const Result r = run(args, input);
    QCOMPARE(r.exitCode, exitCode);
    // On a mismatch, the program's standard error is printed.
    QVERIFY2(QString::fromUtf8(r.err).contains(error), r.err.constData());
    // No failure may record any call before it stops.
    QVERIFY(r.calls.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliRender)
#include "tst_clirender.moc"
