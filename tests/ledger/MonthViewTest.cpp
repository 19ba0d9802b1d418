// The month view's rules: opening month, month limits, the notice before the
// first month, title and panel texts, the jump dialog's arithmetic and the
// ledger column widths.

#include "ledger/MonthView.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

class MonthViewTest : public ::testing::Test {
protected:
    // Each book opens in the temp folder with the clock fixed at 15 March 2024, and must report
    // Opened.
    std::unique_ptr<TORZA_Book> MakeBook(const std::string& name)
    {
        BookServices services{&m_files, nullptr, &m_clock, nullptr};
        auto book = std::make_unique<TORZA_Book>(m_data.path(), name, m_currencies, &m_clipboard,
                                                 services);
        EXPECT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        return book;
    }

    test::TempDir m_data;
    LocalFileOps m_files;
    FixedClock m_clock{D(2024, 3, 15)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
};

TEST(MonthViewDates, DayWeekdayAndDateTexts)
{
    struct Case {
        double day;
        int dayOfMonth;
        const char* weekday;
        const char* text;
    };
    // Only the whole day counts, so 31 March plus 0.75 is still the 31st.
    const Case cases[] = {
        {D(2024, 3, 1), 1, "金", "2024/03/01(金)"},
        {D(2024, 2, 29), 29, "木", "2024/02/29(木)"},
        {D(2007, 1, 7), 7, "日", "2007/01/07(日)"},
        {D(1899, 12, 30), 30, "土", "1899/12/30(土)"},
        {D(2024, 3, 31) + 0.75, 31, "日", "2024/03/31(日)"}, // a time of day is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DayOfMonth(c.day), c.dayOfMonth);
        EXPECT_EQ(WeekdayName(c.day), c.weekday);
        EXPECT_EQ(DateWithWeekday(c.day), c.text);
    }
    EXPECT_EQ(MonthTitleText({2024, 3}), "2024年3月");
    EXPECT_EQ(MonthPanelText({2024, 3}), "2024年 3月");
    EXPECT_EQ(MonthRangeText({2023, 11}, {2024, 2}), "2023年 11月～2024年 2月");
    // With no start month the range text is empty.
    EXPECT_EQ(MonthRangeText({}, {2024, 2}), "");
}

TEST_F(MonthViewTest, TitleNamesBookMonthAndEnteredRange)
{
    // Without a book the title is the bare name. The entered range is appended only once a range
    // is recorded.
    EXPECT_EQ(MainWindowTitle(nullptr), "Orza家計簿");
    auto book = MakeBook("わが家");
    book->SetCurrentMonth({2024, 3});
    EXPECT_EQ(MainWindowTitle(book.get()), "Orza家計簿  -わが家 2024年3月-");
    book->SetRecordedRange({2023, 11}, {2024, 2});
    EXPECT_EQ(MainWindowTitle(book.get()),
              "Orza家計簿  -わが家 2024年3月- （入力済み：2023/11～2024/2）");
    EXPECT_EQ(MaintenanceRangesText(*book),
              "家計簿記入期間 A=2023年 11月～2024年 2月\r家計簿記入期間 B=");
}

TEST_F(MonthViewTest, OpeningMonthAndDatePanelColour)
{
    auto book = MakeBook("わが家");
    // A plain book opens on the clock's month, while the sample book opens on January 2007.
    EXPECT_EQ(OpeningMonth(*book), (TYearMonth{2024, 3}));
    book->SetCurrentMonth({2024, 3});
    // Red marks the clock's own month, and navy marks another month such as April.
    EXPECT_EQ(DatePanelColour(*book), kColourRed);
    book->SetCurrentMonth({2024, 4});
    EXPECT_EQ(DatePanelColour(*book), kColourNavy);

    auto sample = MakeBook(kSampleBookName);
    EXPECT_EQ(OpeningMonth(*sample), (TYearMonth{2007, 1}));
}

TEST_F(MonthViewTest, NoticeOnlyForTheMonthJustBeforeTheFirst)
{
    auto book = MakeBook("わが家");
    // With nothing entered, no month counts as before the first one.
    EXPECT_FALSE(IsMonthBeforeFirst(*book, {2023, 12})); // nothing entered yet
    book->SetRecordedRange({2024, 1}, {2024, 3});
    EXPECT_TRUE(IsMonthBeforeFirst(*book, {2023, 12}));
    EXPECT_FALSE(IsMonthBeforeFirst(*book, {2023, 11}));
    EXPECT_FALSE(IsMonthBeforeFirst(*book, {2024, 1}));

    // Paging stops at January 1900 and December 9999, and an empty month has no next.
    EXPECT_TRUE(CanShowPreviousMonth({1900, 2}));
    EXPECT_FALSE(CanShowPreviousMonth({1900, 1}));
    EXPECT_TRUE(CanShowNextMonth({9999, 11}));
    EXPECT_FALSE(CanShowNextMonth({9999, 12}));
    EXPECT_FALSE(CanShowNextMonth({}));
}

TEST_F(MonthViewTest, BalanceCaptionUsesCalendarMonthOrClosingPeriod)
{
    auto book = MakeBook("わが家");
    book->SetCurrentMonth({2024, 2});
    book->Options().BalanceAbsMonth = true;
    EXPECT_EQ(BalanceCaption(*book),
              "<b><font color=\"#ffffff\">2024/02/01(木)～2024/02/29(木)の各口座の残高</font></b>");

    book->Options().BalanceAbsMonth = false;
    book->Options().CloseDay = 20;
    const auto [start, end] = book->AccountingPeriod({2024, 2});
    // With BalanceAbsMonth off and closing day 20, the expected caption is built from
    // AccountingPeriod rather than from fixed dates.
    ASSERT_NE(start, D(2024, 2, 1)); // the closing day moves the period
    EXPECT_EQ(BalanceCaption(*book), "<b><font color=\"#ffffff\">" + DateWithWeekday(start) + "～" +
                                         DateWithWeekday(end) + "の各口座の残高</font></b>");
}

TEST(MonthViewJump, StartDayIsClampedToTheMonth)
{
    // Day 0 becomes the 1st and days past the end become the last day, 29 February in 2024 and 28
    // in 2023.
    EXPECT_EQ(JumpStartDate({2024, 2}, 0), D(2024, 2, 1));
    EXPECT_EQ(JumpStartDate({2024, 2}, 15), D(2024, 2, 15));
    EXPECT_EQ(JumpStartDate({2024, 2}, 31), D(2024, 2, 29));
    EXPECT_EQ(JumpStartDate({2023, 2}, 30), D(2023, 2, 28));
}

TEST(MonthViewJump, KeysAndQuickPicks)
{
    // The second argument picks the larger step: Up and Left move −7 and −1, while Down and Right
    // with true move 365 and 30.
    EXPECT_EQ(JumpKeyDays(JumpKey::Up, false), -7);
    EXPECT_EQ(JumpKeyDays(JumpKey::Down, true), 365);
    EXPECT_EQ(JumpKeyDays(JumpKey::Left, false), -1);
    EXPECT_EQ(JumpKeyDays(JumpKey::Right, true), 30);

    EXPECT_EQ(JumpQuickPickHtml(),
              "ｸｲｯｸピック: <a href=\"prevyear\">前の年</a> <a href=\"nextyear\">次の年</a> "
              "<a href=\"prevweek\">前の週</a> <a href=\"nextweek\">次の週</a> "
              "<a href=\"today\">本日(T)</a>");
    ASSERT_NE(FindJumpQuickPick("prevweek"), nullptr);
    EXPECT_EQ(FindJumpQuickPick("prevweek")->days, -7);
    // Only the listed quick-pick names are found, and any other href gives null.
    EXPECT_EQ(FindJumpQuickPick("javascript:alert(1)"), nullptr);
}

TEST(MonthViewJump, DoubleClickChoosesOnlyAfterAClickOnADay)
{
    JumpClickCounter counter;
    // A double-click counts only after a click since opening or since the last double-click.
    EXPECT_FALSE(counter.DoubleClicked()); // no click since the dialog opened
    counter.Clicked();
    EXPECT_TRUE(counter.DoubleClicked());
    EXPECT_FALSE(counter.DoubleClicked()); // reset by the double-click

    // A click on a day of the next month turns the page first.
    counter.MonthChanged();
    counter.Clicked();
    // After a month change one click is not enough, but three clicks are.
    EXPECT_FALSE(counter.DoubleClicked());
    counter.MonthChanged();
    counter.Clicked();
    counter.Clicked();
    counter.Clicked();
    EXPECT_TRUE(counter.DoubleClicked());
}

TEST(MonthViewWidths, ClampedColumnsAndFittingForm)
{
    // Widths below the floor are raised: most columns to 30, the third to 60, and wider values
    // stay.
    EXPECT_EQ(ClampLedgerWidths({10, 80, 40, 29, 30, 60, 0, 68}),
              (std::vector<int>{30, 80, 60, 30, 30, 60, 30, 68}));
    const std::vector<int> defaults(kDefaultLedgerWidths.begin(), kDefaultLedgerWidths.end());
    // The form width grows with the 230 passed in on top of fixed amounts for the default columns.
    EXPECT_EQ(LedgerFormWidth(defaults, 230), 608 + 8 + 230 + 24);
}

} // namespace
} // namespace orza
