/*
 * Parses the list options from a command's words into a CliListView, then loads an order table and
 * sorts and filters it by that view. cliTakeListOptions runs first: it removes what it recognises
 * from args, so the caller can check what is left, and fills the view that cliOpenListed then
 * reads.
 */
#include "listview.h"

#include "platform/dates.h"
#include "store/table.h"
#include "store/tablestream.h"

const char kListOptionsUsage[] = "[--period all|today|month|lastmonth|year|lastyear] "
                                 "[--collector] [--sort FIELD [--desc]] [--today yyyy.MM.dd]";

namespace {

// The value after an option, removed together with it; false when the option has none.
bool takeValue(QStringList& args, const QString& option, QString* value, bool* given)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    *value = args.at(at + 1);
    *given = true;
    args.remove(at, 2);
    // After the removal a second occurrence is still found, so "--period all --period year" takes
    // "all" and then returns false.
    return args.indexOf(option) < 0; // given twice is a wrong call
}

} // namespace

bool cliTakeListOptions(QStringList& args, CliListView* view)
{
    static const char* const periods[Registry::PeriodCount] = {"all",       "today", "month",
                                                               "lastmonth", "year",  "lastyear"};
    QString period;
    QString today;
    bool periodGiven = false;
    bool sortGiven = false;
    bool todayGiven = false;
    if (!takeValue(args, QStringLiteral("--period"), &period, &periodGiven) ||
        !takeValue(args, QStringLiteral("--sort"), &view->sortField, &sortGiven) ||
        !takeValue(args, QStringLiteral("--today"), &today, &todayGiven))
        return false;
    if (periodGiven) {
        int index = 0;
        // The names follow Registry::Period's order, so the index found is the period; an unknown
        // name runs on to PeriodCount and fails.
        while (index < Registry::PeriodCount && period != QLatin1String(periods[index]))
            ++index;
        if (index == Registry::PeriodCount)
            return false;
        view->period = Registry::Period(index);
    }
    if (todayGiven) {
        view->today = QDate::fromString(today, Dates::format());
        if (!view->today.isValid())
            return false;
    }
    view->collectorOnly = args.removeAll(QStringLiteral("--collector")) > 0;
    view->descending = args.removeAll(QStringLiteral("--desc")) > 0;
    // --desc without --sort is refused, and so is an empty sort name, since an empty sortField
    // means the stored order.
    if (view->descending && !sortGiven)
        return false;
    return !sortGiven || !view->sortField.isEmpty();
}

bool cliOpenListed(const QString& file, const CliListView& view, MemTable& table, QString* error)
{
    if (!TableStream::loadFile(table, file, error))
        return false;
    // For --desc the same heading sort runs a second time, as a second click on the heading would.
    // The filter runs only after the sort succeeds.
    const bool ok = (view.sortField.isEmpty() ||
                     (Registry::SortByHeading(table, view.sortField) &&
                      (!view.descending || Registry::SortByHeading(table, view.sortField)))) &&
                    Registry::ApplyFilter(table, view.period, view.collectorOnly, view.today);
    if (!ok)
        *error = table.errorString();
    return ok;
}
