// The holiday rules: their stored lines, matching, the day-off flags with the
// substitute rules, today's law in the built-in list and the questions that
// bring an older list up to date.

#include "schedule/BinaryDayList.h"

#include "schedule/CalendarMath.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orza {
namespace {

TBinaryDayListItem DateRule(int month, int day, const char* name, int startYear = 0, int lastYear = 0)
{
    TBinaryDayListItem rule;
    rule.StartYear = startYear;
    rule.LastYear = lastYear;
    rule.Month = month;
    rule.Day = day;
    rule.Name = name;
    return rule;
}

// Every date of the year that the list makes a holiday or substitute
// holiday, as month * 100 + day.
std::set<int> HolidaysOf(const THolidayList& list, int year)
{
    std::set<int> days;
    for (int j = JulianDayOf(year, 1, 1); j <= JulianDayOf(year, 12, 31); ++j) {
        const CivilDate d = DateOfJulianDay(j);
        if (list.DayOffFlags(d.year, d.month, d.day) & (kDayOffListed | kDayOffSubstitute))
            days.insert(d.month * 100 + d.day);
    }
    return days;
}

// The list of 2007 to 2015 as older books store it.
const char* const kList2007 =
    "0,0,1,1,0,0,0,0,元旦\r\n"
    "0,1999,1,15,0,0,0,0,成人の日\r\n"
    "2000,0,1,0,2,2,0,0,成人の日\r\n"
    "0,0,2,11,0,0,0,0,建国記念の日\r\n"
    "0,0,0,0,0,0,1,0,春分の日\r\n"
    "0,2006,4,29,0,0,0,0,みどりの日\r\n"
    "2007,0,4,29,0,0,0,0,昭和の日\r\n"
    "0,0,5,3,0,0,0,0,憲法記念日\r\n"
    "0,2006,5,4,0,0,0,0,国民の休日\r\n"
    "2007,0,5,4,0,0,0,0,みどりの日\r\n"
    "0,0,5,5,0,0,0,0,こどもの日\r\n"
    "0,2002,7,20,0,0,0,0,海の日\r\n"
    "2003,0,7,0,2,3,0,0,海の日\r\n"
    "0,2003,9,15,0,0,0,0,敬老の日\r\n"
    "2003,0,9,0,2,3,0,0,敬老の日\r\n"
    "0,0,0,0,0,0,0,1,秋分の日\r\n"
    "0,1999,10,10,0,0,0,0,体育の日\r\n"
    "2000,0,10,0,2,2,0,0,体育の日\r\n"
    "0,0,11,3,0,0,0,0,文化の日\r\n"
    "0,0,11,23,0,0,0,0,勤労感謝の日\r\n"
    "0,0,12,23,0,0,0,0,天皇誕生日";

TEST(HolidayListTest, LinesOfBothFormsReadAndUnreadableOnesAreReported)
{
    THolidayList list;
    std::vector<std::string> dropped;
    list.FromLines({"2010,2005,3,0,2,1,0,0,春の 休み 月曜", // current form, blanks in the name
                    "0,0,6,1,0,0,77,旧形式",                // eight fields: the older form
                    "1,2,3",                                 // too few fields
                    "0,0,x,1,0,0,0,0,壊れた行",             // not a number
                    "\"0\",,8,1,,,0,0,\"引用 名前\""},     // quotes and empty numbers
                   &dropped);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0].StartYear, 2010);
    EXPECT_EQ(list[0].LastYear, 2005);
    EXPECT_EQ(list[0].DayOfWeek, 2);
    EXPECT_EQ(list[0].Name, "春の 休み 月曜");
    EXPECT_EQ(list[1].Extra, 77);
    EXPECT_EQ(list[1].SpringEquinox, 0);
    EXPECT_EQ(list[1].Name, "旧形式");
    EXPECT_EQ(list[2].Month, 8);
    EXPECT_EQ(list[2].Name, "引用 名前");
    EXPECT_EQ(dropped.size(), 2u);

    EXPECT_EQ(list.ToLines(), (std::vector<std::string>{"2010,2005,3,0,2,1,0,0,春の 休み 月曜",
                                                        "0,0,6,1,0,0,0,0,旧形式",
                                                        "0,0,8,1,0,0,0,0,引用 名前"}));
}

TEST(HolidayListTest, YearBoundsIncludingTheGapForm)
{
    TBinaryDayListItem rule = DateRule(3, 1, "x", 2010, 2005);
    EXPECT_TRUE(Matches(rule, 2004, 3, 1));
    EXPECT_TRUE(Matches(rule, 2005, 3, 1));
    EXPECT_FALSE(Matches(rule, 2007, 3, 1));
    EXPECT_TRUE(Matches(rule, 2010, 3, 1));
    EXPECT_TRUE(Matches(rule, 2011, 3, 1));
    rule = DateRule(3, 1, "x", 2005, 2010);
    EXPECT_FALSE(Matches(rule, 2004, 3, 1));
    EXPECT_TRUE(Matches(rule, 2007, 3, 1));
    EXPECT_FALSE(Matches(rule, 2011, 3, 1));

    const THolidayList list;
    const int seaDay = list.FirstMatch(2003, 7, 21);
    ASSERT_GE(seaDay, 0);
    EXPECT_EQ(list[seaDay].Name, "海の日");
    EXPECT_EQ(list.FirstMatch(2003, 7, 20), -1);
}

TEST(HolidayListTest, SubstituteRulesAcrossTheirYearBoundaries)
{
    const THolidayList list;
    // A Tuesday after Sunday and Monday holidays: a substitute from 2007 on.
    EXPECT_EQ(list.DayOffFlags(2008, 5, 6), kDayOffSubstitute | kDayOffAny);
    EXPECT_EQ(list.DayOffFlags(2008, 5, 5), kDayOffListed | kDayOffAny);
    EXPECT_EQ(list.DayOffFlags(1998, 5, 6), 0u);
    EXPECT_EQ(list.DayOffFlags(2006, 5, 4), kDayOffListed | kDayOffAny);
    // A Monday after a Sunday holiday, in any year.
    EXPECT_EQ(list.DayOffFlags(1995, 1, 16), kDayOffSubstitute | kDayOffAny);
    EXPECT_EQ(list.DayOffFlags(1995, 1, 15), kDayOffSunday | kDayOffListed | kDayOffAny);
    // Without substitutes only the day itself counts.
    EXPECT_EQ(list.DayOffFlags(2008, 5, 6, false), 0u);

    THolidayList custom;
    custom.Clear();
    custom.Add(DateRule(12, 31, "大晦日"));
    custom.Add(DateRule(1, 1, "元旦"));
    custom.Add(DateRule(3, 4, "前"));
    custom.Add(DateRule(3, 6, "後"));
    // 2006-12-31 and 2000-12-31 are Sundays, each followed by a holiday Monday.
    EXPECT_EQ(custom.DayOffFlags(2007, 1, 2), kDayOffSubstitute | kDayOffAny);
    EXPECT_EQ(custom.DayOffFlags(2001, 1, 2), 0u);
    // A weekday between two holidays: a day off from 2003 on.
    EXPECT_EQ(custom.DayOffFlags(2003, 3, 5), kDayOffSubstitute | kDayOffAny);
    EXPECT_EQ(custom.DayOffFlags(2002, 3, 5), 0u);
}

TEST(HolidayListTest, BuiltInListGivesTheOfficialDaysOff)
{
    const THolidayList list;
    EXPECT_EQ(HolidaysOf(list, 2019),
              (std::set<int>{101, 114, 211, 321, 429, 430, 501, 502, 503, 504, 505, 506, 715, 811,
                             812, 916, 923, 1014, 1022, 1103, 1104, 1123}));
    EXPECT_EQ(HolidaysOf(list, 2020),
              (std::set<int>{101, 113, 211, 223, 224, 320, 429, 503, 504, 505, 506, 723, 724, 810,
                             921, 922, 1103, 1123}));
    EXPECT_EQ(HolidaysOf(list, 2021),
              (std::set<int>{101, 111, 211, 223, 320, 429, 503, 504, 505, 722, 723, 808, 809, 920,
                             923, 1103, 1123}));
    EXPECT_EQ(HolidaysOf(list, 2026),
              (std::set<int>{101, 112, 211, 223, 320, 429, 503, 504, 505, 506, 720, 811, 921, 922,
                             923, 1012, 1103, 1123}));
    EXPECT_EQ(HolidaysOf(list, 2018).count(1223), 1u);
    EXPECT_EQ(HolidaysOf(list, 2018).count(1224), 1u); // Sunday birthday, Monday off
}

TEST(HolidayListTest, AListOf2007BroughtUpToTodaysLawGivesTheBuiltInDays)
{
    THolidayList list;
    std::vector<std::string> dropped;
    list.ReadText(kList2007, dropped);
    ASSERT_TRUE(dropped.empty());
    ASSERT_EQ(list.Count(), 21);

    ScriptedPrompts prompts;
    prompts.AnswerDialog(Mr::Yes);
    EXPECT_TRUE(list.UpdateRules(&prompts));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_NE(prompts.asked()[0].text.find("天皇誕生日"), std::string::npos);

    const THolidayList builtIn;
    for (int year = 2015; year <= 2030; ++year)
        EXPECT_EQ(HolidaysOf(list, year), HolidaysOf(builtIn, year)) << year;
    // Asked once: the updated list no longer has the rule the question looks for.
    EXPECT_FALSE(list.UpdateRules(&prompts));
    EXPECT_EQ(prompts.asked().size(), 1u);
    // The updated list reads back the same.
    THolidayList reread;
    reread.ReadText(list.Text(), dropped);
    EXPECT_EQ(reread.Items(), list.Items());
}

TEST(HolidayListTest, OlderLawQuestionsChangeOnlyWhatWasAnsweredYes)
{
    THolidayList list;
    list.Clear();
    list.Add(DateRule(4, 29, "みどりの日"));
    list.Add(DateRule(5, 4, "国民の休日"));
    list.Add(DateRule(7, 20, "海の日"));
    list.Add(DateRule(9, 15, "敬老の日"));

    ScriptedPrompts prompts;
    prompts.AnswerDialog(Mr::Yes); // 2007 law
    prompts.AnswerDialog(Mr::No);  // 海の日
    prompts.AnswerDialog(Mr::Yes); // 敬老の日
    EXPECT_TRUE(list.UpdateRules(&prompts));
    ASSERT_EQ(prompts.asked().size(), 3u);
    EXPECT_EQ(prompts.asked()[0].text,
              "祝日の設定で「みどりの日」がまだ4月29日で登録されたままですが、\r"
              "これを2007年以降は5月4日に変更してもよろしいですか？\r(同時に昭和の日を4月29日に割り当てます)");
    EXPECT_EQ(prompts.asked()[1].text,
              "祝日の設定で「海の日」がまだ７月２０日で登録されたままですが、\r"
              "これを２００３年以降は７月第３月曜日に変更してもよろしいですか？");

    std::vector<std::string> lines = list.ToLines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "2007,0,4,29,0,0,0,0,昭和の日",
                         "0,2006,4,29,0,0,0,0,みどりの日",
                         "2007,0,5,4,0,0,0,0,みどりの日",
                         "0,2006,5,4,0,0,0,0,国民の休日",
                         "0,0,7,20,0,0,0,0,海の日",
                         "2003,0,9,0,2,3,0,0,敬老の日",
                         "0,2002,9,15,0,0,0,0,敬老の日",
                     }));
    // Without prompts nothing is asked or changed.
    EXPECT_FALSE(list.UpdateRules(nullptr));
}

TEST(HolidayListTest, LikeRulesAndCalendarFeed)
{
    const THolidayList list;
    TBinaryDayListItem spring;
    spring.SpringEquinox = 1;
    EXPECT_EQ(list[list.FindLikeRule(spring)].Name, "春分の日");
    EXPECT_EQ(list[list.FindLikeRule(DateRule(11, 3, "別名", 1990))].Name, "文化の日");
    TBinaryDayListItem third;
    third.Month = 9;
    third.DayOfWeek = 2;
    third.Order = 3;
    EXPECT_EQ(list[list.FindLikeRule(third)].Name, "敬老の日");
    EXPECT_EQ(list.FindLikeRule(DateRule(6, 1, "無い")), -1);

    const CalendarFeedResult feed = CalendarFeed(list);
    EXPECT_TRUE(feed.hasEquinoxRules);
    EXPECT_EQ(feed.lines.size(), static_cast<std::size_t>(list.Count() - 2));
    EXPECT_EQ(feed.lines[0], "-2147483648,-2147483648,1,1,0,0,元旦");
}

TEST(HolidayListTest, AnEmptyStoredListKeepsTheNationalHolidays)
{
    THolidayList list;
    std::vector<std::string> dropped;
    list.ReadText("", dropped);
    EXPECT_EQ(list.Count(), static_cast<int>(THolidayList::BuiltInRules().size()));
    // A rule without any date condition makes every day a holiday; the
    // substitute walk stays bounded.
    list.ReadText("0,0,0,0,0,0,0,0,毎日", dropped);
    EXPECT_EQ(list.DayOffFlags(2026, 6, 2), kDayOffListed | kDayOffAny);
}

} // namespace
} // namespace orza
