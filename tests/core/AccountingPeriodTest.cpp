/*
 * Tests the business-day check and the accounting period calculation driven by book options.
 * AccountingPeriod turns a year and month into first and last day counts. It uses the closing day,
 * the shift that moves that day off non-business days, and the choice of which month the close
 * belongs to. PeriodOf maps a day count back to its year and month. Both take the business-day
 * test as a callable, so the tests pass either WeekdayIsBusinessDay or a lambda that rejects every
 * day.
 */
#include "core/OrzaAccountingPeriod.h"

#include "core/OrzaBookOptions.h"
#include "core/UOrzaMonth.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Period bounds are compared with exact equality against these values, so they must land on the
// same day counts MonthDayCount gives.
double Day(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

TEST(AccountingPeriodTest, WeekendsAreNotBusinessDays)
{
    EXPECT_TRUE(WeekdayIsBusinessDay(Day(2024, 1, 1)));   // Monday
    EXPECT_TRUE(WeekdayIsBusinessDay(Day(2024, 1, 5)));   // Friday
    EXPECT_FALSE(WeekdayIsBusinessDay(Day(2024, 1, 6)));  // Saturday
    EXPECT_FALSE(WeekdayIsBusinessDay(Day(2024, 1, 7)));  // Sunday
    // A time of day does not change the weekday; only the whole-day part decides.
    EXPECT_FALSE(WeekdayIsBusinessDay(Day(2024, 1, 6) + 0.9));
    // Days before day 0 have negative counts and must still map to the correct weekday.
    EXPECT_FALSE(WeekdayIsBusinessDay(Day(1899, 12, 24))); // Sunday, before day 0
    EXPECT_TRUE(WeekdayIsBusinessDay(Day(1899, 12, 29)));  // Friday
}

TEST(AccountingPeriodTest, DefaultOptionsGiveTheCalendarMonth)
{
    const TORZA_BookOptions options;
    const auto [first, last] = AccountingPeriod(options, 2024, 2, WeekdayIsBusinessDay);
    EXPECT_EQ(first, Day(2024, 2, 1));
    EXPECT_EQ(last, Day(2024, 2, 29));
    // A time late on the last day still belongs to that month.
    EXPECT_EQ(PeriodOf(options, Day(2024, 2, 29) + 0.75, WeekdayIsBusinessDay),
              (TYearMonth{2024, 2}));
}

// 2024-02-25 is a Sunday, 2024-03-25 a Monday, 2024-01-25 a Thursday.
TEST(AccountingPeriodTest, ClosingDayMovesOffDaysOffAndUsesThePreviousMonth)
{
    struct Case {
        int closeDay;
        int shift;
        int when;
        double first;
        double last;
    };
    // Each row is checked against the February asked for below. The period starts on the close day
    // of the named month, moved according to the shift, and ends the day before the next start.
    // Shift 1 moves the Sunday close forward to Monday the 26th, and shift -1 moves it back to
    // Friday the 23rd. Shift 2 gives the same result as shift 1 here. With CloseWhen 1 the period
    // comes from the month before and ends on the 25th, because the next start moved to the 26th.
    // Close days 0 and 31 both clamp to the last day of the month.
    const Case cases[] = {
        {25, 0, 0, Day(2024, 2, 25), Day(2024, 3, 24)},
        {25, 1, 0, Day(2024, 2, 26), Day(2024, 3, 24)},
        {25, 2, 0, Day(2024, 2, 26), Day(2024, 3, 24)},
        {25, -1, 0, Day(2024, 2, 23), Day(2024, 3, 24)},
        {25, 1, 1, Day(2024, 1, 25), Day(2024, 2, 25)},
        {0, 0, 0, Day(2024, 2, 29), Day(2024, 3, 30)},
        {31, 0, 0, Day(2024, 2, 29), Day(2024, 3, 30)},
    };
    for (const Case& c : cases) {
        // All rows run inside one test, so the trace names the row that failed.
        SCOPED_TRACE(testing::Message() << c.closeDay << " " << c.shift << " " << c.when);
        TORZA_BookOptions options;
        options.CloseDay = c.closeDay;
        options.CloseShift = c.shift;
        options.CloseWhen = c.when;
        const auto [first, last] = AccountingPeriod(options, 2024, 2, WeekdayIsBusinessDay);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(AccountingPeriodTest, PeriodOfFindsTheMonthAcrossYearEnds)
{
    TORZA_BookOptions options;
    options.CloseDay = 25;
    // With close day 25, a day before that month's close belongs to the period named after the
    // previous month.
    EXPECT_EQ(PeriodOf(options, Day(2024, 3, 10), WeekdayIsBusinessDay), (TYearMonth{2024, 2}));
    // Before the January close, the previous month is December of the year before.
    EXPECT_EQ(PeriodOf(options, Day(2024, 1, 1), WeekdayIsBusinessDay), (TYearMonth{2023, 12}));
    // The close day itself already starts the new period.
    EXPECT_EQ(PeriodOf(options, Day(2024, 3, 25), WeekdayIsBusinessDay), (TYearMonth{2024, 3}));
    options.CloseWhen = 1;
    // With CloseWhen 1, a day after the December close falls in the following year's January.
    EXPECT_EQ(PeriodOf(options, Day(2024, 12, 28), WeekdayIsBusinessDay), (TYearMonth{2025, 1}));
}

TEST(AccountingPeriodTest, CalendarWithoutBusinessDaysStillAnswers)
{
    TORZA_BookOptions options;
    options.CloseDay = 10;
    options.CloseShift = 1;
    // A test that rejects every day means the shift can never reach a business day. Both calls
    // must still return, giving an ordered range and a set month.
    const BusinessDayTest never = [](double) { return false; };
    const auto [first, last] = AccountingPeriod(options, 2024, 5, never);
    EXPECT_LT(first, last);
    const TYearMonth found = PeriodOf(options, Day(2024, 5, 20), never);
    EXPECT_TRUE(found.IsSet());
}

} // namespace
} // namespace orza
