// Recurrence rules: descriptions, weekdays of a month, stepping, day-off
// shifts at month ends and in leap years, intervals, and rules whose values
// name no day.

#include "schedule/Recurrence.h"

#include "core/UOrzaMonth.h"
#include "schedule/BinaryDayList.h"
#include "schedule/DateCalc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orza {
namespace {

double D(int y, int m, int d)
{
    return MonthDayCount(y, m, d);
}

TORZA_EventType Monthly(int day, int shift = 0, int every = 1)
{
    TORZA_EventType rule;
    rule.SetTargetDay(day);
    rule.SetShiftDirection(shift);
    rule.SetTargetMonth(every);
    return rule;
}

TORZA_EventType MonthlyWeekday(int n, int weekday, bool nthMode, int every = 1)
{
    TORZA_EventType rule;
    rule.SetTargetDay(0);
    rule.SetTargetWeek(n);
    rule.SetTargetDayOfWeek(weekday);
    rule.SetNthDayOfWeekMode(nthMode);
    rule.SetTargetMonth(every);
    return rule;
}

TORZA_EventType Weekly(int weekday, int every)
{
    TORZA_EventType rule;
    rule.SetMonthlyEvent(false);
    rule.SetWeeklyEvent(true);
    rule.SetTargetMonth(0);
    rule.SetTargetDay(0);
    rule.SetTargetWeek(every);
    rule.SetTargetDayOfWeek(weekday);
    return rule;
}

TORZA_EventType Daily(int every, int shift = 0)
{
    TORZA_EventType rule;
    rule.SetMonthlyEvent(false);
    rule.SetDailyEvent(true);
    rule.SetTargetMonth(0);
    rule.SetTargetDay(every);
    rule.SetShiftDirection(shift);
    return rule;
}

class RecurrenceTest : public ::testing::Test {
protected:
    DayOffTest DayOff() const
    {
        return [this](double day) { return m_holidays.DayOffFlags(day) != 0; };
    }
    std::vector<double> Adjusted(const TORZA_EventType& rule, double from, double lo, double hi) const
    {
        std::vector<double> days;
        for (const Occurrence& o : EnumerateOccurrences(rule, {from, 0, 0}, lo, hi, DayOff()))
            days.push_back(o.adjusted);
        return days;
    }

    THolidayList m_holidays;
};

TEST_F(RecurrenceTest, Descriptions)
{
    TORZA_EventType n3fri = MonthlyWeekday(3, 6, true, 2);
    n3fri.SetShiftDirection(1);
    TORZA_EventType lastWeekThu = MonthlyWeekday(5, 5, false);
    TORZA_EventType yearly = Monthly(10);
    yearly.SetMonthlyEvent(false);
    yearly.SetTargetMonth(4);
    const struct {
        TORZA_EventType rule;
        const char* text;
    } cases[] = {
        {TORZA_EventType(), "毎月 1日（休日振替なし）"},
        {n3fri, "隔月の第3金曜日（休後振替）"},
        {Weekly(2, 1), "毎週月曜日（休日振替なし）"},
        {Weekly(4, 3), "3週間ごとの水曜日（休日振替なし）"},
        {Monthly(32, -1), "毎月月末（休前振替）"},
        {Monthly(25, 0, 3), "3ヶ月ごとの 25日（休日振替なし）"},
        {lastWeekThu, "毎月最終木曜日（休日振替なし）"},
        {MonthlyWeekday(2, 3, false), "毎月第2週の火曜日（休日振替なし）"},
        {Daily(1), "毎日（休日振替なし）"},
        {Daily(10), "10日に一度（休日振替なし）"},
        {yearly, "毎年4月 10日（休日振替なし）"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(c.rule), c.text);
}

TEST_F(RecurrenceTest, WeekdaysOfAMonth)
{
    // May 2024 has five Fridays, February 2024 four.
    EXPECT_EQ(NthWeekdayOfMonth({2024, 5}, 5, 6), D(2024, 5, 31));
    EXPECT_EQ(NthWeekdayOfMonth({2024, 2}, 5, 6), D(2024, 2, 23));
    EXPECT_EQ(NthWeekdayOfMonth({2024, 2}, 1, 5), D(2024, 2, 1));
    // Weeks count from the first Sunday: 2024-05-01 is a Wednesday.
    EXPECT_EQ(WeekNumberWeekday({2024, 5}, 1, 4), D(2024, 5, 8));
    EXPECT_EQ(WeekNumberWeekday({2024, 9}, 1, 1), D(2024, 9, 1)); // the 1st is a Sunday
    EXPECT_EQ(WeekNumberWeekday({2024, 8}, 5, 7), D(2024, 9, 7)); // past the month
    for (const auto& [n, weekday] : {std::pair{0, 3}, {3, 0}, {3, 8}, {-1, 2}}) {
        EXPECT_FALSE(NthWeekdayOfMonth({2024, 5}, n, weekday)) << n << "," << weekday;
        EXPECT_FALSE(WeekNumberWeekday({2024, 5}, n, weekday)) << n << "," << weekday;
    }
}

TEST_F(RecurrenceTest, StepsAreStrictAndClampToTheMonth)
{
    const auto step = [this](const TORZA_EventType& rule, int direction, double from) {
        return StepOccurrence(rule, direction, from, DayOff())->raw;
    };
    EXPECT_EQ(step(Monthly(15), 1, D(2024, 1, 15)), D(2024, 2, 15));
    EXPECT_EQ(step(Monthly(15), -1, D(2024, 1, 15)), D(2023, 12, 15));
    EXPECT_EQ(step(Monthly(31), 1, D(2024, 1, 31)), D(2024, 2, 29));
    EXPECT_EQ(step(Monthly(31), 1, D(2023, 1, 31)), D(2023, 2, 28));
    EXPECT_EQ(step(Monthly(31), 1, D(2024, 2, 29)), D(2024, 3, 31));
    EXPECT_EQ(step(Weekly(2, 1), 1, D(2024, 5, 6)), D(2024, 5, 13));
    EXPECT_EQ(step(Daily(1), -1, D(2024, 3, 1)), D(2024, 2, 29));
}

TEST_F(RecurrenceTest, DayOffShiftsAtMonthEndsAndHolidays)
{
    // 2024-08-31 is a Saturday: "after" moves it to Monday 2 September.
    EXPECT_EQ(Adjusted(Monthly(99, 1), D(2024, 1, 1), D(2024, 9, 1), D(2024, 9, 30)),
              (std::vector<double>{D(2024, 9, 2), D(2024, 9, 30)}));
    EXPECT_EQ(Adjusted(Monthly(99, 1), D(2024, 1, 1), D(2024, 8, 1), D(2024, 8, 31)),
              std::vector<double>{});
    // Leap-year February end, moved back from Saturday 2020-02-29 to Friday
    // the 28th.
    EXPECT_EQ(Adjusted(Monthly(99, -1), D(2020, 1, 1), D(2020, 2, 1), D(2020, 2, 29)),
              (std::vector<double>{D(2020, 2, 28)}));
    // The 10th of February 2025 is a Monday; "before" from Tuesday the 11th
    // (a holiday) lands on it.
    EXPECT_EQ(AdjustForDayOff(2025, 2, 11, -1, DayOff()), D(2025, 2, 10));
    // 2024-09-23 is the substitute Monday for Sunday's equinox: "before" goes
    // back over the weekend to Friday.
    EXPECT_EQ(AdjustForDayOff(2024, 9, 23, -1, DayOff()), D(2024, 9, 20));
    // Day 0 and days past the end are the month's last day.
    EXPECT_EQ(AdjustForDayOff(2023, 2, 0, 0, DayOff()), D(2023, 2, 28));
    EXPECT_EQ(AdjustForDayOff(2023, 2, 30, 0, DayOff()), D(2023, 2, 28));
}

TEST_F(RecurrenceTest, AnOccurrenceMovedIntoTheWindowFromBeforeIsFound)
{
    // The 31st of August 2024 (Saturday) moved forward lands in September.
    const std::vector<Occurrence> found =
        EnumerateOccurrences(Monthly(31, 1), {D(2024, 1, 1), 0, 0}, D(2024, 9, 1), D(2024, 9, 30), DayOff());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (Occurrence{D(2024, 8, 31), D(2024, 9, 2)}));
    EXPECT_EQ(found[1], (Occurrence{D(2024, 9, 30), D(2024, 9, 30)}));
}

TEST_F(RecurrenceTest, IntervalsCountFromTheFirstOccurrence)
{
    // Every 3 months from 15 January.
    EXPECT_EQ(Adjusted(Monthly(15, 0, 3), D(2024, 1, 15), D(2024, 1, 1), D(2024, 12, 31)),
              (std::vector<double>{D(2024, 1, 15), D(2024, 4, 15), D(2024, 7, 15), D(2024, 10, 15)}));
    // Every 2 weeks on Monday from Wednesday 2024-05-01: the first is the 6th.
    EXPECT_EQ(Adjusted(Weekly(2, 2), D(2024, 5, 1), D(2024, 5, 1), D(2024, 5, 31)),
              (std::vector<double>{D(2024, 5, 6), D(2024, 5, 20)}));
    // Every 10 days, and every day with "after": Saturday, Sunday and Monday
    // all land on Monday.
    EXPECT_EQ(Adjusted(Daily(10), D(2024, 5, 3), D(2024, 5, 1), D(2024, 5, 31)),
              (std::vector<double>{D(2024, 5, 3), D(2024, 5, 13), D(2024, 5, 23)}));
    const std::vector<double> daily = Adjusted(Daily(1, 1), D(2024, 6, 1), D(2024, 6, 7), D(2024, 6, 10));
    EXPECT_EQ(daily, (std::vector<double>{D(2024, 6, 7), D(2024, 6, 10), D(2024, 6, 10), D(2024, 6, 10)}));
}

TEST_F(RecurrenceTest, RulesNamingNoDayAndCalendarsWithoutWorkingDays)
{
    // Out-of-range weekdays and orders give nothing instead of looping.
    for (const TORZA_EventType& rule :
         {MonthlyWeekday(0, 3, true), MonthlyWeekday(2, 9, true), MonthlyWeekday(6, 3, false),
          Weekly(0, 1), Weekly(12, 2), Monthly(-4)}) {
        EXPECT_TRUE(EnumerateOccurrences(rule, {D(2024, 1, 1), 0, 0}, D(2024, 5, 1), D(2024, 5, 31), DayOff())
                        .empty())
            << Describe(rule);
    }
    // Every day off: the date stays where the rule put it.
    const DayOffTest always = [](double) { return true; };
    EXPECT_EQ(AdjustForDayOff(2024, 5, 10, 1, always), D(2024, 5, 10));
    EXPECT_EQ(Adjusted(Monthly(10, -1), D(2024, 1, 1), D(2024, 5, 1), D(2024, 5, 31)).size(), 1u);
    const std::vector<Occurrence> stuck =
        EnumerateOccurrences(Monthly(10, -1), {D(2024, 1, 1), 0, 0}, D(2024, 5, 1), D(2024, 5, 31), always);
    ASSERT_EQ(stuck.size(), 1u);
    EXPECT_EQ(stuck[0].adjusted, D(2024, 5, 10));
}

TEST(DateCalcTest, JapaneseFormsAndComparisons)
{
    EXPECT_EQ(FormatDateJP(D(2024, 1, 5), false, false), "2024年1月5日");
    EXPECT_EQ(FormatDateJP(D(2024, 1, 5), true, true), "2024/1/5(金)");
    EXPECT_EQ(FormatYearMonthJP({2024, 1}, true), "2024年 1月");
    EXPECT_EQ(FormatYearMonthKey({2024, 1}), "202401");
    EXPECT_EQ(CompareYearMonth({2024, 2}, {2024, 1}), 0);
    EXPECT_EQ(CompareYMD({2024, 1, 1}, {2024, 1, 1}), 1);
    EXPECT_EQ(CompareYMD({2023, 12, 31}, {2024, 1, 1}), 2);
    EXPECT_FALSE(IsValidYMD(2023, 2, 29));
    EXPECT_TRUE(IsValidYMD(2024, 2, 29));
    EXPECT_DOUBLE_EQ(ParseStampDate("20240105123000", D(2020, 1, 1)), D(2024, 1, 5) + 0.5 + 1.0 / 48);
    EXPECT_EQ(ParseStampDate("2024xx05", D(2020, 3, 1)), D(2024, 3, 5));
}

} // namespace
} // namespace orza
