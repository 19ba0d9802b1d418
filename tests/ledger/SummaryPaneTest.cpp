// The pieces around the ledger grid: the summary of a period that crosses a
// month, the information panel's run totals, the numbered tips and the skin
// cycle.

#include "ledger/SummaryPane.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/UOrzaMonth.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orza {
namespace {

// D turns a day of 2024 into the book's day number, to keep the dates below short.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

class SummaryPaneTest : public ::testing::Test, protected test::TestBook {
protected:
    // The book's day is 15 March 2024, the month every summary below is built for.
    SummaryPaneTest() : TestBook(D(3, 15)) {}

    // Yen formats whole units exactly as the summary does: scaled by kAmountScale and with the
    // default currency in both currency arguments. This keeps the expected strings independent of
    // the number format.
    std::string Yen(Amount units) const
    {
        return FormatLedgerMoney(units * kAmountScale, book->DefaultCurrency(), book->DefaultCurrency());
    }

    // Income applies an edit with only the date, the income amount and the first account; the flag
    // mask names the fields that ApplyEdit takes from the record.
    TORZA_Item* Income(double date, Amount units)
    {
        TORZA_ItemEditRec edit;
        edit.Date = date;
        edit.IncomeAmount = units * kAmountScale;
        edit.Account = book->Accounts().First();
        return book->ApplyEdit(nullptr, nullptr, false, edit, kEditDate | kEditAmounts | kEditPayment);
    }
};

TEST_F(SummaryPaneTest, SumsAPeriodThatCrossesAMonth)
{
    // March's period runs from 25 February to 24 March.
    book->Options().CloseDay = 25;
    // A CloseDay of 25 together with CloseWhen 1 gives the period named above.
    book->Options().CloseWhen = 1;
    // With sssm1 set, the pre-memo marks get a column of their own (cells[3]); the last check
    // below clears it.
    book->Options().sssm1 = true;
    book->Options().sssm2 = true;
    // Both months are created so that entries and day notes can be placed in them.
    for (int month : {2, 3})
        book->GetMonth({2024, month}, true);
    // The 999 entries on 24 February and 25 March lie outside the period; the expense total of 600
    // = 300+200+100 shows they are left out.
    AddEntry(D(2, 24), "", "", 999 * kAmountScale);
    AddEntry(D(2, 26), "", "", 300 * kAmountScale);
    AddEntry(D(2, 26), "", "", 200 * kAmountScale);
    Income(D(3, 1), 5000);
    AddEntry(D(3, 24), "", "", 100 * kAmountScale);
    AddEntry(D(3, 25), "", "", 999 * kAmountScale);
    // This note starts with a line break, so its first line, the headline, is empty.
    book->GetMonth({2024, 2}, false, true)->SetDayNote(26, "\r\n二月の日記");
    book->GetMonth({2024, 3}, false, true)->SetDayNote(1, "三月の日記\r\n続き");
    // The note's leading mark becomes the text of a link, and the rest of the note becomes the
    // link target, as the expected cell shows.
    book->GetMonth({2024, 3}, false, true)->SetDayNoteBefore(1, "★給料日");

    const SummaryTable table = BuildSummary(*book, {2024, 3});
    // 25 to 29 February (2024 is a leap year) is 5 days, and 1 to 24 March is 24 more, giving 29
    // day rows and the total row.
    ASSERT_EQ(table.rows.size(), 30u) << "29 days and the total row";
    EXPECT_EQ(table.rows[0].cells[0], "2/25");
    // Row 1 is 26 February: its two expenses are summed into one cell, 300+200 = 500, and the
    // income cell stays empty.
    EXPECT_EQ(table.rows[1].cells[2], Yen(500));
    EXPECT_EQ(table.rows[1].cells[1], "");
    EXPECT_EQ(table.rows[1].cells[4], "") << "the headline is the first line, even when empty";
    const int march1 = SummaryRowOfDate(table, D(3, 1));
    // Rows 0 to 4 are 25 to 29 February, so 1 March is row 5 and 24 March is row 5+23 = 28.
    ASSERT_EQ(march1, 5);
    EXPECT_EQ(table.rows[5].cells[1], Yen(5000));
    EXPECT_EQ(table.rows[5].cells[3], "<a href=\"給料日\">★</a>");
    EXPECT_EQ(table.rows[5].cells[4], "三月の日記");
    EXPECT_EQ(table.rows[28].cells[0], "3/24");

    const SummaryRow& total = table.rows.back();
    EXPECT_TRUE(total.total);
    EXPECT_EQ(total.cells[0], "合計");
    EXPECT_EQ(total.cells[1], Yen(5000));
    EXPECT_EQ(total.cells[2], Yen(600));
    EXPECT_EQ(total.cells[4], "(29日間)");
    // A date outside the period has no row and gives -1.
    EXPECT_EQ(SummaryRowOfDate(table, D(3, 25)), -1);

    // 2 March is a Saturday, the 3rd a Sunday.
    auto colourOf = [&table](double day) {
        return table.rows[static_cast<std::size_t>(SummaryRowOfDate(table, day))].dateColour;
    };
    EXPECT_EQ(colourOf(D(3, 2)), 0xFF0000);
    EXPECT_EQ(colourOf(D(3, 3)), 0x0000FF);
    EXPECT_EQ(colourOf(D(3, 4)), kSummaryNoColour);

    // With the pre-memo column hidden its marks lead the headline.
    book->Options().sssm1 = false;
    // With sssm1 cleared, the marks are put in front of the headline text.
    EXPECT_EQ(BuildSummary(*book, {2024, 3}).rows[5].cells[4], "<a href=\"給料日\">★</a>三月の日記");
}

TEST_F(SummaryPaneTest, InformationPanelSumsTheRunAroundTheCursor)
{
    TORZA_Classifications& classifications = book->Classifications();
    TORZA_Classification& food = classifications.CreateAt("食費", classifications.FirstFreeId(), PlaceMode::LastChild, nullptr);
    // The meat classification is a child of food, so the classification column can name its
    // parent.
    TORZA_Classification& meat =
        classifications.CreateAt("肉 & 魚", classifications.FirstFreeId(), PlaceMode::LastChild, &food);
    const TORZA_Item* meatRow = AddEntry(D(3, 2), "スーパー", "肉", 300 * kAmountScale, meat.Id());
    const TORZA_Item* fishRow = AddEntry(D(3, 2), "スーパー", "魚", 200 * kAmountScale);
    const TORZA_Item* bookRow = AddEntry(D(3, 2), "本屋", "本", 1000 * kAmountScale);
    const TORZA_Item* laterRow = AddEntry(D(3, 3), "本屋", "本", 50 * kAmountScale);
    // LedgerRows lays out March as the grid shows it, and RowOf maps an entry to its grid row.
    LedgerRows rows(*book);
    rows.Fill(book->GetMonth({2024, 3}, true));
    const int meatAt = rows.RowOf(meatRow);
    const int fishAt = rows.RowOf(fishRow);
    ASSERT_EQ(std::abs(meatAt - fishAt), 1) << "the two rows of the same shop stand together";

    // On the date column the run is the whole day: 300+200+1000 = 1500 on 2 March.
    EXPECT_EQ(InfoPanelText(*book, rows, fishAt, kColDate), "<B>日計: " + Yen(1500) + "</B>");
    // On the content column the run is the adjacent rows of the same shop: 300+200 = 500, with no
    // income.
    EXPECT_EQ(InfoPanelText(*book, rows, fishAt, kColContent), "<B>収入計: " + Yen(0) + "小計: " + Yen(500) + "</B>");
    EXPECT_EQ(InfoPanelText(*book, rows, rows.RowOf(bookRow), kColContent), "") << "a run of one row";
    // 3 March has one row, so it forms a run of one and gives no text.
    EXPECT_EQ(InfoPanelText(*book, rows, rows.RowOf(laterRow), kColDate), "");
    const std::string parent = InfoPanelText(*book, rows, meatAt, kColClassification);
    EXPECT_TRUE(parent.ends_with("親費目: </FONT><B><FONT color=\"#000080\">食費</FONT></B>")) << parent;
    EXPECT_TRUE(parent.starts_with("<B>収入計: ")) << parent;
}

TEST_F(SummaryPaneTest, TipsAreNumberedByColumnAndList)
{
    // The date column has 6 tips and there are 9 general ones.
    EXPECT_EQ(TipDrawRange(0), 39);
    EXPECT_EQ(TipText(0, 0), "ﾋﾝﾄ 1-1:" + TipList(0)[0]);
    EXPECT_EQ(TipText(0, 29), "ﾋﾝﾄ 1-6:ここでスペースを押すと、その日付でメモが開きます");
    EXPECT_EQ(TipText(0, 30), "ﾋﾝﾄ A-1:" + TipList(7)[0]);
    EXPECT_EQ(TipText(0, 38), "ﾋﾝﾄ A-9:" + TipList(7)[8]);
    EXPECT_EQ(TipText(0, 39), "");
    EXPECT_EQ(TipText(4, 0), "ﾋﾝﾄ 5-1:" + TipList(4)[0]);
    // Columns 3 and 4 share one list.
    EXPECT_EQ(TipList(3), TipList(4));
    EXPECT_EQ(TipDrawRange(7), 9) << "a column without tips of its own";
}

TEST_F(SummaryPaneTest, SkinsWrapBothWays)
{
    // Skins run from 0 to 16 and wrap at both ends.
    EXPECT_EQ(StepSkin(16, true), 0);
    EXPECT_EQ(StepSkin(0, false), 16);
    EXPECT_EQ(StepSkin(5, true), 6);
    EXPECT_EQ(StepSkin(99, true), 1) << "an unknown stored skin counts as 0";
    // The flag is cleared so that the check can show whether SetSkin marks the book.
    book->SetChanged(false);
    EXPECT_TRUE(SetSkin(*book, 16));
    EXPECT_EQ(book->Options().SkinID, 16);
    EXPECT_TRUE(book->Changed());
    // Setting the skin already in use returns false.
    EXPECT_FALSE(SetSkin(*book, 16));
    EXPECT_STREQ(BuiltInSkin(16).name, "ORZA_SKIN16");
}

} // namespace
} // namespace orza
