// The ledger rows: entry order, the separator row before later entries,
// trailing blank rows, the pending blank row, and where the cursor may go.

#include "ledger/LedgerRows.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

class LedgerRowsTest : public ::testing::Test {
protected:
    void SetUp() override { NewBook(); }

    void NewBook()
    {
        BookServices services{&m_files, nullptr, &m_clock, nullptr};
        m_book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard, services);
        ASSERT_EQ(m_book->Open(), TORZA_Book::OpenResult::Opened);
        m_month = m_book->GetMonth({2024, 3}, true);
        ASSERT_NE(m_month, nullptr);
    }

    // Every entry gets a shop of its own, so that no receipt forms.
    TORZA_Item* Add(int day)
    {
        auto item = std::make_unique<TORZA_Item>(&m_currencies);
        item->SetDate(D(day));
        item->SetShop("店" + std::to_string(m_month->Count()));
        item->SetContent("品" + std::to_string(m_month->Count()));
        item->SetExpenseAmount(100 * kAmountScale);
        item->SetAccount(m_book->Accounts().First());
        return m_book->Insert(nullptr, std::move(item));
    }

    // One letter per row: P an entry up to today, F a later one, _ blank.
    std::string Layout(const LedgerRows& rows) const
    {
        std::string text;
        for (int row = 0; row < rows.Count(); ++row) {
            if (rows.IsBlank(row))
                text += '_';
            else
                text += rows.DateAt(row) > m_book->Today() ? 'F' : 'P';
        }
        return text;
    }

    test::TempDir m_data;
    LocalFileOps m_files;
    FixedClock m_clock{D(15)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
    std::unique_ptr<TORZA_Book> m_book;
    TORZA_Month* m_month = nullptr;
};

TEST_F(LedgerRowsTest, SeparatorRowOnlyWhenEarlierEntriesLeadToLaterOnes)
{
    struct Case {
        std::vector<int> days;
        const char* layout;
    };
    const Case cases[] = {
        {{}, "_______"},
        {{2, 15, 20, 25}, "PP_FF______"},
        {{20, 25}, "FF_______"},             // nothing before today
        {{2, 10}, "PP_______"},             // nothing after today
        {{15, 20}, "PF_______"},            // today's entry alone does not lead up
        {{14, 14, 14, 16}, "PPP_F______"},
    };
    for (const Case& c : cases) {
        NewBook();
        for (int day : c.days)
            Add(day);
        LedgerRows rows(*m_book);
        rows.Fill(m_month);
        const int shown = static_cast<int>(c.days.size());
        EXPECT_EQ(Layout(rows), c.layout) << shown;
        EXPECT_GE(rows.Count(), shown + 7);
        std::vector<const TORZA_Item*> shownInOrder;
        for (int row = 0; row < rows.Count(); ++row) {
            if (rows.Entry(row))
                shownInOrder.push_back(rows.Entry(row));
        }
        EXPECT_EQ(shownInOrder, std::vector<const TORZA_Item*>(m_month->begin(), m_month->end()));
    }
}

TEST_F(LedgerRowsTest, InstalmentLinesAreHiddenAndDeletedEntriesLeave)
{
    Add(2);
    TORZA_Item* line = Add(3);
    line->SetInstallmentId(7); // an instalment of a divided purchase
    TORZA_Item* gone = Add(4);
    LedgerRows rows(*m_book);
    rows.Fill(m_month);
    EXPECT_EQ(Layout(rows).substr(0, 3), "PP_");
    EXPECT_EQ(rows.RowOf(line), -1);
    EXPECT_EQ(rows.RowOf(gone), 1);

    m_book->Delete(gone);
    rows.Fill(m_month); // the row that held the deleted entry is not read
    EXPECT_EQ(Layout(rows).substr(0, 2), "P_");
}

TEST_F(LedgerRowsTest, PendingBlankRowIsKeptOnceAndPlaceholdersSurviveARefill)
{
    TORZA_Item* first = Add(2);
    TORZA_Item* last = Add(10);
    Add(20);
    LedgerRows rows(*m_book);

    rows.SetPendingBlankAfter(first);
    rows.Fill(m_month);
    EXPECT_EQ(Layout(rows).substr(0, 6), "P_P_F_");
    EXPECT_EQ(rows.PendingBlankAfter(), nullptr);
    const TORZA_Item* placeholder = rows.Object(1);
    ASSERT_TRUE(rows.IsPlaceholder(1));
    EXPECT_EQ(placeholder->Date(), 0);
    EXPECT_EQ(placeholder->Account(), m_book->Accounts().First());

    // The blank kept after the last entry before today is the separator too.
    rows.SetPendingBlankAfter(last);
    rows.Fill(m_month);
    EXPECT_EQ(Layout(rows).substr(0, 5), "PP_F_");

    // A placeholder stays with its row, so an editor open on it survives.
    const TORZA_Item* blank = rows.Object(2);
    rows.Fill(m_month);
    EXPECT_EQ(Layout(rows).substr(0, 5), "PP_F_");
    EXPECT_EQ(rows.Object(2), blank);
}

TEST_F(LedgerRowsTest, FreeRowsSelectionAndProgramPlacement)
{
    Add(2);
    Add(5);
    Add(20);
    LedgerRows rows(*m_book);
    EXPECT_FALSE(rows.CanSelect(0, 0)); // nothing before the first fill
    rows.Fill(m_month);
    ASSERT_EQ(Layout(rows).substr(0, 8), "PP_F____");

    EXPECT_EQ(rows.FirstFreeRow(false), 4);
    EXPECT_EQ(rows.FirstFreeRow(true), 2);

    struct Case {
        int row;
        bool selectable;
        int placed;
    };
    const Case cases[] = {
        {0, true, 0}, {1, true, 1}, {2, true, 2}, // the separator row
        {3, true, 3}, {4, true, 4},               // the row after the last entry
        {5, false, 4}, {6, false, 4}, {9, false, 4},
        {99, false, 4},                           // clamped to the last row first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows.CanSelect(c.row, 0), c.selectable) << c.row;
        EXPECT_EQ(rows.SelectRow(c.row), c.placed) << c.row;
    }
    for (int column = 0; column < 7; ++column)
        EXPECT_TRUE(rows.CanSelect(0, column));
    EXPECT_FALSE(rows.CanSelect(0, 7)); // the balance column never

    // Refreshing pulls a cursor below the first free row up to it.
    EXPECT_EQ(rows.RefreshMonth(m_month, 8), 4);
    EXPECT_EQ(rows.RefreshMonth(m_month, 1), 1);
}

TEST_F(LedgerRowsTest, EmptyMonthHasNoFreeRowButTheTop)
{
    LedgerRows rows(*m_book);
    rows.Fill(m_month);
    EXPECT_EQ(rows.FirstFreeRow(true), 0);
    EXPECT_EQ(rows.SelectRow(5), 0);
    EXPECT_TRUE(rows.CanSelect(0, 1));
    EXPECT_FALSE(rows.CanSelect(1, 1));
    rows.Fill(nullptr); // no month shown: nothing changes
    EXPECT_EQ(rows.Count(), 7);
    rows.Clear();
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(rows.Object(0), nullptr);
}

} // namespace
} // namespace orza
