#pragma once

#include <QDate>
#include <QString>

class MemTable;
struct StatementScope;

// Which orders the browse window lists and in what order, kept apart from the window so that
// zorbatin-cli lists and searches exactly as the window does. The list is the order table
// itself, seen through its filter and sort; nothing is copied.
namespace Registry {

// The items of the browse window's filter box, in their order.
enum class Period { All = 0, Today, Month, LastMonth, Year, LastYear };
constexpr int PeriodCount = 6;

// The filter text for a period counted from today, with "(NyomtPld=0)" joined when only the
// collector is listed; empty for all orders. Order dates are text in the program's one date
// form (2026.12.16), so a month is a prefix "2026.12*" and today is the whole date.
QString FilterExpression(Period period, bool collectorOnly, const QDate& today);

// Sets that filter on the order table and switches filtering on exactly when it is not empty.
bool ApplyFilter(MemTable& table, Period period, bool collectorOnly, const QDate& today);

// Removes the filter text and switches filtering off.
void RemoveFilter(MemTable& table);

// A click on a column heading: a field not sorted by yet sorts ascending; the field sorted by
// now turns round. The sort stays on the table until it is closed.
bool SortByHeading(MemTable& table, const QString& field);

// The period in the words of a statement's header: "Minden adat", "Mai nap: 2026.12.17",
// "2026. december" (also for the previous month), "2026. év" (also for the previous year).
QString PeriodText(Period period, const QDate& today);

// What a statement of the list says it shows, and the months of its chart: the period's own
// months, the last twelve up to today's for all orders.
StatementScope StatementScopeOf(Period period, bool collectorOnly, const QDate& today);

} // namespace Registry
