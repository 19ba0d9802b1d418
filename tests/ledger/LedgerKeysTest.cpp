// The ledger grid's keys and mouse gestures: where the cursor goes, what the
// window is asked to do, and the input method by column.

#include "ledger/LedgerKeys.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Turns a day of March 2024 into the day count used for entry dates and the fixed clock, so D(15)
// and D(20) compare as days of one month.
double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

// Builds a book with five entries and fills the rows once; every case reads these rows: rows 0 to
// 2 on the 2nd, row 3 on the 5th, row 4 the separator, and row 5 the entry on the 20th, which
// comes after today.
class LedgerKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the file operations and the fixed clock are supplied; the other two services stay
        // null.
        BookServices services{&m_files, nullptr, &m_clock, nullptr};
        m_book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard, services);
        // An ASSERT in SetUp ends the setup early, so no test runs on a book that did not open.
        ASSERT_EQ(m_book->Open(), TORZA_Book::OpenResult::Opened);
        TORZA_Month* month = m_book->GetMonth({2024, 3}, true);
        // A second account lets entry 1 share date and shop with entry 0 while differing in
        // account from both of its neighbours.
        TORZA_Account* bank = &m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
        // Accounts alternate so that no receipt forms.
        Add(2, "X", m_book->Accounts().First()); // 0
        Add(2, "X", bank);                       // 1
        Add(2, "Y", m_book->Accounts().First()); // 2
        Add(5, "Z", m_book->Accounts().First()); // 3
        Add(20, "F", m_book->Accounts().First()); // 5, after the separator row 4
        // Created after all inserts and filled once; nothing refills it, so the row numbers used
        // by the tests stay fixed.
        m_rows = std::make_unique<LedgerRows>(*m_book);
        m_rows->Fill(month);
    }

    // Each entry is an expense of 100, scaled by kAmountScale, in the given account; shop and date
    // decide which entries form runs.
    void Add(int day, const std::string& shop, TORZA_Account* account)
    {
        auto item = std::make_unique<TORZA_Item>(&m_currencies);
        item->SetDate(D(day));
        item->SetShop(shop);
        item->SetExpenseAmount(100 * kAmountScale);
        item->SetAccount(account);
        m_book->Insert(nullptr, std::move(item));
    }

    // Members are destroyed in reverse order, so the rows go before the book they read, and the
    // book before the clipboard and currencies it was given.
    test::TempDir m_data;
    LocalFileOps m_files;
    // Today is the 15th, so the entry on the 20th is a later one and the separator row 4 comes
    // before it.
    FixedClock m_clock{D(15)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
    std::unique_ptr<TORZA_Book> m_book;
    std::unique_ptr<LedgerRows> m_rows;
};

TEST_F(LedgerKeysTest, KeyTable)
{
    using K = LedgerKey;
    using A = LedgerKeyAction;
    // The three flags are shift, ctrl and alt, in that order.
    const LedgerModifiers none{}, shift{true, false, false}, ctrl{false, true, false}, alt{false, false, true};
    struct Case {
        K key;
        LedgerModifiers mods;
        int row, column;
        A action;
        bool consumed;
        // -1 where the action is not MoveCursor, since no target is checked then.
        int toRow, toColumn; // for MoveCursor
    };
    const Case cases[] = {
        {K::Home, ctrl, 5, 3, A::MoveCursor, true, 0, 3},
        {K::End, ctrl, 0, 2, A::MoveCursor, true, 4, 2},   // the separator row
        {K::End, none, 1, 2, A::MoveCursor, true, 1, 6},
        {K::Home, none, 1, 4, A::MoveCursor, true, 1, 0},
        {K::Up, ctrl, 2, 1, A::MoveCursor, true, 0, 1},    // first row of the date
        {K::Up, ctrl, 0, 1, A::None, true, -1, -1},        // nothing above
        {K::Up, ctrl, 3, 4, A::MoveCursor, true, 0, 4},    // already first: the date before
        {K::Up, ctrl, 4, 4, A::MoveCursor, true, 3, 4},    // from a blank row
        {K::Down, ctrl, 0, 2, A::MoveCursor, true, 3, 2},
        {K::Down, ctrl, 3, 2, A::MoveCursor, true, 4, 2},  // the blank row after the block
        {K::Down, ctrl, 4, 2, A::MoveCursor, true, 5, 2},
        {K::Up, alt, 1, 3, A::MoveCursor, true, 0, 0},     // run of date and shop
        {K::Up, alt, 2, 3, A::MoveCursor, true, 0, 0},     // already first: the run before
        {K::Down, alt, 0, 3, A::MoveCursor, true, 1, 0},
        {K::Up, shift, 1, 3, A::MoveEntryUp, true, -1, -1},
        {K::Down, shift, 1, 3, A::MoveEntryDown, true, -1, -1},
        {K::Up, none, 1, 3, A::None, false, -1, -1},
        {K::Enter, shift, 1, 0, A::MoveCursor, true, 2, 2},
        {K::Enter, shift, 4, 0, A::None, false, -1, -1},   // not on a blank row
        {K::Left, ctrl, 1, 1, A::PreviousMonth, true, -1, -1},
        {K::Right, shift, 1, 1, A::NextMonth, true, -1, -1},
        {K::Right, none, 1, 1, A::None, false, -1, -1},
        {K::D, ctrl, 1, 1, A::WithdrawalDetail, true, -1, -1},
        {K::Space, none, 1, 0, A::DayMemo, true, -1, -1},
        {K::Space, none, 1, 1, A::None, false, -1, -1},
        {K::Tab, none, 1, 6, A::AdvanceFromAccount, true, -1, -1},
        {K::Tab, none, 1, 5, A::None, false, -1, -1},
        {K::Enter, none, 1, 2, A::EditWithList, false, -1, -1},
        {K::Enter, none, 1, 3, A::None, false, -1, -1},
        {K::Escape, none, 1, 6, A::HideList, true, -1, -1},
        {K::ImeProcess, none, 1, 1, A::StartEdit, true, -1, -1},
        {K::ImeProcess, none, 1, 0, A::None, false, -1, -1},
        {K::F5, none, 1, 1, A::ConsistencyCheck, true, -1, -1},
        {K::F10, shift, 1, 1, A::Popup, true, -1, -1},
        {K::Delete, none, 1, 5, A::ClearClassification, true, -1, -1},
        {K::Delete, none, 1, 4, A::DeleteEntry, true, -1, -1},
        {K::Insert, none, 1, 4, A::InsertRow, true, -1, -1},
    };
    for (const Case& c : cases) {
        // Each case is decided on the fixed rows with no cell being edited, which is the final
        // false.
        const LedgerKeyResult result = LedgerKeyDecision(*m_rows, c.key, c.mods, c.row, c.column, false);
        // The key shows as its enum number, followed by the cursor row and column, so failing
        // cases can be told apart.
        const std::string where = std::to_string(static_cast<int>(c.key)) + " at " + std::to_string(c.row) + "," +
                                  std::to_string(c.column);
        EXPECT_EQ(result.action, c.action) << where;
        EXPECT_EQ(result.consumed, c.consumed) << where;
        // Only a cursor move has a target, so row and column are compared only then.
        if (c.action == A::MoveCursor) {
            EXPECT_EQ(result.row, c.toRow) << where;
            EXPECT_EQ(result.column, c.toColumn) << where;
        }
    }
    // Ctrl+Home also puts row 0 at the top of the grid.
    EXPECT_EQ(LedgerKeyDecision(*m_rows, K::Home, ctrl, 5, 3, false).topRow, 0);

    // While a cell is edited only the list keys and Tab are taken.
    EXPECT_EQ(LedgerKeyDecision(*m_rows, K::Down, none, 1, 1, true).action, A::ListKey);
    // While editing, Tab is turned into TabAsEnter.
    EXPECT_EQ(LedgerKeyDecision(*m_rows, K::Tab, none, 1, 1, true).action, A::TabAsEnter);
    // While editing, Delete is left unconsumed, unlike Delete at column 4 outside editing, which
    // deletes the entry.
    EXPECT_FALSE(LedgerKeyDecision(*m_rows, K::Delete, none, 1, 1, true).consumed);
}

TEST_F(LedgerKeysTest, MouseInputMethodShortcutsAndToolbar)
{
    // A double click depends only on the column: 5 chooses a classification, 6 edits with the
    // list, and 3 starts an ordinary edit.
    EXPECT_EQ(LedgerDoubleClick(5), LedgerMouseAction::ChooseClassification);
    EXPECT_EQ(LedgerDoubleClick(6), LedgerMouseAction::EditWithList);
    EXPECT_EQ(LedgerDoubleClick(3), LedgerMouseAction::StartEdit);
    // The diagnostic dump needs all three flags; two of them give no action.
    EXPECT_EQ(LedgerClick({true, true, true}), LedgerMouseAction::DiagnosticDump);
    EXPECT_EQ(LedgerClick({true, true, false}), LedgerMouseAction::None);

    // One mode per column from 0 to 7: Hiragana for columns 1 and 2, Leave for column 7, and Close
    // for the rest.
    const ImeMode modes[] = {ImeMode::Close, ImeMode::Hiragana, ImeMode::Hiragana,
                                    ImeMode::Close, ImeMode::Close,    ImeMode::Close,
                                    ImeMode::Close, ImeMode::Leave};
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(LedgerImeMode(column), modes[column]) << column;

    // With the second flag set the shortcuts stay attached at column 6 but not at column 2, and
    // with the first flag clear they are not attached.
    EXPECT_TRUE(LedgerEditShortcutsAttached(true, false, 2));
    EXPECT_FALSE(LedgerEditShortcutsAttached(true, true, 2));
    EXPECT_TRUE(LedgerEditShortcutsAttached(true, true, 6));
    EXPECT_FALSE(LedgerEditShortcutsAttached(false, false, 0));

    // Row 0 is the first entry of the 2nd, so it cannot move up but can move down onto row 1 of
    // the same date; the final false leaves paste off.
    const ToolbarState first = LedgerToolbarState(*m_rows, 0, false);
    EXPECT_TRUE(first.deleteRow);
    EXPECT_FALSE(first.paste);
    EXPECT_FALSE(first.moveUp);
    EXPECT_TRUE(first.moveDown);
    // Row 2 is the last entry of the 2nd, because row 3 is on the 5th, so it can move up but not
    // down; the final true turns paste on.
    const ToolbarState last = LedgerToolbarState(*m_rows, 2, true);
    EXPECT_TRUE(last.paste);
    EXPECT_TRUE(last.moveUp);
    EXPECT_FALSE(last.moveDown);
    EXPECT_FALSE(LedgerToolbarState(*m_rows, 4, true).moveUp); // a blank row
    // Row 99 lies past the filled rows, and the edit menu is off there.
    EXPECT_FALSE(LedgerToolbarState(*m_rows, 99, true).editMenu);
}

} // namespace
} // namespace orza
