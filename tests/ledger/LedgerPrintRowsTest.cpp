// What the printed month takes from the ledger rows: the rows up to the last
// dated one, the title, and the borders that join a receipt's detail rows.

#include "ledger/LedgerPrintRows.h"

#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

class LedgerPrintRowsTest : public ::testing::Test {
protected:
    TORZA_Item* Add(int day, const std::string& shop, const std::string& content)
    {
        return m_book.AddEntry(MonthDayCount(2024, 3, day), shop, content, 100 * kAmountScale);
    }

    LedgerRows& Rows()
    {
        TORZA_Month* month = m_book.book->GetMonth({2024, 3}, true);
        m_book.book->Regroup(*month);
        m_rows.Fill(month);
        return m_rows;
    }

    test::TestBook m_book{MonthDayCount(2024, 3, 31)};
    LedgerRows m_rows{*m_book.book};
};

TEST_F(LedgerPrintRowsTest, PrintsUpToTheLastDatedRowOnly)
{
    EXPECT_EQ(LedgerPrintedRowCount(Rows()), 0);
    for (int day = 1; day <= 12; ++day)
        Add(day, "店" + std::to_string(day), "品");
    LedgerRows& rows = Rows();
    ASSERT_GT(rows.Count(), 12);
    EXPECT_EQ(LedgerPrintedRowCount(rows), 12);
    EXPECT_TRUE(rows.IsBlank(12));
}

TEST_F(LedgerPrintRowsTest, ReceiptDetailsReadAsOneBlock)
{
    Add(1, "", "朝食");
    Add(5, "スーパー", "野菜");
    Add(5, "スーパー", "肉");
    Add(9, "", "家賃");
    LedgerRows& rows = Rows();
    // row 0 朝食, 1 receipt total, 2-3 details, 4 家賃
    ASSERT_TRUE(rows.Object(1)->IsGroupHeader());
    ASSERT_TRUE(rows.Object(3)->IsGroupMember());

    struct Case {
        int row;
        int column;
        std::uint8_t sides;
    };
    const Case cases[] = {
        {0, kColDate, kBorderAll},
        {1, kColAccount, kBorderAll},
        // The first detail row is right below the total row: its top stays.
        {2, kColDate, kBorderLeft | kBorderTop},
        {2, kColShop, kBorderRight | kBorderTop},
        {3, kColDate, kBorderLeft},
        {3, kColShop, kBorderRight},
        {3, kColContent, kBorderAll},
        {3, kColAccount, kBorderLeft},
        {3, kColBalance, kBorderRight},
        {4, kColDate, kBorderAll},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LedgerPrintBorders(rows, c.row, c.column), c.sides) << c.row << "," << c.column;
}

TEST(LedgerPrintTitle, BookNameAndMonth)
{
    EXPECT_EQ(LedgerPrintTitle("我が家", {2007, 1}), "【我が家】2007年 1月");
    EXPECT_EQ(LedgerPrintTitle("我が家", {2024, 12}), "【我が家】2024年 12月");
}

} // namespace
} // namespace orza
