/*
 * Tests instalment plans. InstalmentSchedule splits an amount into monthly lines at a percentage
 * rate, InstalmentScheduleWithFee does so with a fee given directly, and both return nothing when
 * the input does not fit. On a CardBook, ChangePaymentMethod then turns a purchase into plan lines
 * and back, and the card's monthly lump-sum payments must follow each change.
 */
#include "CardBook.h"

#include "credit/PaymentMethods.h"

#include <gtest/gtest.h>

#include <limits>

namespace orza::test {
namespace {

TEST(InstalmentTest, CardRateExampleAndTwoPaymentsWithoutFee)
{
    // Fee 2510 makes the total 102510; the later payments are 34100 each, and the first takes the
    // rest: 102510 - 2 × 34100 = 34310, which is principal 33333 plus fee 977. The principal's
    // rounding remainder goes to the last line instead: 100000 - 2 × 33333 = 33334.
    const auto plan = InstalmentSchedule(Yen(100000), 3, 15.0);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->total, Yen(102510));
    EXPECT_EQ(plan->totalFee, Yen(2510));
    ASSERT_EQ(plan->lines.size(), 3u);
    EXPECT_EQ(plan->lines[0].payment, Yen(34310));
    EXPECT_EQ(plan->lines[1].payment, Yen(34100));
    EXPECT_EQ(plan->lines[2].payment, Yen(34100));
    EXPECT_EQ(plan->lines[0].principal, Yen(33333));
    EXPECT_EQ(plan->lines[1].principal, Yen(33333));
    EXPECT_EQ(plan->lines[2].principal, Yen(33334));
    EXPECT_EQ(plan->lines[0].fee, Yen(977));

    // Without a fee, the odd unit goes to the first payment: 10001 splits as 5001 and 5000.
    const auto halves = InstalmentSchedule(Yen(10001), 2, 0);
    ASSERT_TRUE(halves);
    EXPECT_EQ(halves->lines[0].payment, Yen(5001));
    EXPECT_EQ(halves->lines[1].payment, Yen(5000));
    EXPECT_EQ(halves->lines[0].fee, 0);
    EXPECT_EQ(halves->lines[0].principal, Yen(5001));
}

TEST(InstalmentTest, PaymentsAndPrincipalsAddUpExactly)
{
    // Mixes raw and whole-yen amounts, a negative amount and a very large one.
    const Amount amounts[] = {Yen(1), Yen(999), Yen(100000), Yen(123457), 12345678, Yen(9999999), -Yen(30000),
                              Yen(400000000000)};
    const int counts[] = {1, 2, 3, 7, 12, 24, 36, 1000};
    const double rates[] = {0.0, 0.01, 12.0, 15.0, 29.2, 100.0};
    for (Amount amount : amounts) {
        for (int count : counts) {
            for (double rate : rates) {
                const auto plan = InstalmentSchedule(amount, count, rate);
                ASSERT_TRUE(plan) << amount << " " << count << " " << rate;
                Amount payments = 0;
                Amount principals = 0;
                Amount fees = 0;
                for (const InstalmentLine& line : plan->lines) {
                    payments += line.payment;
                    principals += line.principal;
                    fees += line.fee;
                    // Every line must split exactly into principal and fee, with no unit lost to
                    // rounding.
                    EXPECT_EQ(line.payment, line.principal + line.fee);
                }
                EXPECT_EQ(payments, plan->total) << amount << " " << count << " " << rate;
                // With no fee, the principals add up to the total, which a positive rate rounds to
                // whole units; with a fee, they add up to the original amount.
                EXPECT_EQ(principals, plan->totalFee == 0 ? plan->total : amount);
                EXPECT_EQ(fees, plan->totalFee);
                if (rate > 0) {
                    EXPECT_EQ(plan->total % kAmountScale, 0) << "whole units";
                }
            }
        }
    }
    // A fee given directly is added as it is: 50000 + 1234.
    const auto given = InstalmentScheduleWithFee(Yen(50000), 6, Yen(1234));
    ASSERT_TRUE(given);
    EXPECT_EQ(given->total, Yen(51234));
}

TEST(InstalmentTest, RefusesWhatDoesNotFit)
{
    // Zero instalments, amounts whose total would reach past kAmountMax, and a NaN rate are all
    // refused.
    EXPECT_FALSE(InstalmentSchedule(Yen(1000), 0, 15.0));
    EXPECT_FALSE(InstalmentSchedule(kAmountMax - 1, 3, 15.0));
    EXPECT_FALSE(InstalmentScheduleWithFee(kAmountMax / 2 - 1, 3, kAmountMax / 2 - 1));
    EXPECT_FALSE(InstalmentSchedule(Yen(1000), 3, std::numeric_limits<double>::quiet_NaN()));
}

TEST(InstalmentTest, PartsArePaidWithEachMonthsSumAndGoWithThePlan)
{
    CardBook f;
    // Bought on April 1, after the March 15 closing, so this purchase is paid on May 10.
    TORZA_Item* other = f.Buy(D(2024, 4, 1), 500, "別");
    // Closes on March 15, so the first part is paid in April.
    TORZA_Item* purchase = f.Buy(D(2024, 3, 1), 100000, "テレビ");
    const auto plan = InstalmentSchedule(Yen(100000), 3, 15.0);
    ASSERT_TRUE(plan);
    f.book->BeginUndoStep();
    // The 0 shifts the start by no months; the call returns the item to use from then on, so
    // purchase is reassigned.
    purchase = ChangePaymentMethod(*f.book, *purchase, false, PaymentMethod::Instalments, &*plan, 0, 15.0);
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->InstallmentCount(), 3);
    // The purchase now carries the plan total and records the fee separately.
    EXPECT_EQ(purchase->ExpenseAmount(), Yen(102510));
    EXPECT_EQ(purchase->HandlingFee(), Yen(2510));

    const std::vector<TORZA_Item*> lines = f.book->PlanLines(purchase->InstallmentId());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->Content(), "テレビ(分割1/3回)");
    EXPECT_EQ(lines[2]->Content(), "テレビ(分割3/3回)");
    // The purchase shares a settlement with the first part, so both are paid in April.
    EXPECT_EQ(purchase->SettlementId(), lines[0]->SettlementId());
    ASSERT_EQ(f.Payments(2024, 4).size(), 1u);
    EXPECT_EQ(f.Payments(2024, 4)[0]->ExpenseAmount(), Yen(34310));
    ASSERT_EQ(f.Payments(2024, 5).size(), 1u);
    // May's payment combines the second part, 34100, with the other purchase's 500.
    EXPECT_EQ(f.Payments(2024, 5)[0]->ExpenseAmount(), Yen(34100 + 500)); // with the other purchase
    EXPECT_EQ(f.Payments(2024, 5)[0]->PurchaseCount(), 2);
    ASSERT_EQ(f.Payments(2024, 6).size(), 1u);

    // Back to one sum: the parts and their payments go.
    const int planId = purchase->InstallmentId();
    // Returning to a lump sum removes the parts and restores the plain amount.
    purchase = ChangePaymentMethod(*f.book, *purchase, false, PaymentMethod::LumpSum);
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->ExpenseAmount(), Yen(100000));
    EXPECT_EQ(purchase->InstallmentCount(), 0);
    EXPECT_TRUE(f.book->PlanLines(planId).empty());
    // The whole 100000 is back in April's payment, and June's payment disappears.
    EXPECT_EQ(f.Payments(2024, 4)[0]->ExpenseAmount(), Yen(100000));
    EXPECT_EQ(f.Payments(2024, 5)[0]->ExpenseAmount(), Yen(500));
    EXPECT_TRUE(f.Payments(2024, 6).empty());
    // The other purchase stays in May's settlement.
    EXPECT_EQ(other->SettlementId(), f.Payments(2024, 5)[0]->SettlementId());
}

TEST(InstalmentTest, DeletingAnInstalmentPurchaseTakesItsPartsAndPayments)
{
    CardBook f;
    TORZA_Item* purchase = f.Buy(D(2024, 3, 1), 60000, "冷蔵庫");
    const auto plan = InstalmentSchedule(Yen(60000), 2, 0);
    // The trailing 1 moves the first part one month later, from April to May.
    purchase = ChangePaymentMethod(*f.book, *purchase, false, PaymentMethod::Instalments, &*plan, 1);
    ASSERT_NE(purchase, nullptr);
    EXPECT_TRUE(f.Payments(2024, 4).empty()); // the start moved a month on
    ASSERT_EQ(f.Payments(2024, 5).size(), 1u);
    ASSERT_EQ(f.Payments(2024, 6).size(), 1u);
    f.book->Delete(purchase);
    EXPECT_TRUE(f.Payments(2024, 5).empty());
    EXPECT_TRUE(f.Payments(2024, 6).empty());
    // Deleting the purchase also removes its parts, leaving March with no items at all.
    EXPECT_EQ(f.book->GetMonth({2024, 3})->Count(), 0);
    // No item refers to the card any more.
    EXPECT_EQ(f.card->RefCount(), 0);
}

} // namespace
} // namespace orza::test
