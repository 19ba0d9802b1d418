// Automatic entries written when months are prepared: once per occurrence,
// in date order over skipped months, with overrides, and rewritten after a
// change of the template.

#include "schedule/AutoFillEngine.h"

#include "ScheduleBook.h"
#include "schedule/BinaryDayList.h"
#include "core/UOrzaMonth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orza {
namespace {

double D(int y, int m, int d)
{
    return MonthDayCount(y, m, d);
}

constexpr Amount kYen = 10000;

class AutoFillEngineTest : public ::testing::Test {
protected:
    AutoFillEngineTest() : m_data(D(2024, 1, 20)) {}

    TORZA_Book& Book() { return *m_data.book; }

    // Every month on the given day, from today, paid from cash.
    TORZA_AutoFill& MonthlyTemplate(int day, Amount expense, int shift = 0)
    {
        TORZA_AutoFill& autoFill = Book().AutoFills().NewTemplate();
        autoFill.SetComment("家賃");
        autoFill.SetShop("大家");
        autoFill.SetExpense(expense);
        autoFill.SetAccount(Book().Accounts().First());
        autoFill.SetFromDate(Book().Today());
        autoFill.Rule().SetTargetDay(day);
        autoFill.Rule().SetShiftDirection(shift);
        return autoFill;
    }

    struct Written {
        double date;
        Amount expense;
        std::string content;
        friend bool operator==(const Written&, const Written&) = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Written& w)
    {
        return out << w.date << " " << w.expense << " " << w.content;
    }

    // The entries of the template in every month the book holds.
    std::vector<Written> EntriesOf(const TORZA_AutoFill& autoFill)
    {
        std::vector<Written> found;
        std::vector<TYearMonth> months;
        for (const auto& month : Book().Months())
            months.push_back({month->Year(), month->Month()});
        for (const TYearMonth ym : months) {
            const TORZA_Month* month = Book().GetMonth(ym);
            for (const TORZA_Item* entry : month->Items()) {
                if (entry->AutoFillId() == autoFill.AutoFillId())
                    found.push_back({entry->Date(), entry->ExpenseAmount(), entry->Content()});
            }
        }
        return found;
    }

    test::ScheduleBook m_data;
};

TEST_F(AutoFillEngineTest, EntriesAreWrittenOnceAndSkippedMonthsInOrder)
{
    TORZA_AutoFill& rent = MonthlyTemplate(25, 80000 * kYen);
    Book().PrepareMonth({2024, 1}, true);
    EXPECT_EQ(rent.DoneDate(), D(2024, 1, 31));
    Book().PrepareMonth({2024, 1}, true);
    EXPECT_EQ(EntriesOf(rent), (std::vector<Written>{{D(2024, 1, 25), 80000 * kYen, "家賃(2024年1月分)"}}));

    // Straight to April: February and March are written on the way.
    Book().PrepareMonth({2024, 4}, true);
    const std::vector<Written> written = EntriesOf(rent);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[1], (Written{D(2024, 2, 25), 80000 * kYen, "家賃(2024年2月分)"}));
    EXPECT_EQ(written[2].date, D(2024, 3, 25));
    EXPECT_EQ(written[3].date, D(2024, 4, 25));
    const TORZA_Item* entry = Book().GetMonth({2024, 4})->Items().back();
    EXPECT_EQ(entry->Shop(), "大家");
    EXPECT_EQ(entry->Account(), Book().Accounts().First());

    // Saved and opened again, nothing is written twice.
    const int rentId = rent.AutoFillId();
    ASSERT_EQ(Book().Save(false), Mr::Yes);
    m_data.Reopen();
    Book().PrepareMonth({2024, 4}, true);
    EXPECT_EQ(EntriesOf(*Book().AutoFills().FindTemplateById(rentId)).size(), 4u);
}

TEST_F(AutoFillEngineTest, TwoOccurrencesOnOneDayWriteOneEntryAndEndsAreKept)
{
    TORZA_AutoFill& daily = MonthlyTemplate(1, 100 * kYen, 1);
    daily.Rule().SetMonthlyEvent(false);
    daily.Rule().SetDailyEvent(true);
    daily.Rule().SetTargetMonth(0);
    daily.SetFromDate(D(2024, 1, 20)); // Saturday
    daily.SetToDate(D(2024, 1, 23));
    Book().PrepareMonth({2024, 1}, true);
    const std::vector<Written> written = EntriesOf(daily);
    ASSERT_EQ(written.size(), 2u); // Monday 22nd for the 20th, 21st and 22nd; the 23rd
    EXPECT_EQ(written[0].date, D(2024, 1, 22));
    EXPECT_EQ(written[0].content, "家賃(2024年1月20日分)");
    EXPECT_EQ(written[1].date, D(2024, 1, 23));

    // A template that ended before the month writes nothing and stays as it was.
    TORZA_AutoFill& ended = MonthlyTemplate(5, 1 * kYen);
    ended.SetFromDate(D(2023, 1, 1));
    ended.SetToDate(D(2023, 12, 31));
    ended.SetDoneDate(D(2023, 12, 31));
    Book().PrepareMonth({2024, 2}, true);
    EXPECT_TRUE(EntriesOf(ended).empty());
    EXPECT_EQ(ended.DoneDate(), D(2023, 12, 31));
}

TEST_F(AutoFillEngineTest, OverridesReplaceTheAmountOfOneOccurrence)
{
    TORZA_AutoFill& rent = MonthlyTemplate(25, 80000 * kYen);
    EXPECT_TRUE(Book().AutoFillModifications().SetModification(rent.AutoFillId(), D(2024, 2, 25), 0,
                                                               90000 * kYen));
    Book().PrepareMonth({2024, 1}, true);
    Book().PrepareMonth({2024, 2}, true);
    const std::vector<Written> written = EntriesOf(rent);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].expense, 80000 * kYen);
    EXPECT_EQ(written[1].expense, 90000 * kYen);
}

TEST_F(AutoFillEngineTest, ChangingATemplateRewritesItsEntries)
{
    TORZA_AutoFill& rent = MonthlyTemplate(10, 80000 * kYen);
    rent.SetFromDate(D(2023, 11, 1));
    Book().PrepareMonth({2023, 11}, true);
    Book().PrepareMonth({2024, 2}, true);
    ASSERT_EQ(EntriesOf(rent).size(), 4u);

    // For the future only: the entries from today on go and come back with
    // the new amount; those before today stay. Today's own occurrence is
    // written again.
    m_data.clock.Set(D(2024, 2, 10));
    Book().SetToday(D(2024, 2, 10));
    rent.SetExpense(85000 * kYen);
    rent.SetFromDate(Book().Today());
    ClearGenerated(Book(), rent, true);
    ReapplyAll(Book());
    std::vector<Written> written = EntriesOf(rent);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[2], (Written{D(2024, 1, 10), 80000 * kYen, "家賃(2024年1月分)"}));
    EXPECT_EQ(written[3], (Written{D(2024, 2, 10), 85000 * kYen, "家賃(2024年2月分)"}));

    // Retroactively, with the stored from-date: every entry is rewritten.
    rent.SetExpense(70000 * kYen);
    rent.SetFromDate(D(2023, 11, 1));
    ClearGenerated(Book(), rent, false);
    ReapplyAll(Book());
    written = EntriesOf(rent);
    ASSERT_EQ(written.size(), 4u);
    for (const Written& w : written)
        EXPECT_EQ(w.expense, 70000 * kYen);
    EXPECT_EQ(written[0].date, D(2023, 11, 10));
}

TEST_F(AutoFillEngineTest, PeriodSuffixes)
{
    TORZA_AutoFill& rent = MonthlyTemplate(25, 1);
    EXPECT_EQ(BuildPeriodSuffix(rent, D(2024, 1, 15)), "(2024年1月分)");
    rent.SetCommentAs(TORZA_AutoFill::kCommentAsPreviousMonth | TORZA_AutoFill::kCommentAsSameMonth);
    EXPECT_EQ(BuildPeriodSuffix(rent, D(2024, 1, 15)), "(2023年12月、2024年1月分)");
    rent.SetCommentAs(TORZA_AutoFill::kCommentAsTwoMonthsAfter);
    EXPECT_EQ(BuildPeriodSuffix(rent, D(2024, 11, 15)), "(2025年1月分)");
    rent.SetCommentAs(0);
    EXPECT_EQ(BuildPeriodSuffix(rent, D(2024, 1, 15)), "");
    rent.SetDispYYYYMMDD(true);
    EXPECT_EQ(BuildPeriodSuffix(rent, D(2024, 1, 15)), "(2024年1月15日分)");
}

TEST(AutoFillSampleTest, TheSampleBookStopsInJuly2008)
{
    test::ScheduleBook data(MonthDayCount(2008, 6, 1), "家計簿の入力サンプル");
    TORZA_AutoFill& autoFill = data.book->AutoFills().NewTemplate();
    autoFill.SetAccount(data.book->Accounts().First());
    autoFill.SetFromDate(MonthDayCount(2008, 6, 1));
    autoFill.SetExpense(1);
    data.book->PrepareMonth({2008, 6}, true);
    data.book->PrepareMonth({2008, 7}, true);
    EXPECT_EQ(autoFill.DoneDate(), MonthDayCount(2008, 6, 30));
    EXPECT_EQ(data.book->GetMonth({2008, 7})->Count(), 0);
}

TEST(BookCalendarTest, ANewBookKnowsTodaysHolidaysAndItsBusinessDays)
{
    test::ScheduleBook data(MonthDayCount(2026, 1, 5));
    TORZA_Book& book = *data.book;
    EXPECT_EQ(book.DayOffFlags(MonthDayCount(2026, 2, 23)), 0x14u);
    EXPECT_FALSE(book.IsBusinessDay(MonthDayCount(2026, 9, 22)));
    EXPECT_TRUE(book.IsBusinessDay(MonthDayCount(2026, 9, 24)));

    // The accounting period starts on the 22nd moved to the next business
    // day: 21 to 23 September 2026 are holidays.
    book.Options().CloseDay = 21;
    book.Options().CloseShift = 1;
    EXPECT_EQ(book.AccountingPeriod({2026, 9}).first, MonthDayCount(2026, 9, 24));

    // A holiday rule without any date condition makes every day a day off:
    // the period start stays where the options put it.
    std::vector<std::string> dropped;
    book.Calendar()->ReadText("0,0,0,0,0,0,0,0,毎日", dropped);
    EXPECT_EQ(book.AccountingPeriod({2026, 9}).first, MonthDayCount(2026, 9, 21));
    book.Calendar()->ReadText(THolidayList().Text(), dropped);

    // A damaged stored list keeps what it can and says what it left out.
    book.SetHolidayListText("壊れた行\r\n0,0,x,1,0,0,0,0,だめ\r\n0,0,1,1,0,0,0,0,元旦");
    EXPECT_EQ(dynamic_cast<THolidayList*>(book.Calendar())->Count(), 1);
    EXPECT_EQ(book.ReadRepairs().size(), 2u);
    book.SetHolidayListText(THolidayList().Text());

    // The list goes with the book's settings.
    ASSERT_EQ(book.Save(false), Mr::Yes);
    data.Reopen();
    EXPECT_EQ(data.book->DayOffFlags(MonthDayCount(2026, 2, 23)), 0x14u);
}

} // namespace
} // namespace orza
