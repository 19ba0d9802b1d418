// Committing ledger cells through the book engine: date forms, a new row
// typed cell by cell with its input aids, consumption tax, amount recall,
// mistyped amounts, undo and delete.

#include "ledger/LedgerEdit.h"

#include "core/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/text/Sjis.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

Amount Yen(int value)
{
    return value * kAmountScale;
}

class LedgerEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TORZA_BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
        m_book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard, services);
        ASSERT_EQ(m_book->Open(), TORZA_Book::OpenResult::Opened);
        m_book->SetToday(D(15));
        m_month = m_book->GetMonth({2024, 3}, true);
        ASSERT_NE(m_month, nullptr);
        m_rows = std::make_unique<TLedgerRows>(*m_book);
        m_editor = std::make_unique<TLedgerEditor>(*m_book, *m_rows, &m_prompts);
    }

    TORZA_Item* Add(int day, const std::string& shop, const std::string& content, int expense)
    {
        auto item = std::make_unique<TORZA_Item>(&m_currencies);
        item->SetDate(D(day));
        item->SetShop(shop);
        item->SetContent(content);
        item->SetExpenseAmount(Yen(expense));
        item->SetAccount(m_book->Accounts().First());
        return m_book->Insert(nullptr, std::move(item));
    }

    void Fill() { m_rows->Fill(m_month); }
    int FirstBlankRow() const { return m_rows->FirstFreeRow(false); }

    test::TempDir m_data;
    LocalFileOps m_files;
    FixedClock m_clock{D(15)};
    ScriptedPrompts m_prompts;
    TORZA_Currencies m_currencies;
    TORZA_OwnedItems m_clipboard{&m_currencies};
    std::unique_ptr<TORZA_Book> m_book;
    TORZA_Month* m_month = nullptr;
    std::unique_ptr<TLedgerRows> m_rows;
    std::unique_ptr<TLedgerEditor> m_editor;
};

TEST(LedgerDateTest, TypedFormsGiveTheDateInTheDisplayedMonthOrTheNamedOne)
{
    struct Case {
        const char* text;
        double date; // 0: no such day
    } const cases[] = {
        {"15", MonthDayCount(2024, 3, 15)},
        {"415", MonthDayCount(2024, 4, 15)},
        {"0415", MonthDayCount(2024, 4, 15)},
        {"80415", MonthDayCount(2008, 4, 15)},
        {"20080415", MonthDayCount(2008, 4, 15)},
        {"4/15", MonthDayCount(2024, 4, 15)},
        {"2008/4/15", MonthDayCount(2008, 4, 15)},
        {"19990415", MonthDayCount(2024, 4, 15)}, // year out of range: displayed year
        {"1315", MonthDayCount(2024, 3, 15)},     // month out of range: displayed month
        {"229", MonthDayCount(2024, 2, 29)},
        {"230", 0},
        {"32", 0},
        {"0", 0},
        {"", 0},
        {"1x", 0},
        {"4/", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLedgerDate(c.text, 2024, 3), c.date) << c.text;
}

TEST_F(LedgerEditTest, NewRowTypedCellByCellLearnsShopAndDescriptionAndAdvances)
{
    TORZA_Classification& food =
        m_book->Classifications().CreateAt("食費", 500, PlaceMode::LastChild, nullptr);
    food.SetKeywords({"弁当"});
    m_book->Classifications().RebuildKeywordIndex(false);
    Fill();

    TCommitResult date = m_editor->CommitCell(0, kColDate, "5");
    ASSERT_TRUE(date.accepted);
    TORZA_Item* entry = m_rows->Entry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Date(), D(5));
    EXPECT_EQ(date.newColumn, kColShop);
    EXPECT_TRUE(m_rows->IsBlank(1)); // the row to go on typing in

    // Control characters become blanks; what CP932 cannot hold is stored as
    // the grid shows it.
    const std::string typedShop = "コンビニ\t😀";
    TCommitResult shop = m_editor->CommitCell(0, kColShop, typedShop);
    ASSERT_TRUE(shop.accepted);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), FitToCp932("コンビニ 😀"));
    EXPECT_TRUE(m_book->ShopList().Contains(m_rows->Entry(0)->Shop()));
    EXPECT_EQ(shop.newColumn, kColContent);

    TCommitResult content = m_editor->CommitCell(0, kColContent, "のり弁当");
    ASSERT_TRUE(content.accepted);
    EXPECT_EQ(m_rows->Entry(0)->ClassificationId(), 500);
    EXPECT_EQ(m_book->DescriptionMap().GetValue("のり弁当"), 500);
    EXPECT_EQ(content.newColumn, kColExpense);

    TCommitResult amount = m_editor->CommitCell(0, kColExpense, "1,500");
    ASSERT_TRUE(amount.accepted);
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), Yen(1500));
    EXPECT_EQ(m_rows->Entry(0)->ExpenseFormula(), "");
    EXPECT_EQ(amount.newColumn, kColAccount); // cash, no cash entry above

    // Only a description on the next row: same day and shop as the row above,
    // and the learned classification.
    TCommitResult next = m_editor->CommitCell(1, kColContent, "のり弁当");
    ASSERT_TRUE(next.accepted);
    const TORZA_Item* second = m_rows->Entry(next.newRow);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Date(), D(5));
    EXPECT_EQ(second->Shop(), m_rows->Entry(0)->Shop());
    EXPECT_EQ(second->ClassificationId(), 500);
    EXPECT_EQ(second->ExpenseAmount(), Yen(1500)); // recalled
}

TEST_F(LedgerEditTest, TaxRowSumsThePurchaseAboveUpToAnEarlierTaxRow)
{
    m_book->Options().TaxRate = 8;
    Add(3, "スーパー", "パン", 100);
    Add(3, "スーパー", "消費税(8%)", 8);
    Add(3, "スーパー", "牛乳", 200);
    Add(3, "スーパー", "卵", 300);
    Fill();
    const int blank = FirstBlankRow();

    TCommitResult tax = m_editor->CommitCell(blank, kColContent, "Ｔ");
    ASSERT_TRUE(tax.accepted);
    int row = -1;
    for (int r = 0; r < m_rows->Count(); ++r) {
        const TORZA_Item* entry = m_rows->Entry(r);
        if (entry && entry->Content() == "消費税(8%)" && entry->ExpenseAmount() == Yen(40))
            row = r;
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(m_rows->Entry(row)->Shop(), "スーパー");
    EXPECT_EQ(m_rows->Entry(row)->Date(), D(3));
}

TEST_F(LedgerEditTest, DescriptionRecallsTheAmountOfAnEarlierEntry)
{
    Add(2, "パン屋", "食パン", 250);
    Add(3, "八百屋", "キャベツ", 150);
    Fill();

    TCommitResult result = m_editor->CommitCell(FirstBlankRow(), kColContent, "食パン");
    ASSERT_TRUE(result.accepted);
    const TORZA_Item* entry = m_rows->Entry(result.newRow);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Content(), "食パン");
    EXPECT_EQ(entry->ExpenseAmount(), Yen(250));
    EXPECT_EQ(entry->Shop(), "八百屋");
}

TEST_F(LedgerEditTest, AmountCells)
{
    TORZA_Item* entry = Add(4, "店", "品", 500);
    Fill();
    const int before = m_book->UndoList().Count();

    // A mistyped formula keeps the old amount and writes nothing.
    TCommitResult bad = m_editor->CommitCell(0, kColExpense, "1,5OO");
    EXPECT_FALSE(bad.accepted);
    EXPECT_EQ(bad.message, kBadExpressionError);
    ASSERT_EQ(m_prompts.texts().size(), 1u);
    EXPECT_EQ(m_prompts.texts()[0], kBadExpressionError);
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), Yen(500));
    EXPECT_EQ(m_book->UndoList().Count(), before);
    EXPECT_EQ(bad.newRow, 0);
    EXPECT_EQ(bad.newColumn, kColExpense);

    // ... and on a blank row creates no entry.
    const int count = m_month->Count();
    EXPECT_FALSE(m_editor->CommitCell(FirstBlankRow(), kColIncome, "12+").accepted);
    EXPECT_EQ(m_month->Count(), count);

    // 0 typed as income leaves the expense alone.
    EXPECT_FALSE(m_editor->CommitCell(0, kColIncome, "0").accepted);
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), Yen(500));

    // A formula is kept as typed; a plain number is not a formula.
    ASSERT_TRUE(m_editor->CommitCell(0, kColExpense, "=500*1.08*(2+1)").accepted);
    entry = m_rows->Entry(0);
    EXPECT_EQ(entry->ExpenseAmount(), Yen(1620));
    EXPECT_EQ(entry->ExpenseFormula(), "500*1.08*(2+1)");
    ASSERT_TRUE(m_editor->CommitCell(0, kColIncome, "2,000").accepted);
    entry = m_rows->Entry(0);
    EXPECT_EQ(entry->IncomeAmount(), Yen(2000));
    EXPECT_EQ(entry->ExpenseAmount(), 0);
    EXPECT_EQ(entry->IncomeFormula(), "");
}

TEST_F(LedgerEditTest, IncomeMatchingTheExpenseAboveIsOfferedAsATransfer)
{
    const auto [incoming, outgoing] = m_book->Classifications().TransferPair();
    ASSERT_NE(incoming, nullptr);
    ASSERT_NE(outgoing, nullptr);
    Add(4, "", "", 1000);
    Fill();
    const int before = m_book->UndoList().Count();

    m_prompts.AnswerDialog(Mr::Yes);
    TCommitResult result = m_editor->CommitCell(1, kColIncome, "1000");
    ASSERT_TRUE(result.accepted);
    ASSERT_FALSE(m_prompts.texts().empty());
    EXPECT_EQ(m_prompts.texts()[0], "この行と一つ前の行を口座移動として記入しますか？");
    const TORZA_Item* expense = m_rows->Entry(0);
    const TORZA_Item* income = m_rows->Entry(1);
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(income->ClassificationId(), incoming->Id());
    EXPECT_EQ(expense->ClassificationId(), outgoing->Id());
    EXPECT_EQ(income->Content(), "口座移動");
    EXPECT_EQ(expense->Content(), "口座移動");

    // The commit and the transfer are one step.
    EXPECT_TRUE(m_editor->Undo());
    EXPECT_EQ(m_month->Count(), 1);
    EXPECT_EQ(m_rows->Entry(0)->Content(), "");
    EXPECT_EQ(m_book->UndoList().Count(), before);
}

TEST_F(LedgerEditTest, UndoTakesBackOneCommitAtATime)
{
    Add(4, "店", "品", 500);
    Fill();
    ASSERT_TRUE(m_editor->CommitCell(0, kColShop, "別の店").accepted);
    const int blank = FirstBlankRow();
    ASSERT_TRUE(m_editor->CommitCell(blank, kColExpense, "300").accepted);
    ASSERT_EQ(m_month->Count(), 2);

    EXPECT_TRUE(m_editor->Undo());
    EXPECT_EQ(m_month->Count(), 1);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), "別の店");

    EXPECT_TRUE(m_editor->Undo());
    ASSERT_EQ(m_month->Count(), 1);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), "店");
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), Yen(500));

    EXPECT_FALSE(m_editor->Undo());
    EXPECT_EQ(m_prompts.beeps(), 1);
}

TEST_F(LedgerEditTest, DeleteAsksFirstAndCanBeUndone)
{
    Add(4, "店", "品", 500);
    Add(5, "別の店", "品", 700);
    Fill();

    m_prompts.AnswerDialog(Mr::No);
    EXPECT_FALSE(m_editor->DeleteRow(0));
    ASSERT_EQ(m_prompts.texts().size(), 1u);
    EXPECT_EQ(m_prompts.texts()[0], kDeleteRowQuestion);
    EXPECT_EQ(m_month->Count(), 2);

    m_prompts.AnswerDialog(Mr::Yes);
    EXPECT_TRUE(m_editor->DeleteRow(0));
    ASSERT_EQ(m_month->Count(), 1);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), "別の店");

    // A blank row has nothing to delete and asks nothing.
    m_prompts.clear();
    EXPECT_FALSE(m_editor->DeleteRow(FirstBlankRow()));
    EXPECT_TRUE(m_prompts.texts().empty());

    EXPECT_TRUE(m_editor->Undo());
    ASSERT_EQ(m_month->Count(), 2);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), "店");
}

} // namespace
} // namespace orza
