#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// The program's one date form. Dates inside orders, today's date on the forms and in the
// dialogs, the browse filters and the date renderings of the forms all use it, so an order
// date written by one part is read back by every other.
namespace Dates {

// Year, month and day joined by the date separator: 2010.05.15.
inline QString format()
{
    return QStringLiteral("yyyy.MM.dd");
}

inline constexpr QChar Separator = QLatin1Char('.');

// Hours, minutes and seconds, as the long time form shows them.
inline QString timeFormat()
{
    return QStringLiteral("HH:mm:ss");
}

inline QString toText(const QDate& date)
{
    return date.toString(format());
}

inline QString today()
{
    return toText(QDate::currentDate());
}

// Where the current moment comes from; tests give a fixed one.
using Clock = std::function<QDateTime()>;

inline QDateTime systemNow()
{
    return QDateTime::currentDateTime();
}

// The moment as a table's date-time: days since 1899-12-30 by the calendar, the time of day as
// the fraction, both read off the moment's own (local) date and clock. Not the time elapsed
// since a local midnight of 1899: that interval carries the change of the zone's offset since
// then, an hour in summer.
inline double dayCount(const QDateTime& moment)
{
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

// The date in the date form, a blank and the time in the long time form.
inline QString dateTimeText(const QDateTime& moment)
{
    return moment.toString(format() + QLatin1Char(' ') + timeFormat());
}

} // namespace Dates
