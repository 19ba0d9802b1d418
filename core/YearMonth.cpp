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

} // namespace orza
