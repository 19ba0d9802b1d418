/*
 * Tests how the monthly and common budgets are written under a settings element, read back, kept
 * in order as months are added, and merged with the common budget. WriteBytes turns a collection
 * into its stored bytes and Order lists its months, so round-trip tests can compare both output
 * and order. Each test makes its own TORZA_Budgets over the fixture's currency table. Amounts are
 * set with SetSlot, AddExpense, AddIncome or AddBoth, then checked through Find, Expense and
 * Income on the read or merged copy.
 */
#include "core/OrzaBudget.h"

#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orza {
namespace {

constexpr int kYen = TORZA_Currencies::kYen;

class BudgetTest : public ::testing::Test {
protected:
    // Builds a new document each time so that two collections are compared only by what they
    // store, not by any document they were read from.
    std::string WriteBytes(const TORZA_Budgets& budgets) const
    {
        TXMLProject doc;
        budgets.WriteTo(doc.Root().AddChild("OrzaMoneyBookSettings"));
        return doc.ToBytes();
    }

    // Count() stays 0 when only the common budget exists, as the last test checks, so the common
    // budget never appears in this list.
    static std::vector<std::pair<int, int>> Order(const TORZA_Budgets& budgets)
    {
        std::vector<std::pair<int, int>> order;
        for (int i = 0; i < budgets.Count(); ++i)
            order.emplace_back(budgets[i].Year(), budgets[i].Month());
        return order;
    }

    // Every collection and budget a test makes gets this table's address, so it must outlive them;
    // as a fixture member it does.
    TORZA_Currencies currencies;
};

// Both slots are zero for both IDs, and the stored Budget element is expected to have no children.
// Reading still brings the month back, with empty amounts, and FindMonth must return the address
// of the entry the collection holds.
TEST_F(BudgetTest, AllZeroBudgetIsWrittenWithoutAmountsAndReadsBackEmpty)
{
    TORZA_Budgets budgets(&currencies);
    TORZA_Budget& april = budgets.Find(2007, 4, true);
    april.Amounts().Get(201).SetSlot(kYen, 0, 0);
    april.Amounts().Get(305).SetSlot(kYen, 0, 0);

    TXMLProject doc;
    budgets.WriteTo(doc.Root().AddChild("OrzaMoneyBookSettings"));
    const TXMLItem* stored = doc.FindElement("Budget");
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->Children().Empty());

    TORZA_Budgets read(&currencies);
    read.ReadFrom(*doc.Top());
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read[0].Year(), 2007);
    EXPECT_EQ(read[0].Month(), 4);
    EXPECT_TRUE(read[0].Amounts().Empty());
    EXPECT_EQ(read.FindMonth(2007, 4), &read[0]);
}

TEST_F(BudgetTest, StoredFormRoundTripsByteForByte)
{
    TORZA_Budgets budgets(&currencies);
    // Amounts are in units of kAmountScale, so 40000 here is a whole-unit figure.
    budgets.Common().Amounts().Get(201).AddExpense(kYen, 40000 * kAmountScale);
    budgets.Common().Amounts().Get(10).AddIncome(kYen, 250000 * kAmountScale);
    // The month is made after the common amounts are set, which the final check relies on.
    TORZA_Budget& may = budgets.Find(2007, 5, true);
    may.Amounts().Get(201).SetSlot(kYen, 45000 * kAmountScale, 0);
    may.Amounts().Get(2).AddExpense(840, 125 * kAmountScale + 5000);
    // March is added after May with no amounts; it is still stored, and Order expects it first.
    budgets.Find(2007, 3, true);

    const std::string bytes = WriteBytes(budgets);
    TXMLProject doc;
    doc.LoadFromBytes(bytes);
    ASSERT_NE(doc.Top(), nullptr);
    TORZA_Budgets read(&currencies);
    read.ReadFrom(*doc.Top());
    // Equal bytes on the second write show that reading loses nothing the writer emits.
    EXPECT_EQ(WriteBytes(read), bytes);

    EXPECT_EQ(Order(read), Order(budgets));
    EXPECT_TRUE(read.Common().IsCommon());
    EXPECT_TRUE(read.Common().Amounts().SameAs(budgets.Common().Amounts()));
    const TORZA_Budget* readMay = read.FindMonth(2007, 5);
    ASSERT_NE(readMay, nullptr);
    EXPECT_EQ(readMay->Amounts().Find(201)->Expense(kYen), 45000 * kAmountScale);
    // 125 * kAmountScale + 5000 must equal 1255000, which holds with kAmountScale at 10000, so the
    // part below one unit survives the round trip under currency code 840.
    EXPECT_EQ(readMay->Amounts().Find(2)->Expense(840), 1255000);
    // The month's copy of the common income budget came along.
    EXPECT_EQ(readMay->Amounts().Find(10)->Income(kYen), 250000 * kAmountScale);
}

// The rule: a new budget goes in front of the first one whose year is at least its year and whose
// month is at least its month, otherwise at the end. For 2008/12 then 2007/1, 2008 >= 2007 and 12
// >= 1, so 2007/1 goes first. Equal months count as not smaller, so a second 2007/4 goes in front
// of the first.
TEST_F(BudgetTest, InsertionGoesBeforeTheFirstBudgetWithYearAndMonthBothNotSmaller)
{
    struct Case {
        std::vector<std::pair<int, int>> inserted;
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {{{2007, 5}, {2007, 3}, {2007, 4}}, {{2007, 3}, {2007, 4}, {2007, 5}}},
        // Year and month are compared each on its own: 2008/1 is not placed
        // before 2007/12, nor 2007/5 before 2008/1.
        {{{2007, 12}, {2008, 1}}, {{2007, 12}, {2008, 1}}},
        {{{2008, 1}, {2007, 5}}, {{2008, 1}, {2007, 5}}},
        {{{2008, 12}, {2007, 1}}, {{2007, 1}, {2008, 12}}},
        {{{2007, 4}, {2007, 4}}, {{2007, 4}, {2007, 4}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty collection so no case sees another's months.
        TORZA_Budgets budgets(&currencies);
        for (const auto& [year, month] : c.inserted)
            budgets.Insert(std::make_unique<TORZA_Budget>(year, month, &currencies));
        EXPECT_EQ(Order(budgets), c.expected) << ::testing::PrintToString(c.inserted);
    }
}

TEST_F(BudgetTest, ReadingPlacesStoredBudgetsByTheInsertionRule)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    TXMLItem& list = settings.AddChild("Budgets");
    for (const auto& [year, month] : std::vector<std::pair<int, int>>{{2007, 6}, {2007, 2}}) {
        TXMLItem& b = list.AddChild("Budget");
        b.SetAttrInt("Year", year);
        b.SetAttrInt("Month", month);
    }
    TORZA_Budgets budgets(&currencies);
    // The 2001/1 month made here is absent afterwards, so reading replaces the list rather than
    // adding to it.
    budgets.Find(2001, 1, true);
    budgets.ReadFrom(settings);
    // The stored order 6 then 2 comes out as 2 then 6, so each read budget goes through the
    // insertion rule instead of keeping its stored position.
    EXPECT_EQ(Order(budgets), (std::vector<std::pair<int, int>>{{2007, 2}, {2007, 6}}));
}

TEST_F(BudgetTest, StoredAmountWithoutCurrencyBelongsToNone)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    TXMLItem& b = settings.AddChild("CommonBudget").AddChild("Budget");
    TXMLItem& ba = b.AddChild("BA");
    ba.SetAttrInt("ID", 201);
    // EX holds whole units; the check expects 3000 * kAmountScale, and the missing currency
    // attribute to read as code -1.
    ba.AddChild("CR").SetAttr("EX", "3000");

    TORZA_Budgets budgets(&currencies);
    budgets.ReadFrom(settings);
    const TORZA_IntlMoney* food = budgets.Common().Amounts().Find(201);
    ASSERT_NE(food, nullptr);
    ASSERT_EQ(food->Count(), 1);
    EXPECT_EQ(food->CodeAt(0), -1);
    EXPECT_EQ(food->ExpenseAt(0), 3000 * kAmountScale);
}

// A document without CommonBudget leaves the common amounts as they were; one with an empty Budget
// inside clears them, and the budget read there is still the common one.
TEST_F(BudgetTest, CommonBudgetIsReplacedOnlyWhenItsElementExists)
{
    TORZA_Budgets budgets(&currencies);
    budgets.Common().Amounts().Get(201).AddExpense(kYen, 100);

    TXMLItem without("OrzaMoneyBookSettings");
    budgets.ReadFrom(without);
    EXPECT_FALSE(budgets.Common().Amounts().Empty());

    TXMLItem emptyCommon("OrzaMoneyBookSettings");
    TXMLItem& stored = emptyCommon.AddChild("CommonBudget").AddChild("Budget");
    stored.SetAttrInt("Year", 2007); // ignored: the common budget has no month
    stored.SetAttrInt("Month", 4);
    budgets.ReadFrom(emptyCommon);
    EXPECT_TRUE(budgets.Common().Amounts().Empty());
    EXPECT_TRUE(budgets.Common().IsCommon());
}

// A month with no budget of its own resolves to the common budget without being added; once it has
// one, MergedAmounts takes each of the month's nonzero slots and falls back to the common value
// for zeros. For ID 201 the month's expense 30000 wins, while its income of 0 gives way to the
// common 1000; ID 202's zero expense gives way to the common 8000.
TEST_F(BudgetTest, MonthWithoutOwnBudgetUsesTheCommonOneAndZeroFallsBackToIt)
{
    TORZA_Budgets budgets(&currencies);
    TORZA_AssocArrayOrzaMoney& common = budgets.Common().Amounts();
    common.Get(201).AddBoth(kYen, 40000 * kAmountScale, 1000 * kAmountScale);
    common.Get(202).AddExpense(kYen, 8000 * kAmountScale);

    EXPECT_EQ(&budgets.Find(2007, 4, false), &budgets.Common());
    EXPECT_EQ(budgets.Count(), 0);

    TORZA_Budget& april = budgets.Find(2007, 4, true);
    EXPECT_EQ(budgets.Count(), 1);
    april.Amounts().Get(201).SetSlot(kYen, 30000 * kAmountScale, 0);
    april.Amounts().Get(202).SetSlot(kYen, 0, 0);

    const TORZA_AssocArrayOrzaMoney merged = budgets.MergedAmounts(april);
    EXPECT_EQ(merged.Find(201)->Expense(kYen), 30000 * kAmountScale);
    EXPECT_EQ(merged.Find(201)->Income(kYen), 1000 * kAmountScale);
    EXPECT_EQ(merged.Find(202)->Expense(kYen), 8000 * kAmountScale);

    // After removal the month falls back to the common budget again.
    budgets.Remove(&april);
    EXPECT_EQ(&budgets.Find(2007, 4, false), &budgets.Common());
}

} // namespace
} // namespace orza
