/*
 * Tests the pass that gathers entries bought together into a group under a generated header entry,
 * and the ordering pass that group forming relies on. A fixture builds a March 2024 month through
 * one helper, so the cases differ only in the fields they change. Each Regroup call shares the
 * running maximum group number and a scripted prompts object. The tests check the header's sums
 * and content, the positive header number and its negation on members, when a pass reports a
 * change, how groups dissolve, and a beep for a header at odds with its payment.
 */
#include "core/OrzaReceiptGroups.h"

#include "core/UOrzaMonth.h"
#include "tests/core/FakeEntryContext.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orza {
namespace {

// Converts whole yen into the stored fixed-point Amount, so Yen(300) is 300 * kAmountScale.
constexpr Amount Yen(Amount units)
{
    return units * kAmountScale;
}

// Gives the day-count date for a day of March 2024, the fixture month's own year and month.
double March(int day)
{
    return MonthDayCount(2024, 3, day);
}

class ReceiptGroupsTest : public ::testing::Test {
protected:
    // Appends an ordinary entry with the first account and classification 101, so two calls with
    // the same day and shop start out as one receipt unless a case changes a field. Returns the
    // pointer the month keeps.
    TORZA_Item* Add(int day, std::string shop, Amount expense, Amount income = 0)
    {
        auto item = std::make_unique<TORZA_Item>(&ctx.currencies);
        item->SetDate(March(day));
        item->SetShop(std::move(shop));
        item->SetAccount(ctx.accounts.FindById(0));
        item->SetExpenseAmount(expense);
        item->SetIncomeAmount(income);
        item->SetClassificationId(101);
        return month.Append(std::move(item));
    }
    // An entry carrying installment id 3; the ordering test shows such lines sort after the day's
    // other entries and are left out of groups.
    TORZA_Item* AddInstalmentLine(int day)
    {
        TORZA_Item* line = Add(day, "家電店", Yen(1000));
        line->SetInstallmentId(3);
        return line;
    }
    // Every pass shares maxGroupId, so a new header takes the next number: starting from 10, the
    // first header gets 11 and the counter becomes 11.
    bool Regroup() { return orza::Regroup(month, maxGroupId, &prompts); }

    test::FakeEntryContext ctx;
    TORZA_Month month{&ctx.currencies, 2024, 3};
    int maxGroupId = 10;
    ScriptedPrompts prompts;
};

TEST_F(ReceiptGroupsTest, SameReceiptGetsAHeaderAndDissolvesWhenAMemberGoes)
{
    TORZA_Item* bread = Add(5, "スーパー", Yen(300));
    TORZA_Item* milk = Add(5, "スーパー", Yen(200), Yen(10));
    milk->SetHandlingFee(Yen(7)); // a member's fee is not the header's

    // Regroup returns true when it changed the month; here it puts a header in front of the two
    // members, giving three entries.
    ASSERT_TRUE(Regroup());
    EXPECT_TRUE(month.BalancesStale());
    ASSERT_EQ(month.Count(), 3);
    const TORZA_Item* header = month[0];
    // The header holds the positive group number and each member holds its negation (-11), which
    // is how members point back to their header.
    EXPECT_EQ(header->GroupId(), 11);
    EXPECT_EQ(maxGroupId, 11);
    EXPECT_EQ(header->Content(), "レシート合計(2件)");
    EXPECT_EQ(header->GroupCount(), 2);
    // The sums are 300 + 200 expense and 0 + 10 income; the member's 7-yen fee is not carried
    // over, and classification -1 marks the header.
    EXPECT_EQ(header->ExpenseAmount(), Yen(500));
    EXPECT_EQ(header->IncomeAmount(), Yen(10));
    EXPECT_EQ(header->HandlingFee(), 0);
    EXPECT_EQ(header->ClassificationId(), -1);
    EXPECT_EQ(header->Shop(), "スーパー");
    EXPECT_EQ(header->Date(), March(5));
    EXPECT_EQ(bread->GroupId(), -11);
    EXPECT_EQ(milk->GroupId(), -11);

    // A second pass over an unchanged group returns false and leaves the balances flag as it was
    // set here.
    month.SetBalancesStale(false);
    EXPECT_FALSE(Regroup());
    EXPECT_FALSE(month.BalancesStale());

    // With one member left the group dissolves: the header is removed and the remaining entry's
    // group number goes back to 0.
    month.Take(milk);
    EXPECT_TRUE(Regroup());
    ASSERT_EQ(month.Count(), 1);
    EXPECT_EQ(month[0], bread);
    EXPECT_EQ(bread->GroupId(), 0);
}

TEST_F(ReceiptGroupsTest, OnlyEntriesOfOneReceiptAreGrouped)
{
    struct Case {
        const char* name;
        void (*change)(TORZA_Item& second, TORZA_Item& first);
    };
    const Case cases[] = {
        {"empty shop", [](TORZA_Item& a, TORZA_Item& b) { a.SetShop(""); b.SetShop(""); }},
        {"automatic entries",
         [](TORZA_Item& a, TORZA_Item& b) { a.SetShop("自動記入"); b.SetShop("自動記入"); }},
        {"other shop", [](TORZA_Item& a, TORZA_Item&) { a.SetShop("薬局"); }},
        {"other day", [](TORZA_Item& a, TORZA_Item&) { a.SetDate(March(6)); }},
        {"other account", [](TORZA_Item& a, TORZA_Item&) { a.SetAccount(nullptr); }},
        {"revolving", [](TORZA_Item& a, TORZA_Item&) { a.SetRevolving(true); }},
        {"settlement of other role",
         [](TORZA_Item& a, TORZA_Item&) { a.SetSettlementId(-1); }}, // role 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear empties the month so each case starts from the same two fresh entries.
        month.Clear();
        TORZA_Item* first = Add(5, "スーパー", Yen(300));
        TORZA_Item* second = Add(5, "スーパー", Yen(200));
        // The second entry is passed first to match the Case signature, so one-sided changes touch
        // only the second entry.
        c.change(*second, *first);
        Regroup();
        EXPECT_EQ(month.Count(), 2);
        EXPECT_EQ(first->GroupId(), 0);
        EXPECT_EQ(second->GroupId(), 0);
    }
}

TEST_F(ReceiptGroupsTest, InstalmentLinesEndTheirDayAndDoNotBreakGroups)
{
    TORZA_Item* line = AddInstalmentLine(5);
    TORZA_Item* a = Add(5, "本屋", Yen(100));
    TORZA_Item* b = Add(5, "本屋", Yen(200));
    TORZA_Item* c = Add(6, "本屋", Yen(400));
    TORZA_Item* d = Add(6, "本屋", Yen(800));

    // OrderMonth places the instalment line after day 5's two book-shop entries and before day
    // 6's; a second call reports no change.
    ASSERT_TRUE(OrderMonth(month));
    EXPECT_EQ(month[0], a);
    EXPECT_EQ(month[1], b);
    EXPECT_EQ(month[2], line);
    EXPECT_EQ(month[3], c);
    EXPECT_FALSE(OrderMonth(month));

    // One group forms per day, so 5 entries plus 2 headers give 7; the instalment line sits
    // between the groups at index 3 and stays ungrouped.
    ASSERT_TRUE(Regroup());
    ASSERT_EQ(month.Count(), 7);
    EXPECT_EQ(month[3], line);
    EXPECT_EQ(line->GroupId(), 0);
    TORZA_Item* second = month[4];
    ASSERT_TRUE(second->IsGroupHeader());
    // The day-6 header sums 400 + 800 = 1200.
    EXPECT_EQ(second->ExpenseAmount(), Yen(1200));
    EXPECT_EQ(d->GroupId(), -second->GroupId());

    // The header that follows the instalment line keeps its number and its
    // own fee from one pass to the next.
    second->SetHandlingFee(Yen(50));
    second->SetExpenseAmount(Yen(1250));
    const int id = second->GroupId();
    EXPECT_FALSE(Regroup());
    EXPECT_EQ(month[4], second);
    EXPECT_EQ(second->GroupId(), id);

    // A changed member rebuilds the header's sums, fee included.
    c->SetExpenseAmount(Yen(500));
    // 500 + 800 = 1300, plus the header's own 50 fee, gives 1350.
    EXPECT_TRUE(Regroup());
    EXPECT_EQ(second->ExpenseAmount(), Yen(1350));
    EXPECT_EQ(month.Count(), 7);
}

TEST_F(ReceiptGroupsTest, StrayHeadersAreRemovedWithoutTouchingOtherGroups)
{
    // Makes an entry that looks like a header: a positive group number and zero expense, on the
    // same shop and day.
    auto header = [&](int day, int id) {
        TORZA_Item* h = Add(day, "スーパー", 0);
        h->SetGroupId(id);
        return h;
    };
    header(5, 1); // empty: dissolves
    // Header 2 has two members pointing to it with -2, so it survives and keeps its number; header
    // 1 has no members and header 3 has nothing after it, so both are removed.
    TORZA_Item* kept = header(5, 2);
    kept->SetExpenseAmount(Yen(300));
    kept->SetGroupCount(2);
    Add(5, "スーパー", Yen(100))->SetGroupId(-2);
    Add(5, "スーパー", Yen(200))->SetGroupId(-2);
    header(20, 3); // last entry of the month

    EXPECT_TRUE(Regroup());
    ASSERT_EQ(month.Count(), 3);
    EXPECT_EQ(month[0], kept);
    EXPECT_EQ(kept->GroupId(), 2);
    EXPECT_EQ(kept->Content(), "レシート合計(2件)");
    // Stray headers are removed without a beep.
    EXPECT_EQ(prompts.beeps(), 0);
}

TEST_F(ReceiptGroupsTest, HeaderAtOddsWithItsPaymentBeepsAndIsKept)
{
    Add(5, "スーパー", Yen(100));
    Add(5, "スーパー", Yen(200));
    ASSERT_TRUE(Regroup());
    // Set after grouping, so the header now disagrees with its members' payment.
    month[0]->SetPurchaseId(4); // an account purchase never has one

    EXPECT_FALSE(Regroup());
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(month[0]->PurchaseId(), 4);
    // With no prompts object the same state is still reported as unchanged.
    EXPECT_FALSE(orza::Regroup(month, maxGroupId, nullptr));
}

} // namespace
} // namespace orza
