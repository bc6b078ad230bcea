/*
 * Builds a statement of transfer orders from a table's rows and lays it out on A4 pages, for a
 * printer, a recorded preview or a PDF file. BuildStatement turns each row into a listed line and
 * sums them in three ways: a grand total, one total per beneficiary and one total per month.
 * StatementDrawer then writes the list through Sheet, which works in millimetres, followed by the
 * beneficiary totals and a monthly chart. The drawing runs twice: a counting pass with no print
 * system finds the page count, so that the second pass can number every page as "n / N".
 * StatementFlow asks whether to print or save a PDF, offers the preview first when one is set and
 * wanted, and reports each failure in a message.
 */
#include "printing/statement.h"

#include "banking/account.h"
#include "platform/dates.h"
#include "platform/filedialogs.h"
#include "platform/messages.h"
#include "platform/pdfprintsystem.h"
#include "platform/qtprintsystem.h"
#include "platform/recordingprintsystem.h"
#include "platform/safefile.h"
#include "platform/systemreason.h"
#include "printing/monthchart.h"
#include "printing/nyomtkepform.h"
#include "store/table.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The page heading and, with the print time added, the job title.
const QString kTitle = QStringLiteral("Átutalási megbízások kimutatása");
const QString kFont = QStringLiteral("Arial");
constexpr int kTextPt = 8;
constexpr int kHeadingPt = 9;
constexpr int kTitlePt = 14;

// The design width of the columns, in millimetres of a 190 mm line; a narrower printable
// area shrinks them all alike.
constexpr double kDesignWidthMm = 190;
// A list column in design millimetres. It is scaled by printable width / kDesignWidthMm, so on a
// 180 mm area the Amount column starts at 151 × 0.947 ≈ 143 mm.
struct Column {
    const char* heading;
    double left;
    double width;
    bool right; // right-aligned
};
// Indexes into kColumns in drawing order; ColumnCount sizes the table.
enum ColumnIndex { Date, Document, Payer, Beneficiary, Account, Amount, Printed, ColumnCount };
constexpr Column kColumns[ColumnCount] = {
    {"Kelte", 0, 17, false},
    {"Bizonylatszám", 18, 21, false},
    {"Fizető fél", 40, 33, false},
    {"Kedvezményezett", 74, 34, false},
    {"Kedvezményezett számlaszáma", 109, 41, false},
    {"Összeg", 151, 22, true},
    {"Nyomtatva", 176, 14, false},
};

// The height of one list row, which is also the step used for every text line below the list.
constexpr double kRowMm = 4.2;
constexpr double kChartMm = 85; // the chart's height
constexpr double kChartTitleMm = 7;

// Draws in millimetres onto the print system; a counting run draws nothing and only counts
// the pages, so that every page can tell "n / N".
class Sheet {
public:
    // Pixels per millimetre come from the printable area's pixel and millimetre sizes. The qMax(1,
    // …) keeps a zero millimetre size from dividing by zero.
    Sheet(PrintSystem* system, const PrintMetrics& metrics)
        : m_system(system), m_metrics(metrics),
          m_pxPerMmX(double(metrics.PageWidthPx) / qMax(1, metrics.HorzSizeMm)),
          m_pxPerMmY(double(metrics.PageHeightPx) / qMax(1, metrics.VertSizeMm)),
          m_device(1, 1, QImage::Format_Mono)
    {
        // Text is measured at the device's own resolution, so elided names fit the column.
        m_device.setDotsPerMeterX(int(std::lround(m_pxPerMmX * 1000)));
        m_device.setDotsPerMeterY(int(std::lround(m_pxPerMmY * 1000)));
    }

    double widthMm() const { return m_metrics.HorzSizeMm; }
    double heightMm() const { return m_metrics.VertSizeMm; }
    bool ok() const { return m_ok; }

    // Font metrics are rebuilt only when the size changes, but the font is passed to the print
    // system on every call, because a counting sheet has no system to pass it to.
    void setFontSize(int points)
    {
        if (points != m_points || !m_fontMetrics)
            m_fontMetrics = std::make_unique<QFontMetricsF>(PrintFont(kFont, points), &m_device);
        m_points = points;
        if (m_system) {
            m_system->setFontName(kFont);
            m_system->setFontSize(points);
        }
    }
    double textWidthMm(const QString& text) const
    {
        // The width is measured in device pixels on m_device and converted back to millimetres.
        return fontMetrics().horizontalAdvance(text) / m_pxPerMmX;
    }
    // The text cut to the width with an ellipsis; never wrapped.
    QString elided(const QString& text, double widthMm) const
    {
        return fontMetrics().elidedText(text, Qt::ElideRight, widthMm * m_pxPerMmX);
    }
    // Empty text is skipped. Once any drawing call has failed, nothing more is sent, and ok()
    // stays false for the rest of the run.
    void text(double xMm, double yMm, const QString& text)
    {
        if (m_system && m_ok && !text.isEmpty())
            m_ok = m_system->drawText(px(xMm, m_pxPerMmX), px(yMm, m_pxPerMmY), text);
    }
    // The measured width is subtracted from the right edge, so the text ends on rightMm at the
    // current font size.
    void textRight(double rightMm, double yMm, const QString& text)
    {
        this->text(rightMm - textWidthMm(text), yMm, text);
    }
    void line(double x1, double y1, double x2, double y2)
    {
        if (m_system && m_ok)
            m_ok = m_system->drawLine(px(x1, m_pxPerMmX), px(y1, m_pxPerMmY), px(x2, m_pxPerMmX),
                                      px(y2, m_pxPerMmY));
    }
    void painting(double xMm, double yMm, double wMm, double hMm, const PaintFunction& paint)
    {
        if (m_system && m_ok)
            m_ok = m_system->drawPainting(QRect(px(xMm, m_pxPerMmX), px(yMm, m_pxPerMmY),
                                                px(wMm, m_pxPerMmX), px(hMm, m_pxPerMmY)),
                                          paint);
    }
    // The page counter goes up even when nothing is drawn, which is how the counting pass finds
    // the page total.
    void newPage()
    {
        ++m_pages;
        if (m_system && m_ok)
            m_ok = m_system->newPage();
    }
    int pages() const { return m_pages; }

private:
    // Millimetres are rounded to whole device pixels.
    static int px(double mm, double perMm) { return int(std::lround(mm * perMm)); }
    // Built on first use at the current size, so measuring also works before any setFontSize call.
    const QFontMetricsF& fontMetrics() const
    {
        if (!m_fontMetrics)
            m_fontMetrics = std::make_unique<QFontMetricsF>(PrintFont(kFont, m_points), &m_device);
        return *m_fontMetrics;
    }

    PrintSystem* m_system;
    PrintMetrics m_metrics;
    double m_pxPerMmX;
    double m_pxPerMmY;
    // A 1×1 image used only as a paint device carrying the target resolution for QFontMetricsF;
    // nothing is drawn onto it.
    QImage m_device;
    int m_points = kTextPt;
    mutable std::unique_ptr<QFontMetricsF> m_fontMetrics;
    // Starts at 1 because the first page exists without a newPage call.
    int m_pages = 1;
    bool m_ok = true;
};

// A year and month joined by the date separator, used for the chart title and the axis labels.
QString monthLabel(const QDate& month)
{
    return month.toString(QStringLiteral("yyyy")) + Dates::Separator +
           month.toString(QStringLiteral("MM"));
}

// The chart, or in its place why it could not be drawn.
void paintMonthChartOrReason(QPainter& painter, const QRectF& area, const QStringList& labels,
                             const QList<qreal>& thousands)
{
    // If the chart cannot be drawn, its area shows the reason returned by paintMonthChart instead,
    // centred and wrapped in 9 pt.
    const QFont font = PrintFont(kFont, 0);
    QString reason;
    if (paintMonthChart(painter, area, font, labels, thousands, &reason))
        return;
    QFont small = font;
    small.setPointSizeF(9);
    painter.setFont(small);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, reason);
}

class StatementDrawer {
public:
    // scale fits the 190 mm design to the printable width. bottom keeps the last 2 mm of the
    // printable height empty.
    StatementDrawer(const Statement& statement, Sheet& sheet, int pageCount)
        : s(statement), sheet(sheet), pageCount(pageCount), scale(sheet.widthMm() / kDesignWidthMm),
          bottom(sheet.heightMm() - 2)
    {
    }

    // The three sections share one y cursor, so each one starts where the previous one ended and
    // moves to a new page only when it lacks room.
    void draw()
    {
        drawList();
        drawBeneficiaries();
        drawChart();
    }

private:
    double colLeft(int c) const { return kColumns[c].left * scale; }
    double colWidth(int c) const { return kColumns[c].width * scale; }
    double colRight(int c) const { return colLeft(c) + colWidth(c); }
    // A text column's room: a little less than its width, so that neighbours never touch.
    double room(int c) const { return colWidth(c) - 1.5; }

    // Draws the title, the scope, the print time and "n / N", with the column headings added on
    // list pages. It leaves y below the rule and the text font selected.
    void pageHeader(bool columns)
    {
        sheet.setFontSize(kTitlePt);
        sheet.text(0, 0, kTitle);
        sheet.setFontSize(kHeadingPt);
        QString scope = s.scope.periodText;
        if (s.scope.collectorOnly)
            scope += QStringLiteral(" – Gyűjtő");
        sheet.text(0, 8, scope);
        sheet.textRight(sheet.widthMm(), 1,
                        QStringLiteral("Nyomtatva: ") + Dates::dateTimeText(s.printedAt));
        sheet.textRight(sheet.widthMm(), 8,
                        QStringLiteral("%1 / %2").arg(sheet.pages()).arg(pageCount));
        // The heading block is 14 mm tall; the column headings or the rule start below it.
        y = 14;
        if (columns) {
            sheet.setFontSize(kTextPt);
            for (int c = 0; c < ColumnCount; ++c) {
                const QString heading =
                    sheet.elided(QString::fromUtf8(kColumns[c].heading), colWidth(c));
                if (kColumns[c].right)
                    sheet.textRight(colRight(c), y, heading);
                else
                    sheet.text(colLeft(c), y, heading);
            }
            y += kRowMm;
        }
        // The rule sits 0.3 mm under the baseline of the last heading text.
        sheet.line(0, y + 0.3, sheet.widthMm(), y + 0.3);
        y += 1.5;
        sheet.setFontSize(kTextPt);
    }

    void newPage(bool columns)
    {
        sheet.newPage();
        pageHeader(columns);
    }

    // The label goes in the Account column and the sum ends at the right edge of the Amount
    // column, so carried sums line up with the amounts.
    void carryLine(const QString& label, qint64 sum)
    {
        sheet.text(colLeft(Account), y, label);
        sheet.textRight(colRight(Amount), y, GroupedForints(sum));
        y += kRowMm;
    }

    // Room for rows more on this list page, the closing "Átvitel:" line kept free.
    bool listRoom(int rows) const { return y + (rows + 1) * kRowMm <= bottom; }

    // Closes the page with a rule and an "Átvitel:" line holding the running sum. The next page
    // opens with an "Áthozat:" line holding the same sum, so the page totals carry across.
    void breakListPage(qint64 running)
    {
        sheet.line(colLeft(Amount), y + 0.2, colRight(Amount), y + 0.2);
        y += 0.6;
        carryLine(QStringLiteral("Átvitel:"), running);
        newPage(true);
        carryLine(QStringLiteral("Áthozat:"), running);
        sheet.line(colLeft(Amount), y - 0.6, colRight(Amount), y - 0.6);
        y += 0.6;
    }

    // Lists every line with a running sum, breaks pages as needed, and then writes the count, the
    // grand total and, when there is any, a note on the non-numeric amounts.
    void drawList()
    {
        pageHeader(true);
        qint64 running = 0;
        if (s.lines.empty()) {
            sheet.text(0, y, QStringLiteral("Nincs a feltételeknek megfelelő megbízás."));
            y += kRowMm;
        }
        for (const StatementLine& line : s.lines) {
            // Example: with bottom 280 and y 272, 272 + 2 × 4.2 = 280.4 > 280, so the page breaks
            // before this row. The second row of room is kept for "Átvitel:".
            if (!listRoom(1))
                breakListPage(running);
            sheet.text(colLeft(Date), y, sheet.elided(line.date, room(Date)));
            sheet.text(colLeft(Document), y, sheet.elided(line.document, room(Document)));
            sheet.text(colLeft(Payer), y, sheet.elided(line.payer, room(Payer)));
            sheet.text(colLeft(Beneficiary), y, sheet.elided(line.beneficiary, room(Beneficiary)));
            sheet.text(colLeft(Account), y, sheet.elided(line.account, room(Account)));
            // A text that is not a number keeps its mark whole; the text gives way.
            const QString mark = QStringLiteral(" (nem szám)");
            // The elided text may use the column width plus 2 mm, less the width of the mark. The
            // mark is appended after elision, so it is never cut.
            const QString amount =
                line.numeric ? line.amountText
                             : sheet.elided(line.amountText,
                                            colWidth(Amount) + 2 - sheet.textWidthMm(mark)) +
                                   mark;
            sheet.textRight(colRight(Amount), y, amount);
            sheet.text(colLeft(Printed), y,
                       line.printed ? QStringLiteral("igen") : QStringLiteral("nem"));
            // A non-numeric line has amount 0, so it adds nothing to the running sum.
            running += line.amount;
            y += kRowMm;
        }
        // The closing block, a totals line plus an optional note, must fit on the same page as the
        // last rows. Otherwise the page breaks first and the totals start the next page after
        // "Áthozat:".
        const int closing = s.nonNumeric > 0 ? 3 : 2;
        if (!listRoom(closing))
            breakListPage(running);
        sheet.line(0, y + 0.3, sheet.widthMm(), y + 0.3);
        y += 1;
        sheet.setFontSize(kHeadingPt);
        sheet.text(0, y, QStringLiteral("Megbízások száma: %1").arg(qulonglong(s.lines.size())));
        sheet.text(colLeft(Account), y, QStringLiteral("Végösszeg:"));
        sheet.textRight(colRight(Amount), y, GroupedForints(s.total) + QStringLiteral(" Ft"));
        y += kRowMm + 0.5;
        sheet.setFontSize(kTextPt);
        if (s.nonNumeric > 0) {
            sheet.text(0, y,
                       QStringLiteral("Nem szám összegű megbízás: %1 (nem szám); összegük a "
                                      "végösszegben és az összesítésekben nem szerepel.")
                           .arg(s.nonNumeric));
            y += kRowMm;
        }
        y += kRowMm;
    }

    void beneficiaryHeading(bool continued)
    {
        sheet.setFontSize(kHeadingPt);
        sheet.text(0, y,
                   continued ? QStringLiteral("Összesítés kedvezményezettenként (folytatás)")
                             : QStringLiteral("Összesítés kedvezményezettenként"));
        y += kRowMm + 1;
        sheet.setFontSize(kTextPt);
        sheet.text(0, y, QStringLiteral("Kedvezményezett"));
        sheet.textRight(colRight(Account), y, QStringLiteral("Darab"));
        sheet.textRight(colRight(Amount), y, QStringLiteral("Összeg"));
        y += kRowMm;
        sheet.line(0, y, colRight(Amount), y);
        y += 0.8;
    }

    void drawBeneficiaries()
    {
        if (s.beneficiaries.empty())
            return;
        // The heading needs roughly four rows of room (a title, the column labels and at least one
        // total). With less, the section starts on a new page without list columns.
        if (y + 4 * kRowMm > bottom)
            newPage(false);
        beneficiaryHeading(false);
        for (const BeneficiaryTotal& b : s.beneficiaries) {
            // Each page that continues the section repeats the heading, marked as a continuation.
            if (y + kRowMm > bottom) {
                newPage(false);
                beneficiaryHeading(true);
            }
            // The name may fill everything to the left of the Darab column, less a 2 mm gap.
            sheet.text(0, y, sheet.elided(b.name, colLeft(Account) - 2));
            sheet.textRight(colRight(Account), y, QString::number(b.count));
            sheet.textRight(colRight(Amount), y, GroupedForints(b.sum));
            y += kRowMm;
        }
        y += kRowMm;
    }

    void drawChart()
    {
        // The title and the whole chart are kept together on one page.
        if (y + kChartTitleMm + kChartMm > bottom)
            newPage(false);
        sheet.setFontSize(kHeadingPt);
        // The last month is firstMonth plus monthCount − 1, with a floor of zero, so a zero or
        // negative count shows the same month twice.
        sheet.text(0, y,
                   QStringLiteral("Havi összegek (%1 – %2)")
                       .arg(monthLabel(s.scope.firstMonth), monthLabel(s.scope.firstMonth.addMonths(
                                                                qMax(0, s.scope.monthCount - 1)))));
        y += kChartTitleMm;
        QStringList labels;
        QList<qreal> thousands;
        // The chart gets one label and one value per entry of monthTotals, given in thousands of
        // forints: 1 250 000 Ft becomes 1250.
        for (int m = 0; m < int(s.monthTotals.size()); ++m) {
            labels.append(monthLabel(s.scope.firstMonth.addMonths(m)));
            thousands.append(qreal(s.monthTotals[size_t(m)]) / 1000.0);
        }
        // The lambda captures labels and thousands by value, so the paint function keeps its own
        // copies of the data.
        sheet.painting(0, y, sheet.widthMm(), kChartMm,
                       [labels, thousands](QPainter& painter, const QRectF& area) {
                           paintMonthChartOrReason(painter, area, labels, thousands);
                       });
        y += kChartMm;
    }

    const Statement& s;
    Sheet& sheet;
    int pageCount;
    double scale;
    double bottom;
    // The vertical cursor in millimetres from the top of the printable area.
    double y = 0;
};

// Draws the whole statement; false at the first failure of the print system.
bool drawStatement(PrintSystem& system, const PrintMetrics& metrics, const Statement& statement)
{
    // The counting pass runs on a Sheet with no system. It draws nothing, and only its page count
    // feeds the real pass.
    Sheet counting(nullptr, metrics);
    StatementDrawer(statement, counting, 0).draw();
    Sheet sheet(&system, metrics);
    StatementDrawer(statement, sheet, counting.pages()).draw();
    return sheet.ok();
}

QString jobTitle(const Statement& statement)
{
    return kTitle + QStringLiteral(" - ") + Dates::dateTimeText(statement.printedAt);
}

} // namespace

// Spaces and no-break spaces are removed anywhere in the text, and a single leading minus is taken
// off. After that, only ASCII digits are accepted. On failure *value is left unchanged.
bool ParseWholeForints(const QString& text, qint64* value)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(' '));
    digits.remove(QChar(0x00A0));
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    // Eighteen digits stay below 10^18, so the sum below cannot overflow qint64. A bare "-" is
    // empty after the sign is removed and is rejected.
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    qint64 sum = 0;
    for (const QChar c : std::as_const(digits)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // The digits accumulate left to right: "1 234" gives 1, 12, 123, then 1234.
        sum = sum * 10 + (c.unicode() - '0');
    }
    *value = negative ? -sum : sum;
    return true;
}

QString GroupedForints(qint64 value)
{
    // The magnitude is computed in unsigned arithmetic, so the most negative qint64 has a
    // magnitude as well.
    const quint64 magnitude = value < 0 ? 0ULL - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes before every digit that has a multiple of three digits after it. For
        // "1234567" (7 digits) that happens at i = 1 and i = 4, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(' ');
        grouped += digits.at(i);
    }
    return value < 0 ? QLatin1Char('-') + grouped : grouped;
}

Statement BuildStatement(const MemTable& orders, const StatementScope& scope,
                         const QDateTime& printedAt)
{
    Statement s;
    s.scope = scope;
    s.printedAt = printedAt;
    // One zero total per chart month; a negative monthCount gives none.
    s.monthTotals.assign(size_t(qMax(0, scope.monthCount)), 0);
    const int fDate = orders.fieldIndex(QStringLiteral("MegbizKelt"));
    const int fDocument = orders.fieldIndex(QStringLiteral("BizonylatSz"));
    const int fPayer = orders.fieldIndex(QStringLiteral("Atut_Nev"));
    const int fBeneficiary = orders.fieldIndex(QStringLiteral("Jogos_nev"));
    const int fAccount = orders.fieldIndex(QStringLiteral("Jogos_SzlaSz"));
    const int fAmount = orders.fieldIndex(QStringLiteral("OSSZEG"));
    const int fPrinted = orders.fieldIndex(QStringLiteral("NyomtPld"));
    // A field missing from the table reads as empty text.
    auto text = [&orders](int row, int field) {
        return field < 0 ? QString() : orders.valueAt(row, field).toString().trimmed();
    };

    QHash<QString, size_t> beneficiaryAt;
    const int rows = orders.recordCount();
    s.lines.reserve(size_t(qMax(0, rows)));
    for (int row = 0; row < rows; ++row) {
        StatementLine line;
        line.date = text(row, fDate);
        line.document = text(row, fDocument);
        line.payer = text(row, fPayer);
        line.beneficiary = text(row, fBeneficiary);
        const QString account = text(row, fAccount);
        const QString digits = accountDigits(account);
        // An account whose digits have a valid account length is shown in its display form; any
        // other account is shown as stored.
        line.account = isAccountLength(digits.size()) ? accountDisplay(digits) : account;
        const QString amount = text(row, fAmount);
        // A non-numeric amount keeps line.amount at 0 and is listed as its stored text.
        line.numeric = ParseWholeForints(amount, &line.amount);
        line.amountText = line.numeric ? GroupedForints(line.amount) : amount;
        // Without a NyomtPld field, every line counts as not printed.
        line.printed = fPrinted >= 0 && orders.valueAt(row, fPrinted).toInt() != 0;
        if (line.numeric)
            s.total += line.amount;
        else
            ++s.nonNumeric;

        // Beneficiaries are grouped by exact trimmed name; names that differ only in case form
        // separate groups. The hash maps a name to its index in s.beneficiaries.
        auto it = beneficiaryAt.constFind(line.beneficiary);
        if (it == beneficiaryAt.cend()) {
            it = beneficiaryAt.insert(line.beneficiary, s.beneficiaries.size());
            s.beneficiaries.push_back({line.beneficiary, 0, 0});
        }
        BeneficiaryTotal& b = s.beneficiaries[it.value()];
        ++b.count;
        b.sum += line.amount;

        // The month index counts whole months from firstMonth. With firstMonth 2026-01 and a date
        // in 2026-03, m = 2. Dates that fail to parse, or fall outside the chart's months, add
        // nothing to the month totals.
        const QDate date = QDate::fromString(line.date, Dates::format());
        if (date.isValid() && scope.firstMonth.isValid()) {
            const int m = (date.year() - scope.firstMonth.year()) * 12 + date.month() -
                          scope.firstMonth.month();
            if (m >= 0 && m < int(s.monthTotals.size()))
                s.monthTotals[size_t(m)] += line.amount;
        }
        s.lines.push_back(std::move(line));
    }

    QCollator collator{QLocale(QLocale::Hungarian)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Beneficiaries are sorted by sum, largest first, and then by name in Hungarian
    // case-insensitive collation. stable_sort keeps first-seen order for names the collator ranks
    // equal.
    std::stable_sort(s.beneficiaries.begin(), s.beneficiaries.end(),
                     [&collator](const BeneficiaryTotal& a, const BeneficiaryTotal& b) {
                         if (a.sum != b.sum)
                             return a.sum > b.sum;
                         return collator.compare(a.name, b.name) < 0;
                     });
    return s;
}

bool PrintStatement(PrintSystem& system, const Statement& statement, QString* errorText)
{
    PrintMetrics metrics;
    // Only a failure while drawing, inside a begun job, aborts the job. Every failure copies the
    // print system's error text.
    auto failed = [&](bool abort) {
        if (abort)
            system.abortJob();
        if (errorText)
            *errorText = system.errorString();
        return false;
    };
    // When no printer is current, one is selected first; the job fails if that selection fails.
    if (system.currentPrinter() < 0 && !system.setCurrentPrinter(-1))
        return failed(false);
    if (!system.setPaperSize(PaperSize::A4) || !system.printableArea(&metrics))
        return failed(false);
    if (!system.beginJob(jobTitle(statement)))
        return failed(false);
    if (!drawStatement(system, metrics, statement))
        return failed(true);
    if (!system.endJob())
        return failed(false);
    return true;
}

PreviewJob PreviewOfStatement(const Statement& statement, const PrintMetrics& metrics)
{
    RecordingPrintSystem recorder;
    recorder.setMetrics(metrics);
    recorder.beginJob(jobTitle(statement));
    // The recorded beginJob call is cleared, so the preview holds only drawing calls.
    recorder.calls.clear();
    drawStatement(recorder, metrics, statement);
    PreviewJob job;
    job.metrics = metrics;
    job.laser = true;
    // The first page needs no NewPage call, so the page count is the number of NewPage calls plus
    // one.
    int pages = 1;
    for (const RecordingPrintSystem::Call& call : std::as_const(recorder.calls)) {
        switch (call.op) {
        case RecordingPrintSystem::Op::Font:
        case RecordingPrintSystem::Op::Text:
        case RecordingPrintSystem::Op::Line:
        case RecordingPrintSystem::Op::Painting:
            job.calls.append(call);
            break;
        case RecordingPrintSystem::Op::NewPage:
            job.calls.append(call);
            ++pages;
            break;
        // Any recorded operation other than font, text, line, painting or new page is left out of
        // the preview.
        default:
            break;
        }
    }
    // One default sheet entry per page.
    job.sheets.assign(size_t(pages), {});
    return job;
}

bool WriteStatementPdf(const Statement& statement, const QString& file, QString* errorText)
{
    // Qt writes the PDF as it goes; it is made aside and then put in place whole, so a failed
    // write never leaves half a file under the chosen name.
    QTemporaryDir aside;
    // The temporary directory and the PDF inside it are removed when aside goes out of scope.
    if (!aside.isValid()) {
        if (errorText)
            *errorText =
                QStringLiteral("A PDF fájl nem készíthető el: %1").arg(aside.errorString());
        return false;
    }
    PdfPrintSystem pdf(aside.filePath(QStringLiteral("kimutatas.pdf")));
    QString reason;
    if (!PrintStatement(pdf, statement, &reason)) {
        if (errorText)
            *errorText = QStringLiteral("A PDF fájl nem készíthető el: %1").arg(reason);
        return false;
    }
    // The finished PDF is read back whole. If it cannot be opened, the data stays empty and fails
    // the end-mark check below, and the file's error is then reported.
    QFile made(pdf.outputFile());
    QByteArray data;
    if (made.open(QIODevice::ReadOnly))
        data = made.readAll();
    // Qt does not report a failed write of the PDF; a file cut short (a full disk, a file-size
    // limit) lacks its closing mark.
    if (!data.trimmed().endsWith("%%EOF")) {
        if (errorText)
            *errorText = QStringLiteral("A PDF fájl nem írható: %1\r%2\r%3")
                             .arg(file,
                                  made.error() != QFileDevice::NoError
                                      ? fileErrorReason(made)
                                      : QStringLiteral("A kimutatás nem íródott ki teljesen "
                                                       "(megtelt a lemez, vagy a fájl túl nagy)."),
                                  QStringLiteral("A korábbi fájl (ha volt) változatlan maradt."));
        return false;
    }
    // The target is written only after the PDF has passed the check, and through writeFileSafely,
    // so any earlier file is kept when writing fails.
    if (!writeFileSafely(file, data, &reason)) {
        if (errorText)
            *errorText = QStringLiteral("A PDF fájl nem írható: %1\r%2\r%3")
                             .arg(file, reason,
                                  QStringLiteral("A korábbi fájl (ha volt) változatlan maradt."));
        return false;
    }
    return true;
}

QString StatementOverDataFileText(const QString& file)
{
    return QStringLiteral("A kimutatás nem írhatja felül a program saját adatállományát!\r") +
           QDir::toNativeSeparators(file);
}

// ---- StatementFlow ----

StatementFlow::StatementFlow(PrintSystem& system, Messages& messages, FileDialogs& files,
                             QWidget* parent)
    : m_system(system), m_messages(messages), m_files(files), m_parent(parent)
{
}

bool StatementFlow::run(const Statement& statement)
{
    int choice = 0;
    // False when the user declines the question. Otherwise choice holds the index of the chosen
    // option.
    if (!m_messages.askYesNoChoosing(
            QStringLiteral("Kimutatás"),
            QStringLiteral("Elkészüljön a kimutatás a listázott %1 megbízásról?")
                .arg(qulonglong(statement.lines.size())),
            {QStringLiteral("Nyomtatás a nyomtatóra"), QStringLiteral("Mentés PDF fájlba")},
            &choice))
        return false;
    // Index 1 is "Mentés PDF fájlba"; index 0 prints.
    return choice == 1 ? savePdf(statement) : print(statement);
}

bool StatementFlow::print(const Statement& statement)
{
    // With no printer installed, nothing is changed, so the after-print hook is not run.
    if (m_system.printerNames().isEmpty()) {
        m_messages.error(QStringLiteral("Kimutatás"),
                         QStringLiteral("Nincs telepített nyomtató, így a kimutatás nem "
                                        "nyomtatható.\rPDF fájlba mentve elkészíthető."));
        return false;
    }
    // From here on the printer may have A4 paper set, printed or not.
    struct AfterPrint {
        // Holds a reference to m_afterPrint, so the hook set at the time of printing is the one
        // that runs.
        const std::function<void()>& run;
        // Runs the hook on every way out of print() past this point, including a cancelled preview
        // and a failed print.
        ~AfterPrint()
        {
            if (run)
                run();
        }
    } afterPrint{m_afterPrint};
    // The preview is offered only when a preview object has been set and it is wanted.
    if (m_preview && m_previewWanted) {
        PrintMetrics metrics;
        if (!m_system.setPaperSize(PaperSize::A4) || !m_system.printableArea(&metrics))
            metrics = {210, 297, 210 * 20, 297 * 20};
        // A preview the user does not confirm ends the print without printing, and print() returns
        // false.
        if (!m_preview->confirm(PreviewOfStatement(statement, metrics)))
            return false;
    }
    QString reason;
    if (!PrintStatement(m_system, statement, &reason)) {
        m_messages.error(QStringLiteral("Nyomtatási HIBA"),
                         QStringLiteral("A kimutatást nem sikerült kinyomtatni.\r%1").arg(reason));
        return false;
    }
    return true;
}

bool StatementFlow::savePdf(const Statement& statement)
{
    const QString file = m_files.getSaveFileName(
        m_parent, QStringLiteral("Kimutatás mentése PDF fájlba"), QStringLiteral("kimutatas.pdf"),
        QStringLiteral("PDF fájl (*.pdf)"), QStringLiteral("pdf"));
    // An empty name means the user cancelled the save dialog.
    if (file.isEmpty())
        return false;
    // The data-file test is optional; without it, any file name is accepted.
    if (m_isDataFile && m_isDataFile(file)) {
        m_messages.error(QStringLiteral("HIBA"), StatementOverDataFileText(file));
        return false;
    }
    QString reason;
    if (!WriteStatementPdf(statement, file, &reason)) {
        m_messages.error(QStringLiteral("HIBA"), reason);
        return false;
    }
    m_messages.show(
        QStringLiteral("Kimutatás"),
        QStringLiteral("A kimutatás elkészült:\r%1").arg(QDir::toNativeSeparators(file)),
        Messages::Icon::Information);
    return true;
}
