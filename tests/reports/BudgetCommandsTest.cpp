/*
 * Checks BudgetCommands against a report fixture's book, with the fixture's scripted prompts
 * answering dialogs and text requests and recording every message. Typed budget text is evaluated
 * as an expression and filed as expense or income depending on the classification; a bad or
 * oversized value keeps the old amount and shows exactly one message. A month budget lays over the
 * common budget one slot at a time, and clearing the month falls back to the common amounts.
 * Copying, pasting, inheriting from the previous month or year, setting the common budget and
 * which report cells accept a budget are also covered.
 */
#include "reports/BudgetCommands.h"

#include "core/OrzaCurrency.h"
#include "reports/ReportFixture.h"

#include <gtest/gtest.h>

namespace orza::test {
namespace {

// The currency slot that every amount in these tests is set and read in.
constexpr int kJpy = TORZA_Currencies::kYen;

class BudgetCommandsTest : public ReportFixture {
protected:
    // Built from the fixture's book and prompts, which exist before this member because they
    // belong to the base fixture.
    BudgetCommands commands{book(), &tb.prompts};
    const TYearMonth april{2024, 4};

    const TORZA_Classification& Node(int id) { return *book().Classifications().FindById(id); }

    // Reads the month budget merged over the common one; a classification with no entry gives an
    // empty money value, which reads as 0.
    TORZA_IntlMoney MonthAmount(TYearMonth ym, int id)
    {
        const TORZA_Budget& budget = book().Budgets().Find(ym.year, ym.month, false);
        const TORZA_AssocArrayOrzaMoney merged = book().Budgets().MergedAmounts(budget);
        const TORZA_IntlMoney* found = merged.Find(id);
        return found ? *found : TORZA_IntlMoney(&tb.currencies);
    }
};

TEST_F(BudgetCommandsTest, TypedBudgetsAreEvaluatedAndFiledBySide)
{
    // An expression, a thousands separator and a leading space all evaluate to 3000, filed as an
    // expense for groceries.
    for (const char* text : {"=1000*3", "3,000", " 3000"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(commands.EditCell(april, Node(kGroceries), kJpy, text));
        EXPECT_EQ(MonthAmount(april, kGroceries).Expense(kJpy), Yen(3000));
        EXPECT_EQ(MonthAmount(april, kGroceries).Income(kJpy), 0);
    }
    // Salary takes the amount as income, leaving its expense at 0.
    ASSERT_TRUE(commands.EditCell(april, Node(kSalary), kJpy, "250000"));
    EXPECT_EQ(MonthAmount(april, kSalary).Income(kJpy), Yen(250000));
    EXPECT_EQ(MonthAmount(april, kSalary).Expense(kJpy), 0);
    EXPECT_TRUE(tb.prompts.asked().empty());
}

TEST_F(BudgetCommandsTest, ABadOrHugeBudgetKeepsTheOldValueWithAMessage)
{
    ASSERT_TRUE(commands.EditCell(april, Node(kGroceries), kJpy, "5000"));
    struct Case {
        const char* text;
        const char* message;
    };
    // Syntax errors and empty text give one message, while a 20-digit number and a product of 1e18
    // give the other.
    const Case cases[] = {
        {"12**3", kBadExpressionMessage},
        {"abc", kBadExpressionMessage},
        {"", kBadExpressionMessage},
        {"99999999999999999999", kBudgetTooLargeMessage},
        {"10000000000000*100000", kBudgetTooLargeMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared each round so that the count of one message belongs to this case alone.
        tb.prompts.clear();
        EXPECT_FALSE(commands.EditCell(april, Node(kGroceries), kJpy, c.text));
        ASSERT_EQ(tb.prompts.texts().size(), 1u);
        EXPECT_EQ(tb.prompts.texts()[0], c.message);
        EXPECT_EQ(MonthAmount(april, kGroceries).Expense(kJpy), Yen(5000));
    }
}

TEST_F(BudgetCommandsTest, MonthBudgetsLayOverTheCommonOne)
{
    TORZA_Budgets& budgets = book().Budgets();
    // Common groceries: 40000 expense and 100 income in the yen slot.
    budgets.Common().Amounts().Get(kGroceries).SetSlot(kJpy, Yen(40000), Yen(100));
    budgets.Common().Amounts().Get(kEatingOut).SetSlot(kJpy, Yen(10000), 0);

    EXPECT_EQ(MonthAmount(april, kGroceries).Expense(kJpy), Yen(40000)) << "no own budget: the common one";

    ASSERT_TRUE(commands.EditCell(april, Node(kGroceries), kJpy, "30000"));
    EXPECT_EQ(MonthAmount(april, kGroceries).Expense(kJpy), Yen(30000));
    // The month sets income 0 along with its 30000 expense, yet the merged income is the common
    // 100 because a zero falls back.
    EXPECT_EQ(MonthAmount(april, kGroceries).Income(kJpy), Yen(100)) << "a zero income falls back";
    EXPECT_EQ(MonthAmount(april, kEatingOut).Expense(kJpy), Yen(10000));

    // The confirmation is answered in advance; after clearing, April has no month budget and reads
    // the common 40000.
    tb.prompts.AnswerDialog(Mr::Yes);
    ASSERT_TRUE(commands.ClearMonth(april));
    EXPECT_EQ(budgets.FindMonth(2024, 4), nullptr);
    EXPECT_EQ(MonthAmount(april, kGroceries).Expense(kJpy), Yen(40000));

    // Answering No to the confirmation leaves the common budget in place and makes the command
    // report failure.
    tb.prompts.AnswerDialog(Mr::No);
    EXPECT_FALSE(commands.ClearCommon());
    EXPECT_FALSE(budgets.Common().Amounts().Empty());
}

TEST_F(BudgetCommandsTest, CopyPasteAndInheritance)
{
    ASSERT_TRUE(commands.EditCell(april, Node(kGroceries), kJpy, "1000"));
    commands.CopyMonth(april);
    EXPECT_EQ(tb.prompts.texts().back(), "2024年4月の予算をコピーしました。");
    // The copied April budget pastes into September with its 1000.
    ASSERT_TRUE(commands.Paste({2024, 9}));
    EXPECT_EQ(MonthAmount({2024, 9}, kGroceries).Expense(kJpy), Yen(1000));

    // May takes over April's amounts, so groceries are 1000 there as well.
    commands.InheritPreviousMonth({2024, 5});
    EXPECT_EQ(MonthAmount({2024, 5}, kGroceries).Expense(kJpy), Yen(1000));

    // Selected January 2025: the year before it (2024) inherits from 2023,
    // which has no budgets, so every month of 2024 gets the common amounts.
    book().Budgets().Common().Amounts().Get(kFood).SetSlot(kJpy, Yen(7), 0);
    commands.InheritPreviousYear({2025, 1});
    for (int m = 1; m <= 12; ++m) {
        ASSERT_NE(book().Budgets().FindMonth(2024, m), nullptr) << m;
        EXPECT_EQ(MonthAmount({2024, m}, kGroceries).Expense(kJpy), 0) << m;
        EXPECT_EQ(MonthAmount({2024, m}, kFood).Expense(kJpy), Yen(7)) << m;
    }

    commands.SetCommonFromMonth({2024, 3});
    EXPECT_EQ(tb.prompts.texts().back(), "共通予算を設定しました。");

    // The text prompt is answered in advance; "=2500" evaluates to 2500, while "2500+" is rejected
    // with one message and the 2500 stays.
    tb.prompts.AnswerText("=2500");
    ASSERT_TRUE(commands.EditCommonFor(Node(kLunch), kJpy));
    EXPECT_EQ(book().Budgets().Common().Amounts().Get(kLunch).Expense(kJpy), Yen(2500));
    tb.prompts.AnswerText("2500+");
    EXPECT_FALSE(commands.EditCommonFor(Node(kLunch), kJpy));
    EXPECT_EQ(tb.prompts.texts().back(), kBadExpressionMessage);
    EXPECT_EQ(book().Budgets().Common().Amounts().Get(kLunch).Expense(kJpy), Yen(2500));
}

// Only a budget subcolumn of a real column (index 0 or above) on a classification row in monthly
// mode is editable; a default param counts as monthly, and the other cases give the separate
// reasons shown below.
TEST_F(BudgetCommandsTest, OnlyMonthlyClassificationCellsTakeABudget)
{
    TORZA_ReportParam monthly;
    ReportRow classification;
    classification.kind = ReportRowKind::Classification;
    ReportRow unclassified;
    unclassified.kind = ReportRowKind::Unclassified;
    ReportRow category;
    category.kind = ReportRowKind::Category;
    TORZA_ReportParam weekly;
    weekly.Mode = RepMode::Weekly;

    EXPECT_EQ(BudgetCellAccessOf(monthly, classification, {0, SubColumn::Budget}), BudgetCellAccess::Editable);
    EXPECT_EQ(BudgetCellAccessOf(monthly, classification, {-1, SubColumn::Budget}), BudgetCellAccess::Computed);
    EXPECT_EQ(BudgetCellAccessOf(monthly, category, {0, SubColumn::Budget}), BudgetCellAccess::Computed);
    EXPECT_EQ(BudgetCellAccessOf(monthly, unclassified, {0, SubColumn::Budget}), BudgetCellAccess::Unclassified);
    EXPECT_EQ(BudgetCellAccessOf(weekly, classification, {0, SubColumn::Budget}), BudgetCellAccess::NotMonthly);
    EXPECT_EQ(BudgetCellAccessOf(monthly, classification, {0, SubColumn::Actual}), BudgetCellAccess::NotBudget);
}

} // namespace
} // namespace orza::test
