#pragma once
// Day counts of the model (days since 30 December 1899) and QDate.

#include <QDate>

#include <cmath>

namespace orza {

inline QDate DateOfDayCount(double day)
{
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(day)));
}

inline double DayCountOfDate(const QDate& date)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

} // namespace orza
