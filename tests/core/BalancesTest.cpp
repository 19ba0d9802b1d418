/*
 * Checks how Contribute turns a list of entries into per-key balances, how Totals sums the entries
 * reports count, and how PositionInDay numbers entries within a day. The fixture owns every entry
 * it creates and hands raw pointers to `list`, which each free function reads. Balances are keyed
 * by account id, and card debt sits under separate negative keys. `initial` holds opening balances
 * and `final` receives results. Calling Contribute again on the same maps recomputes from
 * `initial` rather than adding to the previous result, which is why the tests can reuse one
 * fixture across several calls.
 */
#include "core/OrzaBalances.h"

#include "core/OrzaClassification.h"
#include "core/UOrzaMonth.h"
#include "tests/core/FakeEntryContext.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace orza {
namespace {

// Whole currency units become fixed-point amounts, so Yen(700) is 700 * kAmountScale.
constexpr Amount Yen(Amount units)
{
    return units * kAmountScale;
}

// Every fixture date falls in March 2024 and is stored as a day count.
double March(int day)
{
    return MonthDayCount(2024, 3, day);
}

class BalancesTest : public ::testing::Test {
protected:
    // The unique_ptr in m_owned keeps each item at a fixed address even when the vector grows, so
    // the raw pointers in `list` and the returned reference stay valid for the whole test.
    TORZA_Item& Entry(double day, TORZA_Account* account, Amount expense, Amount income = 0)
    {
        auto item = std::make_unique<TORZA_Item>(&ctx.currencies);
        item->SetDate(day);
        item->SetAccount(account);
        item->SetExpenseAmount(expense);
        item->SetIncomeAmount(income);
        m_owned.push_back(std::move(item));
        list.push_back(m_owned.back().get());
        return *m_owned.back();
    }
    // A purchase with the card: pending (role 2) or assigned to a settlement
    // (role 1).
    TORZA_Item& CardPurchase(double day, Amount expense, int settlementId)
    {
        // A card purchase has no account; the card carries it. A settlementId of 0 leaves it
        // pending, and 7 ties it to the settlement that Settlement pays.
        TORZA_Item& item = Entry(day, nullptr, expense);
        item.SetCard(card());
        item.SetPurchaseId(5);
        item.SetSettlementId(settlementId);
        return item;
    }
    // The payment of settlement 7 of the card from the bank (role 3).
    TORZA_Item& Settlement(double day, Amount expense)
    {
        // Settlement id 7 matches the id that CardPurchase callers pass to mark a purchase as
        // settled.
        TORZA_Item& item = Entry(day, bank(), expense);
        item.SetSettleCard(card());
        item.SetSettlementId(7);
        return item;
    }

    // A key with no entry in the map reads as 0, so a cleared card and an absent card key look the
    // same to the assertions.
    Amount Net(const TORZA_AssocArrayOrzaMoney& map, int key, int code = TORZA_Currencies::kYen)
    {
        const TORZA_IntlMoney* value = map.Find(key);
        return value ? value->Net(code) : 0;
    }

    TORZA_Account* cash() { return ctx.accounts.FindById(0); }
    TORZA_Account* bank() { return ctx.accounts.FindById(1); }
    TORZA_Account* dollars() { return ctx.accounts.FindById(2); }
    TORZA_CreditCard* card() { return ctx.cards.FindById(1); }

    test::FakeEntryContext ctx;
    std::vector<TORZA_Item*> list;
    TORZA_AssocArrayOrzaMoney initial{&ctx.currencies};
    TORZA_AssocArrayOrzaMoney final{&ctx.currencies};

private:
    std::vector<std::unique_ptr<TORZA_Item>> m_owned;
};

// Account ids are used as keys unchanged, so card keys are negated: CardKey(3) is -3 and
// RevolvingKey(3) lies a billion further down. The extreme cases pin how out-of-range ids map.
TEST(BalanceKeysTest, CardKeysStayOutOfAccountKeys)
{
    EXPECT_EQ(CardKey(3), -3);
    EXPECT_EQ(RevolvingKey(3), -1000000003);
    EXPECT_EQ(RevolvingKey(INT_MAX), INT_MIN);
    EXPECT_EQ(CardKey(INT_MIN), INT_MAX); // no wrap into negative keys
}

TEST_F(BalancesTest, CardPurchaseIsOwedOnceAssignedAndSettledFromTheBank)
{
    initial.Get(1).AddIncome(TORZA_Currencies::kYen, Yen(50000));
    TORZA_Item& pending = CardPurchase(March(2), Yen(700), 0);
    ASSERT_EQ(pending.CreditRole(), CreditKind::PendingPurchase);
    // A pending purchase adds nothing yet: the bank keeps its 50000 and the card key stays at 0.
    Contribute(list, final, initial, {});
    EXPECT_EQ(Net(final, 1), Yen(50000));
    EXPECT_EQ(Net(final, CardKey(1)), 0);

    pending.SetSettlementId(7);
    ASSERT_EQ(pending.CreditRole(), CreditKind::SettledPurchase);
    // The same list recomputed after assigning settlement 7 now owes -700 on the card, and the
    // bank is untouched until the payment exists.
    Contribute(list, final, initial, {});
    EXPECT_EQ(Net(final, CardKey(1)), -Yen(700));
    EXPECT_EQ(Net(final, 1), Yen(50000));

    TORZA_Item& payment = Settlement(March(27), Yen(700));
    ASSERT_EQ(payment.CreditRole(), CreditKind::LumpSumPayment);
    ContributeArgs args;
    args.storeRunning = true;
    // The payment moves 700 from the bank to the card: the card returns to 0 and the bank goes
    // 50000 - 700 = 49300. With storeRunning set, each entry also keeps the balance of the key it
    // touched.
    Contribute(list, final, initial, args);
    EXPECT_EQ(Net(final, CardKey(1)), 0);
    EXPECT_EQ(Net(final, 1), Yen(49300));
    // The initial map is only read.
    EXPECT_EQ(initial.Count(), 1);

    EXPECT_EQ(pending.RunningBalance().Net(TORZA_Currencies::kYen), -Yen(700));
    EXPECT_EQ(payment.RunningBalance().Net(TORZA_Currencies::kYen), Yen(49300));
    EXPECT_NE(pending.CardRunningBalance(), nullptr);
    EXPECT_NE(payment.CardRunningBalance(), nullptr);
}

TEST_F(BalancesTest, RevolvingDebtIsNegativeAndPaymentsRaiseIt)
{
    TORZA_Item& purchase = CardPurchase(March(2), Yen(10000), kRevolvingSettlementId);
    purchase.SetRevolving(true);
    TORZA_Item& payment = Entry(March(27), bank(), Yen(3000));
    payment.SetSettleCard(card());
    payment.SetSettlementId(kRevolvingSettlementId);
    payment.SetHandlingFee(Yen(100));
    ASSERT_EQ(payment.CreditRole(), CreditKind::RevolvingRepayment);

    ContributeArgs args;
    args.storeRunning = true;
    // The repayment and its handling fee both go on the revolving key and the card key (-10000 +
    // 3000 - 100 = -7100), while the bank loses only the 3000 it paid.
    Contribute(list, final, initial, args);
    EXPECT_EQ(Net(final, RevolvingKey(1)), -Yen(10000) + Yen(3000) - Yen(100));
    EXPECT_EQ(Net(final, CardKey(1)), -Yen(10000) + Yen(3000) - Yen(100));
    EXPECT_EQ(Net(final, 1), -Yen(3000));
    ASSERT_NE(purchase.CardRunningBalance(), nullptr);
    EXPECT_EQ(purchase.CardRunningBalance()->Net(TORZA_Currencies::kYen), -Yen(10000));
}

TEST_F(BalancesTest, CurrenciesKeepTheirOwnSlots)
{
    Entry(March(1), cash(), 0, Yen(1000));
    // The dollars account's income is stored in the USD slot of key 2. The yen slot of that key
    // stays 0, and cash gets no USD slot.
    Entry(March(1), dollars(), 0, Yen(5));
    Contribute(list, final, initial, {});
    const int usd = ctx.dollar->NumericCode();
    EXPECT_EQ(Net(final, 0), Yen(1000));
    EXPECT_EQ(Net(final, 0, usd), 0);
    EXPECT_EQ(Net(final, 2, usd), Yen(5));
    EXPECT_EQ(Net(final, 2), 0);
}

TEST_F(BalancesTest, HeadersAndInstalmentLinesAddNothingButShowTheBalance)
{
    initial.Get(0).AddIncome(TORZA_Currencies::kYen, Yen(1000));
    TORZA_Item& header = Entry(March(3), cash(), Yen(300));
    header.SetGroupId(4);
    // Negative group ids mark members of receipt 4, and a positive id marks the header.
    Entry(March(3), cash(), Yen(100)).SetGroupId(-4);
    TORZA_Item& last = Entry(March(3), cash(), Yen(200));
    last.SetGroupId(-4);
    TORZA_Item& line = Entry(March(3), cash(), Yen(999));
    line.SetInstallmentId(2);
    ASSERT_TRUE(line.IsInstallmentLine());
    TORZA_Item& after = Entry(March(4), cash(), Yen(50));

    ContributeArgs args;
    args.storeRunning = true;
    args.stopAfter = &last;
    // Starting from 1000, only the members 100 and 200 count, giving 700. The 300 header and the
    // 999 installment line are skipped, but the header still shows the running balance the group
    // ends on.
    Contribute(list, final, initial, args);
    EXPECT_EQ(Net(final, 0), Yen(700));
    EXPECT_EQ(header.RunningBalance().Net(TORZA_Currencies::kYen), Yen(700));
    EXPECT_EQ(last.RunningBalance().Net(TORZA_Currencies::kYen), Yen(700));
    EXPECT_EQ(after.RunningBalance().Count(), 0); // after the stop entry
}

// Start and limit days: the initial map gains what came before the start day
// and the final map what came up to the limit day. Card keys are carried the
// same way on both sides, so a purchase settled before the start day leaves
// nothing owed in the opening balances.
TEST_F(BalancesTest, RangeModeSplitsAtTheStartAndStopsAtTheLimit)
{
    initial.Get(0).AddIncome(TORZA_Currencies::kYen, Yen(10000));
    Entry(March(3), cash(), Yen(100));
    CardPurchase(March(4), Yen(500), 7);
    Settlement(March(5), Yen(500));
    Entry(March(10), cash(), Yen(200));
    Entry(March(20), cash(), Yen(400));

    ContributeArgs args;
    args.startDay = March(10);
    args.limitDay = March(15);
    Contribute(list, final, initial, args);
    // Cash loses the March 3 expense before the start day (10000 - 100). The bank's -500 for
    // settling the March 4 purchase is also carried into the opening map.
    EXPECT_EQ(Net(initial, 0), Yen(9900));
    EXPECT_EQ(Net(initial, 1), -Yen(500));
    EXPECT_EQ(Net(initial, CardKey(1)), 0);
    // The March 10 expense counts (9900 - 200), and the March 20 one is past the limit day.
    EXPECT_EQ(Net(final, 0), Yen(9700));
    EXPECT_EQ(Net(final, CardKey(1)), 0);
}

TEST_F(BalancesTest, EntryWithoutAccountOrCardIsRepairedOrSkipped)
{
    TORZA_Item& orphan = Entry(March(1), nullptr, Yen(100));
    orphan.SetContent("昼食");

    // With no firstAccount the orphan cannot be repaired, so it is skipped, left without an
    // account and contributes nothing. The false return means nothing was repaired.
    EXPECT_FALSE(Contribute(list, final, initial, {}));
    EXPECT_EQ(orphan.Account(), nullptr);
    EXPECT_EQ(final.Count(), 0);

    ContributeArgs args;
    args.firstAccount = bank();
    // Given a firstAccount, the orphan is assigned to it, its content gains a fixed marker prefix,
    // and its expense is counted. A second call finds nothing left to repair and returns false.
    EXPECT_TRUE(Contribute(list, final, initial, args));
    EXPECT_EQ(orphan.Account(), bank());
    EXPECT_EQ(orphan.Content(), "[口座エラーを修復しました]昼食");
    EXPECT_EQ(Net(final, 1), -Yen(100));
    EXPECT_FALSE(Contribute(list, final, initial, args));
}

TEST_F(BalancesTest, TotalsCountOnlyWhatReportsShow)
{
    TORZA_Classifications tree;
    TORZA_Classification& hidden = tree.CreateAt("除外", 1, PlaceMode::LastChild, nullptr);
    hidden.SetAnalysisTarget(false);
    tree.CreateAt("子", 2, PlaceMode::LastChild, &hidden);

    // Each amount is a distinct power of two, so any entry wrongly counted would show up as an
    // unexpected bit in the totals.
    Entry(March(1), cash(), Yen(1)).SetClassificationId(99); // unknown: counts
    Entry(March(1), dollars(), 0, Yen(2));                    // counts in dollars
    Entry(March(1), cash(), Yen(4)).SetClassificationId(2);   // under a hidden parent
    Entry(March(1), cash(), Yen(8)).SetGroupId(3);            // receipt header
    TORZA_Item& line = Entry(March(1), cash(), Yen(16));
    line.SetInstallmentId(1);
    TORZA_Item& member = Entry(March(1), cash(), Yen(32));
    member.SetGroupId(-5);
    member.SetInstallmentCount(3);
    Settlement(March(1), Yen(64));
    Entry(March(1), nullptr, Yen(128)); // no currency

    // Only the unknown-classification yen expense and the dollar income survive. Every other entry
    // is excluded as a hidden child, a header, an installment line or member, a settlement, or an
    // entry with no account.
    const TORZA_IntlMoney total = Totals(list, tree, &ctx.currencies);
    EXPECT_EQ(total.Expense(TORZA_Currencies::kYen), Yen(1));
    EXPECT_EQ(total.Income(ctx.dollar->NumericCode()), Yen(2));
    EXPECT_EQ(total.Count(), 2);
}

TEST_F(BalancesTest, PositionInDaySkipsHeadersAndOtherDays)
{
    TORZA_Month month(&ctx.currencies, 2024, 3);
    // The month takes ownership of each appended item and returns a pointer that stays usable for
    // the queries below.
    auto add = [&](int day, int groupId) {
        auto item = std::make_unique<TORZA_Item>(&ctx.currencies);
        item->SetDate(March(day));
        item->SetGroupId(groupId);
        return month.Append(std::move(item));
    };
    const TORZA_Item* a = add(1, 0);
    const TORZA_Item* header = add(2, 1);
    const TORZA_Item* b = add(2, -1);
    const TORZA_Item* c = add(2, -1);
    TORZA_Item stranger(&ctx.currencies);
    stranger.SetDate(March(2));

    // Positions count from 1 among the non-header entries of the same day: a is first on the 1st,
    // while b and c are first and second on the 2nd. A header, or an item the month does not hold,
    // gets 0.
    EXPECT_EQ(PositionInDay(month, a), 1);
    EXPECT_EQ(PositionInDay(month, b), 1);
    EXPECT_EQ(PositionInDay(month, c), 2);
    EXPECT_EQ(PositionInDay(month, header), 0);
    EXPECT_EQ(PositionInDay(month, &stranger), 0);
}

} // namespace
} // namespace orza
