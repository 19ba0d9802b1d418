/*
 * Serves the classification tree editor over the book's classification table. TreeShape is a
 * detached snapshot of the shown nodes, with parent and child indexes, used for shortcut keys,
 * wrapping, collapsing and writing a rearranged order back. The edits prompt through Prompts,
 * change the table and mark the book changed; those that alter structure or analysis flags go
 * through TreeChanged so the levels are recomputed. Deleting only disables a node, and creating a
 * node under a parent where a disabled node of that name exists brings that node back instead.
 * Categories are handled by index in the table's category list.
 */
#include "ledger/ClassificationTree.h"

#include "base/ColourHelpers.h"
#include "core/OrzaBook/OrzaBook.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cstdio>

namespace orza {

// The keyword box's placeholder text. StoreKeywordText ignores text equal to it, so the hint never
// becomes keywords.
const char* const kKeywordHint =
    "ここにカンマやスペースで区切ってこの費目用の入力支援キーワードを列挙してください。\r\n"
    "(例：食、米、飲料、ジュース、野菜、肉、ランチ、ディナー)";

namespace {

// Positions 0–8 take the digits 1–9 and positions 9–34 the letters a–z, 35 shortcuts in all.
constexpr int kDigitShortcuts = 9;
constexpr int kLetterShortcuts = 26;

std::string Trimmed(std::string_view text)
{
    // Every byte up to and including space counts as blank, control characters included. UTF-8
    // bytes are all 0x80 or above, so multibyte characters, the ideographic space among them, are
    // never trimmed.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The nodes the tree shows under parent: its shown children, or with no
// parent the shown top-level classifications in list order.
std::vector<TORZA_Classification*> ShownUnder(const TORZA_Classifications& table,
                                              const TORZA_Classification* parent)
{
    std::vector<TORZA_Classification*> siblings;
    if (parent) {
        for (TORZA_Classification* child : parent->Children()) {
            if (child->EffectivelyEnabled())
                siblings.push_back(child);
        }
        return siblings;
    }
    for (int i = 0; i < table.Count(); ++i) {
        TORZA_Classification& node = table.At(i);
        if (!node.Parent() && node.EffectivelyEnabled())
            siblings.push_back(&node);
    }
    return siblings;
}

std::vector<TORZA_Classification*> AllSiblings(const TORZA_Classifications& table,
                                               const TORZA_Classification* parent)
{
    // Unlike ShownUnder, this keeps disabled siblings, so the placing in WriteBackOrder also sees
    // the siblings the tree hides.
    if (parent)
        return parent->Children();
    std::vector<TORZA_Classification*> tops;
    for (int i = 0; i < table.Count(); ++i) {
        if (!table.At(i).Parent())
            tops.push_back(&table.At(i));
    }
    return tops;
}

std::vector<int> ListIds(const TORZA_Classifications& table)
{
    std::vector<int> ids;
    // Ids in list order. WriteBackOrder compares this list before and after its moves to tell
    // whether anything changed.
    ids.reserve(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i)
        ids.push_back(table.At(i).Id());
    return ids;
}

// Icons depend on the ancestors' analysis flags, and new nodes need their
// swatches.
void TreeChanged(TORZA_Book& book)
{
    book.Classifications().RecomputeLevels();
    book.MarkChanged(nullptr);
}

} // namespace

// ---- numbering and keys ----------------------------------------------------

std::string ShortcutPrefix(int position)
{
    // Position 0 gives "1.", 8 gives "9.", 9 gives "a." and 34 gives "z."; any other position
    // gives two spaces.
    if (position >= 0 && position < kDigitShortcuts)
        return std::string(1, static_cast<char>('1' + position)) + ".";
    if (position >= kDigitShortcuts && position < kDigitShortcuts + kLetterShortcuts)
        return std::string(1, static_cast<char>('a' + position - kDigitShortcuts)) + ".";
    return "  ";
}

int ShortcutPosition(char32_t key)
{
    // Upper and lower case give the same position. '0' and every other character give -1, which
    // ShortcutTarget rejects.
    if (key >= U'1' && key <= U'9')
        return static_cast<int>(key - U'1');
    if (key >= U'a' && key <= U'z')
        return kDigitShortcuts + static_cast<int>(key - U'a');
    if (key >= U'A' && key <= U'Z')
        return kDigitShortcuts + static_cast<int>(key - U'A');
    return -1;
}

std::string NodeText(const std::string& name, int position, bool withShortcut)
{
    return withShortcut ? ShortcutPrefix(position) + name : name;
}

int TreeShape::IndexOfId(int id) const
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> TreeShape::Visible() const
{
    std::vector<int> visible;
    // Depth-first preorder. Children are pushed in reverse so that the first child is popped
    // first, and a collapsed node is listed without its subtree.
    std::vector<int> stack(tops.rbegin(), tops.rend());
    while (!stack.empty()) {
        int index = stack.back();
        stack.pop_back();
        visible.push_back(index);
        const TreeShapeNode& node = nodes[static_cast<std::size_t>(index)];
        if (node.expanded)
            stack.insert(stack.end(), node.children.rbegin(), node.children.rend());
    }
    return visible;
}

bool TreeShape::IsAncestorOf(int ancestor, int node) const
{
    // Walks the parent links up to a top (parent -1). A node is not its own ancestor.
    for (int at = nodes[static_cast<std::size_t>(node)].parent; at >= 0;
         at = nodes[static_cast<std::size_t>(at)].parent) {
        if (at == ancestor)
            return true;
    }
    return false;
}

TreeShape BuildTreeShape(const TORZA_Classifications& table)
{
    TreeShape shape;
    // The list is the tree in display order, so a parent is always indexed
    // before its children.
    std::vector<std::pair<const TORZA_Classification*, int>> indexOf;
    for (int i = 0; i < table.Count(); ++i) {
        const TORZA_Classification& node = table.At(i);
        if (!node.EffectivelyEnabled())
            continue;
        TreeShapeNode shaped;
        shaped.id = node.Id();
        if (node.Parent()) {
            // A linear search over the nodes indexed so far, keyed by table address.
            for (const auto& [known, index] : indexOf) {
                if (known == node.Parent()) {
                    shaped.parent = index;
                    break;
                }
            }
        }
        int index = static_cast<int>(shape.nodes.size());
        // A shown node whose parent was not indexed keeps parent -1 and is listed among the tops.
        if (shaped.parent >= 0)
            shape.nodes[static_cast<std::size_t>(shaped.parent)].children.push_back(index);
        else
            shape.tops.push_back(index);
        shape.nodes.push_back(std::move(shaped));
        indexOf.emplace_back(&node, index);
    }
    return shape;
}

ShortcutMove ShortcutTarget(const TreeShape& shape, int selected, int position)
{
    if (position < 0)
        return {};
    // A leaf is returned as the target with -1. A node with children yields its first child
    // together with the node's own index.
    auto descend = [&](int index) -> ShortcutMove {
        const TreeShapeNode& node = shape.nodes[static_cast<std::size_t>(index)];
        if (node.children.empty())
            return {index, -1};
        return {node.children.front(), index};
    };
    // With nothing selected or a top selected, the position counts among the tops, and one past
    // the last top moves nowhere.
    if (selected < 0 || shape.nodes[static_cast<std::size_t>(selected)].parent < 0) {
        if (position >= static_cast<int>(shape.tops.size()))
            return {};
        return descend(shape.tops[static_cast<std::size_t>(position)]);
    }
    const auto& siblings =
        shape.nodes[static_cast<std::size_t>(shape.nodes[static_cast<std::size_t>(selected)].parent)]
            .children;
    // Among the selected node's siblings the position is clamped to the last one: with three
    // siblings, 'a' (position 9) picks the third. The list is never empty, because it holds the
    // selected node.
    std::size_t at = std::min(static_cast<std::size_t>(position), siblings.size() - 1);
    return descend(siblings[at]);
}

int WrapTarget(const TreeShape& shape, int selected, bool up)
{
    std::vector<int> visible = shape.Visible();
    // Only the first and last visible nodes wrap. Everywhere else -1 leaves the move to the tree's
    // normal key handling.
    if (visible.empty() || selected < 0)
        return -1;
    if (up && selected == visible.front())
        return visible.back();
    if (!up && selected == visible.back())
        return visible.front();
    return -1;
}

std::vector<int> BranchesToCollapse(const TreeShape& shape, int expanded)
{
    std::vector<int> collapse;
    for (std::size_t i = 0; i < shape.nodes.size(); ++i) {
        int index = static_cast<int>(i);
        // Every open branch except the one just expanded and its ancestors is collapsed, so only
        // the path to that node stays open.
        if (shape.nodes[i].expanded && index != expanded && !shape.IsAncestorOf(index, expanded))
            collapse.push_back(index);
    }
    return collapse;
}

ChooserRect PlaceChooser(const ChooserRect& cell, int width, int height, const ChooserRect& screen)
{
    const int right = screen.left + screen.width;
    const int bottom = screen.top + screen.height;
    ChooserRect placed{cell.left + cell.width, 0, width, height};
    // The chooser opens right of the cell. If its right edge would come within 20 pixels of the
    // screen's right edge, it opens on the left instead, with a 10-pixel gap.
    if (placed.left + width > right - 20)
        placed.left = cell.left - width - 10;
    placed.top = cell.top + cell.height / 2 - height / 2;
    // Centred on the cell, then kept 20 pixels above the screen's bottom. The top limit is applied
    // last and wins, so a cell at top 100 and height 20 with a 300-high chooser gives -40, raised
    // to screen.top.
    placed.top = std::max(screen.top, std::min(placed.top, bottom - height - 20));
    return placed;
}

bool WriteBackOrder(TORZA_Classifications& table, const TreeShape& shape)
{
    const std::vector<int> before = ListIds(table);
    // Sibling groups one after the other, each put in the tree's order in
    // front of the siblings the tree does not show.
    auto order = [&](const std::vector<int>& group) {
        TORZA_Classification* previous = nullptr;
        // Ids no longer in the table are skipped. The siblings are fetched again for each node
        // because every Place changes their order.
        for (int index : group) {
            TORZA_Classification* node = table.FindById(shape.nodes[static_cast<std::size_t>(index)].id);
            if (!node)
                continue;
            std::vector<TORZA_Classification*> siblings = AllSiblings(table, node->Parent());
            // The group's first node goes in front of all its siblings, hidden ones included. Each
            // later node goes right after the one before it unless it is already there, so an
            // unchanged order causes no Place at all.
            if (!previous) {
                if (siblings.front() != node)
                    table.Place(*node, siblings.front(), PlaceMode::SiblingBefore);
            } else {
                auto at = std::find(siblings.begin(), siblings.end(), previous);
                if (at == siblings.end() || at + 1 == siblings.end() || *(at + 1) != node)
                    table.Place(*node, previous, PlaceMode::SiblingAfter);
            }
            previous = node;
        }
    };
    // The tops first, then each node's children in snapshot order.
    order(shape.tops);
    for (const TreeShapeNode& node : shape.nodes)
        order(node.children);
    return ListIds(table) != before;
}

// ---- keywords ----------------------------------------------------------------

std::vector<std::string> SplitKeywords(std::string_view text)
{
    std::vector<std::string> keywords;
    std::string current;
    auto flush = [&] {
        if (!current.empty())
            keywords.push_back(std::move(current));
        current.clear();
    };
    constexpr std::string_view kIdeographicComma = "、";
    constexpr std::string_view kIdeographicSpace = "　";
    // Separators are ASCII comma, space, CR and LF, plus the ideographic comma and space; tabs are
    // not separators. Runs of separators yield no empty keywords, so "食、、米 ,飲料" gives three
    // keywords.
    for (std::size_t i = 0; i < text.size();) {
        std::string_view rest = text.substr(i);
        if (rest.starts_with(kIdeographicComma)) {
            flush();
            i += kIdeographicComma.size();
        } else if (rest.starts_with(kIdeographicSpace)) {
            flush();
            i += kIdeographicSpace.size();
        } else if (text[i] == ',' || text[i] == ' ' || text[i] == '\r' || text[i] == '\n') {
            flush();
            ++i;
        } else {
            current.push_back(text[i]);
            ++i;
        }
    }
    flush();
    return keywords;
}

std::string JoinKeywords(const std::vector<std::string>& keywords)
{
    std::string joined;
    for (const std::string& keyword : keywords) {
        // Joined with ", ", which SplitKeywords reads back to the same list as long as no keyword
        // holds a separator.
        if (!joined.empty())
            joined += ", ";
        joined += keyword;
    }
    return joined;
}

// ---- edits -------------------------------------------------------------------

EditResult RenameClassification(TORZA_Book& book, Prompts& prompts, TORZA_Classification& node)
{
    // The prompt starts with the current name. Cancelling it returns Cancelled without touching
    // the book.
    std::optional<std::string> name =
        prompts.InputText("費目の名前変更", "新しい名前を入力してください：", node.Name(), false);
    if (!name)
        return EditResult::Cancelled;
    return RenameClassificationTo(book, prompts, node, *name);
}

EditResult RenameClassificationTo(TORZA_Book& book, Prompts& prompts, TORZA_Classification& node,
                                  std::string_view name)
{
    std::string trimmed = Trimmed(name);
    // A blank name, or the unchanged name once trimmed, returns Unchanged without any message.
    if (trimmed.empty() || trimmed == node.Name())
        return EditResult::Unchanged;
    // Only names the user can see count: a deleted classification of that
    // name can neither be seen nor renamed out of the way.
    const TORZA_Classification* other = book.Classifications().FindEnabledByName(trimmed);
    if (other && other != &node) {
        prompts.MessageDialog("その費目名は既に使われています。", MsgType::Error, Btn::OK, 0, 0);
        return EditResult::Refused;
    }
    node.SetName(std::move(trimmed));
    book.MarkChanged(nullptr);
    return EditResult::Done;
}

CreateOutcome CreateClassification(TORZA_Book& book, Prompts& prompts,
                                   TORZA_Classification& selected, CreateWhere where,
                                   std::mt19937& random)
{
    std::string caption;
    switch (where) {
    case CreateWhere::Before:
        caption = "「" + selected.Name() + "」の直前に新規作成";
        break;
    case CreateWhere::After:
        caption = "「" + selected.Name() + "」の直後に新規作成";
        break;
    case CreateWhere::SubItem:
        caption = "「" + selected.Name() + "」にサブ費目を新規作成";
        break;
    }
    // Cancelling returns the default-constructed outcome, and a name that is blank after trimming
    // is refused with a warning.
    std::optional<std::string> typed = prompts.InputText(
        caption, "作成する費目の名前を入力してください", TORZA_Classification::kDefaultName, false);
    CreateOutcome outcome;
    if (!typed)
        return outcome;
    std::string name = Trimmed(*typed);
    if (name.empty()) {
        prompts.MessageDialog("名前の無い費目は作成できません", MsgType::Warning, Btn::OK, 0,
                              kClassificationHelp);
        outcome.result = EditResult::Refused;
        return outcome;
    }

    TORZA_Classifications& table = book.Classifications();
    // Before and After create a sibling of the selected node, while SubItem creates its last
    // child. The node is looked up among the disabled ones under the same parent.
    TORZA_Classification* parent = where == CreateWhere::SubItem ? &selected : selected.Parent();
    const PlaceMode mode = where == CreateWhere::Before  ? PlaceMode::SiblingBefore
                           : where == CreateWhere::After ? PlaceMode::SiblingAfter
                                                         : PlaceMode::LastChild;
    TORZA_Classification* node = table.FindDisabledUnder(name, parent);
    if (node) {
        prompts.MessageDialog("この位置で以前同名の費目を削除していますので、それを復活させます",
                              MsgType::Information, Btn::OK, 0, 0);
        node->SetEnabled(true);
        // The user asked for this place; the old one comes back there.
        if (node != &selected)
            table.Place(*node, &selected, mode);
        outcome.restored = true;
        // Its keywords count again.
        table.RebuildKeywordIndex(false);
    } else {
        // A new node takes the first free id. Its analysis flag follows the parent's effective
        // flag, and a top-level node is analysed.
        node = &table.CreateAt(name, table.FirstFreeId(), mode, &selected);
        node->SetAnalysisTarget(parent ? parent->EffectiveAnalysisTarget() : true);
        // The new colour is drawn at random around the selected node's colour, or around white
        // when it has none.
        int base = selected.Color() == TORZA_Classification::kNoColor ? 0xFFFFFF : selected.Color();
        table.SetColor(*node, RandomColour(base, kNewClassificationStrength, random));
    }
    TreeChanged(book);
    outcome.result = EditResult::Done;
    outcome.node = node;
    return outcome;
}

EditResult DeleteClassification(TORZA_Book& book, Prompts& prompts, TORZA_Classification& node)
{
    TORZA_Classifications& table = book.Classifications();
    // Counts shown nodes and enabled top-level nodes, so the delete checks below see the table as
    // it is now.
    int shown = 0;
    int enabledTops = 0;
    for (int i = 0; i < table.Count(); ++i) {
        const TORZA_Classification& each = table.At(i);
        if (each.EffectivelyEnabled())
            ++shown;
        if (!each.Parent() && each.Enabled())
            ++enabledTops;
    }
    // At least one shown classification must remain.
    if (shown <= 1) {
        prompts.MessageDialog("費目を全て削除することは出来ません。", MsgType::Error, Btn::OK, 0, 0);
        return EditResult::Refused;
    }
    // A top-level node may go only while another enabled top remains.
    if (!node.Parent() && enabledTops < 2) {
        prompts.MessageDialog("親費目を全て消すことは出来ません", MsgType::Error, Btn::OK, 0, 0);
        return EditResult::Refused;
    }
    std::string question = "選択している費目「" + node.Name() + "」を削除してもよろしいですか？";
    // The warning about sub-items appears only when the node has shown children.
    if (!ShownUnder(table, &node).empty())
        question += "\rこの時、「" + node.Name() + "」のサブ費目も削除されます";
    if (prompts.MessageDialog(question, MsgType::Confirmation, Btn::YesNo + Btn::Help, 0,
                              kClassificationHelp) != Mr::Yes)
        return EditResult::Cancelled;
    // Only the node's own enabled flag is cleared; its children stay in the table unchanged.
    node.SetEnabled(false);
    // A deleted classification must stop being suggested.
    table.RebuildKeywordIndex(false);
    TreeChanged(book);
    return EditResult::Done;
}

bool CanMoveClassification(const TORZA_Classifications& table, const TORZA_Classification& node,
                           bool up)
{
    // Moving counts only shown siblings, so a node at the edge of the shown ones cannot move even
    // if hidden siblings lie beyond it.
    std::vector<TORZA_Classification*> siblings = ShownUnder(table, node.Parent());
    if (siblings.empty())
        return false;
    return up ? siblings.front() != &node : siblings.back() != &node;
}

EditResult MoveClassification(TORZA_Book& book, TORZA_Classification& node, bool up)
{
    TORZA_Classifications& table = book.Classifications();
    std::vector<TORZA_Classification*> siblings = ShownUnder(table, node.Parent());
    auto at = std::find(siblings.begin(), siblings.end(), &node);
    if (at == siblings.end())
        return EditResult::Unchanged;
    if (up) {
        if (at == siblings.begin())
            return EditResult::Unchanged;
        // The node is placed next to its shown neighbour, jumping over any hidden siblings in
        // between.
        table.Place(node, *(at - 1), PlaceMode::SiblingBefore);
    } else {
        if (at + 1 == siblings.end())
            return EditResult::Unchanged;
        table.Place(node, *(at + 1), PlaceMode::SiblingAfter);
    }
    TreeChanged(book);
    return EditResult::Done;
}

bool CanDropOn(const TORZA_Classification& dragged, const TORZA_Classification& target)
{
    // Dropping onto itself or one of its own descendants would make the node its own ancestor, so
    // both are refused.
    return &dragged != &target && !target.IsDescendantOf(dragged);
}

EditResult DropClassification(TORZA_Book& book, Prompts& prompts, TORZA_Classification& dragged,
                              TORZA_Classification& target)
{
    if (!CanDropOn(dragged, target))
        return EditResult::Unchanged;
    PlaceMode mode = PlaceMode::SiblingBefore;
    // When the target is already the parent, only "before it" is offered. Otherwise Yes means
    // before the target, No means the target's last child, and anything else cancels.
    if (dragged.Parent() == &target) {
        int answer = prompts.MessageDialog("[" + target.Name() + "]の直前に移動しますか？",
                                           MsgType::Confirmation, Btn::Yes + Btn::Cancel + Btn::Help,
                                           0, kClassificationHelp);
        if (answer != Mr::Yes)
            return EditResult::Cancelled;
    } else {
        int answer = prompts.MessageDialog(
            "＜" + dragged.Name() + "＞を＜" + target.Name() +
                "＞の直前に移動する場合は「はい」を選んで下さい\r＜" + target.Name() +
                "＞のサブ費目にする場合は「いいえ」を選んで下さい",
            MsgType::Confirmation, Btn::YesNoCancel + Btn::Help, 0, kClassificationHelp);
        if (answer == Mr::No)
            mode = PlaceMode::LastChild;
        else if (answer != Mr::Yes)
            return EditResult::Cancelled;
    }
    // A Place that reports failure changes nothing and skips TreeChanged.
    if (!book.Classifications().Place(dragged, &target, mode))
        return EditResult::Unchanged;
    TreeChanged(book);
    return EditResult::Done;
}

void SetAnalysisFlag(TORZA_Book& book, TORZA_Classification& node, bool analysed)
{
    // The analysis flag goes through TreeChanged because descendants' icons depend on it. Colour,
    // income flag and category only mark the book changed.
    if (node.AnalysisTarget() == analysed)
        return;
    node.SetAnalysisTarget(analysed);
    TreeChanged(book);
}

void SetClassificationColour(TORZA_Book& book, TORZA_Classification& node, int colour)
{
    if (node.Color() == colour)
        return;
    book.Classifications().SetColor(node, colour);
    book.MarkChanged(nullptr);
}

void SetIncomeFlag(TORZA_Book& book, TORZA_Classification& node, bool income)
{
    if (node.IsIncome() == income)
        return;
    node.SetIsIncome(income);
    book.MarkChanged(nullptr);
}

void SetClassificationCategory(TORZA_Book& book, TORZA_Classification& node,
                               TORZA_Category* category)
{
    if (node.Category() == category)
        return;
    node.SetCategory(category);
    book.MarkChanged(nullptr);
}

EditResult StoreKeywordText(TORZA_Book& book, TORZA_Classification& node, std::string_view text)
{
    // Text equal to the placeholder, or splitting into the keywords already stored, leaves the
    // node and the keyword index untouched.
    if (text == kKeywordHint)
        return EditResult::Unchanged;
    std::vector<std::string> keywords = SplitKeywords(text);
    if (keywords == node.Keywords())
        return EditResult::Unchanged;
    node.SetKeywords(std::move(keywords));
    book.Classifications().RebuildKeywordIndex(true);
    book.MarkChanged(nullptr);
    return EditResult::Done;
}

bool AnalysisBoxEnabled(const TORZA_Classification& node)
{
    // A top's box is always enabled. A child's box is enabled only while its parent is effectively
    // analysed.
    return !node.Parent() || node.Parent()->EffectiveAnalysisTarget();
}

void RandomiseColours(TORZA_Book& book, int strength, std::mt19937& random,
                      const std::function<void(int, int)>& progress)
{
    TORZA_Classifications& table = book.Classifications();
    table.RecomputeLevels();
    const int total = table.Count();
    if (total == 0)
        return;
    // The colours form a chain: each node's colour is drawn around the previous one, starting from
    // the first node's colour, or from white when it has none.
    int base = table.At(0).Color() == TORZA_Classification::kNoColor ? 0xFFFFFF : table.At(0).Color();
    int done = 0;
    // Levels are recomputed first so that Depth is current. Nodes are coloured level by level, in
    // list order within each level, and progress is told after every node. An empty table returns
    // without marking the book changed.
    for (int depth = 0; depth <= table.MaxDepth(); ++depth) {
        for (int i = 0; i < total; ++i) {
            TORZA_Classification& node = table.At(i);
            if (node.Depth() != depth)
                continue;
            base = RandomColour(base, strength, random);
            table.SetColor(node, base);
            ++done;
            if (progress)
                progress(done, total);
        }
    }
    book.MarkChanged(nullptr);
}

EditResult StoreCategory(TORZA_Book& book, int index, std::string_view name,
                         std::string_view comment)
{
    TORZA_Categories& categories = book.Classifications().Categories();
    // An index outside the list returns Unchanged. Name and comment are compared after trimming,
    // so edits that only add blanks count as no change.
    if (index < 0 || index >= categories.Count())
        return EditResult::Unchanged;
    TORZA_Category& category = categories.At(index);
    std::string trimmedName = Trimmed(name);
    std::string trimmedComment = Trimmed(comment);
    if (trimmedName == category.CatName() && trimmedComment == category.CatComment())
        return EditResult::Unchanged;
    category.SetCatName(std::move(trimmedName));
    category.SetCatComment(std::move(trimmedComment));
    book.MarkChanged(nullptr);
    return EditResult::Done;
}

int CreateCategory(TORZA_Book& book, Prompts& prompts)
{
    std::optional<std::string> name = prompts.InputText(
        "費目カテゴリの新規作成", "作成する費目カテゴリの名前を入力してください：", "", false);
    if (!name)
        return -1;
    std::string trimmed = Trimmed(*name);
    // Returns -1 on cancel or a blank name; otherwise the new category's index, taken from the
    // list after the add.
    if (trimmed.empty())
        return -1;
    TORZA_Categories& categories = book.Classifications().Categories();
    TORZA_Category& added = categories.Add(std::move(trimmed), "");
    book.MarkChanged(nullptr);
    return categories.IndexOf(&added);
}

EditResult DeleteCategory(TORZA_Book& book, Prompts& prompts, int index)
{
    TORZA_Categories& categories = book.Classifications().Categories();
    if (index < 0 || index >= categories.Count())
        return EditResult::Unchanged;
    const TORZA_Category& category = categories.At(index);
    // Only a Yes in the confirmation deletes the category.
    if (prompts.MessageDialog("費目カテゴリ「" + category.CatName() + "」を削除してもよろしいですか？",
                              MsgType::Confirmation, Btn::YesNo, 0, 0) != Mr::Yes)
        return EditResult::Cancelled;
    book.Classifications().RemoveCategory(&category);
    book.MarkChanged(nullptr);
    return EditResult::Done;
}

int MoveCategory(TORZA_Book& book, Prompts& prompts, int index, bool up)
{
    TORZA_Categories& categories = book.Classifications().Categories();
    const int to = up ? index - 1 : index + 1;
    // At either end of the list, or with an index out of range, the action beeps and returns -1.
    // Otherwise it returns the new index.
    if (index < 0 || index >= categories.Count() || to < 0 || to >= categories.Count()) {
        prompts.Beep();
        return -1;
    }
    categories.Move(index, to);
    book.MarkChanged(nullptr);
    return to;
}

std::string RandomColourProgressText(int done, int total)
{
    char text[64];
    // Gives, for example, "自動配色処理中...[3/40]"; snprintf cuts anything beyond the 64-byte buffer.
    std::snprintf(text, sizeof text, "自動配色処理中...[%d/%d]", done, total);
    return text;
}

} // namespace orza
