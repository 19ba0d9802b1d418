// The balance adjustment: denominations, the opening date, the correcting
// entry with its undo, the refusals that write nothing, and the mismatch
// dialog's choice.

#include "ledger/BalanceAdjustment.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Day count of a date in 2024.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

class BalanceAdjustmentTest : public ::testing::Test, protected test::TestBook {
protected:
    BalanceAdjustmentTest() : TestBook(D(3, 15)) {}

    void SetUp() override
    {
        book->SetCurrentMonth({2024, 3});
        // A new classification at the first free ID becomes the target of every adjustment.
        m_unknown = book->Classifications()
                        .CreateAt("使途不明", book->Classifications().FirstFreeId(), PlaceMode::LastChild, nullptr)
                        .Id();
        // One 2,000 expense on cash on the 2nd, so the book balance is -2,000.
        AddEntry(D(3, 2), "", "", 2000 * kAmountScale);
    }

    // Builds a request for cash on the 10th. With putDate set, the content gets today's date
    // appended.
    AdjustmentRequest Request(const std::string& actual)
    {
        AdjustmentRequest request;
        request.account = book->Accounts().First();
        request.date = D(3, 10);
        request.comment = "帳尻合わせ";
        request.putDate = true;
        request.classificationId = m_unknown;
        request.actualText = actual;
        request.denominations = {10000 * kAmountScale, 5 * kAmountScale};
        return request;
    }

    // Entries in March. It starts at 1, from the fixture's entry.
    int EntryCount() { return book->GetMonth({2024, 3})->Count(); }

    int m_unknown = -1;
};

TEST_F(BalanceAdjustmentTest, WritesOneCorrectingEntryAsOneUndoStep)
{
    // The book says -2,000; the wallet holds -2,500 worth: 500 is missing.
    EXPECT_EQ(BookBalanceAt(*book, *book->Accounts().First(), D(3, 10)), -2000 * kAmountScale);
    // Commas are accepted. The actual -2,500 against the book's -2,000 leaves an expense of 500.
    const AdjustmentResult result = WriteAdjustment(*book, Request("-2,500"));
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_NE(result.entry, nullptr);
    EXPECT_EQ(result.entry->Date(), D(3, 10));
    EXPECT_EQ(result.entry->ExpenseAmount(), 500 * kAmountScale);
    EXPECT_EQ(result.entry->IncomeAmount(), 0);
    EXPECT_EQ(result.entry->ClassificationId(), m_unknown);
    EXPECT_EQ(result.entry->Content(),
              "帳尻合わせ(2024/03/15記入)実際の残高:" +
                  FormatLedgerMoney(-2500 * kAmountScale, book->DefaultCurrency(), book->DefaultCurrency()));
    EXPECT_EQ(BookBalanceAt(*book, *book->Accounts().First(), D(3, 10)), -2500 * kAmountScale);

    const BalanceAdjOptions& stored = book->Options().BalanceAdj;
    EXPECT_EQ(stored.ClassificationID, m_unknown);
    // The denominations are stored in whole units, joined by \r.
    EXPECT_EQ(stored.MoneyList, "10000\r5");

    EXPECT_EQ(EntryCount(), 2);
    // One undo takes away the entry and leaves nothing more to undo.
    EXPECT_TRUE(book->Undo());
    EXPECT_EQ(EntryCount(), 1);
    EXPECT_FALSE(book->CanUndo());
}

TEST_F(BalanceAdjustmentTest, MoreMoneyThanTheBookWritesANegativeExpense)
{
    // An actual 1,000 against -2,000 is 3,000 more than the book, written as an expense of -3,000.
    // Without putDate the content is the comment alone.
    AdjustmentRequest request = Request("1000");
    request.putDate = false;
    const AdjustmentResult result = WriteAdjustment(*book, request);
    ASSERT_NE(result.entry, nullptr);
    EXPECT_EQ(result.entry->ExpenseAmount(), -3000 * kAmountScale);
    EXPECT_EQ(result.entry->Content(), "帳尻合わせ");
}

TEST_F(BalanceAdjustmentTest, RefusedRequestsWriteNothing)
{
    struct Case {
        std::string actual;
        int classificationId;
        const char* error;
    };
    const int unknown = m_unknown;
    // Malformed text and a 17-digit number fail to parse, the 15-digit value parses but is refused
    // as too large, and -1 lacks a classification.
    for (const Case& c : {Case{"1+", unknown, kBadExpressionError}, Case{"abc", unknown, kBadExpressionError},
                          Case{"99999999999999999", unknown, kBadExpressionError},
                          Case{"922337203685477", unknown, kAdjustmentTooLarge},
                          Case{"100", -1, kNoClassificationError}}) {
        AdjustmentRequest request = Request(c.actual);
        request.classificationId = c.classificationId;
        // The flag is cleared so each refusal can be seen to leave the book unmarked.
        book->SetChanged(false);
        const AdjustmentResult result = WriteAdjustment(*book, request);
        EXPECT_EQ(result.error, c.error) << c.actual;
        EXPECT_EQ(result.entry, nullptr) << c.actual;
        EXPECT_EQ(EntryCount(), 1) << c.actual;
        EXPECT_FALSE(book->Changed()) << c.actual;
    }
}

TEST_F(BalanceAdjustmentTest, DenominationsAndCounts)
{
    // Breaks on \r and \n, skips empty, non-numeric and zero entries, keeps 0.5 as half a unit,
    // and keeps the input order.
    EXPECT_EQ(ParseMoneyList("10000\r\n\r\nabc\r0\r0.5\n1"),
              (std::vector<Amount>{10000 * kAmountScale, kAmountScale / 2, kAmountScale}));
    // The default list holds ten denominations.
    EXPECT_EQ(ParseMoneyList(book->Options().BalanceAdj.MoneyList).size(), 10u);
    EXPECT_EQ(DenominationText(10000 * kAmountScale), "10,000");
    EXPECT_EQ(DenominationText(kAmountScale / 4), "0.25");
    EXPECT_EQ(ParseCount("3"), 3);
    EXPECT_EQ(ParseCount("x"), 0);
    // Only whole numbers count, and anything else gives 0.
    EXPECT_EQ(ParseCount("2.5"), 0);
    EXPECT_EQ(BreakdownSubtotal(5000 * kAmountScale, 3), 15000 * kAmountScale);
}

TEST_F(BalanceAdjustmentTest, OpeningDate)
{
    // A nonzero date is returned unchanged. With 0 the result is today while the current month is
    // March, and 1 January once the month is January.
    EXPECT_EQ(AdjustmentStartDate(*book, D(3, 2)), D(3, 2));
    EXPECT_EQ(AdjustmentStartDate(*book, 0), D(3, 15));
    book->SetCurrentMonth({2024, 1});
    EXPECT_EQ(AdjustmentStartDate(*book, 0), D(1, 1));
}

TEST_F(BalanceAdjustmentTest, MismatchBoxTurnsTheWarningOffAndOn)
{
    TORZA_Item* entry = book->GetMonth({2024, 3})->Items().front();
    // With a base of -1,500 against the book's -2,000, the difference is -500.
    entry->SetFeeBase(-1500 * kAmountScale);
    const MismatchTexts texts = BuildMismatchTexts(*book, *entry);
    EXPECT_EQ(texts.date, "2024/03/02");
    EXPECT_EQ(texts.account, "現金");
    const TORZA_Currency* yen = book->DefaultCurrency();
    EXPECT_EQ(texts.difference, FormatLedgerMoney(-500 * kAmountScale, yen, yen));

    TORZA_Account& cash = *book->Accounts().First();
    // The result is true only when the setting changes. The warning is already on, so false
    // changes nothing. True turns it off and false turns it back on.
    EXPECT_FALSE(ApplyMismatchChoice(*book, *entry, false));
    EXPECT_TRUE(cash.ShowUnmatchWarning());
    // Ticking the box must take effect while the warning is on.
    EXPECT_TRUE(ApplyMismatchChoice(*book, *entry, true));
    EXPECT_FALSE(cash.ShowUnmatchWarning());
    EXPECT_TRUE(ApplyMismatchChoice(*book, *entry, false));
    EXPECT_TRUE(cash.ShowUnmatchWarning());
}

} // namespace
} // namespace orza
