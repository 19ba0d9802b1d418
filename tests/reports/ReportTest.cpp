/*
 * Tests report building. ReportSpan fills a parameter's span, and ReportColumns splits that span
 * into contiguous date pairs. BuildReportSet sums entries and budgets per column for each
 * classification, category and the unclassified bucket, plus a Total. ReportTable then turns the
 * set into rows, figures and cell text. The helpers call ReportSpan before ReportColumns because
 * the columns are read from the filled parameter. The free functions for rate text, heat, colour
 * and detail text are also checked against worked numbers.
 */
#include "reports/Report.h"

#include "core/OrzaCurrency.h"
#include "reports/ReportFixture.h"
#include "reports/ReportTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orza::test {
namespace {

// The currency key for the yen figures read below.
constexpr int kJpy = TORZA_Currencies::kYen;

class ReportTest : public ReportFixture {
protected:
    // Leaves FromDt, ToDt and Drtn for ReportSpan to derive from TgtDt, the mode and the book's
    // CloseDay and FYStart.
    TORZA_ReportParam AutoParam(RepMode mode, double target)
    {
        TORZA_ReportParam p;
        p.Mode = mode;
        p.AutoSpan = true;
        p.TgtDt = target;
        return p;
    }

    std::vector<std::pair<double, double>> Columns(TORZA_ReportParam p)
    {
        ReportSpan(book(), p);
        return ReportColumns(book(), p);
    }

    // Copies p into a new set tied to the test currencies, then BuildReportSet fills its columns
    // and Total.
    std::unique_ptr<TORZA_ReportSet> Build(const TORZA_ReportParam& p)
    {
        auto set = std::make_unique<TORZA_ReportSet>(&tb.currencies);
        set->Param = p;
        BuildReportSet(book(), *set);
        return set;
    }

    // Reads 0 when the report has no node for key, so an absent classification counts as no
    // budget.
    static Amount Budget(const TORZA_Report& r, int key)
    {
        const TORZA_ReportForAClassification* f = r.Find(key);
        return f ? f->Budget.Expense(kJpy) : 0;
    }
};

TEST_F(ReportTest, AutomaticSpansAndTheirColumns)
{
    // closeDay and fyStart go into the book options. from, to and drtn are the span ReportSpan
    // should produce, and columns and lastColumnEnd describe what ReportColumns should return.
    struct Case {
        const char* name;
        int closeDay;
        int fyStart;
        RepMode mode;
        double target;
        double from;
        double to;
        int drtn;
        std::size_t columns;
        double lastColumnEnd;
    };
    const Case cases[] = {
        // Fiscal year from April: February belongs to the year that began the April before.
        {"monthly fiscal year", 1, 4, RepMode::Monthly, Day(2024, 2, 10), Day(2023, 4, 1), Day(2024, 3, 31), 12, 12,
         Day(2024, 3, 31)},
        // May 2024 starts on a Wednesday and ends on a Friday.
        {"weekly mid-week start", 1, 1, RepMode::Weekly, Day(2024, 5, 20), Day(2024, 4, 29), Day(2024, 6, 2), 5, 5,
         Day(2024, 6, 2)},
        // January 2025 starts on a Wednesday: the first week lies in 2024.
        {"weekly across the year", 1, 1, RepMode::Weekly, Day(2025, 1, 3), Day(2024, 12, 30), Day(2025, 2, 2), 5, 5,
         Day(2025, 2, 2)},
        {"daily leap month", 1, 1, RepMode::Daily, Day(2024, 2, 29), Day(2024, 2, 1), Day(2024, 2, 29), 29, 29,
         Day(2024, 2, 29)},
        // Closing on the 25th: the book month of March runs 25 March to 24 April.
        {"daily closing day", 25, 1, RepMode::Daily, Day(2024, 4, 1), Day(2024, 3, 25), Day(2024, 4, 24), 31, 31,
         Day(2024, 4, 24)},
        // The span ends with the first book month of the last year, whose
        // column still runs a whole year.
        {"yearly", 1, 1, RepMode::Yearly, Day(2024, 6, 1), Day(2023, 1, 1), Day(2025, 1, 31), 3, 3,
         Day(2025, 12, 31)},
        {"monthly month-end closing", 0, 1, RepMode::Monthly, Day(2024, 6, 1), Day(2024, 1, 31), Day(2025, 1, 30), 12,
         12, Day(2025, 1, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets both options before ReportSpan, so no setting carries over from the
        // previous case.
        book().Options().CloseDay = c.closeDay;
        book().Options().FYStart = c.fyStart;
        TORZA_ReportParam p = AutoParam(c.mode, c.target);
        ReportSpan(book(), p);
        EXPECT_EQ(p.FromDt, c.from);
        EXPECT_EQ(p.ToDt, c.to);
        EXPECT_EQ(p.Drtn, c.drtn);
        const auto columns = ReportColumns(book(), p);
        ASSERT_EQ(columns.size(), c.columns);
        EXPECT_EQ(columns.front().first, c.from);
        EXPECT_EQ(columns.back().second, c.lastColumnEnd);
        // Each column must start on the day after the previous one ends.
        for (std::size_t i = 1; i < columns.size(); ++i)
            EXPECT_EQ(columns[i].first, columns[i - 1].second + 1) << "columns leave no gap";
    }
}

TEST_F(ReportTest, ExplicitEndsFromTheDuration)
{
    book().Options().CloseDay = 25;
    TORZA_ReportParam p;
    // With AutoToDt, ToDt follows from FromDt and Drtn. 30 January snaps back to the start of its
    // book month, 25 January, and three book months end on 24 April.
    p.AutoToDt = true;
    p.FromDt = Day(2024, 1, 30); // book month January (25 Jan - 24 Feb)
    p.Drtn = 3;
    p.Mode = RepMode::Monthly;
    auto columns = Columns(p);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].first, Day(2024, 1, 25));
    EXPECT_EQ(columns[2].second, Day(2024, 4, 24));

    p.Mode = RepMode::Yearly;
    p.Drtn = 2;
    columns = Columns(p);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1].second, Day(2026, 1, 24)) << "December 2025 closes on 24 January";

    p.Mode = RepMode::Daily;
    p.Drtn = 0; // an empty report, not a loop
    EXPECT_TRUE(Columns(p).empty());
    p.Drtn = 2000000000; // a damaged duration stays bounded
    // kMaxReportColumns bounds the column count however large Drtn is.
    EXPECT_LE(static_cast<int>(Columns(p).size()), kMaxReportColumns);
}

TEST_F(ReportTest, MonthlyBudgetIsProratedIntoWeeksAndDays)
{
    // April has 30 days: 30000 a month is 1000 a day.
    book().Budgets().Find(2024, 4, true).Amounts().Get(kGroceries).SetSlot(kJpy, Yen(30000), 0);

    // Weeks from Monday 25 March to 30 April make six columns. Each week gets 1000 for every April
    // day in it: 7 days give 7000, and 29–30 April give 2000. March has no budget, so the Total is
    // April's whole 30000.
    TORZA_ReportParam p;
    p.Mode = RepMode::Weekly;
    p.FromDt = Day(2024, 3, 25); // a Monday
    p.ToDt = Day(2024, 4, 30);
    auto set = Build(p);
    ASSERT_EQ(set->Count(), 6);
    EXPECT_EQ(Budget(set->Column(0), kGroceries), 0) << "a week wholly in March";
    EXPECT_EQ(Budget(set->Column(1), kGroceries), Yen(7000)) << "1-7 April";
    EXPECT_EQ(Budget(set->Column(5), kGroceries), Yen(2000)) << "29-30 April";
    EXPECT_EQ(Budget(*set->Total, kGroceries), Yen(30000));

    // Daily columns get 1000 each, so ten April days total 10000.
    p.Mode = RepMode::Daily;
    p.FromDt = Day(2024, 4, 1);
    p.ToDt = Day(2024, 4, 10);
    set = Build(p);
    ASSERT_EQ(set->Count(), 10);
    EXPECT_EQ(Budget(set->Column(3), kGroceries), Yen(1000));
    EXPECT_EQ(Budget(*set->Total, kGroceries), Yen(10000));
}

TEST_F(ReportTest, RollUpThroughThreeLevelsWithCategories)
{
    Add(Day(2024, 5, 3), Yen(1200), kLunch);
    Add(Day(2024, 5, 4), Yen(800), kEatingOut);
    Add(Day(2024, 5, 5), Yen(3000), kGroceries);
    Add(Day(2024, 5, 6), Yen(500), kFood);
    Add(Day(2024, 5, 7), Yen(900), kSocial);   // disabled top level: unclassified
    Add(Day(2024, 5, 8), Yen(7000), kTransfer); // not analysed: in no figure
    // ID -1 matches no classification, so this entry is unclassified.
    Add(Day(2024, 5, 9), Yen(100), -1);
    // An income-only entry, which shows up in EntryTotal's income.
    Add(Day(2024, 5, 25), 0, kSalary, Yen(250000));

    TORZA_AssocArrayOrzaMoney& may = book().Budgets().Find(2024, 5, true).Amounts();
    may.Get(kFood).SetSlot(kJpy, Yen(10000), 0);
    may.Get(kEatingOut).SetSlot(kJpy, Yen(8000), 0);
    may.Get(kGroceries).SetSlot(kJpy, Yen(5000), 0);

    // Value-initialised parameters, with no other field set.
    TORZA_ReportParam p = {};
    p.Mode = RepMode::Monthly;
    p.FromDt = Day(2024, 5, 1);
    p.ToDt = Day(2024, 5, 31);
    auto set = Build(p);
    const TORZA_Report& may24 = set->Column(0);

    const TORZA_ReportForAClassification* food = may24.Find(kFood);
    ASSERT_NE(food, nullptr);
    // Actual holds only entries booked directly to the node. Descendants sums its subtree: 1200 +
    // 800 + 3000 = 5000.
    EXPECT_EQ(food->Actual.Expense(kJpy), Yen(500));
    EXPECT_EQ(food->Descendants.Expense(kJpy), Yen(5000)) << "lunch, eating out and groceries";
    EXPECT_EQ(may24.Find(kEatingOut)->Descendants.Expense(kJpy), Yen(1200));
    EXPECT_EQ(food->Budget.Expense(kJpy), Yen(13000)) << "own 10000 raised to the children's 8000 + 5000";
    // Raised flags that the budget was lifted to the children's sum.
    EXPECT_TRUE(food->Budget.Raised(kJpy));
    // Key -100 is the category node. It sums the whole 食費 tree: 500 + 5000 = 5500.
    EXPECT_EQ(may24.Find(-100)->Actual.Expense(kJpy), Yen(5500)) << "the category sums its whole tree";
    EXPECT_EQ(may24.Find(-100)->Budget.Expense(kJpy), Yen(13000));
    // 900 from the disabled top level plus 100 unclassified gives 1000 over two entries.
    EXPECT_EQ(may24.Unclassified.Actual.Expense(kJpy), Yen(1000)) << "unclassified and the disabled top level";
    EXPECT_EQ(may24.Unclassified.Entries.size(), 2u);
    // The non-analysed classification gets no node at all.
    EXPECT_EQ(may24.Find(kTransfer), nullptr);
    // 5500 + 1000 = 6500. The 7000 transfer is left out.
    EXPECT_EQ(may24.EntryTotal.Expense(kJpy), Yen(6500));
    EXPECT_EQ(may24.EntryTotal.Income(kJpy), Yen(250000));
    // Equals the raised 食費 budget, so the children's budgets are not added a second time.
    EXPECT_EQ(may24.BudgetTotal.Expense(kJpy), Yen(13000));

    // An own budget of 20000 is above the children's 13000, so it stands unchanged.
    may.Get(kFood).SetSlot(kJpy, Yen(20000), 0);
    set = Build(p);
    EXPECT_EQ(set->Column(0).Find(kFood)->Budget.Expense(kJpy), Yen(20000)) << "own budget above the children's";
    EXPECT_FALSE(set->Column(0).Find(kFood)->Budget.Raised(kJpy));
}

TEST_F(ReportTest, CurrenciesStaySeparateAndTheTableShowsTheChosenOne)
{
    const TORZA_Currency* usd = tb.currencies.FindByCode("USD");
    TORZA_Account& dollars = book().Accounts().AddNew("ドル口座", usd);
    Add(Day(2024, 5, 3), Yen(1000), kGroceries);
    // 12 whole units plus 5000 raw sub-units, in the dollar account. The table later shows it as
    // 12.50.
    Add(Day(2024, 5, 4), Yen(12) + 5000, kGroceries, 0, &dollars); // 12.50 USD

    TORZA_ReportParam p;
    p.Mode = RepMode::Monthly;
    p.FromDt = Day(2024, 5, 1);
    p.ToDt = Day(2024, 5, 31);
    auto set = Build(p);
    const TORZA_ReportForAClassification* groceries = set->Column(0).Find(kGroceries);
    EXPECT_EQ(groceries->Actual.Expense(kJpy), Yen(1000));
    // Each currency is summed in its own slot, and no conversion happens.
    EXPECT_EQ(groceries->Actual.Expense(usd->NumericCode()), Yen(12) + 5000);

    // CurrID picks which currency the table shows.
    set->Param.CurrID = usd->NumericCode();
    const ReportTable table(book(), *set);
    int row = -1;
    for (std::size_t i = 0; i < table.Rows().size(); ++i)
        if (table.Rows()[i].key == kGroceries && table.Rows()[i].kind == ReportRowKind::Classification)
            row = static_cast<int>(i);
    // The tree is shown to level 0 only: groceries rolls into food.
    ASSERT_EQ(row, -1);
    // Level 1 exposes the second level of the tree. row stays -1 unless groceries is found.
    set->Param.ClsShowLevel = 1;
    const ReportTable deeper(book(), *set);
    for (std::size_t i = 0; i < deeper.Rows().size(); ++i)
        if (deeper.Rows()[i].key == kGroceries && deeper.Rows()[i].kind == ReportRowKind::Classification)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    // Figure reads the dollar actual for column 0, and Cell formats it with two decimals.
    EXPECT_EQ(deeper.Figure(deeper.Rows()[static_cast<std::size_t>(row)], 0).actual, Yen(12) + 5000);
    EXPECT_EQ(deeper.Cell(row, {0, SubColumn::Actual}).text, "12.50");
}

TEST_F(ReportTest, AverageCountsColumnsWithDataForActualsAndAllColumnsForBudgets)
{
    // A common budget applies to every month: 3000 × 3 = 9000 over the span.
    book().Budgets().Common().Amounts().Get(kFood).SetSlot(kJpy, Yen(3000), 0);
    Add(Day(2024, 1, 10), Yen(4000), kFood);
    Add(Day(2024, 3, 10), Yen(2000), kFood); // February has no entries

    TORZA_ReportParam p;
    p.Mode = RepMode::Monthly;
    p.FromDt = Day(2024, 1, 1);
    p.ToDt = Day(2024, 3, 31);
    // With SumShowTtl false, summary column -1 is the period average, as the title check confirms.
    p.SumShowTtl = false;
    auto set = Build(p);
    EXPECT_EQ(set->Total->ColumnsWithData, 2);
    EXPECT_EQ(set->Total->ColumnCount, 3);
    const ReportTable table(book(), *set);
    const ReportRow* food = nullptr;
    for (const ReportRow& row : table.Rows())
        if (row.key == kFood && row.kind == ReportRowKind::Classification)
            food = &row;
    ASSERT_NE(food, nullptr);
    // Column -1 is the summary column: actuals divide by ColumnsWithData (2) and budgets by
    // ColumnCount (3).
    const ReportFigure average = table.Figure(*food, -1);
    EXPECT_EQ(average.actual, Yen(3000)) << "6000 over the two months with entries";
    EXPECT_EQ(average.budget, Yen(3000)) << "9000 over all three months";
    EXPECT_EQ(table.ColumnTitle(-1), "期間平均");

    // A report over months without any entry: the averages stay empty, not NaN.
    p.FromDt = Day(2030, 1, 1);
    p.ToDt = Day(2030, 2, 28);
    set = Build(p);
    const ReportTable empty(book(), *set);
    EXPECT_EQ(set->Total->ColumnsWithData, 0);
    EXPECT_EQ(empty.Cell(0, {-1, SubColumn::Actual}).text, "");
    EXPECT_EQ(empty.Cell(0, {-1, SubColumn::Rate}).text, "-");
}

TEST(ReportFigures, RatesAndHeat)
{
    struct Case {
        Amount actual;
        Amount budget;
        const char* rate;
    };
    // A zero budget gives "-" and a zero actual gives "". Otherwise the rate is a percentage to
    // one decimal. A negative budget uses (A - 2B) / |B|: (-500 + 2000) / 1000 = 150%.
    const Case cases[] = {
        {Yen(500), 0, "-"},
        {0, Yen(1000), ""},
        {Yen(500), Yen(1000), "50.0%"},
        {Yen(1500), Yen(1000), "150.0%"},
        {Yen(-500), Yen(-1000), "150.0%"}, // negative budget: A - 2B over |B|
    };
    for (const Case& c : cases)
        EXPECT_EQ(RateText(c.actual, c.budget), c.rate) << c.actual << " / " << c.budget;

    // The false flag divides budget by actual (100 / 50 = 2.0), and true divides actual by budget
    // (150 / 100 = 1.5).
    EXPECT_EQ(ClassificationHeat(0, Yen(100), false), 0.0) << "no actual: no division";
    EXPECT_EQ(ClassificationHeat(Yen(100), 0, true), 0.0) << "no budget: no division";
    EXPECT_DOUBLE_EQ(ClassificationHeat(Yen(50), Yen(100), false), 2.0);
    EXPECT_DOUBLE_EQ(ClassificationHeat(Yen(150), Yen(100), true), 1.5);
    // A zero second argument yields 0. A negative one is handled as in the message: (100 + 2 × 50)
    // / 50 = 4.
    EXPECT_EQ(TotalsHeat(Yen(5), 0), 0.0);
    EXPECT_DOUBLE_EQ(TotalsHeat(Yen(100), Yen(-50)), 4.0) << "(100 + 2*50) / 50";

    // Each heat level maps to a fixed colour. Values past the top level clamp, and NaN is treated
    // like 0.
    EXPECT_EQ(HeatColour(0), 0xFFFFFF);
    EXPECT_EQ(HeatColour(1), 0xDDDDFF);
    EXPECT_EQ(HeatColour(2), 0xFFBBBB);
    EXPECT_EQ(HeatColour(100), 0xFF0000) << "clamped";
    EXPECT_EQ(HeatColour(std::nan("")), 0xFFFFFF);
}

TEST_F(ReportTest, CardPaymentsAreNotSpendingAndDetailTextListsTheEntries)
{
    // Gives lunch a colour, which its bracketed name in the detail text should carry.
    book().Classifications().SetColor(*book().Classifications().FindById(kLunch), 0x0000FF);
    Add(Day(2024, 5, 3), Yen(1200), kLunch, 0, nullptr, "食堂", "日替わり");
    // A zero-amount entry, which the detail text marks as 金額未記入.
    Add(Day(2024, 5, 4), 0, kEatingOut, 0, nullptr, "屋台", "試食");
    TORZA_ReportParam p;
    p.Mode = RepMode::Monthly;
    p.FromDt = Day(2024, 5, 1);
    p.ToDt = Day(2024, 5, 31);
    auto set = Build(p);
    const TORZA_Classification* eatingOut = book().Classifications().FindById(kEatingOut);
    // Without descendants only the entry booked to 外食 itself is listed. With true, two lines come
    // back and the lunch entry is the second.
    EXPECT_EQ(DetailText(book(), set->Column(0), eatingOut, false),
              "2024/05/04 <font color=\"#000000\">[外食]</font> 試食 <font color=\"#888888\">金額未記入 \\0</font>");
    const std::vector<std::string> lines = DetailTextLines(book(), set->Column(0), eatingOut, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("<font color=\"#0000ff\">[ランチ]</font> 日替わり <font color=\"#ff0000\">支出 "),
              std::string::npos)
        << lines[1];
}

} // namespace
} // namespace orza::test
