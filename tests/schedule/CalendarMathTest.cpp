// Julian Day Numbers across the 1582 reform, weekdays, leap years and the
// equinox days.

#include "schedule/CalendarMath.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

TEST(CalendarMathTest, JulianDayRoundTripsAcrossTheReform)
{
    // 2451545 is the Julian Day Number of 2000-01-01.
    EXPECT_EQ(JulianDayOf(2000, 1, 1), 2451545);
    EXPECT_EQ(JulianDayOf(1582, 10, 15), 2299161);
    // The days before and after the reform get consecutive numbers, 2299160 and 2299161, even
    // though ten calendar dates lie between them.
    EXPECT_EQ(JulianDayOf(1582, 10, 4), 2299160);
    EXPECT_EQ(DateOfJulianDay(2299160), (CivilDate{1582, 10, 4}));
    EXPECT_EQ(DateOfJulianDay(2299161), (CivilDate{1582, 10, 15}));
    // Every day from well before the reform to well after it comes back.
    for (int j = JulianDayOf(1500, 1, 1); j <= JulianDayOf(1700, 12, 31); ++j) {
        const CivilDate d = DateOfJulianDay(j);
        ASSERT_EQ(JulianDayOf(d.year, d.month, d.day), j) << d.year << "/" << d.month << "/" << d.day;
    }
    // Here the range is sampled with a step of 37 days, starting at the day-count origin
    // 1899-12-30.
    for (int j = JulianDayOf(1899, 12, 30); j <= JulianDayOf(2101, 1, 1); j += 37) {
        const CivilDate d = DateOfJulianDay(j);
        ASSERT_EQ(JulianDayOf(d.year, d.month, d.day), j);
    }
}

TEST(CalendarMathTest, TheSkippedDaysRaiseTheError)
{
    // Each of the ten skipped dates must throw. ADD_FAILURE is reached only when no exception
    // comes.
    for (int day = 5; day <= 14; ++day) {
        try {
            JulianDayOf(1582, 10, day);
            ADD_FAILURE() << day;
        } catch (const EJuliusError& error) {
            EXPECT_STREQ(error.what(), "1582/10/5-10/14は存在しません。");
        }
    }
}

TEST(CalendarMathTest, WeekdaysAndLeapYears)
{
    EXPECT_EQ(WeekdayOf(JulianDayOf(2000, 1, 1)), 7);  // Saturday
    EXPECT_EQ(WeekdayOf(JulianDayOf(2026, 12, 13)), 1); // Sunday
    EXPECT_EQ(WeekdayOf(JulianDayOf(1582, 10, 15)), 6); // Friday, after Thursday 10/4
    EXPECT_EQ(WeekdayOf(JulianDayOf(1582, 10, 4)), 5);

    const struct {
        int year;
        bool leap;
    } years[] = {{2000, true}, {1900, false}, {2100, false}, {2024, true}, {2023, false},
                 {4000, false}, {8000, false}, {1600, true}, {1500, true}, {1300, true}, {1501, false}};
    for (const auto& c : years)
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(CalendarMathTest, EquinoxDaysMatchTheOfficialHolidays)
{
    const struct {
        int year;
        int spring;
        int autumn;
    } years[] = {{2000, 20, 23}, {2002, 21, 23}, {2003, 21, 23}, {2012, 20, 22}, {2016, 20, 22},
                 {2019, 21, 23}, {2020, 20, 22}, {2021, 20, 23}, {2023, 21, 23}, {2024, 20, 22},
                 {2025, 20, 23}, {2026, 20, 23}, {2027, 21, 23}, {2028, 20, 22}};
    for (const auto& c : years) {
        EXPECT_EQ(VernalEquinoxDay(c.year), (CivilDate{c.year, 3, c.spring})) << c.year;
        EXPECT_EQ(AutumnalEquinoxDay(c.year), (CivilDate{c.year, 9, c.autumn})) << c.year;
    }
}

TEST(CalendarMathTest, DayCountsMapToJulianDays)
{
    EXPECT_EQ(JulianDayOfDayCount(0), JulianDayOf(1899, 12, 30));
    // The fraction of a day count is dropped: 39083.75 lands on the same Julian day as 2007-01-01,
    // and the reverse mapping gives the whole number 39083.
    EXPECT_EQ(JulianDayOfDayCount(39083.75), JulianDayOf(2007, 1, 1));
    EXPECT_EQ(DayCountOfJulianDay(JulianDayOf(2007, 1, 1)), 39083);
}

} // namespace
} // namespace orza
