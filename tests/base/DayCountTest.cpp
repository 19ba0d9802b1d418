#include "base/DayCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orza {
namespace {

TEST(DayCount, CalendarDatesRoundTrip)
{
    struct Case {
        int year, month, day;
        double count;
        int weekday;
        const char* text;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 6, "1899/12/30"},    // the origin, a Saturday
        {1899, 12, 29, -1, 5, "1899/12/29"},   // before it
        {1900, 3, 1, 61, 4, "1900/03/01"},     // 1900 had no 29 February
        {2000, 2, 29, 36585, 2, "2000/02/29"}, // 2000 had one
        {2000, 3, 1, 36586, 3, "2000/03/01"},
        {2007, 1, 1, 39083, 1, "2007/01/01"},
        {2024, 12, 31, 45657, 2, "2024/12/31"},
        {9999, 12, 31, 2958465, 5, "9999/12/31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MonthDayCount(c.year, c.month, c.day), c.count);
        const DateTimeParts parts = SplitDayCount(c.count);
        EXPECT_EQ(parts.year, c.year);
        EXPECT_EQ(parts.month, c.month);
        EXPECT_EQ(parts.day, c.day);
        EXPECT_EQ(parts.weekday, c.weekday);
        EXPECT_EQ(WeekdayIndex(c.count), c.weekday);
        EXPECT_EQ(DayOfMonth(c.count), c.day);
        EXPECT_EQ(FormatDate(c.count), c.text);
        EXPECT_EQ(FormatDate(c.year, c.month, c.day), c.text);
    }
    // Days past a month's end run on into the next month.
    EXPECT_EQ(MonthDayCount(2024, 2, 30), MonthDayCount(2024, 3, 1));
    EXPECT_EQ(MonthDayCount(2024, 3, 0), MonthDayCount(2024, 2, 29));
}

TEST(DayCount, TimeOfDayAndDamagedCounts)
{
    const double day = MonthDayCount(2007, 1, 7);
    EXPECT_EQ(FormatDateTime(day + 0.5), "2007/01/07 12:00:00");
    EXPECT_EQ(FormatDateTime(day + 0.99999), "2007/01/07 23:59:59");
    // A fraction that rounds up to midnight belongs to the next day.
    EXPECT_EQ(FormatDateTime(day + 0.999999999), "2007/01/08 00:00:00");
    EXPECT_EQ(SplitDayCount(day + 0.999999999).weekday, 1);
    // The time of day never changes the date.
    EXPECT_EQ(FormatDate(day + 0.75), "2007/01/07");
    EXPECT_EQ(DayOfMonth(day + 0.75), 7);

    // Counts no book can hold come out as the origin instead of overflowing.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -1e300, 1e300}) {
        EXPECT_EQ(FormatDate(bad), "1899/12/30");
        EXPECT_EQ(WeekdayIndex(bad), 6);
    }
}

TEST(DayCount, MonthLengths)
{
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(DaysInMonth(2023, month), lengths[month - 1]) << month;
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2024, 0), 0);
    EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

} // namespace
} // namespace orza
