// The list of coming income and payments: what is listed up to the
// horizon, a card payment followed by its purchases, the filters, the
// account totals, the postponement commands and the amount change of an
// automatic entry.

#include "ledger/FutureEntries.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Day count of a day in the test year.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

// Builds a book whose today is the 15th of March, with a bank account, a card settled from it, a
// plain entry, two automatic entries and a card payment with two purchases.
class FutureEntriesTest : public ::testing::Test, protected test::TestBook {
protected:
    FutureEntriesTest() : TestBook(D(3, 15)) {}

    void SetUp() override
    {
        m_bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        m_card = &book->CreditCards().AddNew("カード", m_bank);
        // The three months up to the default horizon are created, so the list has months to walk.
        for (int month : {3, 4, 5})
            book->GetMonth({2024, month}, true);

        // An automatic entry dated today. The list starts after today, so this entry never appears
        // in it.
        m_autoToday = AddEntry(D(3, 15), "", "家賃", 50000 * kAmountScale);
        m_autoToday->SetAutoFillId(1);
        m_auto = AddEntry(D(3, 16), "", "電気代", 4000 * kAmountScale);
        m_auto->SetAutoFillId(2);
        m_plain = AddEntry(D(3, 20), "店", "予約", 700 * kAmountScale);
        // Both purchases carry settlement id 7, the same as the payment below, which ties them to
        // it. The older one is dated before today, and the newer one is shifted by one month.
        m_oldPurchase = Purchase(D(3, 1), "古い買い物", 1000, 0);
        m_purchase = Purchase(D(3, 20), "新しい買い物", 2000, 1);
        // Setting the settling card and the shared settlement id turns this bank entry into a
        // lump-sum payment and the purchases into settled purchases, as the two checks confirm.
        m_payment = AddEntry(D(4, 10), "カード", "引き落とし", 3000 * kAmountScale, -1, m_bank);
        m_payment->SetSettleCard(m_card);
        m_payment->SetSettlementId(7);
        ASSERT_EQ(m_payment->CreditRole(), CreditKind::LumpSumPayment);
        ASSERT_EQ(m_purchase->CreditRole(), CreditKind::SettledPurchase);
        // Cleared so that a test can see whether its own edit marks the book changed.
        book->SetChanged(false);
    }

    // A purchase has no account, only the card. Purchase ids count up from 1 across calls.
    TORZA_Item* Purchase(double date, const std::string& content, Amount units, int shift)
    {
        TORZA_Item* entry = AddEntry(date, "", content, units * kAmountScale);
        entry->SetAccount(nullptr);
        entry->SetCard(m_card);
        entry->SetPurchaseId(++m_purchaseIds);
        entry->SetSettlementId(7);
        entry->SetShiftMonths(shift);
        return entry;
    }

    // Collects one column of every row, total rows included.
    std::vector<std::string> Column(const FutureList& list, int column)
    {
        std::vector<std::string> texts;
        for (const FutureRow& row : list.rows)
            texts.push_back(row.cells[static_cast<std::size_t>(column)]);
        return texts;
    }

    TORZA_Account* m_bank = nullptr;
    TORZA_CreditCard* m_card = nullptr;
    TORZA_Item* m_autoToday = nullptr;
    TORZA_Item* m_auto = nullptr;
    TORZA_Item* m_plain = nullptr;
    TORZA_Item* m_oldPurchase = nullptr;
    TORZA_Item* m_purchase = nullptr;
    TORZA_Item* m_payment = nullptr;
    int m_purchaseIds = 0;
};

// Rows come in date order, and the payment is followed by its purchases even when a purchase is
// dated before today. After them comes one total row per account that has listed entries.
TEST_F(FutureEntriesTest, ListsComingEntriesWithEachPaymentsPurchases)
{
    EXPECT_EQ(DefaultFutureHorizon(*book), D(5, 1));
    const FutureList list = BuildFutureList(*book, {D(5, 1), false, false});
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"電気代", "予約", "引き落とし", "古い買い物",
                                                          "新しい買い物", "口座（現金）の合計", "口座（銀行）の合計"}));
    EXPECT_EQ(list.rows[0].cells[0], "2024/3/16(土)");
    EXPECT_EQ(list.rows[2].kind, FutureRowKind::Payment);
    EXPECT_EQ(list.rows[2].cells[5], "銀行");
    // Purchases are numbered under their payment, a postponed one marked.
    EXPECT_EQ(list.rows[3].cells[0], "1");
    EXPECT_EQ(list.rows[4].cells[0], "※2");
    EXPECT_TRUE(list.rows[4].postponed);
    EXPECT_EQ(list.rows[4].cells[5], "★カード");
    EXPECT_EQ(list.rows[4].cells[6], "2024/3/20(水)");
    EXPECT_EQ(list.firstTotalRow, 5);
    // The total row shows the horizon date with padded month and day.
    EXPECT_EQ(list.rows[5].cells[0], "2024/ 5/ 1(水)");
    EXPECT_EQ(list.rows[5].cells[1], "までの");
    // Cash totals the two listed cash entries, 4000 + 700 = 4700. The bank total is the payment
    // alone, so the card purchases count in neither total.
    EXPECT_EQ(list.totals[0].Expense(392), 4700 * kAmountScale);
    EXPECT_EQ(list.totals[1].Expense(392), 3000 * kAmountScale);
}

TEST_F(FutureEntriesTest, FiltersAndTheHorizon)
{
    // With the third option set, only the automatic entry and the cash total remain. With the
    // second option set, only the payment, its purchases and the bank total remain.
    EXPECT_EQ(Column(BuildFutureList(*book, {D(5, 1), false, true}), 2),
              (std::vector<std::string>{"電気代", "口座（現金）の合計"}));
    EXPECT_EQ(Column(BuildFutureList(*book, {D(5, 1), true, false}), 2),
              (std::vector<std::string>{"引き落とし", "古い買い物", "新しい買い物", "口座（銀行）の合計"}));
    // A horizon of today lists nothing, not even total rows, and firstTotalRow is -1.
    const FutureList none = BuildFutureList(*book, {D(3, 15), false, false});
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.firstTotalRow, -1);
    // The horizon day itself is included: a horizon of the 16th lists the entry dated the 16th.
    EXPECT_EQ(Column(BuildFutureList(*book, {D(3, 16), false, false}), 2),
              (std::vector<std::string>{"電気代", "口座（現金）の合計"}));
}

TEST_F(FutureEntriesTest, PaymentDetailListsThePaymentAndItsPurchases)
{
    // The detail of a payment is the payment row followed by its purchases, which count to 2.
    const FutureList detail = BuildPaymentDetail(*book, *m_payment);
    EXPECT_EQ(Column(detail, 2), (std::vector<std::string>{"引き落とし", "古い買い物", "新しい買い物"}));
    EXPECT_EQ(PurchaseCount(*book, *m_payment), 2);
}

TEST_F(FutureEntriesTest, PostponementAvailability)
{
    struct Case {
        const TORZA_Item* entry;
        int shift;
        bool postpone, undoButton, undoItem;
    };
    // Only a purchase offers postponing, and undoing is offered once it is shifted forward. A
    // negative shift or no entry offers nothing. The cases share one purchase, so each case sets
    // its own shift first.
    for (const Case& c : {Case{m_plain, 0, false, false, false}, Case{m_purchase, 0, true, false, false},
                          Case{m_purchase, 2, true, true, true}, Case{m_purchase, -1, false, false, false},
                          Case{nullptr, 0, false, false, false}}) {
        if (c.entry == m_purchase)
            m_purchase->SetShiftMonths(c.shift);
        const PostponeState state = PostponeAvailability(*book, c.entry);
        EXPECT_EQ(state.postponeButton, c.postpone) << c.shift;
        EXPECT_EQ(state.postponeItem, c.postpone) << c.shift;
        EXPECT_EQ(state.undoButton, c.undoButton) << c.shift;
        EXPECT_EQ(state.undoItem, c.undoItem) << c.shift;
    }
}

TEST_F(FutureEntriesTest, AmountOfAnAutomaticEntry)
{
    FutureList list = BuildFutureList(*book, {D(5, 1), false, false});
    // On an automatic entry's row, columns 4 and 3 accept an amount edit, and the edits below show
    // that 4 is the expense and 3 the income. Column 2, a plain entry and a total row refuse the
    // edit.
    EXPECT_TRUE(CanEditFutureAmount(list.rows[0], 4));
    EXPECT_TRUE(CanEditFutureAmount(list.rows[0], 3));
    EXPECT_FALSE(CanEditFutureAmount(list.rows[0], 2));
    EXPECT_FALSE(CanEditFutureAmount(list.rows[1], 4)) << "not an automatic entry";
    EXPECT_FALSE(CanEditFutureAmount(list.rows[5], 4)) << "a total row";
    // The edit text is the plain amount without separators.
    EXPECT_EQ(FutureAmountEditText(*m_auto, 4), "4000");

    // An empty result means the text was taken. Writing one side clears the other, and an empty
    // text clears both sides.
    EXPECT_EQ(ApplyFutureAmount(*book, *m_auto, 4, "1500"), "");
    EXPECT_EQ(m_auto->ExpenseAmount(), 1500 * kAmountScale);
    EXPECT_EQ(m_auto->IncomeAmount(), 0);
    EXPECT_TRUE(book->Changed());

    EXPECT_EQ(ApplyFutureAmount(*book, *m_auto, 3, "20"), "");
    EXPECT_EQ(m_auto->IncomeAmount(), 20 * kAmountScale);
    EXPECT_EQ(m_auto->ExpenseAmount(), 0);

    EXPECT_EQ(ApplyFutureAmount(*book, *m_auto, 4, ""), "");
    EXPECT_EQ(m_auto->ExpenseAmount(), 0);
    EXPECT_EQ(m_auto->IncomeAmount(), 0);

    // Past the range: refused, nothing changes.
    m_auto->SetExpenseAmount(4000 * kAmountScale);
    // The over-range message is returned and the amount stays as it was.
    EXPECT_EQ(ApplyFutureAmount(*book, *m_auto, 4, "99999999999999999999"), kFutureAmountTooLarge);
    EXPECT_EQ(m_auto->ExpenseAmount(), 4000 * kAmountScale);

    EXPECT_EQ(ApplyFutureAmount(*book, *m_auto, 4, "1500"), "");
    // Undo restores the old expense. The check finds the entry in the month by its content rather
    // than through m_auto.
    EXPECT_TRUE(book->Undo());
    for (const TORZA_Item* entry : book->GetMonth({2024, 3})->Items()) {
        if (entry->Content() == "電気代") {
            EXPECT_EQ(entry->ExpenseAmount(), 4000 * kAmountScale);
        }
    }
}

} // namespace
} // namespace orza
