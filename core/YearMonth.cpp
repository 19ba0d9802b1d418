#include "core/YearMonth.h"

#include "core/UOrzaMonth.h"

#include <cmath>

namespace orza {

TYearMonth YearMonthOfDay(double day)
{
    // Walk from an estimate so that the answer never depends on
    // floating-point month lengths.
    const double whole = std::floor(day);
    TYearMonth ym{1899 + static_cast<int>(whole / 365.2425), 1};
    while (MonthDayCount(ym.year, ym.month, 1) > whole)
        ym = ym.Previous();
    for (TYearMonth next = ym.Next(); MonthDayCount(next.year, next.month, 1) <= whole;
         next = ym.Next())
        ym = next;
    return ym;
}

DateTimeParts SplitDayCount(double dayCount)
{
    double whole = std::floor(dayCount);
    long long ms = std::llround((dayCount - whole) * 86400000.0);
    if (ms >= 86400000LL) {
        whole += 1;
        ms -= 86400000LL;
    }
    const TYearMonth ym = YearMonthOfDay(whole);
    const int day = static_cast<int>(whole - MonthDayCount(ym.year, ym.month, 1)) + 1;
    const long long seconds = ms / 1000;
    // Day 0 (30 December 1899) was a Saturday.
    const long long weekday = ((static_cast<long long>(whole) + 6) % 7 + 7) % 7;
    return {ym.year,
            ym.month,
            day,
            static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60),
            static_cast<int>(weekday)};
}

} // namespace orza
