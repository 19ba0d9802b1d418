// Committing ledger cells through the book engine: date forms, a new row
// typed cell by cell with its input aids, consumption tax, amount recall,
// mistyped amounts, classification and account choices, card questions,
// undo and delete.

#include "ledger/LedgerEdit.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/text/Sjis.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/ScriptedPrompts.h"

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
        BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
        m_book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard, services);
        ASSERT_EQ(m_book->Open(), TORZA_Book::OpenResult::Opened);
        // Matches the fixed clock's day, so the book and its clock agree that today is March 15.
        m_book->SetToday(D(15));
        m_month = m_book->GetMonth({2024, 3}, true);
        ASSERT_NE(m_month, nullptr);
        // The rows and the editor hold references to the book, and the editor also holds one to
        // the rows, so they are made after it. Being declared later, they are also destroyed
        // before it.
        m_rows = std::make_unique<LedgerRows>(*m_book);
        m_editor = std::make_unique<LedgerEditor>(*m_book, *m_rows, &m_prompts);
    }

    // Inserts one expense in whole yen straight into the book, paid from the first account, and
    // returns the book's own pointer to it. Tests call Fill afterwards so the grid sees the entry.
    TORZA_Item* Add(int day, const std::string& shop, const std::string& content, int expense)
    {
        auto item = std::make_unique<TORZA_Item>(&m_currencies);
        item->SetDate(D(day));
        item->SetShop(shop);
        item->SetContent(content);
        item->SetExpenseAmount(Yen(expense));
        item->SetAccount(m_book->Accounts().First());
        // Ownership passes to the book. The returned pointer stays usable for later changes such
        // as SetAccount or SetCard.
        return m_book->Insert(nullptr, std::move(item));
    }

    // Rebuilds the grid rows from March. Row indexes can shift after an edit, which is why tests
    // look rows up again with RowOf.
    void Fill() { m_rows->Fill(m_month); }

    // The month's closing balance under a key (an account ID or a card key).
    Amount NetAtEnd(int key)
    {
        // Recalculating first makes the closing balances include edits made since the last
        // calculation. A key with no balance counts as 0.
        m_book->RecalcMonth({2024, 3});
        const TORZA_IntlMoney* money = m_month->FinalBalances().Find(key);
        return money ? money->Net(TORZA_Currencies::kYen) : 0;
    }
    // Returns the first non-header row whose description matches exactly, or -1. Group headers
    // (receipt totals) are skipped so that a description finds its detail row.
    int RowOf(const std::string& content) const
    {
        for (int r = 0; r < m_rows->Count(); ++r) {
            const TORZA_Item* entry = m_rows->Entry(r);
            if (entry && !entry->IsGroupHeader() && entry->Content() == content)
                return r;
        }
        return -1;
    }
    int FirstBlankRow() const { return m_rows->FirstFreeRow(false); }

    // Declaration order matters: m_currencies is built before m_clipboard, which takes its
    // address, and m_book is built before m_rows and m_editor, so it outlives them.
    test::TempDir m_data;
    LocalFileOps m_files;
    FixedClock m_clock{D(15)};
    ScriptedPrompts m_prompts;
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
    std::unique_ptr<TORZA_Book> m_book;
    TORZA_Month* m_month = nullptr;
    std::unique_ptr<LedgerRows> m_rows;
    std::unique_ptr<LedgerEditor> m_editor;
};

// Each text is parsed against the displayed 2024/03. Digits alone give a day, month and day, or
// year, month and day; slashes separate the fields. A year or month out of range falls back to the
// displayed one, while an impossible day gives 0.
TEST(LedgerDateTest, TypedFormsGiveTheDateInTheDisplayedMonthOrTheNamedOne)
{
    struct Case {
        const char* text;
        // For example, "229" is a real date because 2024 is a leap year, but "230" has no such day
        // and yields 0.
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
    // Streaming the text tags each failing expectation with the input that caused it.
    for (const Case& c : cases)
        EXPECT_EQ(ParseLedgerDate(c.text, 2024, 3), c.date) << c.text;
}

TEST_F(LedgerEditTest, NewRowTypedCellByCellLearnsShopAndDescriptionAndAdvances)
{
    // A classification with a keyword files any description containing that keyword without
    // earlier learning.
    TORZA_Classification& food =
        m_book->Classifications().CreateAt("食費", 500, PlaceMode::LastChild, nullptr);
    food.SetKeywords({"弁当"});
    // The index is rebuilt after SetKeywords; without this, the content commit below would not
    // find the keyword.
    m_book->Classifications().RebuildKeywordIndex(false);
    Fill();

    // Typing only a day on blank row 0 creates the entry. The result also tells where the cursor
    // goes next.
    CommitResult date = m_editor->CommitCell(0, kColDate, "5");
    ASSERT_TRUE(date.accepted);
    TORZA_Item* entry = m_rows->Entry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Date(), D(5));
    EXPECT_EQ(date.newColumn, kColShop);
    EXPECT_TRUE(m_rows->IsBlank(1)); // the row to go on typing in

    // Control characters become blanks; what CP932 cannot hold is stored as
    // the grid shows it.
    const std::string typedShop = "コンビニ\t😀";
    // The tab and the emoji exercise the two text rules in the comment above.
    CommitResult shop = m_editor->CommitCell(0, kColShop, typedShop);
    ASSERT_TRUE(shop.accepted);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), FitToCp932("コンビニ 😀"));
    EXPECT_TRUE(m_book->ShopList().Contains(m_rows->Entry(0)->Shop()));
    EXPECT_EQ(shop.newColumn, kColContent);

    // The description contains the keyword, so the entry is filed under 500, and the description
    // is learned for later rows.
    CommitResult content = m_editor->CommitCell(0, kColContent, "のり弁当");
    ASSERT_TRUE(content.accepted);
    EXPECT_EQ(m_rows->Entry(0)->ClassificationId(), 500);
    EXPECT_EQ(m_book->DescriptionMap().GetValue("のり弁当"), 500);
    EXPECT_EQ(content.newColumn, kColExpense);

    // Thousands separators are accepted. A plain number leaves the formula empty.
    CommitResult amount = m_editor->CommitCell(0, kColExpense, "1,500");
    ASSERT_TRUE(amount.accepted);
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), Yen(1500));
    EXPECT_EQ(m_rows->Entry(0)->ExpenseFormula(), "");
    EXPECT_EQ(amount.newColumn, kColAccount); // cash, no cash entry above

    // Only a description on the next row: same day and shop as the row above,
    // and the learned classification.
    CommitResult next = m_editor->CommitCell(1, kColContent, "のり弁当");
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
    // Tax is computed at 8 percent.
    m_book->Options().TaxRate = 8;
    Add(3, "スーパー", "パン", 100);
    Add(3, "スーパー", "消費税(8%)", 8);
    Add(3, "スーパー", "牛乳", 200);
    Add(3, "スーパー", "卵", 300);
    Fill();
    const int blank = FirstBlankRow();

    // A full-width T typed as the description asks for a tax row. Its sum runs upward and stops at
    // the earlier tax row: 200 + 300 = 500 yen at 8% gives 40. Including the bread as well would
    // give 600 yen and 48.
    CommitResult tax = m_editor->CommitCell(blank, kColContent, "Ｔ");
    ASSERT_TRUE(tax.accepted);
    // The tax row's position is not known, so it is found by its description and its 40 yen, which
    // tells it apart from the earlier 8 yen row.
    int row = -1;
    for (int r = 0; r < m_rows->Count(); ++r) {
        const TORZA_Item* entry = m_rows->Entry(r);
        if (entry && entry->Content() == "消費税(8%)" && entry->ExpenseAmount() == Yen(40))
            row = r;
    }
    ASSERT_GE(row, 0);
    // The new tax row takes its shop and day from the purchases it sums.
    EXPECT_EQ(m_rows->Entry(row)->Shop(), "スーパー");
    EXPECT_EQ(m_rows->Entry(row)->Date(), D(3));
}

TEST_F(LedgerEditTest, DescriptionRecallsTheAmountOfAnEarlierEntry)
{
    Add(2, "パン屋", "食パン", 250);
    Add(3, "八百屋", "キャベツ", 150);
    Fill();

    // With only a description typed, the amount comes from the earlier entry with the same
    // description (250 yen, day 2). The shop comes from the row directly above, which is the day 3
    // entry.
    CommitResult result = m_editor->CommitCell(FirstBlankRow(), kColContent, "食パン");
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
    // The undo count is recorded so the test can check that refused commits add no step.
    const int before = m_book->UndoList().Count();

    // A mistyped formula keeps the old amount and writes nothing.
    CommitResult bad = m_editor->CommitCell(0, kColExpense, "1,5OO");
    EXPECT_FALSE(bad.accepted);
    EXPECT_EQ(bad.message, kBadExpressionError);
    // The error is both returned and shown once through the prompts.
    ASSERT_EQ(m_prompts.texts().size(), 1u);
    EXPECT_EQ(m_prompts.texts()[0], kBadExpressionError);
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), Yen(500));
    EXPECT_EQ(m_book->UndoList().Count(), before);
    // The cursor stays on the same cell so the amount can be retyped.
    EXPECT_EQ(bad.newRow, 0);
    EXPECT_EQ(bad.newColumn, kColExpense);

    // ... and on a blank row creates no entry.
    const int count = m_month->Count();
    // "12+" is an incomplete expression.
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
    // Income committed on the same row clears the expense to 0, so the entry holds one side only.
    // A plain "2,000" records no formula.
    ASSERT_TRUE(m_editor->CommitCell(0, kColIncome, "2,000").accepted);
    entry = m_rows->Entry(0);
    EXPECT_EQ(entry->IncomeAmount(), Yen(2000));
    EXPECT_EQ(entry->ExpenseAmount(), 0);
    EXPECT_EQ(entry->IncomeFormula(), "");
}

TEST_F(LedgerEditTest, UseDecimalPointCountsTypedCentsButNotCalculatedDollars)
{
    // With UseDecimalPoint typed amounts count in minor units (1234 is
    // 12.34 dollars); the calculator's value is in dollars already.
    TORZA_Account& dollars = m_book->Accounts().AddNew("ドル", m_currencies.FindByCode("USD"));
    Add(4, "店", "品", 500);
    Fill();
    // The entry is moved to the dollar account before UseDecimalPoint is turned on.
    ASSERT_TRUE(m_editor->CommitAccount(0, &dollars, nullptr).accepted);
    m_book->Options().UseDecimalPoint = true;
    ASSERT_TRUE(m_editor->CommitCell(0, kColExpense, "1234").accepted);
    // The typed 1234 reads as 12.34 dollars and is stored as 123400, which is 100 times the typed
    // number.
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), 123400);
    // The calculator's value is stored unchanged, without the ×100 that typed input gets, and no
    // formula is recorded.
    ASSERT_TRUE(m_editor->CommitCalculatedAmount(0, kColExpense, 125000).accepted);
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), 125000);
    EXPECT_EQ(m_rows->Entry(0)->ExpenseFormula(), "");
}

TEST_F(LedgerEditTest, IncomeMatchingTheExpenseAboveIsOfferedAsATransfer)
{
    // Both classifications of the transfer pair must exist for the offer to re-file the rows.
    const auto [incoming, outgoing] = m_book->Classifications().TransferPair();
    ASSERT_NE(incoming, nullptr);
    ASSERT_NE(outgoing, nullptr);
    // The row above has an empty shop and description and a 1000 yen expense.
    Add(4, "", "", 1000);
    Fill();
    const int before = m_book->UndoList().Count();

    m_prompts.AnswerDialog(Mr::Yes);
    // Income of 1000 typed on the blank row directly below equals the expense above, so the
    // question is asked. The preset Yes accepts it.
    CommitResult result = m_editor->CommitCell(1, kColIncome, "1000");
    ASSERT_TRUE(result.accepted);
    ASSERT_FALSE(m_prompts.texts().empty());
    EXPECT_EQ(m_prompts.texts()[0], "この行と一つ前の行を口座移動として記入しますか？");
    const TORZA_Item* expense = m_rows->Entry(0);
    const TORZA_Item* income = m_rows->Entry(1);
    ASSERT_NE(income, nullptr);
    // Both rows are re-filed under the pair and get the same description.
    EXPECT_EQ(income->ClassificationId(), incoming->Id());
    EXPECT_EQ(expense->ClassificationId(), outgoing->Id());
    EXPECT_EQ(income->Content(), "口座移動");
    EXPECT_EQ(expense->Content(), "口座移動");

    // The commit and the transfer are one step.
    EXPECT_TRUE(m_editor->Undo());
    // A single undo removes the new row and restores row 0's empty description.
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

    // Undo works newest first: removing the 300 yen row leaves the shop edit in place.
    EXPECT_TRUE(m_editor->Undo());
    EXPECT_EQ(m_month->Count(), 1);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), "別の店");

    EXPECT_TRUE(m_editor->Undo());
    ASSERT_EQ(m_month->Count(), 1);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), "店");
    EXPECT_EQ(m_rows->Entry(0)->ExpenseAmount(), Yen(500));

    // With both commits undone, Undo reports false and beeps once. The entry inserted by Add
    // stays.
    EXPECT_FALSE(m_editor->Undo());
    EXPECT_EQ(m_prompts.beeps(), 1);
}

TEST_F(LedgerEditTest, DeleteAsksFirstAndCanBeUndone)
{
    Add(4, "店", "品", 500);
    Add(5, "別の店", "品", 700);
    Fill();

    m_prompts.AnswerDialog(Mr::No);
    // The No answer refuses the delete after the question has been shown once.
    EXPECT_FALSE(m_editor->DeleteRow(0));
    ASSERT_EQ(m_prompts.texts().size(), 1u);
    EXPECT_EQ(m_prompts.texts()[0], kDeleteRowQuestion);
    EXPECT_EQ(m_month->Count(), 2);

    m_prompts.AnswerDialog(Mr::Yes);
    // With Yes, row 0 is deleted and the remaining entry moves up to row 0.
    EXPECT_TRUE(m_editor->DeleteRow(0));
    ASSERT_EQ(m_month->Count(), 1);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), "別の店");

    // A blank row has nothing to delete and asks nothing.
    m_prompts.clear();
    EXPECT_FALSE(m_editor->DeleteRow(FirstBlankRow()));
    EXPECT_TRUE(m_prompts.texts().empty());

    // Undo puts the deleted entry back in its old place.
    EXPECT_TRUE(m_editor->Undo());
    ASSERT_EQ(m_month->Count(), 2);
    EXPECT_EQ(m_rows->Entry(0)->Shop(), "店");
}

TEST_F(LedgerEditTest, ClassificationChoiceFilesTheEntryAndTeachesItsDescription)
{
    m_book->Classifications().CreateAt("食費", 500, PlaceMode::LastChild, nullptr);
    // Text from "＠" onward is cut off before a description is learned.
    m_book->Options().IgnoreAfter = "＠";
    // "品" is listed as a removed description, so it must not be learned.
    m_book->RemovedComments().push_back("品");
    Add(4, "弁当屋", "のり弁当＠駅前", 500);
    Add(4, "弁当屋", "品", 300);
    Fill();
    const int before = m_book->UndoList().Count();

    CommitResult result = m_editor->CommitClassification(RowOf("のり弁当＠駅前"), 500);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(m_rows->Entry(RowOf("のり弁当＠駅前"))->ClassificationId(), 500);
    EXPECT_EQ(m_book->DescriptionMap().GetValue("のり弁当"), 500); // the key, cut at "＠"
    // ListsChanged reports that the learned description map changed.
    EXPECT_TRUE(m_editor->ListsChanged());
    EXPECT_GT(m_book->UndoList().Count(), before);

    // A removed description is filed but never learned again.
    ASSERT_TRUE(m_editor->CommitClassification(RowOf("品"), 500).accepted);
    EXPECT_FALSE(m_book->DescriptionMap().Contains("品"));

    // A classification the book does not have writes nothing.
    EXPECT_FALSE(m_editor->CommitClassification(RowOf("品"), 999).accepted);
    EXPECT_EQ(m_rows->Entry(RowOf("品"))->ClassificationId(), 500);

    // Undo runs in reverse order. First the "品" classification returns to -1, the value Add
    // leaves; then the first one does. The refused 999 left no step to undo.
    EXPECT_TRUE(m_editor->Undo());
    EXPECT_EQ(m_rows->Entry(RowOf("品"))->ClassificationId(), -1);
    EXPECT_EQ(m_rows->Entry(RowOf("のり弁当＠駅前"))->ClassificationId(), 500);
    EXPECT_TRUE(m_editor->Undo());
    EXPECT_EQ(m_rows->Entry(RowOf("のり弁当＠駅前"))->ClassificationId(), -1);
    EXPECT_EQ(m_book->UndoList().Count(), before);
}

TEST_F(LedgerEditTest, ClassificationOnABlankRowCarriesTheShopAndAccountAbove)
{
    m_book->Classifications().CreateAt("食費", 500, PlaceMode::LastChild, nullptr);
    TORZA_Account& bank = m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
    // The row above is on the 15th and paid from the bank account.
    Add(15, "店", "品", 500)->SetAccount(&bank);
    Fill();

    // Choosing a classification on a blank row creates a new entry.
    ASSERT_TRUE(m_editor->CommitClassification(FirstBlankRow(), 500).accepted);
    const TORZA_Item* entry = nullptr;
    // The new entry's row is not known, so it is found by its classification.
    for (int r = 0; r < m_rows->Count(); ++r) {
        if (m_rows->Entry(r) && m_rows->Entry(r)->ClassificationId() == 500)
            entry = m_rows->Entry(r);
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Date(), D(15));
    EXPECT_EQ(entry->Shop(), "店");
    EXPECT_EQ(entry->Account(), &bank);
}

TEST_F(LedgerEditTest, AccountChoiceMovesTheBalance)
{
    TORZA_Account* cash = m_book->Accounts().First();
    TORZA_Account& bank = m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
    Add(4, "店", "品", 500);
    Fill();
    // Before the change, a 500 yen expense from cash leaves cash at −500.
    ASSERT_EQ(NetAtEnd(cash->AccountId()), -Yen(500));
    const int before = m_book->UndoList().Count();

    CommitResult result = m_editor->CommitAccount(0, &bank, nullptr);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(m_rows->Entry(0)->Account(), &bank);
    // The whole 500 yen moves from cash to the bank.
    EXPECT_EQ(NetAtEnd(cash->AccountId()), 0);
    EXPECT_EQ(NetAtEnd(bank.AccountId()), -Yen(500));
    EXPECT_TRUE(m_prompts.texts().empty());

    // The same account again, or a choice naming neither or both, writes nothing.
    const int after = m_book->UndoList().Count();
    EXPECT_FALSE(m_editor->CommitAccount(0, &bank, nullptr).accepted);
    EXPECT_FALSE(m_editor->CommitAccount(0, nullptr, nullptr).accepted);
    // The card settles to the bank account, so both pointers in the next call are valid.
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", &bank);
    EXPECT_FALSE(m_editor->CommitAccount(0, cash, &card).accepted);
    EXPECT_EQ(m_book->UndoList().Count(), after);

    // One undo restores the account and both balances.
    EXPECT_TRUE(m_editor->Undo());
    EXPECT_EQ(m_rows->Entry(0)->Account(), cash);
    EXPECT_EQ(NetAtEnd(cash->AccountId()), -Yen(500));
    EXPECT_EQ(NetAtEnd(bank.AccountId()), 0);
    EXPECT_EQ(m_book->UndoList().Count(), before);
}

TEST_F(LedgerEditTest, PaymentChoicesListEnabledAccountsThenCards)
{
    TORZA_Account& bank = m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
    // The disabled account and the disabled card are left out of the list.
    m_book->Accounts().AddNew("旧口座", m_book->DefaultCurrency()).SetEnabled(false);
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", &bank);
    m_book->CreditCards().AddNew("解約カード", &bank).SetEnabled(false);

    const std::vector<LedgerPaymentChoice> choices = m_editor->PaymentChoices();
    ASSERT_EQ(choices.size(), 3u);
    // The first account comes first. Card choices are prefixed with a star and carry no account.
    EXPECT_EQ(choices[0].text, "現金");
    EXPECT_EQ(choices[0].account, m_book->Accounts().First());
    EXPECT_EQ(choices[1].text, "銀行");
    EXPECT_EQ(choices[1].account, &bank);
    EXPECT_EQ(choices[2].text, "★カードA");
    EXPECT_EQ(choices[2].card, &card);
    EXPECT_EQ(choices[2].account, nullptr);
}

TEST_F(LedgerEditTest, ChoosingACardMakesACardPurchase)
{
    TORZA_Account& bank = m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", &bank);
    Add(4, "店", "品", 500);
    Fill();

    // Passing only a card turns the entry into a card purchase.
    ASSERT_TRUE(m_editor->CommitAccount(0, nullptr, &card).accepted);
    TORZA_Item* entry = m_rows->Entry(0);
    EXPECT_EQ(entry->Card(), &card);
    EXPECT_EQ(entry->Account(), nullptr);
    EXPECT_TRUE(m_book->IsCardPurchase(*entry));
    // One credit use is registered, linked to the entry by its purchase ID.
    ASSERT_EQ(m_book->CreditUses().Count(), 1);
    EXPECT_EQ(m_book->CreditUses()[0].purchaseId, entry->PurchaseId());
    // The purchase leaves the cash account; the card owes it once settled.
    EXPECT_EQ(NetAtEnd(m_book->Accounts().First()->AccountId()), 0);

    // A purchase waiting for its payment is no old-version purchase: moving
    // it back to cash, or deleting it, asks no question about old versions.
    ASSERT_TRUE(m_editor->CommitAccount(0, m_book->Accounts().First(), nullptr).accepted);
    EXPECT_TRUE(m_prompts.texts().empty());
    // Moving the purchase off the card drops its credit use.
    EXPECT_TRUE(m_book->CreditUses().Empty());

    // Undo restores both the card and the credit use.
    EXPECT_TRUE(m_editor->Undo());
    ASSERT_EQ(m_rows->Entry(0)->Card(), &card);
    EXPECT_EQ(m_book->CreditUses().Count(), 1);

    // Deleting a card purchase shows the card warning. No keeps the row.
    m_prompts.AnswerDialog(Mr::No);
    EXPECT_FALSE(m_editor->DeleteRow(0));
    ASSERT_EQ(m_prompts.texts().size(), 1u);
    EXPECT_EQ(m_prompts.texts()[0], "このクレジットカードアイテムを削除すると、引き落し先の記入も\r"
                                    "自動的に修正または削除されます。\r削除を続けてよろしいですか？");
}

TEST_F(LedgerEditTest, CardEntriesAskBeforeTheirAccountChanges)
{
    // This is the question shown for a purchase whose settlement was written by a pre-2.22 version
    // of the program.
    const std::string oldPurchaseQuestion =
        "このクレジットカードアイテムは既に引き落し記入が行われていますが、\r"
        "ver2.22以前のOrza家計簿で記入が行われているため、この行の口座を変更\r"
        "しても引き落し先は自動的に変更されず、新たに別の引き落し記入が行われて\r"
        "しまいますので、残高を合わせるために古い引き落し記入を手動で修正する\r"
        "必要があります。詳しくはヘルプを参照してください。\r以上を了解の上、口座の変更を行いますか？";
    TORZA_Account& bank = m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
    TORZA_Account& other = m_book->Accounts().AddNew("別銀行", m_book->DefaultCurrency());
    TORZA_CreditCard& card = m_book->CreditCards().AddNew("カードA", &bank);

    // A withdrawal from the card's settlement account.
    auto withdrawal = std::make_unique<TORZA_Item>(&m_currencies);
    withdrawal->SetDate(D(4));
    withdrawal->SetContent("引き落し");
    withdrawal->SetExpenseAmount(Yen(800));
    withdrawal->SetAccount(&bank);
    withdrawal->SetSettleCard(&card);
    withdrawal->SetSettlementId(5);
    ASSERT_EQ(m_book->Insert(nullptr, std::move(withdrawal))->CreditRole(), CreditKind::LumpSumPayment);
    // A purchase whose settlement an old version wrote: not pending.
    TORZA_Item* old = Add(5, "店", "古い買い物", 300);
    // The entry loses its account, gets the card, is registered, and then has its credit use
    // removed. That combination gives it the role checked below.
    old->SetAccount(nullptr);
    old->SetCard(&card);
    m_book->RegisterPurchase(*old);
    m_book->CreditUses().RemovePurchase(old->PurchaseId());
    ASSERT_EQ(old->CreditRole(), CreditKind::PendingPurchase);

    struct Case {
        const char* content;
        std::string question;
    } const cases[] = {
        {"引き落し", kWithdrawalAccountQuestion},
        {"古い買い物", oldPurchaseQuestion},
    };
    // In each case, No refuses with that row's own question, leaves the account unchanged and adds
    // no undo step. Yes then applies the change.
    for (const Case& c : cases) {
        // The rows are refilled on each pass because the previous case changed them.
        Fill();
        const int row = RowOf(c.content);
        ASSERT_GE(row, 0) << c.content;
        const int before = m_book->UndoList().Count();
        m_prompts.clear();
        m_prompts.AnswerDialog(Mr::No);
        CommitResult refused = m_editor->CommitAccount(row, &other, nullptr);
        EXPECT_FALSE(refused.accepted) << c.content;
        ASSERT_EQ(m_prompts.texts().size(), 1u) << c.content;
        EXPECT_EQ(m_prompts.texts()[0], c.question);
        EXPECT_NE(m_rows->Entry(row)->Account(), &other);
        EXPECT_EQ(m_book->UndoList().Count(), before);

        m_prompts.AnswerDialog(Mr::Yes);
        ASSERT_TRUE(m_editor->CommitAccount(row, &other, nullptr).accepted) << c.content;
        // The row is looked up again because the grid changed.
        EXPECT_EQ(m_rows->Entry(RowOf(c.content))->Account(), &other);
    }
}

TEST_F(LedgerEditTest, ReceiptRowsTakeTheAccountForTheWholeReceiptButNoClassification)
{
    m_book->Classifications().CreateAt("食費", 500, PlaceMode::LastChild, nullptr);
    TORZA_Account& bank = m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
    TORZA_Account& other = m_book->Accounts().AddNew("別銀行", m_book->DefaultCurrency());
    // Two entries with the same day and shop form one receipt, whose group header is row 0.
    Add(3, "スーパー", "パン", 100);
    Add(3, "スーパー", "牛乳", 200);
    Fill();
    ASSERT_TRUE(m_rows->Entry(0)->IsGroupHeader());

    // A classification cannot be set on the receipt total row.
    CommitResult refused = m_editor->CommitClassification(0, 500);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.message, kReceiptTotalEditError);

    // The total row: the whole receipt, without a question.
    m_prompts.clear();
    // An account chosen on the total row applies to every detail row without asking.
    ASSERT_TRUE(m_editor->CommitAccount(0, &bank, nullptr).accepted);
    EXPECT_TRUE(m_prompts.texts().empty());
    EXPECT_EQ(m_rows->Entry(RowOf("パン"))->Account(), &bank);
    EXPECT_EQ(m_rows->Entry(RowOf("牛乳"))->Account(), &bank);

    // A detail row asks; Yes takes the whole receipt, in one undo step.
    m_prompts.AnswerDialog(Mr::Yes);
    ASSERT_TRUE(m_editor->CommitAccount(RowOf("パン"), &other, nullptr).accepted);
    ASSERT_EQ(m_prompts.texts().size(), 1u);
    EXPECT_EQ(m_prompts.texts()[0], kApplyToReceiptQuestion);
    EXPECT_EQ(m_rows->Entry(RowOf("パン"))->Account(), &other);
    EXPECT_EQ(m_rows->Entry(RowOf("牛乳"))->Account(), &other);
    EXPECT_TRUE(m_editor->Undo());
    EXPECT_EQ(m_rows->Entry(RowOf("パン"))->Account(), &bank);
    EXPECT_EQ(m_rows->Entry(RowOf("牛乳"))->Account(), &bank);
}

} // namespace
} // namespace orza
