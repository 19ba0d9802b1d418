// The classification page's rules: shortcut numbering and keys, the order
// write-back, keyword text and the edits with their refusals and questions.

#include "ledger/ClassificationTree.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/YearMonth.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <random>

namespace orza {
namespace {

using Node = TORZA_Classification;

// Collects ids in the table's flat storage order, which write-back, drops and moves rearrange, so
// tests can compare whole orders at once.
std::vector<int> ListIds(const TORZA_Classifications& table)
{
    std::vector<int> ids;
    for (int i = 0; i < table.Count(); ++i)
        ids.push_back(table.At(i).Id());
    return ids;
}

// Only the direct children of the node, in their sibling order; grandchildren do not appear.
std::vector<int> ChildIds(const Node& node)
{
    std::vector<int> ids;
    for (const Node* child : node.Children())
        ids.push_back(child->Id());
    return ids;
}

// Each test gets a fresh book opened from a temporary folder, with scripted answers to every
// prompt, a clock fixed on 15 March 2024, and a random generator with a fixed seed so created
// colours and images repeat from run to run.
class ClassificationTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
        m_book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard, services);
        // ASSERT here stops the test before any edit runs against a book that failed to open.
        ASSERT_EQ(m_book->Open(), TORZA_Book::OpenResult::Opened);
        // Tracking is switched on and the flag cleared, so a later Changed() of true can only come
        // from the edit under test.
        m_book->SetTrackChanges(true);
        m_book->SetChanged(false);
    }

    // A small tree: 0 A (1 A1, 2 A2), 3 B (4 B1 (5 B1x), 6 B2), 7 C.
    void UseSmallTree()
    {
        TORZA_Classifications& table = Table();
        // Clear drops the default tree so that ids 0 to 7 are exactly the ones given. LastChild
        // with a null parent appends a top-level node, and otherwise appends under the given node.
        table.Clear();
        Node& a = table.CreateAt("A", 0, PlaceMode::LastChild, nullptr);
        table.CreateAt("A1", 1, PlaceMode::LastChild, &a);
        table.CreateAt("A2", 2, PlaceMode::LastChild, &a);
        Node& b = table.CreateAt("B", 3, PlaceMode::LastChild, nullptr);
        Node& b1 = table.CreateAt("B1", 4, PlaceMode::LastChild, &b);
        table.CreateAt("B1x", 5, PlaceMode::LastChild, &b1);
        table.CreateAt("B2", 6, PlaceMode::LastChild, &b);
        table.CreateAt("C", 7, PlaceMode::LastChild, nullptr);
        // Levels are recomputed after building, so depths are valid before any test reads them or
        // moves a subtree.
        table.RecomputeLevels();
    }

    TORZA_Classifications& Table() { return m_book->Classifications(); }
    // The FindById result is dereferenced unchecked, so this is only called with ids the test
    // knows exist.
    Node& ById(int id) { return *Table().FindById(id); }

    test::TempDir m_data;
    LocalFileOps m_files;
    FixedClock m_clock{MonthDayCount(2024, 3, 15)};
    ScriptedPrompts m_prompts;
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
    std::unique_ptr<TORZA_Book> m_book;
    std::mt19937 m_random{7};
};

TEST(ClassificationShortcutTest, PrefixesAndKeys)
{
    // Positions 0 to 8 take the digits 1 to 9 and positions 9 to 34 take a to z. From 35 on there
    // is only two-space padding, so position 1 shows as "2." and NodeText with the flag on gives
    // "2.食費".
    const std::pair<int, const char*> prefixes[] = {
        {0, "1."}, {8, "9."}, {9, "a."}, {34, "z."}, {35, "  "}, {100, "  "}};
    for (const auto& [position, prefix] : prefixes)
        EXPECT_EQ(ShortcutPrefix(position), prefix) << position;
    EXPECT_EQ(NodeText("食費", 1, true), "2.食費");
    EXPECT_EQ(NodeText("食費", 1, false), "食費");

    // The inverse mapping: upper case counts as lower case ('A' is 9), and '0', punctuation and
    // non-ASCII keys give -1.
    const std::pair<char32_t, int> keys[] = {
        {U'1', 0}, {U'9', 8}, {U'a', 9}, {U'z', 34}, {U'A', 9}, {U'Z', 34}, {U'0', -1}, {U'.', -1}, {U'あ', -1}};
    for (const auto& [key, position] : keys)
        EXPECT_EQ(ShortcutPosition(key), position) << static_cast<int>(key);
}

TEST(ClassificationChooserTest, PlacementBesideTheCell)
{
    // The rectangles are left, top, width, height. The second monitor {1024, 200, 1280, 1024}
    // therefore ends at x 2304 and y 1224.
    struct Case {
        ChooserRect cell;
        int left;
        int top;
        ChooserRect screen = {0, 0, 1024, 768};
    };
    // For a 200 by 280 chooser, the left edge is the cell's right edge (100 + 80 = 180) when that
    // fits. Otherwise it is 10 left of the cell's left minus the width (900 - 200 - 10 = 690; 2200
    // - 210 = 1990). The top centres on the cell (310 - 140 = 170) and is clamped between the
    // screen top and bottom - 280 - 20.
    const Case cases[] = {
        {{100, 300, 80, 20}, 180, 170},  // right of the cell, centred
        {{900, 300, 80, 20}, 690, 170},  // 980 + 200 > 1024 - 20: to the left
        {{100, 10, 80, 20}, 180, 0},     // never above the screen
        {{100, 740, 80, 20}, 180, 468},  // 768 - 280 - 20 at the bottom
        // A second monitor right of the first and lower down.
        {{1124, 500, 80, 20}, 1204, 370, {1024, 200, 1280, 1024}},
        {{2200, 500, 80, 20}, 1990, 370, {1024, 200, 1280, 1024}}, // near its right edge
        {{1124, 210, 80, 20}, 1204, 200, {1024, 200, 1280, 1024}}, // never above its top
        {{1124, 1200, 80, 20}, 1204, 924, {1024, 200, 1280, 1024}}, // 1224 - 280 - 20
        // A monitor left of the first.
        {{-900, 300, 80, 20}, -820, 170, {-1280, 0, 1280, 768}},
        {{-150, 300, 80, 20}, -360, 170, {-1280, 0, 1280, 768}},
    };
    for (const Case& c : cases) {
        ChooserRect placed = PlaceChooser(c.cell, 200, 280, c.screen);
        EXPECT_EQ(placed.left, c.left) << c.cell.left << "," << c.cell.top;
        EXPECT_EQ(placed.top, c.top) << c.cell.left << "," << c.cell.top;
    }
}

TEST_F(ClassificationTreeTest, TwoPicksTheFirstSubItemOfTheSecondTopLevelOne)
{
    // The default tree: the second top-level node is 12 光熱費, first 13 電気代.
    TreeShape shape = BuildTreeShape(Table());
    // With nothing selected (-1) the position picks a top-level node. Because that node has
    // children, it is expanded and its first child is selected. Both results are indexes into
    // shape.nodes, not ids.
    ShortcutMove move = ShortcutTarget(shape, -1, ShortcutPosition(U'2'));
    ASSERT_GE(move.select, 0);
    EXPECT_EQ(shape.nodes[static_cast<std::size_t>(move.select)].id, 13);
    EXPECT_EQ(shape.nodes[static_cast<std::size_t>(move.expand)].id, 12);
    // Disabled 48 メンズ and its children have no node.
    for (int id : {48, 49, 42})
        EXPECT_EQ(shape.IndexOfId(id), -1) << id;
}

TEST_F(ClassificationTreeTest, ShortcutKeysWrapAndOneOpenBranch)
{
    UseSmallTree();
    TreeShape shape = BuildTreeShape(Table());
    // at maps an id to its index in the shape. idOf maps an index back and keeps -1 as -1, so "no
    // target" compares as id -1 in the cases.
    auto at = [&](int id) { return shape.IndexOfId(id); };
    auto idOf = [&](int index) { return index < 0 ? -1 : shape.nodes[static_cast<std::size_t>(index)].id; };

    struct Case {
        int selectedId;
        char32_t key;
        int selectId;
        int expandId;
    };
    const Case cases[] = {
        {-1, U'1', 1, 0},  // top level: expand, pick the first child
        {0, U'3', 7, -1},  // a top-level node without children is picked itself
        {-1, U'4', -1, -1}, // no fourth top-level node
        {1, U'2', 2, -1},  // a child picks among its siblings
        {6, U'9', 6, -1},  // at most the last sibling
        {6, U'1', 5, 4},   // a sibling with children opens to its first child
    };
    for (const Case& c : cases) {
        // A selected id of -1 stands for no selection and is passed as index -1.
        ShortcutMove move = ShortcutTarget(shape, c.selectedId < 0 ? -1 : at(c.selectedId),
                                           ShortcutPosition(c.key));
        EXPECT_EQ(idOf(move.select), c.selectId) << c.selectedId << " " << static_cast<char>(c.key);
        EXPECT_EQ(idOf(move.expand), c.expandId) << c.selectedId << " " << static_cast<char>(c.key);
    }

    // Nothing expanded: A, B, C are visible.
    EXPECT_EQ(idOf(WrapTarget(shape, at(0), true)), 7);
    EXPECT_EQ(idOf(WrapTarget(shape, at(7), false)), 0);
    EXPECT_EQ(WrapTarget(shape, at(0), false), -1);
    // Expanding B adds rows in the middle, but C is still the last visible row, so the wrap from C
    // still lands on A.
    shape.nodes[static_cast<std::size_t>(at(3))].expanded = true;
    EXPECT_EQ(idOf(WrapTarget(shape, at(7), false)), 0);
    shape.nodes[static_cast<std::size_t>(at(7))].expanded = false;
    std::vector<int> visible;
    for (int index : shape.Visible())
        visible.push_back(idOf(index));
    // B is expanded, so B1 and B2 show. B1 is collapsed, so B1x stays hidden. C has no children,
    // so its flag adds nothing.
    EXPECT_EQ(visible, (std::vector<int>{0, 3, 4, 6, 7}));

    shape.nodes[static_cast<std::size_t>(at(0))].expanded = true;
    shape.nodes[static_cast<std::size_t>(at(4))].expanded = true;
    // With A, B and B1 open, only A lies outside B1's line of ancestors. B stays open because B1
    // sits under it.
    std::vector<int> collapse = BranchesToCollapse(shape, at(4));
    ASSERT_EQ(collapse.size(), 1u);
    EXPECT_EQ(idOf(collapse.front()), 0);
}

TEST_F(ClassificationTreeTest, WriteBackPutsHiddenClassificationsBehind)
{
    TORZA_Classifications& table = Table();
    table.Clear();
    Node& a = table.CreateAt("A", 0, PlaceMode::LastChild, nullptr);
    table.CreateAt("a1", 1, PlaceMode::LastChild, &a).SetEnabled(false);
    table.CreateAt("a2", 2, PlaceMode::LastChild, &a);
    table.CreateAt("X", 3, PlaceMode::LastChild, nullptr).SetEnabled(false);
    table.CreateAt("B", 4, PlaceMode::LastChild, nullptr);

    // Disabled a1 and X get no shape nodes. Write-back puts the shown siblings first and the
    // hidden ones after them in each sibling group: a2 moves ahead of a1, and B ahead of X.
    TreeShape shape = BuildTreeShape(table);
    EXPECT_TRUE(WriteBackOrder(table, shape));
    EXPECT_EQ(ListIds(table), (std::vector<int>{0, 2, 1, 4, 3}));
    // On a table already in shape order nothing moves, and false reports that.
    EXPECT_FALSE(WriteBackOrder(table, BuildTreeShape(table)));
}

TEST_F(ClassificationTreeTest, KeywordTextSplitsAndFeedsTheSuggestion)
{
    // Separators are ASCII and ideographic commas, ASCII and full-width spaces, and CR/LF. Empty
    // pieces such as the one between ",," are dropped, so separator-only text gives no keywords.
    // The hint text splits like any other text, which is why StoreKeywordText must recognise it
    // separately.
    const std::pair<const char*, std::vector<std::string>> splits[] = {
        {"食、米　飲料 ジュース,,野菜\r\n肉", {"食", "米", "飲料", "ジュース", "野菜", "肉"}},
        {"  , 、　\n", {}},
        {kKeywordHint, {"ここにカンマやスペースで区切ってこの費目用の入力支援キーワードを列挙してください。",
                        "(例：食", "米", "飲料", "ジュース", "野菜", "肉", "ランチ", "ディナー)"}},
    };
    for (const auto& [text, expected] : splits)
        EXPECT_EQ(SplitKeywords(text), expected) << text;
    EXPECT_EQ(JoinKeywords({"食", "米"}), "食, 米");

    UseSmallTree();
    // The hint text is never taken for keywords.
    EXPECT_EQ(StoreKeywordText(*m_book, ById(1), kKeywordHint), EditResult::Unchanged);
    EXPECT_FALSE(m_book->Changed());

    // "大盛" (in A1's list) and "メン大盛" (A2's) are different keywords, so no duplicate is reported
    // and no prompt is shown.
    EXPECT_EQ(StoreKeywordText(*m_book, ById(1), "ラーメン、大盛"), EditResult::Done);
    EXPECT_EQ(StoreKeywordText(*m_book, ById(2), "メン大盛"), EditResult::Done);
    EXPECT_TRUE(m_book->Changed());
    EXPECT_TRUE(m_prompts.asked().empty());
    // Both end at the same place: the longer keyword wins; a later end wins
    // over a longer keyword.
    EXPECT_EQ(Table().Suggest("ラーメン大盛"), &ById(2));
    EXPECT_EQ(Table().Suggest("大盛ラーメン"), &ById(1));

    // A keyword given to two classifications is reported.
    EXPECT_EQ(StoreKeywordText(*m_book, ById(7), "大盛"), EditResult::Done);
    ASSERT_EQ(m_prompts.texts().size(), 1u);
    EXPECT_EQ(m_prompts.texts().front(),
              "キーワード「大盛」が２つの費目「C」と「A1」の両方に登録されていますので、どちらかを削除してください。");
}

TEST_F(ClassificationTreeTest, DeleteThenCreateTheSameNameThereRestoresIt)
{
    UseSmallTree();
    // A keyword is stored first so that the restore can be seen through Suggest; the prompts and
    // changed flag are then reset.
    StoreKeywordText(*m_book, ById(1), "すし");
    m_prompts.clear();
    m_book->SetChanged(false);

    // The scripted Yes answers the confirmation that DeleteClassification asks.
    m_prompts.AnswerDialog(Mr::Yes);
    EXPECT_EQ(DeleteClassification(*m_book, m_prompts, ById(1)), EditResult::Done);
    // Deleting only disables the node, so its id stays. Its keywords stop matching at once.
    EXPECT_FALSE(ById(1).Enabled());
    EXPECT_TRUE(m_book->Changed());
    EXPECT_EQ(Table().Suggest("すし"), nullptr);
    EXPECT_EQ(m_prompts.asked().back().text, "選択している費目「A1」を削除してもよろしいですか？");
    EXPECT_EQ(m_prompts.asked().back().buttons, Btn::YesNo + Btn::Help);

    // The typed name is trimmed to "A1". Creating before A2 puts the new node under A, where
    // disabled A1 sits, so A1 itself is re-enabled with its keywords instead of a new node being
    // made.
    m_prompts.AnswerText(" A1 ");
    CreateOutcome outcome = CreateClassification(*m_book, m_prompts, ById(2), CreateWhere::Before, m_random);
    EXPECT_EQ(outcome.result, EditResult::Done);
    EXPECT_TRUE(outcome.restored);
    EXPECT_EQ(outcome.node, &ById(1));
    EXPECT_TRUE(ById(1).Enabled());
    EXPECT_EQ(ChildIds(ById(0)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Table().Suggest("すし"), &ById(1));
    // Two prompts are asked: first the name box, then the notice about the restore.
    EXPECT_EQ(m_prompts.asked()[m_prompts.asked().size() - 2].text, "「A2」の直前に新規作成\n作成する費目の名前を入力してください");
    EXPECT_EQ(m_prompts.asked().back().text,
              "この位置で以前同名の費目を削除していますので、それを復活させます");

    // Elsewhere the same name is a new classification.
    m_prompts.AnswerText("A1");
    // After C, at the top level, there is no disabled node of that name, so a new node is made. It
    // takes the next id 8, is appended at the end of the flat order, and gets a colour and image
    // from the seeded generator.
    outcome = CreateClassification(*m_book, m_prompts, ById(7), CreateWhere::After, m_random);
    ASSERT_TRUE(outcome.node);
    EXPECT_FALSE(outcome.restored);
    EXPECT_EQ(outcome.node->Id(), 8);
    EXPECT_EQ(ListIds(Table()).back(), 8);
    EXPECT_NE(outcome.node->Color(), Node::kNoColor);
    EXPECT_GT(outcome.node->ImageIndex(), 0);

    // A sub-item is the last child and takes the analysis flag of its
    // parent's ancestry; a parent left out of analysis passes that on.
    ById(3).SetAnalysisTarget(false);
    m_prompts.AnswerText("B3");
    outcome = CreateClassification(*m_book, m_prompts, ById(3), CreateWhere::SubItem, m_random);
    ASSERT_TRUE(outcome.node);
    EXPECT_EQ(ChildIds(ById(3)).back(), outcome.node->Id());
    EXPECT_FALSE(outcome.node->AnalysisTarget());

    // An empty name is refused with a warning, a cancelled box does nothing.
    const int before = Table().Count();
    m_prompts.AnswerText("  ");
    EXPECT_EQ(CreateClassification(*m_book, m_prompts, ById(7), CreateWhere::After, m_random).result,
              EditResult::Refused);
    EXPECT_EQ(m_prompts.asked().back().text, "名前の無い費目は作成できません");
    EXPECT_EQ(m_prompts.asked().back().helpContext, 42);
    // nullopt stands for a closed text box, which yields Cancelled rather than Refused.
    m_prompts.AnswerText(std::nullopt);
    EXPECT_EQ(CreateClassification(*m_book, m_prompts, ById(7), CreateWhere::After, m_random).result,
              EditResult::Cancelled);
    EXPECT_EQ(Table().Count(), before);
}

TEST_F(ClassificationTreeTest, DeleteRefusalsAndQuestion)
{
    TORZA_Classifications& table = Table();
    table.Clear();
    // Three nodes: top-level A with child A1, and top-level B. The answers below are queued before
    // each call that asks.
    Node& a = table.CreateAt("A", 0, PlaceMode::LastChild, nullptr);
    table.CreateAt("A1", 1, PlaceMode::LastChild, &a);
    table.CreateAt("B", 2, PlaceMode::LastChild, nullptr);

    m_prompts.AnswerDialog(Mr::No);
    // A has a sub-item, so the question also warns that it goes too. No leaves A enabled.
    EXPECT_EQ(DeleteClassification(*m_book, m_prompts, a), EditResult::Cancelled);
    EXPECT_TRUE(a.Enabled());
    EXPECT_EQ(m_prompts.asked().back().text,
              "選択している費目「A」を削除してもよろしいですか？\rこの時、「A」のサブ費目も削除されます");

    // The only two top-level ones: one may go, the other may not.
    m_prompts.AnswerDialog(Mr::Yes);
    EXPECT_EQ(DeleteClassification(*m_book, m_prompts, ById(2)), EditResult::Done);
    // With B gone, A is the only enabled top-level node. Refusing it shows a message instead of
    // asking.
    EXPECT_EQ(DeleteClassification(*m_book, m_prompts, a), EditResult::Refused);
    EXPECT_EQ(m_prompts.asked().back().text, "親費目を全て消すことは出来ません");
    EXPECT_TRUE(a.Enabled());

    // With a single node left nothing can be deleted.
    m_prompts.AnswerDialog(Mr::Yes);
    EXPECT_EQ(DeleteClassification(*m_book, m_prompts, ById(1)), EditResult::Done);
    // Once A1 is deleted, A is the only enabled node at all, and the refusal message differs from
    // the top-level one.
    EXPECT_EQ(DeleteClassification(*m_book, m_prompts, a), EditResult::Refused);
    EXPECT_EQ(m_prompts.asked().back().text, "費目を全て削除することは出来ません。");
}

TEST_F(ClassificationTreeTest, RenameRefusesAShownNameInUse)
{
    UseSmallTree();
    // B2 is disabled, so its name no longer counts as in use.
    ById(6).SetEnabled(false); // B2, deleted
    struct Case {
        const char* typed;
        EditResult result;
        const char* name;
    };
    // The cases run in turn on A1. A shown name is refused, a blank entry or the same name is
    // Unchanged, and " B2 " is trimmed and accepted because B2 is hidden.
    const Case cases[] = {
        {"A2", EditResult::Refused, "A1"},
        {"  ", EditResult::Unchanged, "A1"},
        {"A1", EditResult::Unchanged, "A1"},
        {" B2 ", EditResult::Done, "B2"},
    };
    for (const Case& c : cases) {
        m_prompts.AnswerText(c.typed);
        EXPECT_EQ(RenameClassification(*m_book, m_prompts, ById(1)), c.result) << c.typed;
        EXPECT_EQ(ById(1).Name(), c.name) << c.typed;
    }
    // Only the refusal adds a message after the first name box, so it is the second prompt asked.
    EXPECT_EQ(m_prompts.asked().front().text, "費目の名前変更\n新しい名前を入力してください：");
    EXPECT_EQ(m_prompts.asked()[1].text, "その費目名は既に使われています。");
    EXPECT_TRUE(m_book->Changed());
}

TEST_F(ClassificationTreeTest, MovesTakeTheSubtreeAlong)
{
    UseSmallTree();
    // B (with B1 → B1x and B2) dropped onto C, answered "sub-item".
    m_prompts.AnswerDialog(Mr::No);
    EXPECT_EQ(DropClassification(*m_book, m_prompts, ById(3), ById(7)), EditResult::Done);
    EXPECT_EQ(m_prompts.asked().back().text,
              "＜B＞を＜C＞の直前に移動する場合は「はい」を選んで下さい\r＜C＞のサブ費目にする場合は「いいえ」を選んで下さい");
    EXPECT_EQ(ListIds(Table()), (std::vector<int>{0, 1, 2, 7, 3, 4, 5, 6}));
    EXPECT_EQ(ChildIds(ById(3)), (std::vector<int>{4, 6}));
    // B1x now sits under C, B and B1, so with top-level nodes at depth 0 its depth is 3.
    EXPECT_EQ(ById(5).Depth(), 3);
    EXPECT_TRUE(m_book->Changed());

    // Onto its own parent: only "before the parent" is offered.
    m_prompts.AnswerDialog(Mr::Cancel);
    EXPECT_EQ(DropClassification(*m_book, m_prompts, ById(3), ById(7)), EditResult::Cancelled);
    EXPECT_EQ(m_prompts.asked().back().text, "[C]の直前に移動しますか？");
    m_prompts.AnswerDialog(Mr::Yes);
    EXPECT_EQ(DropClassification(*m_book, m_prompts, ById(3), ById(7)), EditResult::Done);
    EXPECT_EQ(ListIds(Table()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ById(3).Parent(), nullptr);

    // Never onto itself or its own subtree; nothing is asked.
    const std::size_t asked = m_prompts.asked().size();
    EXPECT_FALSE(CanDropOn(ById(3), ById(5)));
    EXPECT_EQ(DropClassification(*m_book, m_prompts, ById(3), ById(5)), EditResult::Unchanged);
    EXPECT_EQ(DropClassification(*m_book, m_prompts, ById(3), ById(3)), EditResult::Unchanged);
    EXPECT_EQ(m_prompts.asked().size(), asked);

    // Up and down among the shown siblings, skipping a deleted one.
    ById(3).SetEnabled(false);
    EXPECT_FALSE(CanMoveClassification(Table(), ById(0), true));
    EXPECT_TRUE(CanMoveClassification(Table(), ById(0), false));
    EXPECT_EQ(MoveClassification(*m_book, ById(7), true), EditResult::Done);
    EXPECT_EQ(ListIds(Table()), (std::vector<int>{7, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(MoveClassification(*m_book, ById(7), true), EditResult::Unchanged);
    EXPECT_EQ(MoveClassification(*m_book, ById(1), false), EditResult::Done);
    EXPECT_EQ(ChildIds(ById(0)), (std::vector<int>{2, 1}));
    EXPECT_FALSE(CanMoveClassification(Table(), ById(1), false));
}

TEST_F(ClassificationTreeTest, AnalysisFlagAndColoursFollowTheTree)
{
    UseSmallTree();
    // Levels are recomputed after setting the colour so that state images reflect it.
    Table().SetColor(ById(4), 0x123456);
    Table().RecomputeLevels();
    EXPECT_EQ(ById(4).StateImage(), ById(4).ImageIndex());
    EXPECT_TRUE(AnalysisBoxEnabled(ById(4)));

    // Excluding B turns B1's state image into the not-analysed one and greys out B1's box, because
    // an ancestor decides. B's own box stays usable.
    SetAnalysisFlag(*m_book, ById(3), false);
    EXPECT_EQ(ById(4).StateImage(), Node::kImageNotAnalysed);
    EXPECT_FALSE(AnalysisBoxEnabled(ById(4)));
    EXPECT_TRUE(AnalysisBoxEnabled(ById(3)));
    EXPECT_TRUE(m_book->Changed());

    SetAnalysisFlag(*m_book, ById(3), true);
    // With the flag restored, removing the colour shows the no-colour image.
    SetClassificationColour(*m_book, ById(4), Node::kNoColor);
    EXPECT_EQ(ById(4).StateImage(), Node::kImageNoColor);

    std::vector<std::pair<int, int>> steps;
    // The callback runs once per node with (done, total): 8 calls for the small tree, the last
    // being (8, 8). Afterwards every node has a colour.
    RandomiseColours(*m_book, 12, m_random, [&](int done, int total) { steps.emplace_back(done, total); });
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps.back(), std::make_pair(8, 8));
    for (int i = 0; i < Table().Count(); ++i)
        EXPECT_NE(Table().At(i).Color(), Node::kNoColor);
    EXPECT_EQ(RandomColourProgressText(3, 151), "自動配色処理中...[3/151]");
}

TEST_F(ClassificationTreeTest, CategoryEditorKeepsClassificationsConsistent)
{
    // The default tree files 0 食費 under 101 やりくり枠.
    TORZA_Categories& categories = Table().Categories();
    ASSERT_EQ(categories.Count(), 4);
    TORZA_Category* yarikuri = ById(0).Category();
    ASSERT_TRUE(yarikuri);
    EXPECT_EQ(yarikuri->CatId(), 101);

    // MoveCategory returns the new index, so the loops walk category 101 down to the last slot and
    // then back up to the first. Node 0 keeps pointing at the same category object throughout.
    for (int at = categories.IndexOf(yarikuri); at < 3;)
        at = MoveCategory(*m_book, m_prompts, at, false);
    for (int at = 3; at > 0;)
        at = MoveCategory(*m_book, m_prompts, at, true);
    EXPECT_EQ(&categories.At(0), yarikuri);
    EXPECT_EQ(ById(0).Category(), yarikuri);
    // Moves past either end return -1 and beep. The test expects exactly two beeps, both from
    // these two calls.
    EXPECT_EQ(MoveCategory(*m_book, m_prompts, 0, true), -1);
    EXPECT_EQ(MoveCategory(*m_book, m_prompts, 3, false), -1);
    EXPECT_EQ(m_prompts.beeps(), 2);
    EXPECT_TRUE(m_book->Changed());

    // Name and description are trimmed before storing, so the second store, with the trimmed
    // values, is Unchanged.
    EXPECT_EQ(StoreCategory(*m_book, 0, " 食費枠 ", "説明 "), EditResult::Done);
    EXPECT_EQ(yarikuri->CatName(), "食費枠");
    EXPECT_EQ(StoreCategory(*m_book, 0, "食費枠", "説明"), EditResult::Unchanged);

    m_prompts.AnswerText("旅行");
    // The new category is appended at index 4 with id 104.
    const int added = CreateCategory(*m_book, m_prompts);
    ASSERT_EQ(added, 4);
    EXPECT_EQ(categories.At(added).CatId(), 104);

    m_prompts.AnswerDialog(Mr::No);
    EXPECT_EQ(DeleteCategory(*m_book, m_prompts, 0), EditResult::Cancelled);
    m_prompts.AnswerDialog(Mr::Yes);
    EXPECT_EQ(DeleteCategory(*m_book, m_prompts, 0), EditResult::Done);
    EXPECT_EQ(m_prompts.asked().back().text, "費目カテゴリ「食費枠」を削除してもよろしいですか？");
    // Deleting the category clears node 0's link rather than deleting the node. One added and one
    // deleted leave four categories.
    EXPECT_EQ(ById(0).Category(), nullptr);
    EXPECT_EQ(categories.Count(), 4);
}

} // namespace
} // namespace orza
