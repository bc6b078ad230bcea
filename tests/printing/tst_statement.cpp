// The statement of the listed orders: its totals and carry-over lines read back from the PDF,
// the period in words, the chart, the print flow and zorbatin-cli report.

#include "browse/registry.h"
#include "platform/dates.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/recordingprintsystem.h"
#include "printing/monthchart.h"
#include "printing/nyomtkepform.h"
#include "printing/statement.h"
#include "store/table.h"
#include "store/tabledefs.h"
#include "store/tablestream.h"

#include "clirun.h"
#include "pdfwords.h"
#include "scriptedmessages.h"
#include "writelimits.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>
#include <memory>

namespace {

// The text of each page of a PDF as pdftotext lays it out.
QStringList pdfPageTexts(const QString& file)
{
    // Runs pdftotext with "-layout" so that table columns keep their runs of spaces, which
    // rowCells splits on. The "-" output argument sends the text to standard output.
    QProcess process;
    process.start(pdftotextProgram(), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Waits up to two minutes. A timeout or a non-zero exit gives an empty list, and every caller
    // fails on that with QVERIFY(!pages.isEmpty()).
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so splitting on '\f' gives one entry per page,
    // plus one piece after the last form feed.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar('\f'));
    // Drops that trailing blank piece so that pages.size() equals the page count, which totals()
    // compares with the "N" of each "p / N" page number.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Reads a printed amount by removing the grouping spaces and parsing what is left, e.g. "1 234
// 567" gives 1234567. Anything that is not a whole number, such as "12,5" or "12,5 (nem szám)",
// gives -1, which totals() treats as a non-numeric order.
qint64 forints(QString text)
{
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : -1;
}

// The columns of an order's line up to its amount: the printed mark at the end is cut off,
// the rest split where pdftotext left a gap.
QStringList rowCells(QString line)
{
    // Both patterns are static, so they are compiled once and reused on every call. "printed"
    // strips the trailing "igen"/"nem" mark column, so the amount becomes the last cell.
    static const QRegularExpression printed(QStringLiteral("\\s+(igen|nem)\\s*$"));
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    line.remove(printed);
    return line.trimmed().split(gap);
}

// The fixture's amounts: whole forints, or "12,5" for every nonNumericEvery-th order.
QString amountOf(int i, int nonNumericEvery)
{
    // With nonNumericEvery 9, orders 8, 17, 26, … get "12,5". With 1, every order does. With 0,
    // none do.
    if (nonNumericEvery > 0 && i % nonNumericEvery == nonNumericEvery - 1)
        return QStringLiteral("12,5");
    // Amounts run from 1000 to 2000999, e.g. order 1 gives 1000 + 7919 = 8919. The product is
    // taken in 64 bits.
    return QString::number(1000 + (qint64(i) * 7919) % 2000000);
}

// Every order shares one date, by default December 2026, the month of the fixed "today".
// Beneficiaries cycle through seven names (i % 7), and NyomtPld alternates between 0 and 1. The
// function returns false at the first step that fails.
bool makeOrders(MemTable& table, int count, int nonNumericEvery,
                const QString& date = QStringLiteral("2026.12.05"))
{
    // With count 0 the table is still given the order fields and opened, so an empty list is still
    // a valid input for BuildStatement.
    if (!table.setFields(orderTableFields()) || !table.open())
        return false;
    for (int i = 0; i < count; ++i) {
        if (!table.append() || !table.setValue(QStringLiteral("MegbizKelt"), date) ||
            !table.setValue(QStringLiteral("BizonylatSz"), QStringLiteral("B%1").arg(i)) ||
            !table.setValue(QStringLiteral("Atut_Nev"), QStringLiteral("Minta Kft.")) ||
            !table.setValue(QStringLiteral("Jogos_nev"),
                            QStringLiteral("Kedvezményezett %1").arg(i % 7)) ||
            !table.setValue(QStringLiteral("Jogos_SzlaSz"), QStringLiteral("1177301611111018")) ||
            !table.setValue(QStringLiteral("OSSZEG"), amountOf(i, nonNumericEvery)) ||
            !table.setValue(QStringLiteral("NyomtPld"), i % 2) || !table.post())
            return false;
    }
    return true;
}

// Fixes "today" at 2026-12-17 with no collector filter, so the statement does not depend on the
// real date.
StatementScope allScope()
{
    return Registry::StatementScopeOf(Registry::Period::All, false, QDate(2026, 12, 17));
}

// The fixed print time passed to BuildStatement, which periodWording expects in the header as
// "Nyomtatva: 2026.12.17 09:30:00".
const QDateTime kPrintedAt(QDate(2026, 12, 17), QTime(9, 30));

} // namespace

class TestStatement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void totals_data();
    void totals();
    void periodWording_data();
    void periodWording();
    void chartDrawn();
    void chartAxisOfEmptyMonths();
    void chartModuleMissing();
    void monthTotals();
    void previewShowsTheSamePages();
    void printedAtIsLocalTime();
    void pdfWriteFailure_data();
    void pdfWriteFailure();
    void printFlow_data();
    void printFlow();
    void pdfFromTheFlow_data();
    void pdfFromTheFlow();
    void cliReport_data();
    void cliReport();
};

// A QSKIP here skips the whole test case, since every test reads its PDF back with these tools.
void TestStatement::initTestCase()
{
    // The chart module is built into the program folder, beside zorbatin-cli.
    setMonthChartFolder(QFileInfo(qEnvironmentVariable("ZORBATIN_CLI")).absolutePath());
    if (pdftotextProgram().isEmpty() || pdftoppmProgram().isEmpty())
        QSKIP("poppler-utils (pdftotext, pdftoppm) is not installed");
}

// Rows cover an empty list, a single order, one full page with no carry lines, and lists that run
// over several pages. In the last row every 97th order is non-numeric, i = 96, 193, …, 9990, so
// 103 of them.
void TestStatement::totals_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("nonNumericEvery");
    QTest::addColumn<bool>("carried"); // the list runs over more than one page

    QTest::newRow("empty list") << 0 << 0 << false;
    QTest::newRow("one order") << 1 << 0 << false;
    QTest::newRow("one page, full") << 55 << 0 << false;
    QTest::newRow("carried over pages") << 150 << 0 << true;
    QTest::newRow("non-numeric amounts") << 150 << 9 << true;
    // Order 0 with nonNumericEvery 1 gives "12,5" (0 % 1 == 1 - 1), so the total is 0 with one
    // non-numeric order.
    QTest::newRow("only a non-numeric amount") << 1 << 1 << false;
    QTest::newRow("10,000 orders") << 10000 << 97 << true;
}

void TestStatement::totals()
{
    QFETCH(int, count);
    QFETCH(int, nonNumericEvery);
    QFETCH(bool, carried);

    MemTable table;
    QVERIFY(makeOrders(table, count, nonNumericEvery));
    // The expected figures come from amountOf exactly as the fixture filled them, with forints' -1
    // marking the orders that are not a number.
    qint64 expectedTotal = 0;
    int expectedNonNumeric = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 amount = forints(amountOf(i, nonNumericEvery));
        if (amount < 0)
            ++expectedNonNumeric;
        else
            expectedTotal += amount;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kimutatas.pdf"));
    QString error;
    QVERIFY2(WriteStatementPdf(BuildStatement(table, allScope(), kPrintedAt), file, &error),
             qPrintable(error));
    const QStringList pages = pdfPageTexts(file);
    QVERIFY(!pages.isEmpty());

    // The first "p / N" match on each page must read its own position and the total number of
    // pages.
    static const QRegularExpression pageNumber(QStringLiteral("(\\d+) ?/ ?(\\d+)"));
    static const QRegularExpression carry(
        QStringLiteral("^\\s*(Átvitel|Áthozat):\\s+(-?[\\d ]+)$"));
    // Only lines that start with a "yyyy.mm.dd" date followed by a space count as order rows.
    static const QRegularExpression orderRow(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}\\s"));
    qint64 carriedIn = -1; // the last "Átvitel:", to be brought in by the next page
    int rows = 0;
    int nonNumericRows = 0;
    int carryOuts = 0;
    QString closing;
    for (int p = 0; p < pages.size(); ++p) {
        const QRegularExpressionMatch number = pageNumber.match(pages[p]);
        QVERIFY2(number.hasMatch(), qPrintable(QStringLiteral("page %1").arg(p + 1)));
        QCOMPARE(number.captured(1).toInt(), p + 1);
        QCOMPARE(number.captured(2).toInt(), pages.size());

        // -1 means no amount has been seen on this page yet. qMax(running, 0) reads that as zero.
        qint64 running = -1;
        for (const QString& line : pages[p].split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch c = carry.match(line);
            if (c.hasMatch()) {
                const qint64 value = forints(c.captured(2));
                // The brought-in amount must equal the previous page's carried-out amount and must
                // come before any order on its page. It then starts the page's running sum. For
                // example, if page 1's orders add up to 500, page 1 carries out 500 and page 2
                // brings in 500.
                if (c.captured(1) == QStringLiteral("Áthozat")) {
                    QCOMPARE(value, carriedIn);
                    QCOMPARE(running, qint64(-1)); // before the page's first order
                    running = value;
                } else {
                    // The carried-out amount must equal everything counted so far, including the
                    // brought-in amount at the top of the page.
                    QCOMPARE(value, qMax<qint64>(running, 0));
                    carriedIn = value;
                    ++carryOuts;
                }
                // Skips the remaining checks so a carry line is never read as an order row or as
                // the closing line.
                continue;
            }
            if (orderRow.match(line).hasMatch()) {
                const QStringList cells = rowCells(line);
                QVERIFY2(cells.size() >= 3, qPrintable(line));
                const QString amount = cells.last();
                ++rows;
                // Non-numeric orders carry the "(nem szám)" suffix. They are counted as rows but
                // not added to the running sum.
                if (amount.endsWith(QStringLiteral("(nem szám)"))) {
                    ++nonNumericRows;
                } else {
                    QVERIFY2(forints(amount) >= 0, qPrintable(line));
                    running = qMax<qint64>(running, 0) + forints(amount);
                }
            }
            // On the closing line, the last page's running sum must equal the expected total. With
            // no orders, running stays -1, so the check is skipped.
            if (line.contains(QStringLiteral("Végösszeg:"))) {
                closing = line;
                if (count > 0)
                    QCOMPARE(qMax<qint64>(running, 0), expectedTotal);
            }
        }
    }
    // Every order must appear exactly once across all pages.
    QCOMPARE(rows, count);
    QCOMPARE(nonNumericRows, expectedNonNumeric);
    // Carry lines must appear exactly when the row says the list runs over more than one page.
    QCOMPARE(carryOuts > 0, carried);
    QVERIFY2(closing.contains(QStringLiteral("Megbízások száma: %1").arg(count)),
             qPrintable(closing));
    static const QRegularExpression grand(QStringLiteral("Végösszeg:\\s+(-?[\\d ]+) Ft"));
    const QRegularExpressionMatch g = grand.match(closing);
    QVERIFY2(g.hasMatch(), qPrintable(closing));
    QCOMPARE(forints(g.captured(1)), expectedTotal);
    // Joining the pages and collapsing whitespace lets the summary phrase match whatever gaps or
    // line breaks the layout put into it.
    const QString all = pages.join(QLatin1Char('\n')).simplified();
    QCOMPARE(
        all.contains(
            QStringLiteral("Nem szám összegű megbízás: %1 (nem szám)").arg(expectedNonNumeric)),
        expectedNonNumeric > 0);
    QCOMPARE(all.contains(QStringLiteral("Nem szám összegű")), expectedNonNumeric > 0);
}

// "last month in January" crosses a year boundary: today 2027-01-05 must give "2026. december".
void TestStatement::periodWording_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("collector");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");

    const QDate today(2026, 12, 17);
    using P = Registry::Period;
    QTest::newRow("all") << int(P::All) << false << today << "Minden adat";
    QTest::newRow("today") << int(P::Today) << false << today << "Mai nap: 2026.12.17";
    QTest::newRow("month") << int(P::Month) << false << today << "2026. december";
    QTest::newRow("last month") << int(P::LastMonth) << false << today << "2026. november";
    QTest::newRow("last month in January")
        << int(P::LastMonth) << false << QDate(2027, 1, 5) << "2026. december";
    QTest::newRow("year") << int(P::Year) << false << today << "2026. év";
    QTest::newRow("last year") << int(P::LastYear) << false << today << "2025. év";
    QTest::newRow("collector") << int(P::Month) << true << today << "2026. december – Gyűjtő";
    QTest::newRow("collector, all") << int(P::All) << true << today << "Minden adat – Gyűjtő";
}

// Uses an empty table, because only the page header is checked.
void TestStatement::periodWording()
{
    QFETCH(int, period);
    QFETCH(bool, collector);
    QFETCH(QDate, today);
    QFETCH(QString, expected);

    MemTable table;
    QVERIFY(makeOrders(table, 0, 0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kimutatas.pdf"));
    const StatementScope scope =
        Registry::StatementScopeOf(Registry::Period(period), collector, today);
    QVERIFY(WriteStatementPdf(BuildStatement(table, scope, kPrintedAt), file));
    const QStringList pages = pdfPageTexts(file);
    QVERIFY(!pages.isEmpty());
    const QStringList lines = pages.first().split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 3);
    // The first line must hold the title followed by the print time taken from kPrintedAt.
    QVERIFY2(lines.at(0).simplified().startsWith(
                 QStringLiteral("Átutalási megbízások kimutatása Nyomtatva: 2026.12.17 09:30:00")),
             qPrintable(lines.at(0)));
    // "Gyűjtő" must appear exactly once when the collector filter is on, and never otherwise.
    QCOMPARE(pages.first().count(QStringLiteral("Gyűjtő")), collector ? 1 : 0);
    // The period wording must start a line and be followed by at least two spaces and "1 / 1". The
    // wording is escaped because it contains dots and a dash.
    QVERIFY2(pages.first().contains(QRegularExpression(QStringLiteral("\\n\\s*") +
                                                       QRegularExpression::escape(expected) +
                                                       QStringLiteral("\\s{2,}1 ?/ ?1"))),
             qPrintable(pages.first().left(400)));
}

// All 20 orders are dated December 2026, so the list fits on one page along with the chart.
void TestStatement::chartDrawn()
{
    MemTable table;
    QVERIFY(makeOrders(table, 20, 0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kimutatas.pdf"));
    QVERIFY(WriteStatementPdf(BuildStatement(table, allScope(), kPrintedAt), file));
    const QStringList pages = pdfPageTexts(file);
    QCOMPARE(pages.size(), 1);
    // Qt Charts' axis labels: the months of the period and the value axis' unit.
    QVERIFY(pages.first().contains(QLatin1String("2026.01")));
    QVERIFY(pages.first().contains(QLatin1String("2026.12")));
    QVERIFY(pages.first().contains(QLatin1String("ezer Ft")));

    // The bars themselves: the page as drawn has an area in the bars' blue, and only the
    // December bar (all orders are December's) is drawn.
    QProcess render;
    // Renders the page at 40 dpi into a single PNG. "-singlefile" makes the name "page.png", with
    // no page-number suffix.
    render.start(pdftoppmProgram(),
                 {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    int blue = 0;
    int left = page.width();
    int right = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Counts strongly blue pixels and records the leftmost and rightmost of them.
            if (c.blue() > 120 && c.red() < 90 && c.green() < 120) {
                ++blue;
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    // More than 100 such pixels are required, so a few stray pixels cannot pass as a bar.
    QVERIFY2(blue > 100, qPrintable(QString::number(blue)));
    // One bar, at the right end of twelve months.
    QVERIFY2(right - left < page.width() / 12,
             qPrintable(QStringLiteral("%1-%2").arg(left).arg(right)));
    QVERIFY(left > page.width() * 3 / 4);
}

// Months without orders: the value axis still reads 0 to 1 (thousand forints) in steps that
// differ, not "0 0 0 1 1 1".
void TestStatement::chartAxisOfEmptyMonths()
{
    // The orders are dated 2012, so every month the chart shows is empty. The axis labels must
    // still step 0,0, 0,2, … 1,0, with a decimal comma.
    MemTable table;
    QVERIFY(makeOrders(table, 5, 0, QStringLiteral("2012.03.01")));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kimutatas.pdf"));
    QVERIFY(WriteStatementPdf(BuildStatement(table, allScope(), kPrintedAt), file));
    const QString text = pdfPageTexts(file).join(QLatin1Char('\n'));
    QVERIFY(text.contains(QLatin1String("ezer Ft")));
    for (const char* label : {"0,0", "0,2", "0,4", "0,6", "0,8", "1,0"})
        QVERIFY2(text.contains(QLatin1String(label)), label);
}

// Without its module the statement is still whole, and says in the chart's place why the
// chart is missing.
void TestStatement::chartModuleMissing()
{
    // Points the chart folder at an empty temporary folder, so the chart module cannot be found.
    MemTable table;
    QVERIFY(makeOrders(table, 20, 0));
    QTemporaryDir dir;
    setMonthChartFolder(dir.path());
    const QString file = dir.filePath(QStringLiteral("kimutatas.pdf"));
    const bool written = WriteStatementPdf(BuildStatement(table, allScope(), kPrintedAt), file);
    // Restores the real folder before any QVERIFY, since a failing QVERIFY returns at once and
    // would leave later tests without the chart.
    setMonthChartFolder(QFileInfo(qEnvironmentVariable("ZORBATIN_CLI")).absolutePath());
    QVERIFY(written);
    const QString text = pdfPageTexts(file).join(QLatin1Char('\n')).simplified();
    QVERIFY2(text.contains(QStringLiteral("A havi diagram nem rajzolható meg")), qPrintable(text));
    // No value axis is drawn, yet the totals are still printed.
    QVERIFY(!text.contains(QLatin1String("ezer Ft")));
    QVERIFY(text.contains(QStringLiteral("Végösszeg")));
}

// Month buckets: March gets 1000 + 250 = 1250 at index 2 and December gets 7 at index 11. The 2025
// order, the non-numeric order and the undated order add nothing to them.
void TestStatement::monthTotals()
{
    MemTable table;
    QVERIFY(table.setFields(orderTableFields()) && table.open());
    const QList<std::pair<QString, QString>> orders = {
        {QStringLiteral("2026.03.31"), QStringLiteral("1000")},
        {QStringLiteral("2026.03.01"), QStringLiteral("250")},
        {QStringLiteral("2026.12.17"), QStringLiteral("7")},
        {QStringLiteral("2025.12.31"), QStringLiteral("5000")}, // outside the year
        {QStringLiteral("2026.05.02"), QStringLiteral("1,5")},  // not a number
        {QStringLiteral("2026.05.xx"), QStringLiteral("3")},    // no date
    };
    for (const auto& [date, amount] : orders) {
        QVERIFY(table.append() && table.setValue(QStringLiteral("MegbizKelt"), date) &&
                table.setValue(QStringLiteral("OSSZEG"), amount) &&
                table.setValue(QStringLiteral("Jogos_nev"), date.left(4)) && table.post());
    }
    const Statement s = BuildStatement(
        table, Registry::StatementScopeOf(Registry::Period::Year, false, QDate(2026, 12, 17)),
        kPrintedAt);
    QCOMPARE(s.monthTotals.size(), size_t(12));
    std::vector<qint64> expected(12, 0);
    expected[2] = 1250;
    expected[11] = 7;
    QCOMPARE(s.monthTotals, expected);
    // The grand total still counts the 2025 order and the undated order: 1000 + 250 + 7 + 5000 + 3
    // = 6260. Only "1,5" is left out.
    QCOMPARE(s.total, qint64(1000 + 250 + 7 + 5000 + 3));
    QCOMPARE(s.nonNumeric, 1);
    // By sum, the largest first; the count includes the order that is not a number.
    QCOMPARE(s.beneficiaries.size(), size_t(2));
    // Beneficiaries are named by the year of the date. "2025" has 5000, and "2026" has five orders
    // summing to 1000 + 250 + 7 + 3 = 1260.
    QCOMPARE(s.beneficiaries[0].name, QStringLiteral("2025"));
    QCOMPARE(s.beneficiaries[0].sum, qint64(5000));
    QCOMPARE(s.beneficiaries[1].name, QStringLiteral("2026"));
    QCOMPARE(s.beneficiaries[1].count, 5);
    QCOMPARE(s.beneficiaries[1].sum, qint64(1260));
}

void TestStatement::previewShowsTheSamePages()
{
    MemTable table;
    QVERIFY(makeOrders(table, 80, 0));
    const Statement statement = BuildStatement(table, allScope(), kPrintedAt);
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("kimutatas.pdf"));
    const QString shown = dir.filePath(QStringLiteral("kep.pdf"));
    QVERIFY(WriteStatementPdf(statement, printed));
    // Uses the same page metrics that printFlow sets on the recording print system. The job must
    // be a laser one and must have as many pages as the PDF.
    const PreviewJob job = PreviewOfStatement(statement, {190, 277, 190 * 20, 277 * 20});
    QVERIFY(job.laser);
    QVERIFY(WritePreviewPdf(job, shown));
    const QStringList printedPages = pdfPageTexts(printed);
    const QStringList shownPages = pdfPageTexts(shown);
    QCOMPARE(job.pageCount(), printedPages.size());
    QCOMPARE(shownPages.size(), printedPages.size());
    // The chart too: its value axis is drawn in the preview.
    QVERIFY(shownPages.last().contains(QLatin1String("ezer Ft")));
    QVERIFY(shownPages.last().contains(QStringLiteral("Végösszeg:")));
}

void TestStatement::printedAtIsLocalTime()
{
    // A fixed clock in summer time: 10:30 UTC is 12:30 in Budapest.
    const Dates::Clock clock = [] {
        return QDateTime(QDate(2026, 7, 15), QTime(10, 30), Qt::UTC).toLocalTime();
    };
    MemTable table;
    QVERIFY(makeOrders(table, 1, 0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kimutatas.pdf"));
    // The clock is read once, and its local time becomes the print time. That is 12:30 because
    // main sets the zone to Europe/Budapest, which is two hours ahead of UTC in July.
    QVERIFY(WriteStatementPdf(BuildStatement(table, allScope(), clock()), file));
    const QStringList pages = pdfPageTexts(file);
    QVERIFY(!pages.isEmpty());
    QVERIFY2(pages.first().contains(QLatin1String("Nyomtatva: 2026.07.15 12:30:00")),
             qPrintable(pages.first().left(300)));
}

void TestStatement::pdfWriteFailure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // a part of the message
    // For the missing folder and the full disk, the expected part is the system's error text for
    // that fault.
    QTest::newRow("folder missing") << "missing"
                                    << "Nincs ilyen állomány vagy könyvtár.";
    QTest::newRow("file-size limit") << "limit"
                                     << "nem íródott ki teljesen";
    QTest::newRow("disk full") << "full"
                               << "Nincs több hely az eszközön.";
}

void TestStatement::pdfWriteFailure()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    MemTable table;
    // 300 orders give a PDF large enough to run into the file-size limit and to fill the small
    // file system.
    QVERIFY(makeOrders(table, 300, 0));
    const Statement statement = BuildStatement(table, allScope(), kPrintedAt);
    QTemporaryDir dir;
    std::unique_ptr<SmallTmpfs> disk;
    QString file = dir.filePath(QStringLiteral("kimutatas.pdf"));
    if (fault == QLatin1String("missing")) {
        // A subfolder that is never created, so opening the file fails.
        file = dir.filePath(QStringLiteral("nincs/kimutatas.pdf"));
    } else if (fault == QLatin1String("full")) {
        disk = std::make_unique<SmallTmpfs>();
        // Without a mountable small file system, the full-disk row is skipped.
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->skipReason()));
        file = disk->path() + QStringLiteral("kimutatas.pdf");
    }
    const QByteArray old = "a previous statement";
    // A file written beforehand lets the test show that a failed write leaves its earlier content
    // as it was.
    if (fault != QLatin1String("missing")) {
        QFile previous(file);
        QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write(old) == old.size());
    }
    // The disk is filled only after the old file is written, so that file still fits.
    if (disk)
        QVERIFY(disk->fill());

    QString error;
    {
        // The limit is held only in this inner block around the write, so the reads below run
        // outside it.
        std::unique_ptr<FileSizeLimit> limit;
        if (fault == QLatin1String("limit")) {
            limit = std::make_unique<FileSizeLimit>(20000);
            QVERIFY(limit->isActive());
        }
        QVERIFY(!WriteStatementPdf(statement, file, &error));
    }
    // The message must start with the fixed prefix and the file's path, then name the reason.
    QVERIFY2(error.startsWith(QStringLiteral("A PDF fájl nem írható: ") + file), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // When the folder is missing, no file may appear. Otherwise the old content must be intact.
    if (fault == QLatin1String("missing")) {
        QVERIFY(!QFileInfo::exists(file));
    } else {
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
    }
}

void TestStatement::printFlow_data()
{
    QTest::addColumn<bool>("printers");
    QTest::addColumn<bool>("endFails");
    QTest::addColumn<int>("preview"); // 0 not wanted, 1 closed, 2 printed from it
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("printed");

    QTest::newRow("printed") << true << false << 0 << QString() << true;
    QTest::newRow("preview, then printed") << true << false << 2 << QString() << true;
    QTest::newRow("preview closed") << true << false << 1 << QString() << false;
    QTest::newRow("no printer") << false << false << 0 << "Nincs telepített nyomtató" << false;
    QTest::newRow("server refused the job")
        << true << true << 0 << "A kimutatást nem sikerült kinyomtatni." << false;
}

void TestStatement::printFlow()
{
    QFETCH(bool, printers);
    QFETCH(bool, endFails);
    QFETCH(int, preview);
    QFETCH(QString, message);
    QFETCH(bool, printed);

    MemTable table;
    QVERIFY(makeOrders(table, 80, 0));
    const Statement statement = BuildStatement(table, allScope(), kPrintedAt);
    RecordingPrintSystem system;
    // The same metrics as in previewShowsTheSamePages. With these, 80 orders make two pages.
    system.setMetrics({190, 277, 190 * 20, 277 * 20});
    if (!printers)
        system.printers.clear();
    // Makes ending the job fail, as when the print server refuses the job.
    if (endFails)
        system.failOn(RecordingPrintSystem::Op::End);
    ScriptedMessages messages;
    ScriptedFileDialogs files;
    ScriptedDialogs dialogs;
    int previewPages = 0;
    // The preview dialog records the preview job's page count. It accepts, meaning print from the
    // preview, only when preview is 2.
    dialogs.on(QStringLiteral("TNyomtKepForm"), [&](QDialog& d) {
        previewPages = static_cast<TNyomtKepForm&>(d).job().pageCount();
        return preview == 2 ? QDialog::Accepted : QDialog::Rejected;
    });
    PrintPreview previewer(dialogs, files, messages);
    StatementFlow flow(system, messages, files);
    flow.setPreview(&previewer, preview > 0);
    int afterPrint = 0;
    flow.setAfterPrint([&] { ++afterPrint; });
    // The expected message must be shown and answered once; unansweredScripts() confirms it.
    if (!message.isEmpty())
        messages.expect(message, Messages::Ok);

    QCOMPARE(flow.print(statement), printed);
    QCOMPARE(messages.unansweredScripts(), 0);
    // End is called once when the statement printed or when End itself failed. It is never called
    // when the preview was closed or no printer exists.
    QCOMPARE(system.callsOf(RecordingPrintSystem::Op::End).size(),
             printed || endFails ? qsizetype(1) : qsizetype(0));
    // No job may be left open, even after a failure.
    QCOMPARE(system.jobOpen(), false);
    if (preview > 0)
        QCOMPARE(previewPages, 2);
    // A printed statement has one Begin carrying the statement's title, A4 paper, one NewPage (two
    // pages need one page break) and one Painting.
    if (printed) {
        const auto begins = system.callsOf(RecordingPrintSystem::Op::Begin);
        QCOMPARE(begins.size(), 1);
        QVERIFY(begins.first().text.startsWith(QStringLiteral("Átutalási megbízások kimutatása")));
        QCOMPARE(system.printers.first().paper, int(PaperSize::A4));
        QCOMPARE(system.callsOf(RecordingPrintSystem::Op::NewPage).size(), 1);
        QCOMPARE(system.callsOf(RecordingPrintSystem::Op::Painting).size(), 1);
    }
    // The forms get their paper back whenever the statement may have set A4.
    QCOMPARE(afterPrint, printers ? 1 : 0);
}

void TestStatement::pdfFromTheFlow_data()
{
    QTest::addColumn<QString>("answer"); // the file dialog's: "" cancelled, "pdf", "data"
    QTest::addColumn<QString>("message");
    QTest::newRow("written") << "pdf" << QStringLiteral("A kimutatás elkészült:");
    QTest::newRow("cancelled") << "" << QString();
    QTest::newRow("the order table chosen")
        << "data"
        << "A kimutatás nem írhatja felül a program saját adatállományát!";
}

void TestStatement::pdfFromTheFlow()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);
    MemTable table;
    QVERIFY(makeOrders(table, 5, 0));
    QTemporaryDir dir;
    // The chosen path has no extension. The check below expects ".pdf" to be added.
    const QString pdf = dir.filePath(QStringLiteral("kimutatas"));
    const QString data = dir.filePath(QStringLiteral("MEGBIZAS.DB"));
    const QByteArray old = "the orders";
    {
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
    }
    RecordingPrintSystem system;
    ScriptedMessages messages;
    ScriptedFileDialogs files;
    if (!answer.isEmpty())
        files.answers = {answer == QLatin1String("pdf") ? pdf : data};
    StatementFlow flow(system, messages, files);
    // Marks only that file as the program's own data, which the flow must refuse to write over.
    flow.setDataFileTest([&data](const QString& file) { return file == data; });
    // The flow first asks for confirmation, naming the five listed orders, and is answered Yes.
    messages.expectChoosing(QStringLiteral("Elkészüljön a kimutatás a listázott 5 megbízásról?"),
                            Messages::Yes, 1);
    if (!message.isEmpty())
        messages.expect(message, Messages::Ok);

    // run returns true only when the PDF was written.
    QCOMPARE(flow.run(BuildStatement(table, allScope(), kPrintedAt)), answer == "pdf");
    QCOMPARE(messages.unansweredScripts(), 0);
    QCOMPARE(files.asked.size(), 1);
    QCOMPARE(files.asked.first().filter, QStringLiteral("PDF fájl (*.pdf)"));
    QCOMPARE(QFileInfo::exists(pdf + QStringLiteral(".pdf")), answer == "pdf");
    QFile kept(data);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    // Making a PDF never touches the print system.
    QVERIFY(system.calls.isEmpty());
}

void TestStatement::cliReport_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    // Exit codes: 0 for a written report, 2 for a usage error ("Használat"), 1 for a failed write.
    QTest::addColumn<QString>("expected"); // in the PDF, or on standard error

    QTest::newRow("year") << QStringList{"--period", "year", "--today", "2026.12.17"} << 0
                          << "2026. év";
    QTest::newRow("collector, sorted")
        << QStringList{"--collector", "--sort", "OSSZEG", "--desc", "--today", "2026.12.17"} << 0
        << "Minden adat – Gyűjtő";
    QTest::newRow("no pdf") << QStringList{"--period", "year"} << 2 << "Használat";
    QTest::newRow("bad period") << QStringList{"--period", "week"} << 2 << "Használat";
    QTest::newRow("folder missing")
        << QStringList{"--pdf-into-missing-folder"} << 1 << "Nincs ilyen állomány";
    QTest::newRow("over the order table")
        << QStringList{"--pdf-over-orders"} << 1
        << "A kimutatás nem írhatja felül a program saját adatállományát!";
}

void TestStatement::cliReport()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString orders = dir.filePath(QStringLiteral("MEGBIZAS.DB"));
    {
        MemTable table;
        QVERIFY(makeOrders(table, 30, 0));
        QString error;
        QVERIFY2(TableStream::saveFile(table, orders, &error), qPrintable(error));
    }
    QString pdf = dir.filePath(QStringLiteral("ki.pdf"));
    QStringList args{QStringLiteral("report"), orders};
    // The two "--pdf-…" pseudo-options are removed from the arguments and only redirect the PDF
    // path, into a missing folder or onto the order table itself.
    if (options.removeAll(QStringLiteral("--pdf-into-missing-folder")) > 0)
        pdf = dir.filePath(QStringLiteral("nincs/ki.pdf"));
    const bool overOrders = options.removeAll(QStringLiteral("--pdf-over-orders")) > 0;
    if (overOrders)
        pdf = orders;
    args += options;
    // "--pdf" is left out only for the usage rows, except "bad period". That row keeps it, so the
    // error comes from the period.
    if (exitCode != 2 || options.contains(QLatin1String("week")))
        args += {QStringLiteral("--pdf"), pdf};
    const CliRun run = runCli(args);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(QString::fromUtf8(run.err).contains(expected), run.err.constData());
        // A refused write over the order table must leave it loadable with all 30 orders. Every
        // other failure must create no PDF.
        if (overOrders) {
            MemTable kept;
            QVERIFY(TableStream::loadFile(kept, orders));
            QCOMPARE(kept.recordCount(), 30);
        } else {
            QVERIFY(!QFileInfo::exists(pdf));
        }
        return;
    }
    const QStringList pages = pdfPageTexts(pdf);
    QVERIFY(!pages.isEmpty());
    QVERIFY2(pages.first().contains(expected), qPrintable(pages.first().left(300)));
    // The same statement as the library draws for the same list.
    MemTable table;
    QVERIFY(makeOrders(table, 30, 0));
    const bool collector = options.contains(QLatin1String("--collector"));
    // The collector filter narrows the local copy the same way, so the count and the total match
    // the CLI's.
    if (collector)
        QVERIFY(Registry::ApplyFilter(table, Registry::Period::All, true, QDate(2026, 12, 17)));
    const Statement s = BuildStatement(table, allScope(), kPrintedAt);
    QVERIFY(pages.join(QLatin1Char('\n'))
                .simplified()
                .contains(QStringLiteral("Megbízások száma: %1 Végösszeg: %2 Ft")
                              .arg(qulonglong(s.lines.size()))
                              .arg(GroupedForints(s.total))));
    if (collector) {
        // Sorted by the amount's text, the largest first: the collector's orders are the even
        // ones of the fixture.
        QString largest;
        // The expected first amount is the largest as text among the collector's orders. Text
        // order, not numeric order, decides, e.g. "9000" outranks "10000".
        for (int i = 0; i < 30; i += 2)
            largest = qMax(largest, amountOf(i, 0));
        static const QRegularExpression orderRow(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}\\s"));
        QString first;
        for (const QString& line : pages.first().split(QLatin1Char('\n'))) {
            if (orderRow.match(line).hasMatch()) {
                first = line;
                break;
            }
        }
        // The amount of the first order row on the first page must equal that largest text.
        const QStringList cells = rowCells(first);
        QVERIFY2(cells.size() >= 3, qPrintable(first));
        QCOMPARE(forints(cells.last()), forints(largest));
    }
}

int main(int argc, char** argv)
{
    // Sets the local zone before the application starts, so every test, printedAtIsLocalTime above
    // all, reads local time as Budapest time.
    qputenv("TZ", "Europe/Budapest");
    tzset();
    QApplication app(argc, argv);
    TestStatement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statement.moc"
