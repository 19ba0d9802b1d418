/*
 * Checks one-time card payments through the CardBook fixture. Purchases in one closing cycle are
 * gathered into a single payment item on the pay day, linked to them by a shared settlement ID and
 * paid from the card's account. Each test changes the purchases by undo, edits, postponement,
 * deletion, new card settings or save and reopen. It then reads the payments back with f.Payments
 * for a year and month. NetAt reads a month's final balance for one account or card key.
 */
#include "CardBook.h"

#include "core/OrzaBalances.h"
#include "credit/CardDates.h"
#include "credit/CardSettlements.h"
#include "credit/PaymentMethods.h"

#include <gtest/gtest.h>

namespace orza::test {
namespace {

// Returns the final balance of one key at the end of a month, in the book's default currency. A
// month that cannot be prepared, or a key with no balance, gives 0.
Amount NetAt(TORZA_Book& book, int key, TYearMonth ym)
{
    TORZA_Month* month = book.PrepareMonth(ym, false);
    if (!month)
        return 0;
    const TORZA_IntlMoney* money = month->FinalBalances().Find(key);
    return money ? money->Net(book.DefaultCurrency()->NumericCode()) : 0;
}

TEST(SettlementTest, PurchasesOfOneCycleArePaidInOneSumAndUndoTakesThemOut)
{
    CardBook f;
    // Each purchase gets its own undo step, recorded after the write, so each Undo below removes
    // exactly one purchase and its share of the payment.
    f.book->BeginUndoStep();
    TORZA_Item* first = f.Buy(D(2024, 3, 1), 1000, "本");
    f.book->RecordUndo(*first, UndoRecordKind::After);
    f.book->BeginUndoStep();
    TORZA_Item* second = f.Buy(D(2024, 3, 15), 2500, "靴");
    f.book->RecordUndo(*second, UndoRecordKind::After);

    // Both purchases fall in the cycle from 16 February to 15 March, so a single payment on 10
    // April carries their 3500 from the card's bank.
    std::vector<TORZA_Item*> payments = f.Payments(2024, 4);
    ASSERT_EQ(payments.size(), 1u);
    TORZA_Item& payment = *payments[0];
    EXPECT_EQ(payment.Date(), D(2024, 4, 10));
    EXPECT_EQ(payment.ExpenseAmount(), Yen(3500));
    EXPECT_EQ(payment.Account(), f.bank);
    EXPECT_EQ(payment.Shop(), "★カードA");
    EXPECT_EQ(payment.ClassificationId(), -1);
    EXPECT_EQ(payment.PurchaseCount(), 2);
    EXPECT_EQ(payment.Content(), "クレジット精算　2024年2月16日(金)～2024年3月15日(金)(2品目合計)");
    EXPECT_EQ(first->SettlementId(), payment.SettlementId());
    EXPECT_EQ(second->SettlementId(), payment.SettlementId());
    EXPECT_EQ(first->CreditRole(), CreditKind::SettledPurchase);

    // The card owes the purchases until the payment takes them over.
    EXPECT_EQ(NetAt(*f.book, CardKey(f.card->CardId()), {2024, 3}), -Yen(3500));
    EXPECT_EQ(NetAt(*f.book, CardKey(f.card->CardId()), {2024, 4}), 0);
    EXPECT_EQ(NetAt(*f.book, f.bank->AccountId(), {2024, 4}), -Yen(3500));

    // The first Undo drops the second purchase, leaving a payment of 1000 for one item. The second
    // Undo leaves no payment, the card's reference count at zero and no April balance on the bank.
    ASSERT_TRUE(f.book->Undo());
    payments = f.Payments(2024, 4);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]->ExpenseAmount(), Yen(1000));
    EXPECT_EQ(payments[0]->PurchaseCount(), 1);
    ASSERT_TRUE(f.book->Undo());
    EXPECT_TRUE(f.Payments(2024, 4).empty());
    EXPECT_EQ(f.card->RefCount(), 0);
    EXPECT_EQ(NetAt(*f.book, f.bank->AccountId(), {2024, 4}), 0);
}

TEST(SettlementTest, FirstPurchaseNamesItsDayInTheNewPayment)
{
    CardBook f;
    f.Buy(D(2024, 3, 1), 1000);
    ASSERT_EQ(f.Payments(2024, 4).size(), 1u);
    // With a single purchase, the content names its day instead of the cycle.
    EXPECT_EQ(f.Payments(2024, 4)[0]->Content(), "クレジット精算　2024年3月1日(金)利用分");
}

TEST(SettlementTest, EditsMoveThePurchaseBetweenPayments)
{
    CardBook f;
    f.Buy(D(2024, 3, 10), 1000, "本");
    TORZA_Item* moving = f.Buy(D(2024, 3, 15), 2000, "靴");

    // Across the closing day: into the next cycle's payment.
    TORZA_ItemEditRec edit;
    // 16 March is past the closing day of the 15th, so the purchase moves to the May payment and
    // April keeps only 1000.
    edit.Date = D(2024, 3, 16);
    moving = f.book->ApplyEdit(moving, nullptr, false, edit, kEditDate);
    ASSERT_EQ(f.Payments(2024, 4).size(), 1u);
    EXPECT_EQ(f.Payments(2024, 4)[0]->ExpenseAmount(), Yen(1000));
    ASSERT_EQ(f.Payments(2024, 5).size(), 1u);
    EXPECT_EQ(f.Payments(2024, 5)[0]->ExpenseAmount(), Yen(2000));
    EXPECT_EQ(moving->SettlementId(), f.Payments(2024, 5)[0]->SettlementId());

    // A new amount changes the sum.
    edit.ExpenseAmount = Yen(2600);
    moving = f.book->ApplyEdit(moving, nullptr, false, edit, kEditAmounts);
    EXPECT_EQ(f.Payments(2024, 5)[0]->ExpenseAmount(), Yen(2600));

    // Postponed by a month, then back.
    EXPECT_EQ(PostponePayment(*f.book, *moving), "");
    EXPECT_TRUE(f.Payments(2024, 5).empty());
    ASSERT_EQ(f.Payments(2024, 6).size(), 1u);
    moving = f.book->GetMonth({2024, 3})->Items().back();
    ASSERT_EQ(moving->Content(), "靴");
    EXPECT_EQ(moving->ShiftMonths(), 1);
    EXPECT_EQ(UndoPostponement(*f.book, *moving), "");
    EXPECT_TRUE(f.Payments(2024, 6).empty());
    ASSERT_EQ(f.Payments(2024, 5).size(), 1u);

    // Paid from the bank instead: the card's payment goes.
    edit.Account = f.bank;
    edit.Card = nullptr;
    moving = f.book->GetMonth({2024, 3})->Items().back();
    f.book->ApplyEdit(moving, nullptr, false, edit, kEditPayment);
    EXPECT_TRUE(f.Payments(2024, 5).empty());
    EXPECT_EQ(f.card->RefCount(), 2); // the other purchase and its payment
}

TEST(SettlementTest, DeletingOnePurchaseLeavesThePaymentOfTheOther)
{
    CardBook f;
    TORZA_Item* a = f.Buy(D(2024, 3, 1), 1000, "本");
    TORZA_Item* b = f.Buy(D(2024, 3, 2), 300, "傘");
    f.book->Delete(a);
    ASSERT_EQ(f.Payments(2024, 4).size(), 1u);
    EXPECT_EQ(f.Payments(2024, 4)[0]->ExpenseAmount(), Yen(300));
    EXPECT_EQ(f.Payments(2024, 4)[0]->PurchaseCount(), 1);
    f.book->Delete(b);
    EXPECT_TRUE(f.Payments(2024, 4).empty());
    // The bank's only use was the payment, so deleting the last purchase leaves it unreferenced
    // too.
    EXPECT_EQ(f.bank->RefCount(), 0);
}

TEST(SettlementTest, PostponeAndItsUndoRefuseWhatTheyCannotMove)
{
    CardBook f;
    TORZA_Item* cash = f.book->ApplyEdit(nullptr, nullptr, false, [&] {
        TORZA_ItemEditRec edit;
        edit.Date = D(2024, 3, 1);
        edit.ExpenseAmount = Yen(100);
        edit.Account = f.bank;
        return edit;
    }(), kEditAmounts | kEditPayment | kEditDate);
    // Only card purchases can be postponed. An instalment plan is refused by both calls, each with
    // its own message.
    EXPECT_EQ(PostponePayment(*f.book, *cash), kNotCardPurchase);
    EXPECT_EQ(UndoPostponement(*f.book, *cash), kNotCardPurchase);

    TORZA_Item* plan = f.Buy(D(2024, 3, 1), 30000);
    const auto schedule = InstalmentSchedule(Yen(30000), 3, 0);
    ASSERT_TRUE(schedule);
    plan = ChangePaymentMethod(*f.book, *plan, false, PaymentMethod::Instalments, &*schedule, 0);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(PostponePayment(*f.book, *plan), kPostponeInstalment);
    EXPECT_EQ(UndoPostponement(*f.book, *plan), kUndoPostponeInstalment);
}

TEST(SettlementTest, SettlementNumbersStepOverTheReservedOnes)
{
    CardBook f;
    // With the counter at 999,999,999, the next settlement number is 1,000,000,002 rather than the
    // one straight after.
    f.book->CreditUses().SetMaxTransactionId(999999999);
    TORZA_Item* p = f.Buy(D(2024, 3, 1), 1000);
    EXPECT_EQ(p->SettlementId(), 1000000002);
}

TEST(SettlementTest, NewCardSettingsRewriteFuturePaymentsOnly)
{
    CardBook f(D(2024, 4, 1));
    // With the fixture's day at 1 April, the February purchase is paid on 10 March and the March
    // one on 10 April. Only the latter is a future payment to take back.
    TORZA_Item* past = f.Buy(D(2024, 2, 10), 700, "古い");
    TORZA_Item* future = f.Buy(D(2024, 3, 10), 1200, "新しい");
    ASSERT_EQ(f.Payments(2024, 3).size(), 1u);
    ASSERT_EQ(f.Payments(2024, 4).size(), 1u);

    EXPECT_EQ(TakeBackFuturePayments(*f.book, *f.card), 1);
    EXPECT_TRUE(f.Payments(2024, 4).empty());
    EXPECT_EQ(future->CreditRole(), CreditKind::PendingPurchase);
    EXPECT_TRUE(f.book->CreditUses().IsPending(future->PurchaseId()));
    // The new transaction day takes effect through the pending uses: reapplying writes the April
    // payment on the 25th and empties the pending list.
    f.card->SetTransactionDay(25);
    EXPECT_EQ(ReapplyPendingUses(*f.book, *f.card), 1);

    ASSERT_EQ(f.Payments(2024, 4).size(), 1u);
    EXPECT_EQ(f.Payments(2024, 4)[0]->Date(), D(2024, 4, 25));
    EXPECT_EQ(f.Payments(2024, 3)[0]->Date(), D(2024, 3, 10)); // the past stays
    EXPECT_EQ(past->SettlementId(), f.Payments(2024, 3)[0]->SettlementId());
    EXPECT_TRUE(f.book->CreditUses().Empty());
}

TEST(SettlementTest, StoredPendingPurchaseIsSettledWhenItsPaymentMonthIsPrepared)
{
    CardBook f(D(2024, 3, 20));
    TORZA_Item* p = f.Buy(D(2024, 3, 10), 1200);
    // The payment is taken back and the purchase stays pending. After save and reopen the pending
    // use is loaded again, and preparing May settles it into the April payment.
    TakeBackFuturePayments(*f.book, *f.card);
    ASSERT_EQ(p->CreditRole(), CreditKind::PendingPurchase);
    ASSERT_EQ(f.book->Save(false), Mr::Yes);

    f.Reopen();
    ASSERT_EQ(f.book->CreditUses().Count(), 1);
    f.book->PrepareMonth({2024, 5}, true);
    ASSERT_EQ(f.Payments(2024, 4).size(), 1u);
    EXPECT_EQ(f.Payments(2024, 4)[0]->ExpenseAmount(), Yen(1200));
    EXPECT_TRUE(f.book->CreditUses().Empty());
    const TORZA_Item* stored = f.book->GetMonth({2024, 3})->Items().front();
    EXPECT_EQ(stored->CreditRole(), CreditKind::SettledPurchase);
    EXPECT_EQ(stored->SettlementId(), f.Payments(2024, 4)[0]->SettlementId());
}

TEST(SettlementTest, DeleteChecksNameTheFirstUse)
{
    CardBook f;
    TORZA_CreditCard& unused = f.book->CreditCards().AddNew("カードB", f.bank);
    // UsageOf gives an empty text for an unused card. Otherwise it names the first day of use: the
    // purchase date for the card and the payment date for the bank.
    EXPECT_EQ(f.book->UsageOf(&unused), "");
    TORZA_Item* p = f.Buy(D(2024, 3, 5), 1000);
    EXPECT_EQ(f.book->UsageOf(f.card), "2024/03/05の記入で使用されているので削除できません。");
    EXPECT_EQ(f.book->UsageOf(f.bank), "2024/04/10の記入で使用されているので削除できません。");
    f.book->Delete(p);

    TORZA_Account& other = f.book->Accounts().AddNew("郵便局", f.book->DefaultCurrency());
    // An account also counts as in use while a card names it as its settlement account.
    unused.SetSettlementAccount(&other);
    EXPECT_EQ(f.book->UsageOf(&other), "カードBの引き落とし口座に指定されているので削除できません。");

    TORZA_ItemEditRec repay;
    repay.Date = D(2024, 6, 1);
    repay.ExpenseAmount = Yen(500);
    repay.Account = f.bank;
    repay.Card = f.card;
    // A revolving repayment counts as a use of the card and is named by its own date and kind.
    f.book->ApplyEdit(nullptr, nullptr, false, repay, kEditAmounts | kEditPayment | kEditDate | kEditRevolvingPay);
    EXPECT_EQ(f.book->UsageOf(f.card), "2024/06/01の引き落とし記入で使用されているので削除できません。");
}

TEST(SettlementTest, CardWithoutItsPaymentAccountSettlesFromTheFirstAccount)
{
    CardBook f;
    // Marks the book changed before Save writes its files.
    f.book->MarkChanged(nullptr);
    ASSERT_EQ(f.book->Save(false), Mr::Yes);
    // The settings lose the bank account: the card names an ID no account has.
    const auto path = f.book->Folder() / kSettingsFileName;
    std::string bytes = ReadFileBytes(path);
    const std::size_t card = bytes.find("<CreditCard ");
    ASSERT_NE(card, std::string::npos);
    const std::size_t at = bytes.find("AccountID=", card);
    ASSERT_NE(at, std::string::npos);
    const std::size_t open = at + std::string("AccountID=").size();
    const std::size_t close = bytes.find(bytes[open], open + 1);
    ASSERT_NE(close, std::string::npos);
    bytes.replace(open + 1, close - open - 1, "77");
    WriteFileBytes(path, bytes);

    f.Reopen();
    ASSERT_NE(f.card, nullptr);
    // After reopening, the card records that its account was repaired and remembers the missing
    // 77. It settles from the first account, and new purchases are paid from there.
    EXPECT_TRUE(f.card->AccountRepaired());
    EXPECT_EQ(f.card->MissingAccountId(), 77);
    EXPECT_EQ(f.card->SettlementAccount(), f.book->Accounts().First());
    TORZA_Item* p = f.Buy(D(2024, 3, 5), 1000);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(f.Payments(2024, 4).size(), 1u);
    EXPECT_EQ(f.Payments(2024, 4)[0]->Account(), f.book->Accounts().First());
}

} // namespace
} // namespace orza::test
