/*
 * Turns the browse window's period choice and collector tick into three things: the order table's
 * filter text, a statement's heading words, and the months its chart covers. Each is counted from
 * a today that is passed in rather than read from a clock. ApplyFilter and RemoveFilter change the
 * table's filter, and SortByHeading changes its sort. Filter terms compare MegbizKelt as text, so
 * a month or a year is a wildcard prefix of the stored date.
 */
#include "browse/registry.h"

#include "platform/dates.h"
#include "printing/statement.h"
#include "store/table.h"

#include <QLocale>

namespace Registry {

namespace {

// Builds a wildcard term for dates that begin with the year, or with the year and month. With "."
// as the separator, December 2026 gives (MegbizKelt = '2026.12.*') and the year form gives
// (MegbizKelt = '2026.*').
QString prefixTerm(const QDate& month, bool withMonth)
{
    const QString form = withMonth
                             ? QStringLiteral("yyyy") + Dates::Separator + QStringLiteral("MM")
                             : QStringLiteral("yyyy");
    return QStringLiteral("(MegbizKelt = '") + month.toString(form) + Dates::Separator +
           QStringLiteral("*')");
}

} // namespace

QString FilterExpression(Period period, bool collectorOnly, const QDate& today)
{
    QString expression;
    switch (period) {
    case Period::All:
        // All leaves the expression empty, and ApplyFilter then switches filtering off.
        break;
    case Period::Today:
        expression =
            QStringLiteral("(MegbizKelt = '") + Dates::toText(today) + QStringLiteral("')");
        break;
    case Period::Month:
        expression = prefixTerm(today, true);
        break;
    case Period::LastMonth:
        // addMonths also crosses a year: January 2027 gives December 2026. Only the year and month
        // are used, so the day clamping that addMonths does has no effect.
        expression = prefixTerm(today.addMonths(-1), true);
        break;
    case Period::Year:
        expression = prefixTerm(today, false);
        break;
    case Period::LastYear:
        expression = prefixTerm(today.addYears(-1), false);
        break;
    }
    // Only orders not yet printed are kept. The term is ANDed to any date term, e.g. Month gives
    // (MegbizKelt = '2026.12.*') AND (NyomtPld=0).
    if (collectorOnly) {
        const QString collector = QStringLiteral("(NyomtPld=0)");
        expression =
            expression.isEmpty() ? collector : expression + QStringLiteral(" AND ") + collector;
    }
    return expression;
}

bool ApplyFilter(MemTable& table, Period period, bool collectorOnly, const QDate& today)
{
    const QString expression = FilterExpression(period, collectorOnly, today);
    // The && stops early, so when setFilter fails, filtering is not touched and false is returned.
    // Otherwise filtering is on only for a non-empty text.
    return table.setFilter(expression) && table.setFiltered(!expression.isEmpty());
}

void RemoveFilter(MemTable& table)
{
    table.setFilter(QString());
    table.setFiltered(false);
}

bool SortByHeading(MemTable& table, const QString& field)
{
    // A click on the field already sorted ascending sorts it descending. A click on it while it is
    // descending sorts ascending again, and any other field starts ascending.
    const bool same = table.sortField().compare(field, Qt::CaseInsensitive) == 0;
    return table.sortBy(field, same && !table.sortDescending());
}

QString PeriodText(Period period, const QDate& today)
{
    // The Hungarian long month name is lowercased, so December 2026 gives "2026. december".
    const auto month = [](const QDate& date) {
        return QStringLiteral("%1. %2")
            .arg(date.year())
            .arg(
                QLocale(QLocale::Hungarian).monthName(date.month(), QLocale::LongFormat).toLower());
    };
    switch (period) {
    case Period::All:
        break;
    case Period::Today:
        return QStringLiteral("Mai nap: ") + Dates::toText(today);
    case Period::Month:
        return month(today);
    case Period::LastMonth:
        return month(today.addMonths(-1));
    case Period::Year:
        return QStringLiteral("%1. év").arg(today.year());
    case Period::LastYear:
        return QStringLiteral("%1. év").arg(today.year() - 1);
    }
    // All breaks out of the switch and ends here, and so would any value outside the enum.
    return QStringLiteral("Minden adat");
}

StatementScope StatementScopeOf(Period period, bool collectorOnly, const QDate& today)
{
    StatementScope scope;
    scope.periodText = PeriodText(period, today);
    scope.collectorOnly = collectorOnly;
    // Counting from the first of the month means the month arithmetic below never has to clamp a
    // day.
    const QDate thisMonth(today.year(), today.month(), 1);
    switch (period) {
    case Period::All:
        // The twelve months ending with today's: today in March 2026 gives April 2025 through
        // March 2026.
        scope.firstMonth = thisMonth.addMonths(-11);
        scope.monthCount = 12;
        break;
    // Today shares the month case, so its chart covers the whole current month.
    case Period::Today:
    case Period::Month:
        scope.firstMonth = thisMonth;
        scope.monthCount = 1;
        break;
    case Period::LastMonth:
        scope.firstMonth = thisMonth.addMonths(-1);
        scope.monthCount = 1;
        break;
    case Period::Year:
        scope.firstMonth = QDate(today.year(), 1, 1);
        scope.monthCount = 12;
        break;
    case Period::LastYear:
        scope.firstMonth = QDate(today.year() - 1, 1, 1);
        scope.monthCount = 12;
        break;
    }
    return scope;
}

} // namespace Registry
