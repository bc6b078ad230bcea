#include "browse/registry.h"

#include "platform/dates.h"
#include "store/table.h"

namespace Registry {

namespace {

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
        break;
    case Period::Today:
        expression =
            QStringLiteral("(MegbizKelt = '") + Dates::toText(today) + QStringLiteral("')");
        break;
    case Period::Month:
        expression = prefixTerm(today, true);
        break;
    case Period::LastMonth:
        expression = prefixTerm(today.addMonths(-1), true);
        break;
    case Period::Year:
        expression = prefixTerm(today, false);
        break;
    case Period::LastYear:
        expression = prefixTerm(today.addYears(-1), false);
        break;
    }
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
    return table.setFilter(expression) && table.setFiltered(!expression.isEmpty());
}

void RemoveFilter(MemTable& table)
{
    table.setFilter(QString());
    table.setFiltered(false);
}

bool SortByHeading(MemTable& table, const QString& field)
{
    const bool same = table.sortField().compare(field, Qt::CaseInsensitive) == 0;
    return table.sortBy(field, same && !table.sortDescending());
}

} // namespace Registry
