#include "core/YearMonth.h"

#include <cmath>

namespace orza {

// Maps a day count to its calendar month, ignoring the time of day.
TYearMonth YearMonthOfDay(double day)
{
    const DateTimeParts parts = SplitDayCount(std::floor(day));
    return {parts.year, parts.month};
}

} // namespace orza
