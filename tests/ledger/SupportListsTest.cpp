// The input-assist lists outside typing: keys, the rebuild from the entries,
// the editor's result written back, the drop-down list's items, and the pass
// over books written by old versions.

#include "ledger/SupportLists.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerEdit.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace orza {
namespace {

// Same helper as in the summary tests: a 2024 date as a day number.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

class SupportListsTest : public ::testing::Test, protected test::TestBook {
protected:
    SupportListsTest() : TestBook(D(3, 15)) {}

    // SetUp makes February and March and two top-level classifications with fixed ids 500 and 501.
    // It also adds a bank account and a card that is settled from that bank.
    void SetUp() override
    {
        ASSERT_NE(book->GetMonth({2024, 2}, true), nullptr);
        ASSERT_NE(book->GetMonth({2024, 3}, true), nullptr);
        m_food = book->Classifications().CreateAt("食費", 500, PlaceMode::LastChild, nullptr).Id();
        m_drink = book->Classifications().CreateAt("飲料", 501, PlaceMode::LastChild, nullptr).Id();
        m_bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        m_card = &book->CreditCards().AddNew("カードA", m_bank);
    }

    // Each plain entry is 100 units; only the date, shop, content and classification vary.
    TORZA_Item* Add(double date, const std::string& shop, const std::string& content, int classification = -1)
    {
        return AddEntry(date, shop, content, 100 * kAmountScale, classification);
    }

    // AddWithdrawal builds by hand the bank row that settles card A (settlement id 5). The check
    // confirms that the book sees it as a lump-sum payment, the kind of row that the rebuild and
    // the repair skip.
    TORZA_Item* AddWithdrawal(double date, const std::string& content)
    {
        auto item = std::make_unique<TORZA_Item>(&currencies);
        item->SetDate(date);
        item->SetShop("★カードA");
        item->SetContent(content);
        item->SetExpenseAmount(800 * kAmountScale);
        item->SetAccount(m_bank);
        item->SetSettleCard(m_card);
        item->SetSettlementId(5);
        TORZA_Item* added = book->Insert(nullptr, std::move(item));
        EXPECT_EQ(added->CreditRole(), CreditKind::LumpSumPayment);
        return added;
    }

    std::vector<std::string> Progress() const { return m_progress; }

    int m_food = -1;
    int m_drink = -1;
    TORZA_Account* m_bank = nullptr;
    TORZA_CreditCard* m_card = nullptr;
    // RunLegacyRepair's progress callback appends one month name per call here.
    std::vector<std::string> m_progress;
};

// Texts keeps only the texts, for tests that do not check classifications.
std::vector<std::string> Texts(const std::vector<SupportListItem>& items)
{
    std::vector<std::string> texts;
    for (const SupportListItem& item : items)
        texts.push_back(item.text);
    return texts;
}

TEST(InputAssistKeyTest, CutsBeforeTheEarliestStopString)
{
    struct Case {
        const char* text;
        const char* stops;
        const char* key;
    } const cases[] = {
        {"ランチ@駅前（特売）", "（\r\n@", "ランチ"},
        {"ランチ（駅前）@", "@\r\n（", "ランチ"},
        {"ランチ(駅前)", "（", "ランチ(駅前)"}, // full and half width differ
        {"a-b-c", "b\nc", "a-"},               // LF alone separates too
        {"@駅前", "@", ""},
        {"牛乳", "", "牛乳"},
        {"牛乳", "\r\n\r\n", "牛乳"},
    };
    // The key ends at the earliest hit of any stop string, and stops are separated by CRLF or a
    // bare LF. For "a-b-c" with stops "b" and "c", "b" at offset 2 comes first, giving "a-"; empty
    // stop lines cut nothing.
    for (const Case& c : cases)
        EXPECT_EQ(InputAssistKey(c.text, c.stops), c.key) << c.text << " / " << c.stops;
}

TEST_F(SupportListsTest, RebuildWalksBackwardsSkippingGeneratedRowsAndTakesEachKeyOnce)
{
    // IgnoreAfter acts as a stop string, so "野菜@特売" is listed as "野菜".
    book->Options().IgnoreAfter = "@";
    Add(D(2, 10), "Coop", "牛乳", m_food);
    Add(D(2, 20), "八百屋", "野菜@特売", m_food);
    Add(D(3, 2), "coop", "牛乳", m_drink);
    // An entry with an auto-fill id is generated, so neither its shop nor its content is taken.
    Add(D(3, 3), "家主", "家賃")->SetAutoFillId(3);
    AddWithdrawal(D(3, 4), "クレジット精算　3月分");
    Add(D(3, 5), "スーパー", "パン", m_food);
    // Two entries of the same shop on one day get a group header row, which the assertion below
    // confirms and the rebuild skips.
    Add(D(3, 5), "スーパー", "卵", m_food);
    Add(D(3, 6), "", "お小遣い");
    const TORZA_Month* march = book->GetMonth({2024, 3});
    ASSERT_TRUE(std::any_of(march->begin(), march->end(), [](const TORZA_Item* e) { return e->IsGroupHeader(); }));

    // The walk goes from the newest entry back. The empty shop is skipped, and "coop" on 2 March
    // is seen before "Coop" on 10 February, which has the same key, so only the first spelling
    // stays.
    const std::vector<SupportListItem> shops = RebuildSupportList(*book, SupportListKind::Shops);
    EXPECT_EQ(Texts(shops), (std::vector<std::string>{"スーパー", "coop", "八百屋"}));

    const std::vector<SupportListItem> descriptions = RebuildSupportList(*book, SupportListKind::Descriptions);
    const std::vector<SupportListItem> expected = {
        {"お小遣い", -1}, {"卵", m_food}, {"パン", m_food}, {"牛乳", m_drink}, {"野菜", m_food},
    };
    // The first sighting wins, so "牛乳" keeps m_drink from March rather than m_food from February,
    // and the entry with no classification carries -1.
    EXPECT_EQ(descriptions, expected);
}

TEST_F(SupportListsTest, EditorMovesItemsAndOkWritesTheEntriesKeepingClassifications)
{
    book->DescriptionMap().SetValue("牛乳", m_drink);
    book->DescriptionMap().SetValue("パン", m_food);
    book->DescriptionMap().SetValue("卵", m_food);
    // The changed flag is cleared so that Apply's marking can be seen.
    book->SetChanged(false);

    // The editor works on copies; the book changes only when Apply runs.
    SupportListEditor editor(*book, SupportListKind::Descriptions);
    ASSERT_EQ(editor.Entries().size(), 3u);
    auto indexOf = [&](const std::string& text) {
        const auto& entries = editor.Entries();
        return static_cast<int>(std::find_if(entries.begin(), entries.end(),
                                             [&](const SupportListItem& i) { return i.text == text; })
                                - entries.begin());
    };
    // The indices 99 and -1 are out of range and are skipped, so only the two valid items move.
    EXPECT_EQ(editor.MoveToRemoved({indexOf("パン"), indexOf("卵"), 99, -1}), 2);
    EXPECT_EQ(Texts(editor.Removed()).size(), 2u);
    // Moving back appends, with the classification the item carried.
    EXPECT_EQ(editor.MoveToEntries({1}), 1);
    ASSERT_EQ(editor.Entries().size(), 2u);
    EXPECT_EQ(editor.Entries().back().classificationId, m_food);
    // The item still in the removed list is the one Apply must drop from the map.
    const std::string dropped = editor.Removed().front().text;

    // Apply writes the entries back with their classifications; the dropped text is not recorded
    // in RemovedComments.
    EXPECT_TRUE(editor.Apply());
    EXPECT_TRUE(book->Changed());
    EXPECT_EQ(book->DescriptionMap().Count(), 2);
    EXPECT_FALSE(book->DescriptionMap().Contains(dropped));
    EXPECT_EQ(book->DescriptionMap().GetValue("牛乳"), m_drink);
    EXPECT_TRUE(book->RemovedComments().empty());

    // Nothing to change: the book is not marked again.
    book->SetChanged(false);
    // A fresh editor with no moves makes no difference, so Apply returns false and leaves the flag
    // alone.
    EXPECT_FALSE(SupportListEditor(*book, SupportListKind::Descriptions).Apply());
    EXPECT_FALSE(book->Changed());
}

TEST_F(SupportListsTest, RebuiltShopsReplaceTheListOnApply)
{
    // No entry uses this shop, so a rebuild cannot bring it back.
    book->ShopList().Add("閉店した店");
    Add(D(3, 1), "スーパー", "パン");
    Add(D(2, 1), "八百屋", "野菜");

    SupportListEditor editor(*book, SupportListKind::Shops);
    editor.MoveToRemoved({0});
    // Rebuild replaces the entries with the list taken from the book's rows, newest first, and
    // empties the removed list.
    editor.Rebuild();
    EXPECT_TRUE(editor.Removed().empty());
    EXPECT_EQ(Texts(editor.Entries()), (std::vector<std::string>{"スーパー", "八百屋"}));
    // Apply replaces the whole shop list, so the closed shop is gone.
    EXPECT_TRUE(editor.Apply());
    EXPECT_EQ(book->ShopList().Count(), 2);
    EXPECT_FALSE(book->ShopList().Contains("閉店した店"));
    EXPECT_TRUE(book->ShopList().Contains("八百屋"));
}

TEST_F(SupportListsTest, DropDownItemsAndTheTopAndSelectedItemForATypedText)
{
    for (const char* shop : {"banana", "Apple", "cherry", "apricot"})
        book->ShopList().Add(shop);
    book->DescriptionMap().SetValue("牛乳", m_drink);
    // Shop items are sorted without regard to case.
    const std::vector<std::string> shops = LedgerDropDownItems(*book, kColShop);
    ASSERT_EQ(shops, (std::vector<std::string>{"Apple", "apricot", "banana", "cherry"}));
    EXPECT_EQ(LedgerDropDownItems(*book, kColContent), std::vector<std::string>{"牛乳"});
    EXPECT_TRUE(LedgerDropDownItems(*book, kColAccount).empty());

    struct Case {
        const char* typed;
        int top;
        int selected;
    } const cases[] = {
        {"", 0, -1},   {"ap", 0, -1},     {"APR", 1, -1},      {"b", 2, -1},
        {"bz", 3, -1}, {"z", 4, -1},      {"BANANA", 2, 2},    {"apple", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LedgerDropDownTop(shops, c.typed), c.top) << c.typed;
        EXPECT_EQ(LedgerDropDownSelected(shops, c.typed), c.selected) << c.typed;
    }

    // The account column's list is not sorted; its typed name selects the
    // item with its account or card.
    const std::vector<LedgerPaymentChoice> choices = {
        {"Cash", book->Accounts().First(), nullptr}, {"bank", m_bank, nullptr}, {"★カードA", nullptr, m_card}};
    // Matching ignores case but needs the whole name, so the prefix "ban" selects nothing.
    EXPECT_EQ(LedgerDropDownSelected(choices, "BANK"), 1);
    EXPECT_EQ(LedgerDropDownSelected(choices, "★カードA"), 2);
    EXPECT_EQ(LedgerDropDownSelected(choices, "ban"), -1);
    EXPECT_EQ(LedgerDropDownTop(choices, "c"), 0);
}

TEST_F(SupportListsTest, LegacyRepairFixesEntriesFeedsListsAndReportsInOrder)
{
    // The fixture's SetUp made exactly these two months.
    ASSERT_EQ(book->Months().Count(), 2);
    // Shops listed in RemovedShops are never added to the shop list.
    book->RemovedShops().push_back("除外店");
    book->DescriptionMap().SetValue("野菜", m_drink);
    // The stored maximum of 2 is below the entry's auto-fill id of 7, so the repair has to raise
    // it.
    book->AutoFills().SetMaxAutoFillId(2);

    Add(D(2, 10), "八百屋", "野菜", m_food);
    Add(D(3, 1), "家主", "家賃")->SetAutoFillId(7);
    TORZA_Item* withdrawal = AddWithdrawal(D(3, 2), "クレジット精算 2月分");
    TORZA_Item* lost = Add(D(3, 3), "店A", "品A");
    TORZA_Item* foreign = Add(D(3, 4), "店B", "品B");
    Add(D(3, 5), "除外店", "テスト");
    lost->SetAccount(nullptr);
    TORZA_Account outside(99, "よそ", book->DefaultCurrency());
    // This account is not in the book's list, so the repair only reports it and does not replace
    // it.
    foreign->SetAccount(&outside);
    // The months are marked unmodified so that the repair's own marking can be seen.
    for (const auto& month : book->Months())
        month->SetModified(false);

    const LegacyRepairResult result = RunLegacyRepair(
        *book, &prompts, true, [this](const std::string& month) { m_progress.push_back(month); });
    // The book outlives the local `outside`, so the entry is pointed back at a book account before
    // the local goes out of scope.
    foreign->SetAccount(book->Accounts().First());

    EXPECT_EQ(Progress(), (std::vector<std::string>{"2024/3", "2024/2"}));
    // Months are handled newest first, and so are the entries within a month: the 4 March finding
    // comes before the 3 March repair. The final line and the auto-fill warning come after all
    // months.
    const std::vector<std::string> expected = {
        "2024/3の処理を行います。",
        "2024/03/04の口座情報にエラーがあります\rので修正することをお勧めいたします",
        "2024/03/03の口座情報にエラーがありましたので、\r現金口座を割り当てて修正しておきました。",
        "2024/2の処理を行います。",
        "全ての月の処理が終わりました。",
        kLegacyAutoFillWarning,
    };
    EXPECT_EQ(prompts.texts(), expected);

    EXPECT_EQ(lost->Account(), book->Accounts().First());
    // The half-width space in the withdrawal's content is replaced by a full-width one.
    EXPECT_EQ(withdrawal->Content(), "クレジット精算　2月分");
    // Two entries were repaired: the missing account and the withdrawal's content.
    EXPECT_EQ(result.entriesRepaired, 2);
    EXPECT_TRUE(book->GetMonth({2024, 3})->Modified());
    EXPECT_TRUE(result.autoFillIdRaised);
    EXPECT_EQ(book->AutoFills().MaxAutoFillId(), 7);

    // Shops: not the removed one, the automatic entry's or the withdrawal's.
    EXPECT_EQ(book->ShopList().Names(), (std::vector<std::string>{"店A", "店B", "八百屋"}));
    // A known description keeps its classification.
    EXPECT_EQ(book->DescriptionMap().GetValue("野菜"), m_drink);
    EXPECT_TRUE(book->DescriptionMap().Contains("テスト"));
    EXPECT_FALSE(book->DescriptionMap().Contains("家賃"));
    EXPECT_EQ(result.shopsAdded, 3);
    // Three descriptions were added: 品A, 品B and テスト. 野菜 was already known, and 家賃 comes from an
    // automatic entry.
    EXPECT_EQ(result.descriptionsAdded, 3);

    // Without maintenance only the findings are shown.
    prompts.clear();
    // Every finding was resolved above and maintenance is off, so no prompt is shown at all.
    RunLegacyRepair(*book, &prompts, false, {});
    EXPECT_TRUE(prompts.texts().empty());
}

TEST_F(SupportListsTest, LegacyRepairStopsAddingAtTheOptionsLimits)
{
    // The option values 1 to 5 map to fixed caps; 0 and 6 both give 1000000.
    const std::pair<int, int> limits[] = {{1, 200},  {2, 500},       {3, 1000},      {4, 2000},
                                          {5, 5000}, {0, 1000000}, {6, 1000000}};
    for (const auto& [option, limit] : limits)
        EXPECT_EQ(SupportListLimit(option), limit) << option;

    book->Options().NumPlaceCache = 1;
    book->Options().NumCommentCache = 0;
    char text[16];
    // 205 distinct shops and descriptions, with the day cycling through 1 to 28 so that every date
    // exists in March.
    for (int i = 0; i < 205; ++i) {
        std::snprintf(text, sizeof text, "%03d", i);
        Add(D(3, 1 + i % 28), std::string("店") + text, std::string("品") + text);
    }
    // A null prompt sink and an empty callback are accepted.
    const LegacyRepairResult result = RunLegacyRepair(*book, nullptr, false, {});
    // NumPlaceCache 1 caps the shops at 200, while NumCommentCache 0 lets all 205 descriptions in.
    EXPECT_EQ(result.shopsAdded, 200);
    EXPECT_EQ(book->ShopList().Count(), 200);
    EXPECT_EQ(result.descriptionsAdded, 205);
}

} // namespace
} // namespace orza
