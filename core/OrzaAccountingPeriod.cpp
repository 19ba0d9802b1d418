#include "core/OrzaAccountingPeriod.h"

#include "core/OrzaBookOptions.h"
#include "core/UOrzaMonth.h"

#include <cmath>
#include <cstdint>

namespace orza {

namespace {

// A year of days off means the calendar never answers "business day" (a
// holiday rule without a date condition): the day then stays unmoved.
constexpr int kMaxShiftDays = 366;
// Periods are about a month long, so the right month is one or two steps
// from the calendar month; the bound only guards against odd options.
constexpr int kMaxMonthSteps = 24;

double PeriodStart(const TORZA_BookOptions& options, TYearMonth yearMonth,
                   const BusinessDayTest& isBusinessDay)
{
    if (options.CloseWhen > 0)
        yearMonth = yearMonth.Previous();
    const int length = DaysInMonth(yearMonth.year, yearMonth.month);
    int closeDay = options.CloseDay;
    if (closeDay <= 0 || closeDay > length)
        closeDay = length;
    double day = MonthDayCount(yearMonth.year, yearMonth.month, closeDay);
    if (options.CloseShift != 0) {
        const double step = options.CloseShift == -1 ? -1.0 : 1.0;
        for (int i = 0; i < kMaxShiftDays; ++i) {
            if (isBusinessDay(day + i * step))
                return day + i * step;
        }
    }
    return day;
}

} // namespace

bool WeekdayIsBusinessDay(double day)
{
    // Day 0, 1899-12-30, was a Saturday.
    const std::int64_t whole = static_cast<std::int64_t>(std::floor(day));
    const std::int64_t weekday = ((whole % 7) + 7) % 7; // 0 Saturday, 1 Sunday
    return weekday >= 2;
}

std::pair<double, double> AccountingPeriod(const TORZA_BookOptions& options, int year, int month,
                                           const BusinessDayTest& isBusinessDay)
{
    const BusinessDayTest test = isBusinessDay ? isBusinessDay : BusinessDayTest(WeekdayIsBusinessDay);
    const TYearMonth yearMonth = TYearMonth{year, 1}.Plus(month - 1);
    const double first = PeriodStart(options, yearMonth, test);
    const double next = PeriodStart(options, yearMonth.Next(), test);
    return {first, next - 1};
}

TYearMonth PeriodOf(const TORZA_BookOptions& options, double day,
                    const BusinessDayTest& isBusinessDay)
{
    const double whole = std::floor(day);
    const TYearMonth calendar = YearMonthOfDay(whole);
    TYearMonth candidate = calendar;
    for (int i = 0; i < kMaxMonthSteps; ++i) {
        const auto [first, last] =
            AccountingPeriod(options, candidate.year, candidate.month, isBusinessDay);
        if (whole < first)
            candidate = candidate.Previous();
        else if (whole > last)
            candidate = candidate.Next();
        else
            return candidate;
    }
    return calendar;
}

} // namespace orza
