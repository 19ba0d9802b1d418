// The built-in old-calendar table: its first and last lines, well-known old
// new year's days and leap months, and rokuyō.

#include "schedule/OldCalendar.h"

#include "schedule/CalendarMath.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

std::optional<OldDate> Old(int y, int m, int d)
{
    return OldCalendarDate(JulianDayOf(y, m, d));
}

TEST(OldCalendarTest, KnownDatesOfTheOldCalendar)
{
    const struct {
        int y, m, d;
        OldDate old;
    } cases[] = {
        {1989, 12, 28, {12, 1, false}}, // the first line of the older table
        {1990, 1, 27, {1, 1, false}},
        {2010, 12, 6, {11, 1, false}},
        {2020, 1, 25, {1, 1, false}}, // old new year's days
        {2023, 1, 22, {1, 1, false}},
        {2024, 2, 10, {1, 1, false}},
        {2025, 1, 29, {1, 1, false}},
        {2026, 2, 17, {1, 1, false}},
        {2020, 5, 23, {4, 1, true}}, // leap months
        {2023, 3, 22, {2, 1, true}},
        {2025, 7, 25, {6, 1, true}},
        {2025, 8, 22, {6, 29, true}},
        {2033, 12, 22, {11, 1, true}}, // the commonly published answer for 2033
        {2034, 1, 20, {12, 1, false}},
        {1900, 1, 1, {12, 1, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Old(c.y, c.m, c.d), c.old) << c.y << "/" << c.m << "/" << c.d;
}

TEST(OldCalendarTest, TheTableHoldsTheOlderTablesLinesAndItsBounds)
{
    const auto& starts = OldCalendarTable::BuiltIn().Starts();
    bool first = false;
    bool last = false;
    for (std::size_t i = 0; i + 2 < starts.size(); ++i) {
        if (starts[i].julianDay == 2447889)
            first = starts[i].month == 12 && starts[i + 1].julianDay == 2447919 &&
                    starts[i + 1].month == 1 && starts[i + 2].julianDay == 2447948 &&
                    starts[i + 2].month == 2;
        if (starts[i].julianDay == 2455537)
            last = starts[i].month == 11;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(last);
    EXPECT_FALSE(Old(1899, 11, 1));
    EXPECT_TRUE(Old(2100, 12, 31));
    EXPECT_FALSE(Old(2101, 3, 1));
    EXPECT_EQ(RokuyoOf(JulianDayOf(2101, 3, 1)), 0);

    // The last line only closes a table.
    const OldCalendarTable table = OldCalendarTable::FromText("2447889,12\r\n2447919,1\r\nx\r\n");
    EXPECT_EQ(table.DateOf(2447918), (OldDate{12, 30, false}));
    EXPECT_FALSE(table.DateOf(2447919));
}

TEST(OldCalendarTest, Rokuyo)
{
    EXPECT_EQ(RokuyoOf(JulianDayOf(1989, 12, 28)), 6);
    EXPECT_STREQ(RokuyoName(6), "赤口");
    EXPECT_EQ(RokuyoOf(JulianDayOf(2024, 2, 10)), 1); // old new year's day: 先勝
    EXPECT_STREQ(RokuyoName(RokuyoOf(JulianDayOf(2026, 12, 13))), "先負"); // old 11/5
    EXPECT_STREQ(RokuyoName(0), "不明");
    EXPECT_STREQ(RokuyoName(9), "不明");
}

} // namespace
} // namespace orza
