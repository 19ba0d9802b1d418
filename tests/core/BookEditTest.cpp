// Edits of a book's entries with their consequences, undo, card purchase
// registration and the queries over the book's months.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCardDates.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace orza {
namespace {

using test::TempDir;

// Calendar dates become the day counts that entries store.
double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

Amount Yen(Amount units)
{
    return units * kAmountScale;
}

class BookEditTest : public ::testing::Test {
protected:
    // Each test opens a fresh book in a temporary directory with change tracking on. The first
    // account is used as cash (key 0 in the balances), and a bank account is added for cards to
    // debit.
    void SetUp() override
    {
        m_book = MakeBook();
        ASSERT_EQ(m_book->Open(), TORZA_Book::OpenResult::Opened);
        m_book->SetTrackChanges(true);
        m_cash = m_book->Accounts().First();
        m_bank = &m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
    }

    // Kept separate from SetUp so a test can open a second book on the same data path after
    // saving.
    std::unique_ptr<TORZA_Book> MakeBook()
    {
        BookServices services{&m_files, nullptr, &m_clock, nullptr};
        return std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard,
                                            services);
    }

    // A new entry, made the way the ledger makes one.
    TORZA_Item* Add(TORZA_Book& book, double date, const std::string& shop,
                    const std::string& content, Amount expense, TORZA_Account* account,
                    TORZA_CreditCard* card = nullptr)
    {
        // Passing a card clears the account, so the entry is paid through the card. A null item
        // tells ApplyEdit to create a new entry, and the flags name the fields to take from the
        // record.
        TORZA_ItemEditRec edit;
        edit.Date = date;
        edit.Shop = shop;
        edit.Content = content;
        edit.ExpenseAmount = Yen(expense);
        edit.Account = card ? nullptr : account;
        edit.Card = card;
        return book.ApplyEdit(nullptr, nullptr, false, edit,
                              kEditDate | kEditShop | kEditContent | kEditAmounts | kEditPayment);
    }
    TORZA_Item* Add(double date, const std::string& shop, const std::string& content,
                    Amount expense, TORZA_CreditCard* card = nullptr)
    {
        return Add(*m_book, date, shop, content, expense, m_cash, card);
    }

    // The month's rows: receipt headers as "H" and their member count,
    // other entries by their content.
    std::string Layout(int year, int month)
    {
        // A missing month reads as "(none)", while an existing but empty month reads as an empty
        // string. This is how the tests tell a deleted month apart from an emptied one.
        TORZA_Month* found = m_book->Months().Find(year, month);
        if (!found)
            return "(none)";
        std::string text;
        for (const TORZA_Item* entry : found->Items()) {
            if (!text.empty())
                text += ' ';
            text += entry->IsGroupHeader() ? "H" + std::to_string(entry->GroupCount())
                                           : entry->Content();
        }
        return text;
    }

    Amount CashNetAtEnd(int year, int month)
    {
        // The month must exist. Key 0 is the cash account from SetUp.
        const TORZA_IntlMoney* money = m_book->Months().Find(year, month)->FinalBalances().Find(0);
        return money ? money->Net(TORZA_Currencies::kYen) : 0;
    }

    TempDir m_data;
    LocalFileOps m_files;
    // The clock is fixed at 1 March 2024 so any date the book takes from it is stable.
    FixedClock m_clock{D(2024, 3, 1)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
    std::unique_ptr<TORZA_Book> m_book;
    TORZA_Account* m_cash = nullptr;
    TORZA_Account* m_bank = nullptr;
};

TEST_F(BookEditTest, DateEditMovesEntryToItsNewMonthAndSettlesBothMonths)
{
    TORZA_Item* a = Add(D(2024, 3, 10), "スーパー", "a", 100);
    Add(D(2024, 3, 10), "スーパー", "b", 200);
    Add(D(2024, 5, 5), "市場", "c", 300);
    // Two entries on the same day at the same shop form a receipt, shown as a header with two
    // members.
    ASSERT_EQ(Layout(2024, 3), "H2 a b");

    TORZA_ItemEditRec edit;
    edit.Date = D(2024, 5, 5);
    edit.Shop = "市場";
    // ApplyEdit returns the edited entry, and tests use its result from then on rather than the
    // pointer they passed in.
    TORZA_Item* moved = m_book->ApplyEdit(a, nullptr, false, edit, kEditDate | kEditShop);

    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Date(), D(2024, 5, 5));
    EXPECT_EQ(m_book->MonthHolding(moved), m_book->Months().Find(2024, 5));
    // The receipt left in March has one entry and loses its header; the one
    // in May gains the moved entry.
    EXPECT_EQ(Layout(2024, 3), "b");
    EXPECT_EQ(Layout(2024, 5), "H2 c a");
    // The header is not counted, so cash is referenced by the three entries b, c and a.
    EXPECT_EQ(m_cash->RefCount(), 3);

    EXPECT_FALSE(m_book->Months().Find(2024, 5)->BalancesStale());
    EXPECT_EQ(CashNetAtEnd(2024, 3), -Yen(200));
    // May's closing cash carries March's -200 and adds c and a: -200 - 300 - 100 = -600.
    EXPECT_EQ(CashNetAtEnd(2024, 5), -Yen(600));
}

TEST_F(BookEditTest, DateEditIntoAMonthNotYetCreatedCreatesIt)
{
    TORZA_Item* a = Add(D(2024, 3, 10), "店", "a", 100);
    ASSERT_EQ(m_book->Months().Find(2024, 7), nullptr);
    TORZA_ItemEditRec edit;
    edit.Date = D(2024, 7, 1);
    m_book->ApplyEdit(a, nullptr, false, edit, kEditDate);
    EXPECT_EQ(Layout(2024, 3), "");
    EXPECT_EQ(Layout(2024, 7), "a");
    // The working range of the book grows to reach the new month.
    EXPECT_EQ(m_book->WorkingEnd(), (TYearMonth{2024, 7}));
}

TEST_F(BookEditTest, WholeGroupEditMovesTheReceiptInOrderAndUndoBringsItBack)
{
    TORZA_Item* a = Add(D(2024, 3, 10), "スーパー", "a", 100);
    Add(D(2024, 3, 10), "スーパー", "b", 200);
    Add(D(2024, 3, 10), "スーパー", "c", 300);
    Add(D(2024, 3, 10), "薬局", "d", 400);
    ASSERT_EQ(Layout(2024, 3), "H3 a b c d");

    m_book->BeginUndoStep();
    TORZA_ItemEditRec edit;
    edit.Date = D(2024, 4, 2);
    // The whole flag with the header moves every member of the receipt together. d, from another
    // shop, stays in March.
    TORZA_Item* result =
        m_book->ApplyEdit(m_book->GroupHeaderOf(a), nullptr, true, edit, kEditDate);

    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->IsGroupHeader());
    EXPECT_EQ(result->Date(), D(2024, 4, 2));
    EXPECT_EQ(Layout(2024, 3), "d");
    EXPECT_EQ(Layout(2024, 4), "H3 a b c");
    EXPECT_EQ(m_book->UndoList().Count(), 6);
    EXPECT_EQ(CashNetAtEnd(2024, 4), -Yen(1000));

    EXPECT_TRUE(m_book->Undo());
    EXPECT_EQ(Layout(2024, 3), "H3 a b c d");
    EXPECT_EQ(Layout(2024, 4), "");
    // April still exists after the undo (its layout is empty, not "(none)") and simply carries
    // March's closing balance of -1000 (100 + 200 + 300 + 400).
    EXPECT_EQ(CashNetAtEnd(2024, 3), -Yen(1000));
    EXPECT_EQ(CashNetAtEnd(2024, 4), -Yen(1000));
    EXPECT_FALSE(m_book->CanUndo());
    EXPECT_FALSE(m_book->Undo());
}

TEST_F(BookEditTest, WholeGroupEditOfAnUngroupedEntryTouchesOnlyThatEntry)
{
    TORZA_Item* a = Add(D(2024, 3, 10), "店", "a", 100);
    // b is on another day with no shop, so a is in no receipt and the whole flag has no group to
    // spread to.
    Add(D(2024, 3, 11), "", "b", 200);
    TORZA_ItemEditRec edit;
    edit.Content = "x";
    m_book->ApplyEdit(a, nullptr, true, edit, kEditContent);
    EXPECT_EQ(Layout(2024, 3), "x b");
}

TEST_F(BookEditTest, UndoAfterDeletingAGroupMemberPutsItBackInItsPlace)
{
    Add(D(2024, 3, 10), "薬局", "x", 50);
    Add(D(2024, 3, 10), "スーパー", "a", 100);
    TORZA_Item* b = Add(D(2024, 3, 10), "スーパー", "b", 200);
    Add(D(2024, 3, 10), "スーパー", "c", 300);
    Add(D(2024, 3, 11), "スーパー", "y", 10);
    ASSERT_EQ(Layout(2024, 3), "x H3 a b c y");

    m_book->BeginUndoStep();
    m_book->RecordUndo(*b, UndoRecordKind::Before);
    // The Before snapshot must be recorded before the delete so undo can rebuild the entry.
    m_book->Delete(b);
    ASSERT_EQ(Layout(2024, 3), "x H2 a c y");
    EXPECT_EQ(m_cash->RefCount(), 4);

    EXPECT_TRUE(m_book->Undo());
    EXPECT_EQ(Layout(2024, 3), "x H3 a b c y");
    // Undo puts b back between a and c, and the cash reference count climbs back to five. The
    // closing balance is 50 + 100 + 200 + 300 + 10 = 660 spent.
    EXPECT_EQ(m_cash->RefCount(), 5);
    EXPECT_EQ(CashNetAtEnd(2024, 3), -Yen(660));
}

TEST_F(BookEditTest, UndoOfAnEditRestoresTheEntryAndBringsBackADeletedAccount)
{
    TORZA_Account& wallet = m_book->Accounts().AddNew("財布", m_book->DefaultCurrency());
    TORZA_Item* a = Add(*m_book, D(2024, 3, 10), "店", "a", 100, &wallet);
    m_book->BeginUndoStep();
    m_book->RecordUndo(*a, UndoRecordKind::Before);
    TORZA_ItemEditRec edit;
    edit.ExpenseAmount = Yen(999);
    a = m_book->ApplyEdit(a, nullptr, false, edit, kEditAmounts);
    m_book->RecordUndo(*a, UndoRecordKind::After);
    m_book->Delete(a);
    // The account is removed after its only entry is deleted, so the restored entry cannot go back
    // to it.
    m_book->Accounts().Remove(&wallet);

    // The snapshot of the edited state finds nothing left to delete; the
    // state before comes back on the first account.
    EXPECT_TRUE(m_book->Undo());
    const TORZA_Month& march = *m_book->Months().Find(2024, 3);
    ASSERT_EQ(march.Count(), 1);
    EXPECT_EQ(march[0]->ExpenseAmount(), Yen(100));
    EXPECT_EQ(march[0]->Account(), m_cash);
}

TEST_F(BookEditTest, UndoingEveryStepOfACardPurchaseLeavesNoTrace)
{
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", m_bank);
    m_book->BeginUndoStep();
    // The first undo step records only the inserted purchase's After state, so undoing it deletes
    // the purchase.
    TORZA_Item* p = Add(D(2024, 1, 15), "店", "本", 1000, &card);
    m_book->RecordUndo(*p, UndoRecordKind::After);

    m_book->BeginUndoStep();
    m_book->RecordUndo(*p, UndoRecordKind::Before);
    TORZA_ItemEditRec edit;
    edit.ExpenseAmount = Yen(1500);
    p = m_book->ApplyEdit(p, nullptr, false, edit, kEditAmounts);
    m_book->RecordUndo(*p, UndoRecordKind::After);

    // The purchase that comes back gets a new purchase number; the first
    // step must still find it.
    ASSERT_TRUE(m_book->Undo());
    ASSERT_EQ(Layout(2024, 1), "本");
    EXPECT_EQ((*m_book->Months().Find(2024, 1))[0]->ExpenseAmount(), Yen(1000));
    ASSERT_TRUE(m_book->Undo());
    // After both steps are undone the card has no references and no registration, as if the
    // purchase had never existed.
    EXPECT_EQ(Layout(2024, 1), "");
    EXPECT_EQ(card.RefCount(), 0);
    EXPECT_TRUE(m_book->CreditUses().Empty());
}

TEST_F(BookEditTest, CardPurchaseIsRegisteredOnInsertAndCancelledOnDelete)
{
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", m_bank);
    // Inserting a card purchase registers a credit use carrying the purchase id and both dates.
    TORZA_Item* p = Add(D(2024, 1, 15), "店", "本", 1000, &card);

    EXPECT_EQ(card.RefCount(), 1);
    EXPECT_GT(p->PurchaseId(), 0);
    EXPECT_TRUE(m_book->IsCardPurchase(*p));
    ASSERT_EQ(m_book->CreditUses().Count(), 1);
    const TORZA_CreditUse& use = m_book->CreditUses()[0];
    EXPECT_EQ(use.purchaseId, p->PurchaseId());
    EXPECT_EQ(use.itemDate, D(2024, 1, 15));
    EXPECT_EQ(use.transactionDate, D(2024, 3, 4)); // month after next, the 4th

    // Deleting the purchase cancels its registration and drops the card's reference.
    m_book->Delete(p);
    EXPECT_EQ(card.RefCount(), 0);
    EXPECT_TRUE(m_book->CreditUses().Empty());
}

TEST_F(BookEditTest, EditsOfACardPurchaseKeepExactlyOneRegistration)
{
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", m_bank);
    TORZA_Item* p = Add(D(2024, 1, 15), "店", "本", 1000, &card);

    TORZA_ItemEditRec edit;
    edit.ExpenseAmount = Yen(1500);
    p = m_book->ApplyEdit(p, nullptr, false, edit, kEditAmounts);
    EXPECT_EQ(card.RefCount(), 1);
    ASSERT_EQ(m_book->CreditUses().Count(), 1);
    EXPECT_EQ(m_book->CreditUses()[0].purchaseId, p->PurchaseId());

    edit.ShiftMonths = 1;
    // Shifting by one month moves the payment date from March 4 to April 4 without adding a second
    // registration.
    p = m_book->ApplyEdit(p, nullptr, false, edit, kEditShiftMonths);
    ASSERT_EQ(m_book->CreditUses().Count(), 1);
    EXPECT_EQ(m_book->CreditUses()[0].transactionDate, D(2024, 4, 4));

    // Turning it revolving alone must not leave the lump-sum registration.
    edit.Revolving = true;
    p = m_book->ApplyEdit(p, nullptr, false, edit, kEditRevolving);
    EXPECT_EQ(card.RefCount(), 1);
    EXPECT_TRUE(m_book->CreditUses().Empty());
    EXPECT_EQ(p->SettlementId(), kRevolvingSettlementId);

    edit.Account = m_cash;
    edit.Card = nullptr;
    p = m_book->ApplyEdit(p, nullptr, false, edit, kEditPayment);
    EXPECT_EQ(card.RefCount(), 0);
    EXPECT_TRUE(m_book->CreditUses().Empty());
    // Switching the payment to cash clears the revolving flag and releases the card.
    EXPECT_FALSE(p->Revolving());

    // And back to the card: registered again.
    edit.Card = &card;
    edit.Account = nullptr;
    p = m_book->ApplyEdit(p, nullptr, false, edit, kEditPayment);
    EXPECT_EQ(card.RefCount(), 1);
    EXPECT_EQ(m_book->CreditUses().Count(), 1);
}

TEST_F(BookEditTest, DateEditOfACardPurchaseMovesItsRegistration)
{
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", m_bank);
    TORZA_Item* p = Add(D(2024, 1, 15), "店", "本", 1000, &card);
    TORZA_ItemEditRec edit;
    edit.Date = D(2024, 2, 15);
    // A purchase on February 15 now pays in April, two months on, on the 4th.
    p = m_book->ApplyEdit(p, nullptr, false, edit, kEditDate);
    EXPECT_EQ(card.RefCount(), 1);
    ASSERT_EQ(m_book->CreditUses().Count(), 1);
    EXPECT_EQ(m_book->CreditUses()[0].purchaseId, p->PurchaseId());
    EXPECT_EQ(m_book->CreditUses()[0].transactionDate, D(2024, 4, 4));
}

TEST(CardPaymentDateTest, ClosingDayPaymentMonthPaymentDayAndDaysOff)
{
    struct Case {
        int closeDay, payMonth, payDay, direction;
        double purchase;
        int shift;
        std::set<double> daysOff;
        double expected;
    };
    // With close day 15, March 15 pays on the next month's 10th and March 16 one month later.
    // Close day 0 with payment two months on puts a March 31 purchase on May 4. When May 4 and 5
    // are days off, direction 1 moves forward to the 6th, -1 moves back to the 3rd, and 0 keeps
    // the 4th. Day 31 becomes April 30, and day 0 gives February's last day (29 in 2024). November
    // 25 passes close day 20, and the extra shift of 1 lands it on 4 March 2025.
    const Case cases[] = {
        {15, 1, 10, 1, D(2024, 3, 15), 0, {}, D(2024, 4, 10)},
        {15, 1, 10, 1, D(2024, 3, 16), 0, {}, D(2024, 5, 10)},
        {0, 2, 4, 1, D(2024, 3, 31), 0, {D(2024, 5, 4), D(2024, 5, 5)}, D(2024, 5, 6)},
        {0, 2, 4, -1, D(2024, 3, 31), 0, {D(2024, 5, 4), D(2024, 5, 5)}, D(2024, 5, 3)},
        {0, 2, 4, 0, D(2024, 3, 31), 0, {D(2024, 5, 4)}, D(2024, 5, 4)},
        {0, 1, 31, 0, D(2024, 3, 1), 0, {}, D(2024, 4, 30)},
        {0, 1, 0, 0, D(2024, 1, 1), 0, {}, D(2024, 2, 29)},
        {20, 2, 4, 0, D(2024, 11, 25), 1, {}, D(2025, 3, 4)},
    };
    TORZA_Account bank(1, "銀行", nullptr);
    for (const Case& c : cases) {
        TORZA_CreditCard card(1, "カード", &bank);
        card.SetCloseDay(c.closeDay);
        card.SetTransactionMonth(c.payMonth);
        card.SetTransactionDay(c.payDay);
        card.SetShiftDirection(c.direction);
        // A day counts as a business day unless the case lists it as a day off.
        const auto business = [&c](double day) { return c.daysOff.count(day) == 0; };
        EXPECT_EQ(CardPaymentDate(card, c.purchase, c.shift, business), c.expected)
            << "close " << c.closeDay << " purchase " << c.purchase;
    }
}

TEST(CardPaymentDateTest, ACalendarWithoutBusinessDaysDoesNotHang)
{
    TORZA_Account bank(1, "銀行", nullptr);
    TORZA_CreditCard card(1, "カード", &bank);
    // With no business day anywhere, the result only has to come back within about a year of the
    // nominal May 4 date.
    const double paid = CardPaymentDate(card, D(2024, 3, 1), 0, [](double) { return false; });
    EXPECT_GT(paid, D(2024, 5, 4));
    EXPECT_LT(paid, D(2025, 6, 1));
}

TEST_F(BookEditTest, RemainingDebtFollowsTheLastAutomaticPaymentBeforeTheEntry)
{
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", m_bank);
    auto payment = [&](double date, Amount debt, Amount expense, Amount income,
                       std::uint16_t kind) {
        TORZA_ItemEditRec edit;
        edit.Date = date;
        edit.Account = m_bank;
        edit.Card = &card;
        edit.RemainingDebt = Yen(debt);
        edit.ExpenseAmount = Yen(expense);
        edit.IncomeAmount = Yen(income);
        return m_book->ApplyEdit(nullptr, nullptr, false, edit,
                                 kEditDate | kEditPayment | kEditAmounts | kind);
    };
    ASSERT_EQ(payment(D(2024, 3, 5), 50000, 0, 0, kEditRevolvingAutoPay)->CreditRole(), CreditKind::RevolvingAutoPayment);
    // This auto-payment is dated after the repayments, so their remaining debt is computed from
    // the March 5 one alone.
    payment(D(2024, 4, 20), 1000, 0, 0, kEditRevolvingAutoPay); // after: never counts

    const struct {
        Amount expense, income, debt;
    } cases[] = {{10000, 0, 40000}, {60000, 0, 0}, {0, 5000, 55000}};
    for (const auto& c : cases) {
        TORZA_Item* repayment = payment(D(2024, 4, 10), 999, c.expense, c.income, kEditRevolvingPay);
        ASSERT_EQ(repayment->CreditRole(), CreditKind::RevolvingRepayment);
        EXPECT_EQ(repayment->RemainingDebt(), Yen(999)); // given by the dialog

        TORZA_ItemEditRec edit;
        edit.Date = D(2024, 4, 12);
        // A date edit recomputes the remaining debt from the auto-payment and replaces the 999 the
        // dialog supplied.
        repayment = m_book->ApplyEdit(repayment, nullptr, false, edit, kEditDate);
        EXPECT_EQ(repayment->RemainingDebt(), Yen(c.debt)) << c.expense << "/" << c.income;
        // Each repayment is deleted so the next case starts from the same 50000.
        m_book->Delete(repayment);
    }
}

TEST_F(BookEditTest, PaymentEditReadsTypedFormulasInTheNewCurrency)
{
    const TORZA_Currency* usd = m_currencies.FindByCode("USD");
    TORZA_Account& dollars = m_book->Accounts().AddNew("ドル", usd);
    TORZA_Item* a = Add(D(2024, 3, 10), "店", "a", 1234);
    a->SetExpenseFormula("1,234");
    m_book->Options().UseDecimalPoint = true;

    TORZA_ItemEditRec edit;
    edit.Account = &dollars;
    // Moving to a dollar account re-reads the typed formula under the current decimal-point
    // option, rather than keeping the yen amount.
    a = m_book->ApplyEdit(a, nullptr, false, edit, kEditPayment);
    EXPECT_EQ(a->ExpenseAmount(), 123400); // 12.34 dollars

    m_book->Options().UseDecimalPoint = false;
    a->SetExpenseFormula("100/3");
    edit.Account = m_cash;
    a = m_book->ApplyEdit(a, nullptr, false, edit, kEditPayment);
    // 100/3 in yen comes out as Yen(33).
    EXPECT_EQ(a->ExpenseAmount(), Yen(33));
}

TEST_F(BookEditTest, PaymentEditTakesTheCardsRevolvingDefaultUnlessASettlementBitIsSet)
{
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", m_bank);
    card.SetRevolvingByDefault(true);
    TORZA_Item* a = Add(D(2024, 3, 10), "店", "a", 100);
    TORZA_ItemEditRec edit;
    edit.Card = &card;
    a = m_book->ApplyEdit(a, nullptr, false, edit, kEditPayment);
    EXPECT_TRUE(a->Revolving());
    EXPECT_EQ(a->SettlementId(), kRevolvingSettlementId);

    // With the other-settlement bit the card becomes the card to settle rather than the payment,
    // the revolving default is ignored, and no credit use is registered.
    a = m_book->ApplyEdit(a, nullptr, false, edit, kEditPayment | kEditOtherSettlement);
    EXPECT_FALSE(a->Revolving());
    EXPECT_EQ(a->Card(), nullptr);
    EXPECT_EQ(a->SettleCard(), &card);
    EXPECT_EQ(a->SettlementId(), kOtherSettlementId);
    EXPECT_TRUE(m_book->CreditUses().Empty());
}

TEST_F(BookEditTest, UsageOfAnAccountUsedOnlyInAMonthNeverShown)
{
    Add(*m_book, D(2024, 2, 10), "店", "a", 100, m_bank);
    // The February entry is saved so that the reopened book has the month on disk but not loaded.
    ASSERT_EQ(m_book->Save(false), Mr::Yes);

    auto reopened = MakeBook();
    ASSERT_EQ(reopened->Open(), TORZA_Book::OpenResult::Opened);
    ASSERT_NE(reopened->Months().Find(2024, 2), nullptr);
    ASSERT_FALSE(reopened->Months().Find(2024, 2)->Loaded());
    TORZA_Account* bank = reopened->Accounts().FindByName("銀行");
    ASSERT_NE(bank, nullptr);
    // UsageOf still finds the entry in the unloaded month and reports its date. The unused cash
    // account gets an empty string, meaning it may be removed.
    EXPECT_EQ(reopened->UsageOf(bank), "2024/02/10の記入で使用されているので削除できません。");
    EXPECT_EQ(reopened->UsageOf(reopened->Accounts().FindById(0)), "");
}

TEST_F(BookEditTest, UsageOfNamesTheFirstUseFound)
{
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", m_bank);
    TORZA_Account& rent = m_book->Accounts().AddNew("家賃口座", m_book->DefaultCurrency());
    TORZA_AutoFill& autoFill = m_book->AutoFills().NewTemplate();
    autoFill.SetAccount(&rent);
    autoFill.SetShop("大家");
    autoFill.SetComment("家賃");

    // The unused card reports nothing. The bank is blocked as the card's debit account, and the
    // rent account is blocked by the auto-fill template that names it.
    EXPECT_EQ(m_book->UsageOf(&card), "");
    EXPECT_EQ(m_book->UsageOf(m_bank), "カードAの引き落とし口座に指定されているので削除できません。");
    EXPECT_EQ(m_book->UsageOf(&rent), "自動記入（大家-家賃）で使用されているので削除できません。");

    TORZA_ItemEditRec edit;
    edit.Date = D(2024, 3, 5);
    edit.Account = m_bank;
    edit.Card = &card;
    m_book->ApplyEdit(nullptr, nullptr, false, edit,
                      kEditDate | kEditPayment | kEditRevolvingAutoPay);
    // Once an auto-payment entry exists, both the card and the bank report that entry's date.
    EXPECT_EQ(m_book->UsageOf(&card),
              "2024/03/05の引き落とし記入で使用されているので削除できません。");
    EXPECT_EQ(m_book->UsageOf(m_bank), "2024/03/05の記入で使用されているので削除できません。");
}

TEST_F(BookEditTest, LastEntryLikePrefersTheSameShopThenTheMostRecent)
{
    Add(D(2024, 2, 3), "A", "牛乳", 200);
    Add(D(2024, 3, 1), "B", "牛乳", 210);
    Add(D(2024, 3, 2), "A", "牛乳", 0); // no amount: never offered
    Add(D(2024, 3, 20), "A", "牛乳", 230); // after the date asked about

    // Among shop A's entries, the March 2 one has no amount and the March 20 one is after the
    // asked date, so the February 3 entry with 200 is chosen.
    const TORZA_Item* sameShop = m_book->LastEntryLike({2024, 3}, "A", "牛乳", D(2024, 3, 15));
    ASSERT_NE(sameShop, nullptr);
    EXPECT_EQ(sameShop->ExpenseAmount(), Yen(200));
    // With no entry at shop C, the most recent matching content at any shop (210 on March 1) is
    // offered.
    const TORZA_Item* recent = m_book->LastEntryLike({2024, 3}, "C", "牛乳", D(2024, 3, 15));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->ExpenseAmount(), Yen(210));
    EXPECT_EQ(m_book->LastEntryLike({2024, 3}, "A", "パン", D(2024, 3, 15)), nullptr);
}

TEST_F(BookEditTest, QueriesOverMonths)
{
    TORZA_Item* a = Add(D(2024, 3, 10), "店", "a", 100);
    a->SetImportNew(true);
    a->SetImportKey("K1");
    TORZA_Item* b = Add(D(2024, 4, 10), "店", "b", 100);
    b->SetImportKey("K2");
    b->SetImportNew(false);
    EXPECT_EQ(m_book->FindImported("K1"), a);
    // FindImported finds only entries still flagged as newly imported, and an empty key finds
    // nothing.
    EXPECT_EQ(m_book->FindImported("K2"), nullptr);
    EXPECT_EQ(m_book->FindImported(""), nullptr);

    m_book->Months().Find(2024, 3)->SetDayNote(10, "給料日");
    EXPECT_EQ(m_book->DayNote(D(2024, 3, 10)), "給料日");
    EXPECT_TRUE(m_book->HasDayNote(D(2024, 3, 10)));
    EXPECT_FALSE(m_book->HasDayNote(D(2024, 3, 11)));
    // A date in a month the book does not hold has no note.
    EXPECT_FALSE(m_book->HasDayNote(D(2030, 1, 1)));

    a->SetInstallmentId(7); // as the lines of a plan carry it
    b->SetInstallmentId(7);
    Add(D(2024, 4, 11), "店", "c", 100)->SetInstallmentId(8);
    // PlanLines gathers the entries with the given installment id in month order. Id 0 matches
    // none, not the entries that never set one.
    EXPECT_EQ(m_book->PlanLines(7), (std::vector<TORZA_Item*>{a, b}));
    EXPECT_TRUE(m_book->PlanLines(0).empty());
}

} // namespace
} // namespace orza
