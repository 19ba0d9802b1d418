// What the ledger cells show: repeat marks, receipts, card entries and their
// links, the balance column, description links and labels, colours, hints,
// the drawing over the cells and the popup items.

#include "ledger/LedgerCells.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerGridSource.h"
#include "ledger/LedgerOwnerDraw.h"
#include "ledger/LedgerPopup.h"
#include "ledger/LedgerRows.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Day count of a March day in the test year.
double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

// An opened book with the test month, the first account used as cash, a bank, a card settled from
// the bank, and a LedgerCells that reads a LedgerRows. Tests add entries and then call Fill so
// that the rows see them.
class LedgerCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BookServices services{&m_files, nullptr, &m_clock, nullptr};
        m_book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard, services);
        ASSERT_EQ(m_book->Open(), TORZA_Book::OpenResult::Opened);
        m_month = m_book->GetMonth({2024, 3}, true);
        m_cash = m_book->Accounts().First();
        m_bank = &m_book->Accounts().AddNew("銀行", m_book->DefaultCurrency());
        m_card = &m_book->CreditCards().AddNew("カード", m_bank);
        m_rows = std::make_unique<LedgerRows>(*m_book);
        // The cells keep the rows they read, so the rows are declared earlier and destroyed later.
        m_cells = std::make_unique<LedgerCells>(*m_book, *m_rows);
    }

    // Inserts a raw entry straight into the book. A card purchase passes a null account and the
    // card.
    TORZA_Item* Add(int day, const std::string& shop, Amount expense, TORZA_Account* account,
                    TORZA_CreditCard* card = nullptr, const std::string& content = "")
    {
        auto item = std::make_unique<TORZA_Item>(&m_currencies);
        item->SetDate(D(day));
        item->SetShop(shop);
        item->SetContent(content);
        item->SetExpenseAmount(expense * kAmountScale);
        item->SetAccount(account);
        item->SetCard(card);
        return m_book->Insert(nullptr, std::move(item));
    }

    // Rebuilds the rows from the month. Cell text is read from the rows, so call this after adding
    // entries.
    void Fill() { m_rows->Fill(m_month); }
    std::string Text(int row, int column) const { return m_cells->Text(row, column); }

    test::TempDir m_data;
    LocalFileOps m_files;
    FixedClock m_clock{D(15)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
    std::unique_ptr<TORZA_Book> m_book;
    TORZA_Month* m_month = nullptr;
    TORZA_Account* m_cash = nullptr;
    TORZA_Account* m_bank = nullptr;
    TORZA_CreditCard* m_card = nullptr;
    std::unique_ptr<LedgerRows> m_rows;
    std::unique_ptr<LedgerCells> m_cells;
};

// A date or shop equal to the row above shows 〃, and an empty shop stays empty. Row 5 is the first
// trailing blank.
TEST_F(LedgerCellsTest, RepeatedDateAndShopShowDittoExceptOnTheTopRow)
{
    // Alternate accounts so that no receipt forms.
    Add(2, "八百屋", 100, m_cash);
    Add(2, "八百屋", 100, m_bank);
    Add(2, "魚屋", 100, m_cash);
    Add(3, "", 100, m_cash);
    Add(3, "", 100, m_bank);
    Fill();
    const char* expected[][2] = {
        {"2日(土)", "八百屋"}, {"〃", "〃"}, {"〃", "魚屋"}, {"3日(日)", ""}, {"〃", ""}, {"", ""}};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(Text(row, kColDate), expected[row][0]) << row;
        EXPECT_EQ(Text(row, kColShop), expected[row][1]) << row;
    }
    // The top visible row always shows its own date and shop, so after scrolling by one, row 1 is
    // spelt out.
    m_cells->SetTopRow(1);
    EXPECT_EQ(Text(1, kColDate), "2日(土)");
    EXPECT_EQ(Text(1, kColShop), "八百屋");
    EXPECT_EQ(Text(2, kColShop), "魚屋");

    // Weekend colours of the date column, holidays counting as Sundays.
    EXPECT_EQ(m_cells->FontColour(0, kColDate), 0xFF4444u);
    // Row 3 falls on a Sunday. Once the holiday test claims the 2nd, row 0 takes the same colour,
    // while other columns keep the default font colour.
    EXPECT_EQ(m_cells->FontColour(3, kColDate), 0x4444FFu);
    m_cells->SetHolidayTest([](double day) { return day == D(2); });
    EXPECT_EQ(m_cells->FontColour(0, kColDate), 0x4444FFu);
    EXPECT_EQ(m_cells->FontColour(0, kColShop), 0x444444u);

    // The hint spells out the full date. Row 6 is a trailing blank.
    EXPECT_EQ(m_cells->Hint(0, kColDate), "2024年3月2日(土)");
    EXPECT_EQ(m_cells->Hint(6, kColDate), ""); // undated rows have no hint
    EXPECT_EQ(m_cells->Text(1, kColAccount), "銀行");
    EXPECT_EQ(m_cells->Text(0, kColAccount), ""); // the cash account is not named
}

// After Regroup, the three bank entries from one shop and day form a receipt: a total row on top
// and three detail rows. The total row shows the net expense, 100 + 200 - 50 = 250.
TEST_F(LedgerCellsTest, ReceiptShowsItsNetOnTheTotalRowAndFramedDetailRows)
{
    Add(5, "スーパー", 100, m_bank);
    Add(5, "スーパー", 200, m_bank);
    TORZA_Item* refund = Add(5, "スーパー", 0, m_bank);
    refund->SetIncomeAmount(50 * kAmountScale);
    m_book->Regroup(*m_month);
    m_month->SetDayNote(5, "日記");
    Fill();
    ASSERT_TRUE(m_rows->Entry(0)->IsGroupHeader());
    ASSERT_TRUE(m_rows->Entry(3)->IsGroupMember());

    EXPECT_EQ(Text(0, kColDate), "5日(火)");
    EXPECT_EQ(Text(0, kColShop), "スーパー");
    EXPECT_EQ(Text(0, kColIncome), "");
    EXPECT_EQ(Text(0, kColExpense), "250");
    EXPECT_EQ(Text(0, kColAccount), "銀行");
    // Detail rows show no date, shop or balance. They repeat the account as 〃, right-align the
    // shop and take the detail background.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(Text(row, kColDate), "") << row;
        EXPECT_EQ(Text(row, kColShop), "") << row;
        EXPECT_EQ(Text(row, kColAccount), "〃") << row;
        EXPECT_EQ(Text(row, kColBalance), "") << row;
        EXPECT_EQ(m_cells->Alignment(row, kColShop), GridAlign::Right);
        EXPECT_EQ(m_cells->Background(row, kColContent), 0xEEEEFFu);
    }
    EXPECT_EQ(Text(2, kColExpense), "200");
    EXPECT_EQ(Text(3, kColIncome), "50");
    EXPECT_EQ(m_cells->Alignment(0, kColShop), GridAlign::Left);
    EXPECT_EQ(m_cells->Background(0, kColShop), 0xDDDDFFu);
    EXPECT_EQ(m_cells->Background(0, kColContent), 0xDDDDFFu);
    EXPECT_EQ(m_cells->FontColour(0, kColExpense), 0x6644FFu);
    EXPECT_EQ(m_cells->FontColour(1, kColExpense), 0x4444EEu);
    // The option decides whether the total row's amount cells are tinted too.
    m_book->Options().ExtraPaintReceipt = false;
    EXPECT_EQ(m_cells->Background(0, kColExpense), kLedgerGridColour);
    m_book->Options().ExtraPaintReceipt = true;
    EXPECT_EQ(m_cells->Background(0, kColExpense), 0xDDDDFFu);
    EXPECT_EQ(m_cells->Background(0, kColClassification), 0xDDDDFFu);

    // Drawing: the frame of the detail rows and the memo mark of the day.
    using Op = LedgerDrawOp;
    // Decorations for a cell with the default draw state.
    const auto ops = [&](int row, int column) {
        return LedgerCellDecorations(*m_rows, *m_book, row, column, {});
    };
    // A day with a note gets two frame ops on its date cell, outer then inner.
    const std::vector<Op> memo = ops(0, kColDate);
    ASSERT_EQ(memo.size(), 2u);
    EXPECT_EQ(memo[0].kind, Op::Kind::Frame);
    EXPECT_EQ(memo[0].colour, kLedgerMemoOuter);
    EXPECT_EQ(memo[1].colour, kLedgerMemoInner);
    // A detail row's frame starts with the right edge on the date cell and the left edge on the
    // balance cell.
    EXPECT_EQ(ops(1, kColDate).front().edge, LedgerEdge::Right);
    EXPECT_EQ(ops(1, kColBalance).front().edge, LedgerEdge::Left);
    EXPECT_EQ(ops(1, kColContent).front().kind, Op::Kind::DottedLine);
    EXPECT_TRUE(ops(3, kColContent).empty()) << "no dotted line under the last detail row";
    // With the second field of the draw state set, a Focus op comes last.
    EXPECT_EQ(LedgerCellDecorations(*m_rows, *m_book, 2, kColAccount, {0, true, false}).back().kind, Op::Kind::Focus);
}

// Each case builds one card-related entry and checks its role number, the prefix of its
// description, the balance background and what a link resolves to. Roles 3 to 6 are payments with
// a settling card and no purchase card.
TEST_F(LedgerCellsTest, CardEntriesCarryTheirLinksAndColours)
{
    using K = LedgerLink::Kind;
    struct Case {
        int kind;
        std::function<void(TORZA_Item&)> make;
        const char* prefix; // what the description column starts with
        std::uint32_t balanceBackground;
        K link;
    };
    const std::string font = "<font size=\"9\"><a href=\"";
    const std::string detail = font + kLinkWithdrawalDetail + "\">";
    const std::string method = font + kLinkPaymentMethod + "\">";
    // Each case runs on a fresh book: the card is the current book's.
    const Case cases[] = {
        {1, [](TORZA_Item& e) { e.SetSettlementId(9); }, "[一括]", kLedgerGridColour, K::CreditPopup},
        {1, [](TORZA_Item& e) { e.SetSettlementId(9); e.SetRevolving(true); }, "[リボ]", kLedgerGridColour,
         K::CreditPopup},
        {1, [](TORZA_Item& e) { e.SetSettlementId(9); e.SetInstallmentCount(3); }, "[3回払い]",
         kLedgerGridColour, K::CreditPopup},
        {2, [](TORZA_Item& e) { e.SetSettlementId(0); }, "", kLedgerGridColour, K::CreditPopup},
        {3, [this](TORZA_Item& e) { e.SetCard(nullptr); e.SetPurchaseId(0); e.SetSettleCard(m_card); e.SetSettlementId(9); },
         "[明細...]", 0xAAFFFF, K::WithdrawalDetail},
        {4, [this](TORZA_Item& e) { e.SetCard(nullptr); e.SetPurchaseId(0); e.SetSettleCard(m_card); e.SetSettlementId(9); e.SetRevolvingAutoPay(true); },
         "[リボ自動返済]", 0xAAFFFF, K::CreditPopup},
        {5, [this](TORZA_Item& e) { e.SetCard(nullptr); e.SetPurchaseId(0); e.SetSettleCard(m_card); e.SetSettlementId(kOtherSettlementId); },
         "[カード任意返済]", 0xAAFFFF, K::CreditPopup},
        {6, [this](TORZA_Item& e) { e.SetCard(nullptr); e.SetPurchaseId(0); e.SetSettleCard(m_card); e.SetSettlementId(kRevolvingSettlementId); },
         "[リボ任意返済]", 0xAAFFFF, K::CreditPopup},
        {7, [](TORZA_Item& e) { e.SetCard(nullptr); e.SetPurchaseId(0); e.SetSettlementId(-1); }, "",
         kLedgerGridColour, K::OldWithdrawal},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh book. The lambdas capture this, so m_card is read after SetUp has
        // replaced it.
        SetUp();
        TORZA_Item* entry = Add(4, "店", 1000, nullptr, m_card, "内容");
        c.make(*entry);
        // An entry left without a card needs an account to be a payment.
        if (!entry->Card())
            entry->SetAccount(m_bank);
        // The prefix names the failing case, and a wrong role stops that case.
        ASSERT_EQ(ToInt(entry->CreditRole()), c.kind) << c.prefix;
        Fill();
        const std::string text = Text(0, kColContent);
        std::string want = "内容";
        // Role 1 links to the payment method, and roles 3, 5 and 6 link to the withdrawal detail.
        // Role 4 also links to the withdrawal detail, but in green. Roles 2 and 7 have no prefix.
        if (c.kind == 1)
            want = method + c.prefix + "</a></font>内容";
        else if (c.kind == 4)
            want = std::string("<font size=\"9\" color=\"#00bb00\"><a href=\"") + kLinkWithdrawalDetail + "\">" +
                   c.prefix + "</a></font>内容";
        else if (c.kind >= 3 && c.kind <= 6)
            want = detail + c.prefix + "</a></font>内容";
        EXPECT_EQ(text, want) << c.kind;
        EXPECT_EQ(m_cells->Background(0, kColBalance), c.balanceBackground) << c.kind;
        EXPECT_EQ(m_cells->ResolveLink(0, "x").kind, c.link) << c.kind;
        // Rows still on the card show it, marked ★, in the account column with the card
        // background.
        if (entry->Card()) {
            EXPECT_EQ(Text(0, kColAccount), "★カード");
            EXPECT_EQ(m_cells->Background(0, kColAccount), 0xAAFFFFu);
            EXPECT_EQ(m_cells->Hint(0, kColAccount), "★カード");
        }
        // A settled purchase shows a balance. One with settlement id 0 has neither a balance nor a
        // colour.
        if (c.kind == 1) {
            EXPECT_NE(Text(0, kColBalance), "");
            EXPECT_EQ(m_cells->FontColour(0, kColBalance), 0x0099DDu);
        }
        if (c.kind == 2) {
            EXPECT_EQ(Text(0, kColBalance), "");
            EXPECT_EQ(m_cells->FontColour(0, kColBalance), kLedgerNoColour);
        }
        if (c.kind == 3) { // a settled amount: no card on the row
            EXPECT_EQ(m_cells->Background(0, kColExpense), 0xAAFFFFu);
        }
    }
}

// The note-only entry has no amount and no balance. Each later row shows its own account's running
// balance: bank -1000 and cash -500.
TEST_F(LedgerCellsTest, BalanceColumnAndStatementMismatch)
{
    TORZA_Item* note = Add(2, "", 0, m_cash, nullptr, "メモだけ");
    TORZA_Item* bank = Add(3, "A", 1000, m_bank);
    Add(4, "B", 500, m_cash);
    Fill();
    EXPECT_EQ(Text(0, kColBalance), "");
    EXPECT_EQ(Text(1, kColBalance), "-1,000");
    EXPECT_EQ(m_cells->FontColour(1, kColBalance), 0x00AA00u);
    EXPECT_EQ(Text(2, kColBalance), "-500");
    EXPECT_EQ(m_cells->FontColour(2, kColBalance), 0x777777u);
    EXPECT_EQ(m_cells->Alignment(2, kColBalance), GridAlign::Right);

    // When the statement figure differs, a [不一致] link is put before the balance. Matching again,
    // or turning off the account's warning, shows the plain balance.
    bank->SetFeeBase(-900 * kAmountScale); // the statement says otherwise
    EXPECT_EQ(Text(1, kColBalance),
              "<font size=\"9\"><a href=\"unmatch_blc\">[不一致]</a></font>-1,000");
    EXPECT_EQ(m_cells->LinkHint(1, kColBalance, "unmatch_blc"), kUnmatchedBalanceHint);
    EXPECT_EQ(m_cells->ResolveLink(1, "unmatch_blc").kind, LedgerLink::Kind::UnmatchedBalance);
    bank->SetFeeBase(-1000 * kAmountScale);
    EXPECT_EQ(Text(1, kColBalance), "-1,000");
    m_bank->SetShowUnmatchWarning(false);
    bank->SetFeeBase(-900 * kAmountScale);
    EXPECT_EQ(Text(1, kColBalance), "-1,000");
    (void)note;
}

// Shop and content are escaped for the cell markup. Each live label becomes a link, separated by
// commas, before the content, and [メモ] becomes a memo link. The deleted label is left out.
TEST_F(LedgerCellsTest, DescriptionLinksLabelsAndEscapedText)
{
    TORZA_Item* entry = Add(2, "A&B", 100, m_cash, nullptr, "<b>パン</b>[メモ]");
    TORZA_Label* important = m_book->Labels().Obtain("重要");
    TORZA_Label* trip = m_book->Labels().Obtain("旅行");
    TORZA_Label* gone = m_book->Labels().Obtain("削除済み");
    gone->SetDeleted(true);
    entry->Labels().Add(important);
    entry->Labels().Add(trip);
    entry->Labels().Add(gone);
    Fill();
    EXPECT_EQ(Text(0, kColShop), "A&amp;B");
    EXPECT_EQ(Text(0, kColContent),
              "<font size=\"9\"><a href=\"タグメニューを表示:重要\">重要</a></font>,"
              "<font size=\"9\"><a href=\"タグメニューを表示:旅行\">旅行</a></font> "
              "&lt;b&gt;パン&lt;/b&gt;<a href=\"OpenMemo\">[メモ]</a>");
    // The hint and the edit text keep the raw characters, and the edit text writes the labels
    // after "Tag:".
    EXPECT_EQ(m_cells->Hint(0, kColContent), "重要,旅行 <b>パン</b>[メモ]");
    EXPECT_EQ(m_cells->EditText(0, kColContent), "Tag:重要,旅行 <b>パン</b>[メモ]");
    EXPECT_EQ(m_cells->EditText(0, kColShop), "A&B");

    const LedgerLink label = m_cells->ResolveLink(0, "タグメニューを表示:重要");
    EXPECT_EQ(label.kind, LedgerLink::Kind::Label);
    EXPECT_EQ(label.name, "重要");
    // A link to a deleted label resolves to nothing.
    EXPECT_EQ(m_cells->ResolveLink(0, "タグメニューを表示:削除済み").kind, LedgerLink::Kind::None);
    EXPECT_EQ(m_cells->ResolveLink(0, "OpenMemo").kind, LedgerLink::Kind::DayMemo);
    EXPECT_EQ(m_cells->LinkHint(0, kColContent, "OpenMemo"), "OpenMemo");

    // The submenu leaves out deleted labels and checks those the entry carries. Its second-to-last
    // item adds a new label.
    const std::vector<LedgerLabelItem> submenu = LedgerLabelSubmenu(*m_book, *entry);
    ASSERT_GE(submenu.size(), 4u);
    EXPECT_EQ(submenu[submenu.size() - 2].caption, "新しいタグを追加...");
    bool importantChecked = false;
    for (const LedgerLabelItem& item : submenu) {
        EXPECT_NE(item.caption, "削除済み");
        if (item.caption == "重要")
            importantChecked = item.checked;
    }
    EXPECT_TRUE(importantChecked);
}

// Food has eating-out under it. The past entry is on the 2nd and the automatic one on the 20th
// with no amount yet, so the rows are past entry, separator, future entry, then blanks.
TEST_F(LedgerCellsTest, BackgroundsOfFutureFillerAndAutomaticRows)
{
    TORZA_Classification& food = m_book->Classifications().CreateAt("食費", 900, PlaceMode::LastChild, nullptr);
    m_book->Classifications().CreateAt("外食", 901, PlaceMode::LastChild, &food);
    TORZA_Item* past = Add(2, "A", 100, m_cash);
    past->SetClassificationId(901);
    TORZA_Item* rent = Add(20, "B", 0, m_cash);
    rent->SetAutoFillId(3);
    rent->SetClassificationId(900);
    Fill(); // P _ F _ _ ...
    ASSERT_TRUE(m_rows->IsBlank(1));

    struct Case {
        int row, column;
        std::uint32_t colour;
    };
    // Only the first blank after the entries keeps the grid colour, and the blanks below it take
    // the filler colour.
    const Case cases[] = {
        {0, kColContent, kLedgerGridColour},
        {1, kColContent, kLedgerGridColour}, // the separator row
        {2, kColContent, 0xDDDDDD},          // later than today
        {2, kColIncome, 0x66CC66},           // automatic, still without amount
        {3, kColContent, kLedgerGridColour}, // first blank after the entries
        {4, kColContent, kLedgerFillerColour},
        {6, kColDate, kLedgerFillerColour},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_cells->Background(c.row, c.column), c.colour) << c.row << "," << c.column;
    // Giving the automatic entry an amount changes its amount cell, and a month shift recolours
    // the past entry's row.
    rent->SetExpenseAmount(80000 * kAmountScale);
    EXPECT_EQ(m_cells->Background(2, kColExpense), 0xDDFFDDu);
    past->SetShiftMonths(1);
    EXPECT_EQ(m_cells->Background(0, kColContent), 0x80FFFFu);

    // The cell names the leaf and the hint gives the full path. An unknown id shows as 未定義 with
    // the id, and painting does not create it.
    EXPECT_EQ(Text(0, kColClassification), "外食");
    EXPECT_EQ(m_cells->FontColour(0, kColClassification), 0x66AA44u);
    EXPECT_EQ(m_cells->FontColour(2, kColClassification), 0x778844u);
    EXPECT_EQ(m_cells->Hint(0, kColClassification), "食費/外食");
    past->SetClassificationId(4242);
    EXPECT_EQ(Text(0, kColClassification), "未定義(4242)");
    EXPECT_EQ(m_cells->FontColour(0, kColClassification), 0x0000FFu);
    EXPECT_EQ(m_book->Classifications().FindById(4242), nullptr) << "painting adds no classification";

    // Through the grid source colours arrive as 0xRRGGBB.
    LedgerGridSource source(*m_book);
    // The grid source builds its own rows for the month, with the same count as the fixture's
    // rows.
    source.RefreshMonth(m_month, 0);
    EXPECT_EQ(source.Cell(4, kColContent).background, 0xF1EFE2u);
    EXPECT_EQ(source.Cell(0, kColIncome).fontColour, 0x4444EEu);
    EXPECT_EQ(source.RowCount(), m_rows->Count());
    EXPECT_EQ(source.HeaderHtml(kColIncome), "<font color=\"#0000cc\">収入</font>");
    EXPECT_EQ(source.ColumnWidth(kColContent), 206);
    EXPECT_FALSE(source.CanSelect(0, kColBalance));
}

TEST_F(LedgerCellsTest, AmountsFormulasAndDaySeparators)
{
    TORZA_Item* lunch = Add(2, "A", 200, m_cash);
    lunch->SetExpenseFormula("100*2");
    Add(2, "B", 0, m_bank)->SetIncomeAmount(1234567 * kAmountScale);
    Add(3, "C", 100, m_cash);
    Fill();
    // The cell shows the value, the hint shows "formula=value", and editing opens the formula.
    // Plain amounts edit without separators, and a date edits as its day number.
    EXPECT_EQ(Text(0, kColExpense), "200");
    EXPECT_EQ(m_cells->Hint(0, kColExpense), "100*2=200");
    EXPECT_EQ(m_cells->EditText(0, kColExpense), "100*2");
    EXPECT_EQ(Text(1, kColIncome), "1,234,567");
    EXPECT_EQ(m_cells->EditText(1, kColIncome), "1234567");
    EXPECT_EQ(m_cells->Hint(1, kColIncome), "1,234,567");
    EXPECT_EQ(m_cells->EditText(0, kColDate), "2");
    EXPECT_EQ(m_cells->EditText(4, kColDate), "");

    // Looks for the day separator colour among a shop cell's decorations.
    const auto separated = [&](int row) {
        for (const LedgerDrawOp& op : LedgerCellDecorations(*m_rows, *m_book, row, kColShop, {}))
            if (op.colour == kLedgerDaySeparatorColour)
                return true;
        return false;
    };
    // The line goes under the last row of a day. Row 1 ends the 2nd, and row 2 is followed only by
    // blanks.
    EXPECT_FALSE(separated(0));
    EXPECT_TRUE(separated(1));
    EXPECT_FALSE(separated(2));
    EXPECT_EQ(LedgerHeaderDecorations().size(), 4u);
}

// The third argument is the yen in every case, and with no currency the amount formats as the yen
// cases do.
TEST(LedgerMoney, CurrencyDigitsSeparatorsAndMarks)
{
    TORZA_Currencies table;
    const TORZA_Currency* yen = table.FindByCode("JPY");
    const TORZA_Currency* dollar = table.FindByCode("USD");
    const TORZA_Currency* euro = table.FindByCode("EUR");
    const TORZA_Currency* dinar = table.FindByCode("KWD");
    struct Case {
        Amount amount;
        const TORZA_Currency* currency;
        const char* text;
    };
    // 25000 lies halfway and rounds to the even 2. 12345 shows as $1.23 and as 1.234KWD, so each
    // currency's digits decide the places. Dollars take a leading mark after the sign, while euros
    // and dinars take a trailing code. The smallest amount still formats as its whole part with
    // separators.
    const Case cases[] = {
        {1234 * kAmountScale, yen, "1,234"},
        {-1234567 * kAmountScale, yen, "-1,234,567"},
        {25000, yen, "2"}, // half to even
        {12345, dollar, "$1.23"},
        {-1000000 * kAmountScale, dollar, "-$1,000,000.00"},
        {5 * kAmountScale, euro, "5.00EUR"},
        {12345, dinar, "1.234KWD"},
        {999 * kAmountScale, nullptr, "999"},
        {kAmountMin, yen, "-922,337,203,685,477"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLedgerMoney(c.amount, c.currency, yen), c.text) << c.text;
}

TEST_F(LedgerCellsTest, PopupItemsFollowTheEntryKind)
{
    TORZA_Item* plain = Add(2, "A", 100, m_cash);
    TORZA_Item* purchase = Add(3, "B", 100, nullptr, m_card);
    purchase->SetSettlementId(9);
    TORZA_Item* withdrawal = Add(27, "C", 100, m_bank);

    // A null entry has no items, and a plain entry gets the seven shown, in this order.
    EXPECT_TRUE(LedgerPopupItems(*m_book, nullptr, {}, false).empty());
    std::vector<std::string> captions;
    for (const LedgerPopupItem& item : LedgerPopupItems(*m_book, plain, {}, false))
        captions.push_back(item.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"タグ編集...", "この行から下のデータをコピー",
                                                  "ここにコピーしたデータを挿入", "ここに一行挿入", "この行を削除",
                                                  "リボ払いの任意返済を記入...", "ここに帳尻合わせ記入をする..."}));

    // For a card purchase whose withdrawal was found, the fifth item jumps to the withdrawal's
    // date. Without a withdrawal, the fifth item says none was found.
    const auto purchaseItems = LedgerPopupItems(*m_book, purchase, {withdrawal, false}, true);
    ASSERT_EQ(purchaseItems.size(), 5u);
    EXPECT_EQ(purchaseItems[4].caption, "2024年3月27日(水)の引き落し記入にジャンプ");
    EXPECT_FALSE(purchaseItems[3].enabled); // the date was not moved
    EXPECT_EQ(LedgerPopupItems(*m_book, purchase, {}, true)[4].caption, "** 引き落し先が見つかりません **");

    // Turning the plain entry into a revolving auto-payment leaves a single item, to change the
    // repayment amount.
    plain->SetSettleCard(m_card);
    plain->SetSettlementId(kRevolvingSettlementId);
    plain->SetRevolvingAutoPay(true);
    ASSERT_EQ(plain->CreditRole(), CreditKind::RevolvingAutoPayment);
    const auto repayment = LedgerPopupItems(*m_book, plain, {}, true);
    ASSERT_EQ(repayment.size(), 1u);
    EXPECT_EQ(repayment[0].caption, "リボ払いの返済金額を変更する...");
}

} // namespace
} // namespace orza
