/*
 * Tests the classification table: a flat list kept in display order together with parent and child
 * links, its reading from and writing to settings XML, keyword suggestion, moving subtrees, the
 * built-in default tree and the budget categories. HasDisplayOrder rebuilds the expected order by
 * walking the links depth first and compares it with the list, so most tests end by checking it.
 * Bytes and ReadBytes give the round trip through a document, and SettingsWith writes stored nodes
 * with fixed extra attributes. The fixture's table reports warnings through ScriptedPrompts, whose
 * record the keyword tests inspect.
 */
#include "core/OrzaClassification.h"

#include "EmbeddedResources.h"
#include "core/OrzaMoney.h"
#include "core/OrzaXml.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace orza {
namespace {

using Node = TORZA_Classification;

// Reads IDs in flat list position order, which is the order every expected ID list below is
// written in.
std::vector<int> Ids(const TORZA_Classifications& table)
{
    std::vector<int> ids;
    for (int i = 0; i < table.Count(); ++i)
        ids.push_back(table.At(i).Id());
    return ids;
}

// The flat list must be the tree in display order: the top-level nodes in
// list order, each followed by its subtree with children in Children order,
// and every node listed among its parent's children. Depths must match.
::testing::AssertionResult HasDisplayOrder(const TORZA_Classifications& table)
{
    std::vector<const Node*> expected;
    std::vector<const Node*> stack;
    // Nodes with a parent are only checked against their parent's links here; walks start from
    // top-level nodes alone, so expected holds each top-level subtree in list order.
    for (int i = 0; i < table.Count(); ++i) {
        const Node& node = table.At(i);
        if (node.Parent()) {
            const auto& siblings = node.Parent()->Children();
            if (std::count(siblings.begin(), siblings.end(), &node) != 1)
                return ::testing::AssertionFailure() << "ID " << node.Id() << " not once among its parent's children";
            if (node.Depth() != node.Parent()->Depth() + 1)
                return ::testing::AssertionFailure() << "ID " << node.Id() << " has depth " << node.Depth();
            continue;
        }
        if (node.Depth() != 0)
            return ::testing::AssertionFailure() << "top-level ID " << node.Id() << " has depth " << node.Depth();
        stack.push_back(&node);
        while (!stack.empty()) {
            const Node* current = stack.back();
            stack.pop_back();
            expected.push_back(current);
            // Children are pushed in reverse so the first child is popped next, giving pre-order:
            // A [A1 [A1a], A2] yields A, A1, A1a, A2.
            for (auto it = current->Children().rbegin(); it != current->Children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    // Different sizes mean the walked tree and the list do not hold the same nodes, which is
    // reported before positions are compared.
    if (static_cast<int>(expected.size()) != table.Count())
        return ::testing::AssertionFailure() << "tree has " << expected.size() << " nodes, list " << table.Count();
    for (int i = 0; i < table.Count(); ++i) {
        if (expected[static_cast<std::size_t>(i)] != &table.At(i))
            return ::testing::AssertionFailure() << "position " << i << " holds ID " << table.At(i).Id()
                                                 << ", display order has ID " << expected[static_cast<std::size_t>(i)]->Id();
    }
    return ::testing::AssertionSuccess();
}

// The default top element name matches the stored default resource; tests that compare with
// settings files pass OrzaMoneyBookSettings.
std::string Bytes(const TORZA_Classifications& table, const char* top = "DefaultClassifications")
{
    TXMLProject doc;
    TXMLItem& element = doc.Root().AddChild(top);
    table.WriteTo(element);
    return doc.ToBytes();
}

void ReadBytes(TORZA_Classifications& table, std::string_view bytes,
               const ClassificationReadOptions& options = {})
{
    TXMLProject doc;
    doc.LoadFromBytes(bytes);
    // An ASSERT in a void helper ends only the helper on failure, so ReadFrom is skipped while the
    // calling test goes on.
    ASSERT_NE(doc.Top(), nullptr);
    table.ReadFrom(*doc.Top(), options);
}

// A settings document holding the given Classification elements, written as
// the program would write them.
struct StoredNode {
    int id;
    // The tests pass -1 for a top-level node.
    int parentId;
    std::string name;
    std::string keywords;
    bool enabled = true;
};

// Every element gets Color 255, AnalysisTarget true and IsIncome false, so tests can check that a
// node's own data was read, as the parent-after-child test does with Color.
std::string SettingsWith(const std::vector<StoredNode>& nodes)
{
    TXMLProject doc;
    TXMLItem& settings = doc.Root().AddChild("OrzaMoneyBookSettings");
    TXMLItem& list = settings.AddChild("Classifications");
    for (const StoredNode& node : nodes) {
        TXMLItem& e = list.AddChild("Classification");
        e.SetAttrInt("ID", node.id);
        e.SetAttrBool("Enabled", node.enabled);
        e.SetAttrInt("Color", 255);
        e.SetAttrBool("AnalysisTarget", true);
        e.SetAttrBool("IsIncome", false);
        e.SetAttrInt("ParentID", node.parentId);
        e.SetAttrText("Name", node.name);
        e.SetAttrText("keywords", node.keywords);
    }
    return doc.ToBytes();
}

class ClassificationTest : public ::testing::Test {
protected:
    // A(1) [A1(11) [A1a(111)], A2(12)], B(2) [B1(21)], C(3)
    void BuildSmallTree()
    {
        Node& a = m_table.CreateAt("A", 1, PlaceMode::LastChild, nullptr);
        Node& a1 = m_table.CreateAt("A1", 11, PlaceMode::LastChild, &a);
        m_table.CreateAt("A1a", 111, PlaceMode::LastChild, &a1);
        m_table.CreateAt("A2", 12, PlaceMode::LastChild, &a);
        Node& b = m_table.CreateAt("B", 2, PlaceMode::LastChild, nullptr);
        m_table.CreateAt("B1", 21, PlaceMode::LastChild, &b);
        m_table.CreateAt("C", 3, PlaceMode::LastChild, nullptr);
    }
    // The ID must exist: FindById's result is dereferenced without a check.
    Node& ById(int id) { return *m_table.FindById(id); }

    // Declared before m_table, so it is built first and still exists while the table uses its
    // address.
    ScriptedPrompts m_prompts;
    TORZA_Classifications m_table{&m_prompts};
};

// ---- placeholders and reading -------------------------------------------

TEST_F(ClassificationTest, PlaceholderNamesCarryAtLeastThreeDigits)
{
    struct Case {
        int id;
        const char* name;
    } const cases[] = {{7, "未定義(007)"}, {0, "未定義(000)"}, {42, "未定義(042)"}, {1234, "未定義(1234)"}};
    for (const Case& c : cases) {
        TORZA_Classifications table;
        Node* node = table.GetOrPlaceholder(c.id);
        ASSERT_NE(node, nullptr) << c.id;
        EXPECT_EQ(node->Name(), c.name);
        EXPECT_TRUE(node->IsPlaceholder());
        EXPECT_EQ(node->Parent(), nullptr);
        EXPECT_TRUE(table.Changed());
        EXPECT_EQ(table.GetOrPlaceholder(c.id), node) << "made once";
        EXPECT_EQ(table.Count(), 1);
    }
    // A negative ID gets no placeholder, and NameOf on one gives an empty name without marking the
    // table changed.
    TORZA_Classifications table;
    EXPECT_EQ(table.GetOrPlaceholder(-1), nullptr);
    EXPECT_EQ(table.NameOf(-5), "");
    EXPECT_FALSE(table.Changed());
    EXPECT_EQ(table.NameOf(3), "未定義(003)");
}

// Reading must keep the parent's own name and colour even though a child naming it came first,
// link 5 under 3 under 1, and index the CRLF-separated keyword おや. Changed is set because the
// stored order differs from display order; once written in order, a second read is unchanged and
// writes the same bytes.
TEST_F(ClassificationTest, ParentStoredAfterItsChildKeepsItsData)
{
    // Children listed before their parents, three levels deep.
    std::string bytes = SettingsWith({
        {5, 3, "子", "こども\r\n"},
        {3, 1, "親", "おや\r\n"},
        {1, -1, "祖", "そ\r\n"},
        {9, -1, "別", ""},
    });
    ReadBytes(m_table, bytes);

    EXPECT_EQ(ById(3).Name(), "親");
    EXPECT_EQ(ById(1).Name(), "祖");
    EXPECT_FALSE(ById(3).IsPlaceholder());
    EXPECT_EQ(ById(3).Color(), 255);
    EXPECT_EQ(ById(5).Parent(), &ById(3));
    EXPECT_EQ(ById(3).Parent(), &ById(1));
    EXPECT_EQ(ById(5).Path(), "祖/親/子");
    EXPECT_EQ(m_table.Suggest("おや"), &ById(3));
    EXPECT_TRUE(HasDisplayOrder(m_table));
    EXPECT_TRUE(m_table.Changed()) << "the file is out of order and should be rewritten";

    // Written in order now, it reads back to the same tree.
    std::string written = Bytes(m_table, "OrzaMoneyBookSettings");
    TORZA_Classifications again;
    ReadBytes(again, written);
    EXPECT_EQ(Ids(again), Ids(m_table));
    EXPECT_FALSE(again.Changed());
    EXPECT_EQ(Bytes(again, "OrzaMoneyBookSettings"), written);
}

// Expected outcomes: the saved placeholder name and the negative ID are dropped; 6, its own
// parent, becomes top level; the second 6 leaves the first name but sets Enabled false; of the
// pair 7 and 8, 8 ends at top level with 7 under it; and 11 is pulled under 10 ahead of 20, giving
// 6, 8, 7, 10, 11, 20.
TEST_F(ClassificationTest, ReadingDropsPlaceholdersAndSurvivesDamage)
{
    std::string bytes = SettingsWith({
        {4, -1, "未定義(004)", ""},        // a placeholder that was saved
        {6, 6, "自分が親", ""},             // its own parent
        {7, 8, "循環", ""},                 // 7 under 8 and 8 under 7
        {8, 7, "循環の親", ""},
        {-3, -1, "負", ""},
        {6, -1, "重複", "", false},         // duplicate: only Enabled counts
        {10, -1, "A", ""},
        {20, -1, "B", ""},
        {11, 10, "A1", ""},                 // stored after another top-level node
    });
    ReadBytes(m_table, bytes);

    EXPECT_EQ(m_table.FindById(4), nullptr);
    EXPECT_EQ(m_table.FindById(-3), nullptr);
    EXPECT_EQ(ById(6).Parent(), nullptr);
    EXPECT_EQ(ById(6).Name(), "自分が親");
    EXPECT_FALSE(ById(6).Enabled());
    EXPECT_EQ(ById(8).Name(), "循環の親");
    EXPECT_EQ(ById(7).Parent(), &ById(8));
    EXPECT_EQ(ById(8).Parent(), nullptr);
    EXPECT_EQ(Ids(m_table), (std::vector<int>{6, 8, 7, 10, 11, 20}));
    EXPECT_TRUE(HasDisplayOrder(m_table));
}

TEST_F(ClassificationTest, OldSettingsCarryBudgetsAndIncomeByName)
{
    // Stores the text as an item value and returns the value as the item holds it, so names appear
    // in the form the program writes.
    auto b64 = [](const char* utf8) {
        TXMLItem item;
        item.SetValueText(utf8);
        return item.Value();
    };
    // Yields only the opening of a Classification element; each use appends either a closing slash
    // or a Budget child.
    auto node = [&](const char* id, const char* parent, const char* name) {
        return std::string("    <Classification ID=\"") + id + "\" Enabled=\"TRUE\" ParentID=\"" +
               parent + "\" Name=\"" + b64(name) + "\"";
    };
    const std::string file = "<?xml version=\"1.0\" ?>\r\n<OrzaMoneyBookSettings>\r\n"
                             "  <Classifications>\r\n" +
                             node("0", "-1", "食費") + ">\r\n"
                             "      <Budget>\r\n"
                             "        <CR EX=\"30000\" />\r\n"
                             "      </Budget>\r\n"
                             "    </Classification>\r\n" +
                             node("1", "-1", "給料") + " />\r\n" +
                             node("2", "1", "給与明細") + " />\r\n" +
                             node("3", "-1", "雑収入") + " />\r\n"
                             "  </Classifications>\r\n</OrzaMoneyBookSettings>\r\n";

    TORZA_Currencies currencies;
    const TORZA_Currency* yen = currencies.FindByNumeric(TORZA_Currencies::kYen);
    std::map<int, Amount> budgets;
    ClassificationReadOptions options;
    options.defaultCurrency = yen;
    options.currencies = &currencies;
    options.legacyBudget = [&](int id, const TORZA_IntlMoney& monthly) {
        budgets[id] = monthly.Expense(TORZA_Currencies::kYen);
    };

    // With appVersion 500 the Budget under 食費 reaches legacyBudget as 30000 * kAmountScale, which
    // is 300000000, and top-level nodes become income by name: 給料 and 雑収入 yes, 給与明細 under 給料 no.
    options.appVersion = 500;
    ReadBytes(m_table, file, options);
    EXPECT_EQ(budgets, (std::map<int, Amount>{{0, 300000000}}));
    EXPECT_FALSE(ById(0).IsIncome());
    EXPECT_TRUE(ById(1).IsIncome());
    EXPECT_FALSE(ById(2).IsIncome()) << "only top-level names count";
    EXPECT_TRUE(ById(3).IsIncome());
    EXPECT_TRUE(ById(0).Enabled() && ById(0).AnalysisTarget()) << "absent flags read as defaults";
    EXPECT_EQ(ById(0).Color(), Node::kNoColor);

    budgets.clear();
    // The same file read with 501 reports no budget and sets no income flag by name.
    options.appVersion = 501;
    ReadBytes(m_table, file, options);
    EXPECT_TRUE(budgets.empty());
    EXPECT_FALSE(ById(1).IsIncome());
}

TEST_F(ClassificationTest, CategoriesReadDefaultAndRemove)
{
    // No Categories element: the four defaults.
    ReadBytes(m_table, SettingsWith({{0, -1, "x", ""}}));
    ASSERT_EQ(m_table.Categories().Count(), 4);
    EXPECT_EQ(m_table.Categories().At(0).CatId(), 100);
    EXPECT_EQ(m_table.Categories().At(3).CatName(), "ゆとり枠");
    EXPECT_EQ(m_table.Categories().ChooserList(true).back(), "費目カテゴリ無し");
    EXPECT_EQ(m_table.Categories().ChooserList(false).size(), 4u);

    // A new category takes the next ID after the highest: 104 after 100 to 103, and 100 in an
    // empty list.
    EXPECT_EQ(m_table.Categories().Add("新枠", "").CatId(), 104);
    TORZA_Categories empty;
    EXPECT_EQ(empty.Add("最初", "").CatId(), 100);

    // The element name Catogory is the one the reader looks for; this stored category has no
    // CatID.
    ReadBytes(m_table,
              "<?xml version=\"1.0\" ?>\r\n<S>\r\n  <Categories>\r\n    <Catogory CatName=\"\" />\r\n"
              "  </Categories>\r\n</S>\r\n");
    ASSERT_EQ(m_table.Categories().Count(), 1);
    EXPECT_EQ(m_table.Categories().At(0).CatId(), 0) << "missing CatID reads as 0";

    m_table.LoadDefaults();
    TORZA_Category* yarikuri = m_table.Categories().FindById(101);
    ASSERT_NE(yarikuri, nullptr);
    EXPECT_EQ(ById(2).CategoryOf(), yarikuri) << "野菜 under 食費";
    // Removing a category clears it on every node that had it; 野菜 held it only through 食費, so
    // CategoryOf gives null for both.
    m_table.RemoveCategory(yarikuri);
    EXPECT_EQ(ById(0).Category(), nullptr);
    EXPECT_EQ(ById(2).CategoryOf(), nullptr);
    EXPECT_EQ(m_table.Categories().Count(), 3);
}

// ---- keywords -------------------------------------------------------------

TEST_F(ClassificationTest, SuggestPrefersTheMatchThatEndsLast)
{
    // Among all matches the one ending furthest right wins: in スーパーで牛丼 the match 牛丼 ends last,
    // giving 外食 (7), while in 牛丼とスーパー it is スーパー, giving 食材 (1). Keys and text are normalised
    // first, so half-width and full-width katakana, hiragana, full-width letters, case and
    // surrounding blanks all compare equal.
    m_table.LoadDefaults();
    struct Case {
        const char* text;
        int id; // -1: none
    } const cases[] = {
        {"スーパーで牛丼", 7},          // スーパー at the start, 牛丼 at the end
        {"牛丼とスーパー", 1},
        {"ｷｬﾍﾞﾂ", 2},                    // the keyword is full-width katakana
        {"きゃべつ", 2},
        {"ｷｬﾍﾞﾂ半玉", 2},
        {"  ＥＮＥＯＳ  ", 84},          // full-width letters, blanks, case
        {"eneos", 84},
        {"ドライブレコーダー購入", 91},   // longer ending later beats レコーダー and ライブ
        {"月極駐車場代", 89},
        {"該当なし", -1},
        {"", -1},
        {"   ", -1},
    };
    for (const Case& c : cases) {
        Node* found = m_table.Suggest(c.text);
        if (c.id < 0)
            EXPECT_EQ(found, nullptr) << c.text;
        else
            EXPECT_EQ(found ? found->Id() : -1, c.id) << c.text;
    }
}

// Matches ending at the same byte go to the longer key, whichever node holds it.
TEST_F(ClassificationTest, SuggestTieGoesToTheLongerKeyAndMatchesWholeCharacters)
{
    Node& shortKey = m_table.CreateAt("短", 0, PlaceMode::LastChild, nullptr);
    Node& longKey = m_table.CreateAt("長", 1, PlaceMode::LastChild, nullptr);
    Node& yen = m_table.CreateAt("円記号", 2, PlaceMode::LastChild, nullptr);
    shortKey.SetKeywords({"ラーメン"});
    longKey.SetKeywords({"味噌ラーメン"});
    yen.SetKeywords({"\\"});
    m_table.RebuildKeywordIndex(false);

    // Both end at the same byte; the longer key wins whichever comes first.
    EXPECT_EQ(m_table.Suggest("味噌ラーメン大盛"), &longKey);
    shortKey.SetKeywords({"味噌ラーメン"});
    longKey.SetKeywords({"ラーメン"});
    m_table.RebuildKeywordIndex(false);
    EXPECT_EQ(m_table.Suggest("味噌ラーメン大盛"), &shortKey);

    // 表 is 0x95 0x5C in CP932: its second byte is not a "\".
    EXPECT_EQ(m_table.Suggest("表示"), nullptr);
    EXPECT_EQ(m_table.Suggest("表\\"), &yen);
}

TEST_F(ClassificationTest, DuplicateKeywordsWarnAndTheLaterWins)
{
    Node& first = m_table.CreateAt("最初", 0, PlaceMode::LastChild, nullptr);
    Node& later = m_table.CreateAt("後", 1, PlaceMode::LastChild, nullptr);
    // ラーメン and ﾗｰﾒﾝ normalise to one key, so the two nodes clash; the empty and blank entries are
    // not indexed.
    first.SetKeywords({"ラーメン", "", "  "});
    later.SetKeywords({"ﾗｰﾒﾝ"});

    // With false the index is rebuilt without prompting; with true the clash is reported once as
    // an error with an OK button, naming the later node first.
    m_table.RebuildKeywordIndex(false);
    EXPECT_TRUE(m_prompts.asked().empty());
    m_table.RebuildKeywordIndex(true);
    ASSERT_EQ(m_prompts.asked().size(), 1u);
    const auto& asked = m_prompts.asked().front();
    EXPECT_EQ(asked.text, "キーワード「ﾗｰﾒﾝ」が２つの費目「後」と「最初」の両方に登録されていますので、"
                          "どちらかを削除してください。");
    EXPECT_EQ(asked.type, MsgType::Error);
    EXPECT_EQ(asked.buttons, Btn::OK);
    // The later node keeps the key.
    EXPECT_EQ(m_table.Suggest("らーめん"), &later);
    EXPECT_EQ(m_table.KeywordIndex().Count(), 1) << "blank keywords are not indexed";
    EXPECT_EQ(m_table.Suggest("何でも"), nullptr);
}

// All clashes go into one prompt, joined by "\r" and listed in key order as found. A node giving
// the same keyword twice is no clash: once the other nodes lose theirs, パン on パン屋 alone raises
// nothing.
TEST_F(ClassificationTest, EveryKeywordClashIsNamedAndARepeatIsNone)
{
    Node& bread = m_table.CreateAt("パン屋", 0, PlaceMode::LastChild, nullptr);
    Node& shop = m_table.CreateAt("食料品", 1, PlaceMode::LastChild, nullptr);
    Node& milk = m_table.CreateAt("牛乳", 2, PlaceMode::LastChild, nullptr);
    bread.SetKeywords({"パン", "パン"});
    shop.SetKeywords({"パン", "ミルク"});
    milk.SetKeywords({"ミルク"});

    m_table.RebuildKeywordIndex(true);
    ASSERT_EQ(m_prompts.asked().size(), 1u);
    EXPECT_EQ(m_prompts.asked().front().text,
              "キーワード「パン」が２つの費目「食料品」と「パン屋」の両方に登録されていますので、"
              "どちらかを削除してください。\r"
              "キーワード「ミルク」が２つの費目「牛乳」と「食料品」の両方に登録されていますので、"
              "どちらかを削除してください。");

    m_prompts.clear();
    shop.SetKeywords({});
    milk.SetKeywords({});
    m_table.RebuildKeywordIndex(true);
    EXPECT_TRUE(m_prompts.asked().empty()) << "the same keyword twice under one classification";
}

TEST_F(ClassificationTest, DisabledParentHidesItsDescendants)
{
    m_table.LoadDefaults();
    ASSERT_NE(m_table.FindEnabledByName("野菜"), nullptr);
    // Only 食費's own flag changes; after the index is rebuilt its descendants count as disabled,
    // leave name lookup and stop matching keywords, while their Enabled flag stays true.
    ById(0).SetEnabled(false);
    m_table.RebuildKeywordIndex(false);
    EXPECT_FALSE(ById(2).EffectivelyEnabled());
    EXPECT_TRUE(ById(2).Enabled());
    EXPECT_EQ(m_table.FindEnabledByName("野菜"), nullptr);
    EXPECT_EQ(m_table.FindEnabledByName("外食"), nullptr);
    EXPECT_EQ(m_table.Suggest("キャベツ"), nullptr);

    // 49 カジュアル sits under the disabled 48 メンズ.
    EXPECT_EQ(m_table.FindEnabledByName("カジュアル")->Id(), 43);
    EXPECT_EQ(m_table.FindDisabledUnder("メンズ", &ById(41))->Id(), 48);
    // With null, only top-level nodes are searched, so the disabled 48 under 41 is not found while
    // the disabled top-level 0 is.
    EXPECT_EQ(m_table.FindDisabledUnder("メンズ", nullptr), nullptr);
    EXPECT_EQ(m_table.FindDisabledUnder("食費", nullptr)->Id(), 0);
}

// ---- structure -----------------------------------------------------------

TEST_F(ClassificationTest, PlaceMovesWholeSubtrees)
{
    struct Case {
        const char* what;
        int node;
        int anchor; // 0: none
        PlaceMode mode;
        std::vector<int> order;
        int parent; // 0: top level
    } const cases[] = {
        {"under C", 11, 3, PlaceMode::LastChild, {1, 12, 2, 21, 3, 11, 111}, 3},
        {"before B1", 11, 21, PlaceMode::SiblingBefore, {1, 12, 2, 11, 111, 21, 3}, 2},
        {"after B", 11, 2, PlaceMode::SiblingAfter, {1, 12, 2, 21, 11, 111, 3}, 0},
        {"before A1 within A", 12, 11, PlaceMode::SiblingBefore, {1, 12, 11, 111, 2, 21, 3}, 1},
        {"top node before C", 1, 3, PlaceMode::SiblingBefore, {2, 21, 1, 11, 111, 12, 3}, 0},
        {"top node after C", 1, 3, PlaceMode::SiblingAfter, {2, 21, 3, 1, 11, 111, 12}, 0},
        {"no anchor", 1, 0, PlaceMode::SiblingBefore, {2, 21, 3, 1, 11, 111, 12}, 0},
        {"under its sibling", 12, 11, PlaceMode::LastChild, {1, 11, 111, 12, 2, 21, 3}, 11},
        {"after a deep node", 3, 111, PlaceMode::SiblingAfter, {1, 11, 111, 3, 12, 2, 21}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same freshly built tree.
        m_table.Clear();
        BuildSmallTree();
        ASSERT_TRUE(HasDisplayOrder(m_table));
        Node* anchor = c.anchor ? &ById(c.anchor) : nullptr;
        EXPECT_TRUE(m_table.Place(ById(c.node), anchor, c.mode));
        EXPECT_EQ(Ids(m_table), c.order);
        EXPECT_EQ(ById(c.node).Parent(), c.parent ? &ById(c.parent) : nullptr);
        EXPECT_TRUE(HasDisplayOrder(m_table));
    }

    // A node never goes into its own subtree.
    m_table.Clear();
    BuildSmallTree();
    std::vector<int> before = Ids(m_table);
    // Placing a node under, beside or relative to a node in its own subtree, or itself, returns
    // false and leaves the list as it was.
    EXPECT_FALSE(m_table.Place(ById(1), &ById(111), PlaceMode::LastChild));
    EXPECT_FALSE(m_table.Place(ById(1), &ById(11), PlaceMode::SiblingAfter));
    EXPECT_FALSE(m_table.Place(ById(1), &ById(1), PlaceMode::SiblingBefore));
    EXPECT_EQ(Ids(m_table), before);
    EXPECT_TRUE(HasDisplayOrder(m_table));
}

TEST_F(ClassificationTest, StoredOrderStaysValidThroughManyMoves)
{
    m_table.LoadDefaults();
    // The fixed seed makes the 400 moves the same on every run; 151 is the size of the default
    // tree, so every draw is a valid position.
    std::mt19937 random(20070101);
    for (int step = 0; step < 400; ++step) {
        Node& node = m_table.At(static_cast<int>(random() % 151));
        Node* anchor = random() % 10 == 0 ? nullptr : &m_table.At(static_cast<int>(random() % 151));
        // random() % 3 yields 0 to 2, cast straight to PlaceMode.
        auto mode = static_cast<PlaceMode>(random() % 3);
        // Place must refuse exactly when the anchor is the node or lies in its subtree, and
        // succeed otherwise.
        bool refused = anchor == &node || (anchor && anchor->IsDescendantOf(node));
        ASSERT_EQ(m_table.Place(node, anchor, mode), !refused) << "step " << step;
        ASSERT_TRUE(HasDisplayOrder(m_table)) << "step " << step;
    }
    // What is stored reads back as the same tree.
    std::string written = Bytes(m_table);
    TORZA_Classifications again;
    ReadBytes(again, written);
    EXPECT_EQ(Ids(again), Ids(m_table));
    EXPECT_EQ(Bytes(again), written);
}

TEST_F(ClassificationTest, AddAdoptsChildrenThatWaitedForIt)
{
    // Each node is made with a pending parent ID instead of a link, as reading does for a parent
    // not yet seen.
    auto waiting = [](int id, int pendingParent) {
        auto node = std::make_unique<Node>(id, "n" + std::to_string(id));
        node->SetPendingParentId(pendingParent);
        return node;
    };
    m_table.Add(waiting(1, -1));
    m_table.Add(waiting(2, 9));
    m_table.Add(waiting(3, -1));
    m_table.Add(waiting(4, 9));
    m_table.Add(waiting(9, -1));
    // When 9 arrives, 2 and 4, which waited for it, become its children in the order they were
    // added, and 9 with them comes ahead of 3, although 3 was added first.
    EXPECT_EQ(Ids(m_table), (std::vector<int>{1, 9, 2, 4, 3}));
    EXPECT_EQ(ById(9).Children(), (TORZA_ClassificationList{&ById(2), &ById(4)}));
    EXPECT_TRUE(HasDisplayOrder(m_table));
}

TEST_F(ClassificationTest, FindOrCreatePathReusesEnabledNodes)
{
    m_table.LoadDefaults();
    // An existing enabled path is reused, so the count stays at 151.
    EXPECT_EQ(m_table.FindOrCreatePath("食費/外食").Id(), 7);
    EXPECT_EQ(m_table.Count(), 151);

    // New segments take IDs from FirstFreeId: 151 for 新しい, 152 for 深い, and 新しい goes last among
    // 食費's children.
    Node& deep = m_table.FindOrCreatePath("食費/新しい/深い");
    EXPECT_EQ(deep.Id(), 152);
    EXPECT_EQ(deep.Parent()->Id(), 151);
    EXPECT_EQ(deep.Parent()->Parent()->Id(), 0);
    EXPECT_EQ(deep.Path(), "食費/新しい/深い");
    EXPECT_EQ(ById(0).Children().back()->Id(), 151);

    // 48 メンズ is disabled, so a new one is made beside it.
    Node& mens = m_table.FindOrCreatePath("被服費/メンズ");
    EXPECT_NE(mens.Id(), 48);
    EXPECT_EQ(mens.Parent()->Id(), 41);

    // An empty segment becomes 名称未設定 (154) with x (155) under it; the empty path then finds that
    // top-level 名称未設定, and "/x" reuses both, so FirstFreeId ends at 156.
    Node& unnamed = m_table.FindOrCreatePath("/x");
    EXPECT_EQ(unnamed.Path(), "名称未設定/x");
    EXPECT_EQ(m_table.FindOrCreatePath("").Name(), "名称未設定");
    EXPECT_EQ(m_table.FindOrCreatePath("").Parent(), nullptr);
    EXPECT_EQ(&m_table.FindOrCreatePath("/x"), &unnamed);
    EXPECT_TRUE(HasDisplayOrder(m_table));
    EXPECT_EQ(m_table.FirstFreeId(), 156);
}

TEST_F(ClassificationTest, TransferPairPrefersTheNamedOutsideClassifications)
{
    m_table.LoadDefaults();
    // In the default tree, incoming is 119 口座移動(入) and outgoing 116 口座移動(出).
    auto [incoming, outgoing] = m_table.TransferPair();
    ASSERT_TRUE(incoming && outgoing);
    EXPECT_EQ(incoming->Id(), 119);
    EXPECT_EQ(outgoing->Id(), 116);

    struct Case {
        std::vector<const char*> outside; // names of nodes outside analysis
        int incoming;
        int outgoing; // positions in the table
    } const cases[] = {
        {{"預入", "引出"}, 1, 2},
        {{"振替", "ATM"}, 2, 2},
        {{"振替"}, 1, 1},
        {{}, 0, 0}, // nothing outside analysis: the first node
    };
    for (const Case& c : cases) {
        // IDs are handed out from 0 in creation order, so here an ID equals a position.
        TORZA_Classifications table;
        table.CreateAt("食費", 0, PlaceMode::LastChild, nullptr);
        int id = 1;
        for (const char* name : c.outside)
            table.CreateAt(name, id++, PlaceMode::LastChild, nullptr).SetAnalysisTarget(false);
        auto [in, out] = table.TransferPair();
        EXPECT_EQ(in->Id(), c.incoming) << c.outside.size();
        EXPECT_EQ(out->Id(), c.outgoing) << c.outside.size();
    }
    TORZA_Classifications empty;
    // An empty table yields null for incoming.
    EXPECT_EQ(empty.TransferPair().first, nullptr);
}

TEST_F(ClassificationTest, LevelsAndSwatches)
{
    // B is taken out of analysis, so B and B1 are expected to show the not-analysed state image;
    // A1 gets a colour, so its state image is its own swatch.
    BuildSmallTree();
    ById(2).SetAnalysisTarget(false);
    m_table.SetColor(ById(11), 0x0000FF);
    m_table.RecomputeLevels();
    EXPECT_EQ(m_table.MaxDepth(), 2);
    // Four fixed images plus two per node: seven nodes give 18. A node's swatch is 4 + 2 × its
    // position when levels are first computed: A at 0 gets 4, A1 at 1 gets 6, C at 6 gets 16.
    EXPECT_EQ(m_table.ImageCount(), 4 + 2 * 7);
    EXPECT_EQ(ById(1).ImageIndex(), 4);
    EXPECT_EQ(ById(11).ImageIndex(), 6);
    EXPECT_EQ(ById(3).ImageIndex(), 16);
    EXPECT_EQ(ById(11).StateImage(), 6);
    EXPECT_EQ(ById(1).StateImage(), Node::kImageNoColor);
    EXPECT_EQ(ById(2).StateImage(), Node::kImageNotAnalysed);
    EXPECT_EQ(ById(21).StateImage(), Node::kImageNotAnalysed);

    m_table.SetColor(ById(1), 0x00FF00);
    EXPECT_EQ(ById(1).StateImage(), 4);
    // Images stay with their nodes after moves and later recomputations.
    m_table.Place(ById(3), &ById(1), PlaceMode::SiblingBefore);
    m_table.CreateAt("D", 4, PlaceMode::LastChild, nullptr);
    m_table.RecomputeLevels();
    EXPECT_EQ(ById(3).ImageIndex(), 16);
    EXPECT_EQ(ById(4).ImageIndex(), 18);

    // Only nodes in analysis count, so B and B1 are left out.
    EXPECT_EQ(m_table.CountToDepth(0), 3); // A, C, D (B is not analysed)
    EXPECT_EQ(m_table.CountToDepth(1), 5); // + A1, A2
    ById(1).SetEnabled(false);
    // Disabling A removes its whole subtree as well, leaving C and D.
    EXPECT_EQ(m_table.CountToDepth(5), 2);
}

// ---- the default tree ----------------------------------------------------

// The tree as ID and name, children in parentheses, in stored order.
constexpr const char* kDefaultTree =
    "0 食費 (1 食材 (4 穀類, 128 芋類・でん粉, 129 砂糖・甘味, 136 豆類, 130 種実類, 2 野菜, "
    "5 フルーツ, 131 きのこ類, 132 藻類, 3 魚介類, 133 肉類, 134 卵類, 126 乳製品, 135 油脂類, "
    "6 調味料, 127 加工品), 7 外食, 137 その他食品, 74 給食, 8 嗜好品 (11 酒類（飲酒用）, 142 飲料, "
    "9 お菓子, 140 タバコ)), "
    "12 光熱費 (13 電気代, 14 ガス代, 15 水道代), "
    "26 生活・日用品 (27 日用雑貨, 29 理容, 30 化粧品, 31 サニタリー, 32 洗剤), "
    "41 被服費 (43 カジュアル, 44 フォーマル, 54 キッズ, 45 アンダーウェア, 46 アクセサリー, "
    "47 靴・カバン, 28 クリーニング, 48 メンズ (49 カジュアル, 50 フォーマル, 51 アンダーウェア, "
    "52 アクセサリー, 53 靴・カバン), 42 レディース), "
    "16 通信・郵便 (17 電話代, 18 携帯電話, 21 プロバイダ, 10 郵便・宅配便), "
    "78 交通費 (79 電車, 80 タクシー, 81 飛行機, 82 船, 83 マイカー利用 (84 ガソリン, 85 高速代, "
    "86 パーキング)), "
    "72 教育費 (73 授業料, 75 教材, 76 文房具, 77 習い事, 149 知育用品), "
    "55 住居 (56 家賃, 150 住宅購入, 57 管理費, 141 住宅設備), "
    "139 定期購読 (61 新聞, 19 NHK, 20 ケーブルTV), "
    "87 車維持費 (88 点検整備, 89 駐車場（契約）, 90 自動車ローン, 91 アクセサリー, 92 洗車, "
    "93 自動車保険), "
    "94 家族 (95 お小遣い (96 パパ小遣い, 97 ママ小遣い, 98 子供小遣い)), "
    "104 保険・年金 (147 健康保険, 148 厚生年金, 105 生命保険, 106 医療保険, 107 傷害保険, "
    "108 学資保険, 109 火災保険), "
    "110 税金 (111 所得税, 112 住民税, 113 固定資産税), "
    "60 教養娯楽 (66 レジャー, 67 趣味, 62 書籍, 68 映画, 69 音楽, 70 スポーツ, 71 釣り, "
    "63 パソコンソフト, 64 ゲーム関連, 65 ペット, 59 ガーデニング), "
    "99 交際費 (102 冠婚葬祭, 100 お見舞い, 101 お土産・贈答品, 103 会費等), "
    "33 健康・医療 (34 医薬品, 35 内科, 36 外科, 37 歯科, 38 耳鼻咽喉科, 39 皮膚科, 40 産婦人科, "
    "138 健康), "
    "22 家電・家具 (23 家電, 24 AV機器, 25 パソコン機器, 58 家具), "
    "114 使途不明, "
    "115 収支外 (116 口座移動(出), 119 口座移動(入), 117 現金引出し, 118 立替払い, 120 立替戻し, "
    "121 新規口座), "
    "122 収入 (123 パパ収入 (143 給与, 144 ボーナス), 124 ママ収入 (145 給与, 146 ボーナス), "
    "125 雑収)";

struct Listed {
    // Matches the test's expected fields: ID, name and parent ID.
    int id;
    std::string name;
    // -1 for a top-level node.
    int parent;
};

// Reads kDefaultTree into flat list order: a stack of parent IDs starts with -1 for the top level,
// " (" after a name pushes that node as parent, and ")" pops one level. Commas and spaces between
// entries are skipped.
std::vector<Listed> ParseListing(std::string_view text)
{
    std::vector<Listed> nodes;
    std::vector<int> parents{-1};
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == ','))
            ++i;
    };
    while (true) {
        skip();
        if (i >= text.size())
            break;
        if (text[i] == ')') {
            parents.pop_back();
            ++i;
            continue;
        }
        std::size_t space = text.find(' ', i);
        // The ID runs up to the first space after the entry's start.
        int id = std::stoi(std::string(text.substr(i, space - i)));
        i = space + 1;
        std::string name;
        // A name may hold "(...)" itself, as in 口座移動(出).
        while (i < text.size() && text[i] != ',' && !(text[i] == ')' && name.find('(') == std::string::npos)) {
            // A space followed by "(" ends the name, so "0 食費 (" gives the name 食費 and opens its
            // children.
            if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == '(')
                break;
            name += text[i++];
        }
        nodes.push_back({id, name, parents.back()});
        if (text.substr(i, 2) == " (") {
            parents.push_back(id);
            i += 2;
        }
    }
    return nodes;
}

TEST_F(ClassificationTest, DefaultTreeIsTheListedTree)
{
    m_table.LoadDefaults();
    std::vector<Listed> listed = ParseListing(kDefaultTree);
    // 151 nodes, with IDs 0 to 150, which is why FirstFreeId is expected to be 151.
    ASSERT_EQ(listed.size(), 151u);
    ASSERT_EQ(m_table.Count(), 151);
    for (int i = 0; i < m_table.Count(); ++i) {
        const Node& node = m_table.At(i);
        const Listed& want = listed[static_cast<std::size_t>(i)];
        EXPECT_EQ(node.Id(), want.id) << "position " << i;
        EXPECT_EQ(node.Name(), want.name) << "ID " << want.id;
        EXPECT_EQ(node.Parent() ? node.Parent()->Id() : -1, want.parent) << "ID " << want.id;
    }
    EXPECT_TRUE(HasDisplayOrder(m_table));
    // The defaults are loaded already in display order, so nothing marks the table changed.
    EXPECT_FALSE(m_table.Changed());
    EXPECT_EQ(m_table.FirstFreeId(), 151);

    // Nodes with a category of their own and its ID; all others are expected to have none.
    std::map<int, int> categories = {
        {0, 101},  {8, 101},  {12, 101}, {26, 101}, {41, 101},  {16, 101}, {78, 101},
        {72, 100}, {55, 100}, {139, 100}, {87, 100}, {94, 100}, {104, 100}, {110, 100},
        {60, 103}, {99, 102}, {33, 102}, {22, 102}, {58, 102},  {114, 102}};
    std::set<int> outsideAnalysis{115, 116, 119, 117, 118, 120, 121};
    std::set<int> colours;
    for (int i = 0; i < m_table.Count(); ++i) {
        const Node& node = m_table.At(i);
        SCOPED_TRACE(node.Id());
        // Only 48 メンズ and 42 レディース are disabled, and only 122 and 123 carry the income flag.
        EXPECT_EQ(node.Enabled(), node.Id() != 48 && node.Id() != 42);
        EXPECT_EQ(node.AnalysisTarget(), outsideAnalysis.count(node.Id()) == 0);
        EXPECT_EQ(node.IsIncome(), node.Id() == 122 || node.Id() == 123);
        auto category = categories.find(node.Id());
        EXPECT_EQ(node.Category() ? node.Category()->CatId() : -1,
                  category == categories.end() ? -1 : category->second);
        EXPECT_NE(node.Color(), Node::kNoColor);
        colours.insert(node.Color());
    }
    // Each default node has its own colour.
    EXPECT_EQ(colours.size(), 151u) << "every node has its own colour";

    std::vector<int> categoryOrder;
    for (int i = 0; i < m_table.Categories().Count(); ++i)
        categoryOrder.push_back(m_table.Categories().At(i).CatId());
    EXPECT_EQ(categoryOrder, (std::vector<int>{101, 100, 103, 102}));

    using Words = std::vector<std::string>;
    EXPECT_EQ(ById(0).Color(), 13395711);
    EXPECT_EQ(ById(0).Keywords(), (Words{"食", "食費"}));
    EXPECT_EQ(ById(7).Color(), 12298820);
    EXPECT_EQ(ById(7).Keywords(), (Words{"レストラン", "食堂", "弁当", "ラーメン", "牛丼", "バーガー",
                                         "大盛", "外食", "支那そば", "つけめん", "つけ麺", "中盛"}));
    EXPECT_EQ(ById(122).Color(), 8947797);
    EXPECT_EQ(ById(122).Keywords(), (Words{"給料", "給与", "ボーナス", "賞与"}));
    EXPECT_EQ(ById(115).Color(), 8965290);
    EXPECT_EQ(ById(115).Keywords(), (Words{"収支外", "口座移動", "立替"}));
    EXPECT_TRUE(ById(116).Keywords().empty());
    EXPECT_TRUE(ById(119).Keywords().empty());
}

TEST_F(ClassificationTest, DefaultTreeKeywordsAreUnique)
{
    m_table.LoadDefaults();
    // With warnings on, the default keywords must raise no clash.
    m_table.RebuildKeywordIndex(true);
    EXPECT_TRUE(m_prompts.asked().empty());

    // Also among the disabled nodes, which the index leaves out.
    std::map<std::string, int> seen;
    int withKeywords = 0;
    for (int i = 0; i < m_table.Count(); ++i) {
        const Node& node = m_table.At(i);
        withKeywords += node.Keywords().empty() ? 0 : 1;
        for (const std::string& keyword : node.Keywords()) {
            std::string key = TORZA_Classifications::NormalizeKeyword(keyword);
            EXPECT_FALSE(key.empty()) << node.Id();
            auto [it, added] = seen.emplace(key, node.Id());
            EXPECT_TRUE(added) << keyword << " on " << node.Id() << " and " << it->second;
        }
    }
    // More than 140 of the 151 default nodes carry keywords.
    EXPECT_GT(withKeywords, 140);
}

// The defaults must write exactly the bytes of the embedded resource. The edited table is then
// written, read and written again, and both writes must match. The empty keyword line, the empty
// name and the new category with its description must all survive the trip.
TEST_F(ClassificationTest, StoredFormRoundTripsByteForByte)
{
    // The resource is in exactly the form the program writes.
    m_table.LoadDefaults();
    std::string_view resource = resource::DefaultClassifications();
    EXPECT_EQ(Bytes(m_table), resource);

    // A changed table: moves, no colour, no category, keywords with a blank
    // line, a new category.
    m_table.Place(ById(7), &ById(22), PlaceMode::LastChild);
    // With no anchor, 食費 and its subtree move to the end of the top level.
    m_table.Place(ById(0), nullptr, PlaceMode::LastChild);
    m_table.SetColor(ById(2), Node::kNoColor);
    ById(2).SetKeywords({"ａ", "", "ｷｬﾍﾞﾂ"});
    ById(12).SetCategory(nullptr);
    ById(12).SetName("");
    ById(13).SetEnabled(false);
    ById(14).SetIsIncome(true);
    ById(58).SetCategory(&m_table.Categories().Add("新しい枠", "説明"));
    std::string first = Bytes(m_table);

    TORZA_Classifications again;
    ReadBytes(again, first);
    EXPECT_EQ(Bytes(again), first);
    EXPECT_EQ(again.FindById(2)->Keywords(), (std::vector<std::string>{"ａ", "", "ｷｬﾍﾞﾂ"}));
    EXPECT_EQ(again.FindById(58)->Category()->CatName(), "新しい枠");
    EXPECT_EQ(again.FindById(12)->Name(), "");
    EXPECT_TRUE(HasDisplayOrder(again));
}

} // namespace
} // namespace orza
