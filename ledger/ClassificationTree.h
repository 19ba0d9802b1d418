#pragma once
// The rules behind the classification page and the classification chooser:
// the shortcut numbering of the tree, the chooser's shortcut keys over a
// plain description of the tree, the write-back of the tree's order into the
// book, keyword text, and every edit the page offers. The windows only show
// the tree and forward the user's gestures here.

#include "core/OrzaClassification.h"

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class Prompts;
class TORZA_Book;

// ---- numbering and the chooser's keys -------------------------------------

// "1." to "9." for the first nine siblings (position counts from 0), "a." to
// "z." for the next 26, two blanks beyond.
std::string ShortcutPrefix(int position);
// The sibling position a shortcut key stands for: '1'-'9' → 0-8, 'a'-'z'
// and 'A'-'Z' → 9-34; -1 for any other key.
int ShortcutPosition(char32_t key);
// The text of a node: the name, after its prefix when numbering is shown.
std::string NodeText(const std::string& name, int position, bool withShortcut);

// One node per effectively enabled classification, in display order.
struct TreeShapeNode {
    int id = -1;
    int parent = -1; // index into nodes, -1 for top level
    std::vector<int> children;
    bool expanded = false;
};

struct TreeShape {
    std::vector<TreeShapeNode> nodes; // depth first: a node, its subtree, its next sibling
    std::vector<int> tops;

    int IndexOfId(int id) const;
    // The nodes a user sees: top-level nodes and the children of expanded
    // nodes whose ancestors are expanded too.
    std::vector<int> Visible() const;
    bool IsAncestorOf(int ancestor, int node) const;
};

TreeShape BuildTreeShape(const TORZA_Classifications& table);

// What a shortcut key does: the node to select and, when not -1, the node
// to expand first (so that the selected one is visible).
struct ShortcutMove {
    int select = -1;
    int expand = -1;
};
// The move for the sibling position of a shortcut key, with selected the
// selected node (-1: none). Both -1 when the key names no node.
ShortcutMove ShortcutTarget(const TreeShape& shape, int selected, int position);
// Up on the first visible node goes to the last one, Down on the last to the
// first; -1 where the key keeps its usual meaning.
int WrapTarget(const TreeShape& shape, int selected, bool up);
// The expanded nodes to collapse when expanded is opened in the chooser:
// every one that is neither that node nor one of its ancestors.
std::vector<int> BranchesToCollapse(const TreeShape& shape, int expanded);

// Where the floating chooser goes for a cell (screen coordinates): just
// right of the cell, or left of it when it would come within 20 pixels of
// the screen's right edge; centred on the cell vertically, kept on the
// screen with 20 pixels to spare at the bottom.
struct ChooserRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
// screen is the monitor the cell is on, in the same global coordinates as
// the cell (a monitor need not start at 0, 0).
ChooserRect PlaceChooser(const ChooserRect& cell, int width, int height, const ChooserRect& screen);

// Writes the tree's order into the book's list: the classification of the
// k-th node, depth first, goes to position k. Classifications the tree does
// not show go behind: disabled top-level ones to the end of the list,
// disabled sub-items behind their shown siblings (the list keeps every
// subtree together). Answers whether the order changed.
bool WriteBackOrder(TORZA_Classifications& table, const TreeShape& shape);

// ---- keywords --------------------------------------------------------------

// "、", full-width and plain blanks separate like commas; commas and line
// breaks split; empty items are dropped.
std::vector<std::string> SplitKeywords(std::string_view text);
std::string JoinKeywords(const std::vector<std::string>& keywords);

// Shown in the keyword box while a classification has no keywords.
extern const char* const kKeywordHint;

// ---- edits (each change marks the book changed) ----------------------------

constexpr int kClassificationHelp = 42;
constexpr int kNewClassificationStrength = 8;

enum class EditResult {
    Done,
    Refused,   // a message told the user why
    Cancelled, // the user cancelled a question or an input box
    Unchanged, // nothing to do
};

// "名前の変更": asks for the new name. RenameTo is the same without the
// input box (in-place editing).
EditResult RenameClassification(TORZA_Book& book, Prompts& prompts, TORZA_Classification& node);
EditResult RenameClassificationTo(TORZA_Book& book, Prompts& prompts, TORZA_Classification& node,
                                  std::string_view name);

enum class CreateWhere { Before, After, SubItem };
struct CreateOutcome {
    EditResult result = EditResult::Cancelled;
    TORZA_Classification* node = nullptr; // the new or restored classification
    bool restored = false;
};
CreateOutcome CreateClassification(TORZA_Book& book, Prompts& prompts,
                                   TORZA_Classification& selected, CreateWhere where,
                                   std::mt19937& random);

// Disables the classification (entries keep its ID) after the refusals and
// the question.
EditResult DeleteClassification(TORZA_Book& book, Prompts& prompts, TORZA_Classification& node);

// One place up or down among the shown siblings.
bool CanMoveClassification(const TORZA_Classifications& table, const TORZA_Classification& node,
                           bool up);
EditResult MoveClassification(TORZA_Book& book, TORZA_Classification& node, bool up);

// Drag and drop: target must not be the dragged node or inside its subtree.
bool CanDropOn(const TORZA_Classification& dragged, const TORZA_Classification& target);
EditResult DropClassification(TORZA_Book& book, Prompts& prompts, TORZA_Classification& dragged,
                              TORZA_Classification& target);

// The settings of one classification.
void SetAnalysisFlag(TORZA_Book& book, TORZA_Classification& node, bool analysed);
void SetClassificationColour(TORZA_Book& book, TORZA_Classification& node, int colour);
void SetIncomeFlag(TORZA_Book& book, TORZA_Classification& node, bool income);
void SetClassificationCategory(TORZA_Book& book, TORZA_Classification& node,
                               TORZA_Category* category);
// The keyword box's text (ignored when it is the hint). Rebuilds the index
// with warnings when the keywords changed.
EditResult StoreKeywordText(TORZA_Book& book, TORZA_Classification& node, std::string_view text);

// Whether the analysis box applies: the parent is counted in analysis (top
// level: always).
bool AnalysisBoxEnabled(const TORZA_Classification& node);

// New colours for every classification, level by level (all top-level
// ones, then all of depth 1, ...), each drawn near the colour given just
// before. progress(done, total) follows every classification.
void RandomiseColours(TORZA_Book& book, int strength, std::mt19937& random,
                      const std::function<void(int, int)>& progress = {});

// The category editor. Names and descriptions are stored trimmed.
EditResult StoreCategory(TORZA_Book& book, int index, std::string_view name,
                         std::string_view comment);
// Asks for a name; the position of the new category, or -1.
int CreateCategory(TORZA_Book& book, Prompts& prompts);
// After the question, takes the category off every classification too.
EditResult DeleteCategory(TORZA_Book& book, Prompts& prompts, int index);
// One place up or down; a beep at either end. The new position, or -1.
int MoveCategory(TORZA_Book& book, Prompts& prompts, int index, bool up);

// "自動配色処理中...[3/151]"
std::string RandomColourProgressText(int done, int total);

} // namespace orza
