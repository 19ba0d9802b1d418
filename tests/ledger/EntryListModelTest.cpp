// The rows of the simple ledger table: order, the blank row before later
// entries, trailing blank rows, and the row lookups the cursor rules use.

#include "ledger/EntryListModel.h"

#include "core/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Turns a calendar day into the day count that the book uses for entry dates and for the fixed
// clock, so tests can write dates as year, month and day.
double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

// Each test gets a newly opened book in its own temporary folder, with the clock fixed on the 15th
// so that "today" splits the test month into earlier and later entries.
class EntryListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TORZA_BookServices services{&m_files, nullptr, &m_clock, nullptr};
        m_book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard,
                                              services);
        ASSERT_EQ(m_book->Open(), TORZA_Book::OpenResult::Opened);
        m_book->SetTrackChanges(true);
        m_bank = &m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
    }

    // Adds one entry through the book's edit path, where the mask names the fields of the record
    // that apply. Amounts are scaled, so 500 is stored as 500 * kAmountScale and shows as "500".
    // Without an account the entry goes to the book's first account.
    TORZA_Item* Add(double date, const std::string& content, Amount expense,
                    TORZA_Account* account = nullptr)
    {
        TORZA_ItemEditRec edit;
        edit.Date = date;
        edit.Shop = "店";
        edit.Content = content;
        edit.ExpenseAmount = expense * kAmountScale;
        edit.Account = account ? account : m_book->Accounts().First();
        return m_book->ApplyEdit(nullptr, nullptr, false, edit,
                                 kEditDate | kEditShop | kEditContent | kEditAmounts | kEditPayment);
    }

    // Builds the table for the test month. GetMonth is asked with true, and the empty-month test
    // shows that it then yields a month even before any entry exists.
    std::vector<TEntryRow> Rows()
    {
        return BuildEntryRows(*m_book, *m_book->GetMonth({2024, 3}, true));
    }

    test::TempDir m_data;
    LocalFileOps m_files;
    FixedClock m_clock{D(2024, 3, 15)};
    TORZA_Currencies m_currencies;
    TORZA_OwnedItems m_clipboard{&m_currencies};
    std::unique_ptr<TORZA_Book> m_book;
    TORZA_Account* m_bank = nullptr;
};

// The 2nd and the 15th fall on or before today and the 20th after it. The rows are therefore three
// entries, one blank row before the later entry and six trailing blanks: 3 + 1 + 6 = 10.
TEST_F(EntryListModelTest, BlankRowSeparatesLaterEntriesAndSixFollow)
{
    Add(D(2024, 3, 2), "朝食", 500);
    Add(D(2024, 3, 15), "昼食", 1200, m_bank);
    Add(D(2024, 3, 20), "家賃", 80000);
    const std::vector<TEntryRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u + 1u + 6u);
    // Cell 0 is the date with its weekday, cell 2 the content, cell 4 the expense and cell 6 the
    // account.
    EXPECT_EQ(rows[0].cells[0], "2日(土)");
    EXPECT_EQ(rows[0].cells[2], "朝食");
    EXPECT_EQ(rows[0].cells[4], "500");
    EXPECT_EQ(rows[0].cells[6], ""); // the cash account is not named
    EXPECT_EQ(rows[1].cells[6], "銀行");
    EXPECT_EQ(rows[2].entry, nullptr); // where today's entries go
    EXPECT_EQ(rows[3].cells[4], "80,000");

    EXPECT_EQ(FirstBlankRow(rows), 2);
    // Without the flag the free row is the first blank after all entries, row 4. With the flag the
    // separator, row 2, is chosen.
    EXPECT_EQ(FirstFreeRow(rows, false), 4);
    EXPECT_EQ(FirstFreeRow(rows, true), 2);
    EXPECT_EQ(RowForDate(rows, D(2024, 3, 15)), 1);
    EXPECT_EQ(RowForDate(rows, D(2024, 3, 10)), 0); // the row above the next later entry
    // Dates before the first entry or after the last find no row.
    EXPECT_EQ(RowForDate(rows, D(2024, 3, 1)), -1);
    EXPECT_EQ(RowForDate(rows, D(2024, 3, 25)), -1);
    // The separator proposes today's day, 15. A trailing blank proposes the day of the last entry
    // above it, 20.
    EXPECT_EQ(ProposedDayAt(rows, 2), 15);
    EXPECT_EQ(ProposedDayAt(rows, 9), 20);
    EXPECT_EQ(RowOfEntry(rows, rows[3].entry), 3);
    EXPECT_EQ(RowOfEntry(rows, nullptr), -1);
}

// With no entry earlier than today there is no separator. An empty month is just the six trailing
// blanks, and its proposed day is the 1st.
TEST_F(EntryListModelTest, NoSeparatorWithoutEarlierEntriesAndEmptyMonth)
{
    std::vector<TEntryRow> rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(FirstFreeRow(rows, false), 0);
    EXPECT_EQ(ProposedDayAt(rows, 3), 1);

    Add(D(2024, 3, 20), "家賃", 80000);
    rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_NE(rows[0].entry, nullptr);
}

// Amounts are scaled. Whole units are grouped by threes with commas, the sign goes before the
// digits, and a half unit shows as ".5".
TEST(EntryListMoney, ThousandsSeparatorsAndFractions)
{
    const std::pair<Amount, const char*> cases[] = {
        {0, "0"},
        {999 * kAmountScale, "999"},
        {1000 * kAmountScale, "1,000"},
        {-1234567 * kAmountScale, "-1,234,567"},
        {12345 * kAmountScale + kAmountScale / 2, "12,345.5"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(FormatMoneyForList(amount), text);
}

} // namespace
} // namespace orza
