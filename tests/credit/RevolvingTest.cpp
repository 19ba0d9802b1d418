/*
 * Checks revolving credit, from its formulas up to the book. RevolvingPaymentAmount and
 * RevolvingFee are called directly on TORZA_RevoInfo terms. The later tests write revolving
 * purchases through a CardBook fixture and read back the automatic payment items the book creates
 * month by month. AutoPayments gathers those items in whole yen, and ExpectRows compares them with
 * tables worked out by hand. The last two tests damage a stored balance and check that both
 * recalculation paths restore it and say what they did.
 */
#include "CardBook.h"

#include "base/DayCount.h"
#include "credit/CardDates.h"
#include "credit/PaymentMethods.h"
#include "credit/Revolving.h"

#include <gtest/gtest.h>

namespace orza::test {
namespace {

TEST(RevolvingTest, PaymentAmountFollowsTheSlideTable)
{
    TORZA_RevoInfo terms;
    // Each pair is a balance and the monthly payment the default slide table gives for it.
    // Neighbours such as 100000 and 100001 pin down the edge of each step, and a zero balance
    // still gets the lowest payment, 20000.
    const std::pair<Amount, Amount> table[] = {
        {49999, 20000}, {50000, 40000}, {100000, 40000}, {100001, 50000}, {130000, 50000}, {130001, 60000}, {0, 20000},
    };
    for (const auto& [balance, payment] : table)
        EXPECT_EQ(RevolvingPaymentAmount(terms, Yen(balance)), Yen(payment)) << balance;

    // With the slide table off, the payment no longer depends on the balance: a million gives the
    // fixed 30000 of the default terms, and a negative fixed amount gives 0.
    terms.slide = false;
    EXPECT_EQ(RevolvingPaymentAmount(terms, Yen(1000000)), Yen(30000));
    terms.payfix = -Yen(5);
    EXPECT_EQ(RevolvingPaymentAmount(terms, Yen(1000000)), 0);

    // A huge balance over the smallest step costs no time.
    terms = {};
    // The expected value reads as pa2 plus one pas for each ths of balance above th2, so
    // kAmountMax - th2 + pa2 must come out of a single calculation.
    terms.ths = 1;
    terms.pas = 1;
    EXPECT_EQ(RevolvingPaymentAmount(terms, kAmountMax), kAmountMax - terms.th2 + terms.pa2);
    // A zero step is tolerated and 500000 still gets 40000. A negative step makes the call fail,
    // and RevoTermsProblem then returns a non-empty message.
    terms.ths = 0;
    EXPECT_EQ(RevolvingPaymentAmount(terms, Yen(500000)), Yen(40000));
    terms.ths = -Yen(1);
    EXPECT_FALSE(RevolvingPaymentAmount(terms, Yen(500000)));
    EXPECT_NE(RevoTermsProblem(terms), "");
}

TEST(RevolvingTest, FeeCountsEachYearWithItsOwnLength)
{
    // 12 days of 2023 and 9 of 2024 at 15 %.
    const Amount fee = RevolvingFee(Yen(100000), D(2023, 12, 20), D(2024, 1, 10), 15.0);
    EXPECT_EQ(fee, Yen(862)); // 100000 × 0.15 × (12/365 + 9/366) = 862.0...
    // 30000 × 0.15 × 20/366 = 245.9, which comes out as 246; a span of no days costs nothing.
    EXPECT_EQ(RevolvingFee(Yen(30000), D(2024, 6, 20), D(2024, 7, 10), 15.0), Yen(246));
    EXPECT_EQ(RevolvingFee(Yen(30000), D(2024, 7, 10), D(2024, 7, 10), 15.0), 0);
}

// One automatic payment in whole yen: date is the book's day number, which FormatDate turns into
// text, and each amount is already divided by kAmountScale.
struct AutoRow {
    double date;
    Amount expense, fee, remaining;
};

std::vector<AutoRow> AutoPayments(CardBook& f)
{
    std::vector<AutoRow> rows;
    for (const auto& month : f.book->Months()) {
        for (const TORZA_Item* entry : month->Items()) {
            if (entry->CreditRole() == CreditKind::RevolvingAutoPayment && !entry->IsGroupHeader())
                rows.push_back({entry->Date(), entry->ExpenseAmount() / kAmountScale,
                                entry->HandlingFee() / kAmountScale, entry->RemainingDebt() / kAmountScale});
        }
    }
    return rows;
}

// Sizes are asserted first, so a missing or extra payment stops the test before indexing. Dates
// are compared as text, so a failure shows a readable day.
void ExpectRows(CardBook& f, const std::vector<AutoRow>& expected)
{
    const std::vector<AutoRow> rows = AutoPayments(f);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(FormatDate(rows[i].date), FormatDate(expected[i].date)) << i;
        EXPECT_EQ(rows[i].expense, expected[i].expense) << i;
        EXPECT_EQ(rows[i].fee, expected[i].fee) << i;
        EXPECT_EQ(rows[i].remaining, expected[i].remaining) << i;
    }
}

// Writes a new revolving purchase on the fixture's card and returns the item. The flags name the
// fields of the edit record that ApplyEdit takes, including the Revolving mark.
TORZA_Item* BuyRevolving(CardBook& f, double date, Amount yen)
{
    TORZA_ItemEditRec edit;
    edit.Date = date;
    edit.Shop = "店";
    edit.ExpenseAmount = Yen(yen);
    edit.Card = f.card;
    edit.Revolving = true;
    return f.book->ApplyEdit(nullptr, nullptr, false, edit,
                             kEditAmounts | kEditPayment | kEditDate | kEditShop | kEditRevolving);
}

// Closing on the 15th, paid the 10th of the next month; the default terms:
// the slide table, 15 % a year, free until the first payment, principal
// fixed, the carried balance charged by the month.
TEST(RevolvingTest, AYearOfOneCardAgainstAHandComputedTable)
{
    CardBook f;
    BuyRevolving(f, D(2024, 1, 20), 60000);
    // 60000 bought on 20 January closes on 15 February and is first paid on 10 March: 40000 from
    // the table, with no fee because that period is free. April charges 20000 × 15 % / 12 = 250 on
    // the rest.
    ExpectRows(f, {{D(2024, 3, 10), 40000, 0, 20000}, {D(2024, 4, 10), 20250, 250, 0}});

    // 150000 bought on 20 April is first paid on 10 June with 60000 from the top step. After that
    // it is 40000 a month plus 1.25 % of 90000, 50000 and 10000, i.e. 1125, 625 and 125; the last
    // payment takes only the 10000 left.
    TORZA_Item* big = BuyRevolving(f, D(2024, 4, 20), 150000);
    ExpectRows(f, {{D(2024, 3, 10), 40000, 0, 20000},
                   {D(2024, 4, 10), 20250, 250, 0},
                   {D(2024, 6, 10), 60000, 0, 90000},
                   {D(2024, 7, 10), 41125, 1125, 50000},
                   {D(2024, 8, 10), 40625, 625, 10000},
                   {D(2024, 9, 10), 10125, 125, 0}});
    EXPECT_EQ(RevolvingDebtAt(*f.book, *f.card, D(2024, 6, 30)), Yen(90000));

    // A voluntary repayment of 30,000 on 20 June lowers the balance and the
    // fee of the July payment by its days up to then.
    TORZA_ItemEditRec repay;
    repay.Date = D(2024, 6, 20);
    repay.Shop = "★カードA";
    repay.ExpenseAmount = Yen(30000);
    repay.Account = f.bank;
    repay.Card = f.card;
    TORZA_Item* repayment = f.book->ApplyEdit(
        nullptr, nullptr, false, repay, kEditAmounts | kEditPayment | kEditDate | kEditShop | kEditRevolvingPay);
    ASSERT_EQ(repayment->CreditRole(), CreditKind::RevolvingRepayment);
    // The June balance drops to 60000, so July still pays 40000 of principal and leaves 20000, and
    // August ends the debt with 20250.
    ExpectRows(f, {{D(2024, 3, 10), 40000, 0, 20000},
                   {D(2024, 4, 10), 20250, 250, 0},
                   {D(2024, 6, 10), 60000, 0, 90000},
                   {D(2024, 7, 10), 40879, 879, 20000},
                   {D(2024, 8, 10), 20250, 250, 0}});
    EXPECT_EQ(RevolvingDebtAt(*f.book, *f.card, D(2024, 6, 30)), Yen(60000));
    EXPECT_EQ(RevolvingDebtAt(*f.book, *f.card, D(2024, 9, 30)), 0);

    // Deleting the repayment and then the purchase takes their payments back.
    f.book->Delete(repayment);
    EXPECT_EQ(AutoPayments(f).size(), 6u);
    f.book->Delete(big);
    ExpectRows(f, {{D(2024, 3, 10), 40000, 0, 20000}, {D(2024, 4, 10), 20250, 250, 0}});
}

TEST(RevolvingTest, PrincipalAndFeeFixedKeepsTheFeeInsideTheMonthlyAmount)
{
    CardBook f;
    TORZA_RevoInfo& terms = f.card->RevoTerms();
    terms.slide = false;
    terms.payfix = Yen(20000);
    // RvT of 1 keeps each payment at 20000 with the fee inside it. 80000 × 3.6 % / 12 = 240 is
    // fee, so the principal falls only by 19760.
    terms.RvT = 1;
    terms.rate = 3.6;
    BuyRevolving(f, D(2024, 1, 20), 100000);
    const std::vector<AutoRow> rows = AutoPayments(f);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].expense, 20000);
    EXPECT_EQ(rows[1].expense, 20000);
    EXPECT_EQ(rows[1].fee, 240);
    EXPECT_EQ(rows[1].remaining, 80000 - 19760);

    // Charged from the purchase day when nothing is free.
    terms = {};
    // With RvN at 0 nothing is free, so the first fee equals RevolvingFee from 20 January to 10
    // March at the default 15 %. These terms go to a fresh fixture through SetRevoTerms.
    terms.RvN = 0;
    CardBook g;
    g.card->SetRevoTerms(terms);
    BuyRevolving(g, D(2024, 1, 20), 60000);
    const std::vector<AutoRow> charged = AutoPayments(g);
    ASSERT_FALSE(charged.empty());
    EXPECT_EQ(charged[0].fee, RevolvingFee(Yen(60000), D(2024, 1, 20), D(2024, 3, 10), 15.0) / kAmountScale);
}

TEST(RevolvingTest, NothingIsWrittenBeyondTenYearsNorForDamagedTerms)
{
    CardBook f(D(2024, 1, 1));
    f.card->RevoTerms().slide = false;
    f.card->RevoTerms().payfix = Yen(1000);
    f.card->RevoTerms().rate = 0;
    // At 1000 a month with no interest, a million would take a thousand months to repay. The rows
    // must stop within 3650 days of the fixture's day, yet still run past 1 January 2033.
    BuyRevolving(f, D(2024, 1, 20), 1000000);
    const std::vector<AutoRow> rows = AutoPayments(f);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.back().date, D(2024, 1, 1) + 3650);
    EXPECT_GT(rows.back().date, D(2033, 1, 1));

    CardBook g;
    // A negative step counts as damaged terms, and no automatic payment is written at all.
    g.card->RevoTerms().ths = -Yen(1);
    BuyRevolving(g, D(2024, 1, 20), 500000);
    EXPECT_TRUE(AutoPayments(g).empty());
}

TEST(RevolvingTest, RecalculationFromTheFirstMonthRepairsStoredBalances)
{
    CardBook f;
    BuyRevolving(f, D(2024, 1, 20), 60000);
    TORZA_Month* march = f.book->GetMonth({2024, 3});
    TORZA_Item* automatic = nullptr;
    for (TORZA_Item* entry : march->Items()) {
        if (entry->CreditRole() == CreditKind::RevolvingAutoPayment)
            automatic = entry;
    }
    ASSERT_NE(automatic, nullptr);
    automatic->SetRemainingDebt(Yen(5));

    // The queued answers confirm the recalculation and close its final message, giving two
    // prompts; a later No makes the call return false.
    f.prompts.AnswerDialog(Mr::Yes);
    f.prompts.AnswerDialog(Mr::OK);
    ASSERT_TRUE(RecalcRevolvingFromFirstMonth(*f.book, *f.card));
    ExpectRows(f, {{D(2024, 3, 10), 40000, 0, 20000}, {D(2024, 4, 10), 20250, 250, 0}});
    const std::vector<std::string> texts = f.prompts.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "クレジットカード「カードA」のリボ払いを家計簿の最初の月から再計算します。宜しいですか？");

    f.prompts.AnswerDialog(Mr::No);
    EXPECT_FALSE(RecalcRevolvingFromFirstMonth(*f.book, *f.card));
}

TEST(RevolvingTest, CheckOnlyPassReportsAndCorrectsAWrongBalance)
{
    CardBook f;
    BuyRevolving(f, D(2024, 1, 20), 60000);
    TORZA_Item* automatic = nullptr;
    for (TORZA_Item* entry : f.book->GetMonth({2024, 3})->Items()) {
        if (entry->CreditRole() == CreditKind::RevolvingAutoPayment)
            automatic = entry;
    }
    ASSERT_NE(automatic, nullptr);
    automatic->SetRemainingDebt(Yen(7));
    f.prompts.clear();
    // The pass starting from the cycle of 1 January still rewrites the wrong balance. It shows one
    // message with date, card, old and new value, separated by carriage returns.
    RecalcRevolving(*f.book, *f.card, RevolvingStart::CycleOfDate, true, D(2024, 1, 1));
    ASSERT_EQ(f.prompts.texts().size(), 1u);
    EXPECT_EQ(f.prompts.texts()[0],
              "クレジット手数料対象残高が正しくありません\r2024/03/10: カードA\r修正前: 7\r修正後: 20,000");
    EXPECT_EQ(automatic->RemainingDebt(), Yen(20000));
}

} // namespace
} // namespace orza::test
