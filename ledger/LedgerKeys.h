#pragma once
// The ledger grid's keys and mouse gestures as decisions: given the key, its
// modifiers and the cursor, what the window does and where the cursor goes.
// The window turns its key events into LedgerKey and carries out the action.

#include <cstdint>

namespace orza {

class LedgerRows;

enum class LedgerKey {
    Up, Down, Left, Right, Home, End, Enter, Escape, Tab, Space,
    Delete, Insert, F5, F10, D,
    ImeProcess, // the key code 229 an input method sends while composing
    Typing,     // a printable character without Ctrl or Alt, or F2
    Other,
};

struct LedgerModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class LedgerKeyAction {
    None,                // not the grid's business: the key goes on as usual
    MoveCursor,          // to row/column (top row too when topRow >= 0)
    PreviousMonth,       // when the toolbar button is enabled
    NextMonth,
    MoveEntryUp,         // within its date
    MoveEntryDown,
    WithdrawalDetail,
    DayMemo,
    AdvanceFromAccount,  // the automatic advance out of the account column
    EditWithList,        // start editing and open the drop-down list
    HideList,
    StartEdit,
    ConsistencyCheck,    // the card withdrawal check
    Popup,               // the grid popup at the cursor cell
    ClearClassification,
    DeleteEntry,
    InsertRow,
    OpenChooser,         // the classification chooser under the cell
    OpenCalculator,      // the calculator on the amount of the cell
    ListKey,             // while editing: the drop-down list takes Up and Down
    TabAsEnter,          // while editing: Tab ends the edit like Enter
};

struct LedgerKeyResult {
    LedgerKeyAction action = LedgerKeyAction::None;
    bool consumed = false;
    int row = -1;        // MoveCursor: the new cursor
    int column = -1;
    int topRow = -1;     // MoveCursor: the new top row, or -1 to leave it
    bool ensureVisible = false;
};

// rows: the grid's rows; row, column: the cursor; editing: a cell editor is
// open. Cursor moves already went through the program's placement rule
// (LedgerRows::SelectRow).
LedgerKeyResult LedgerKeyDecision(const LedgerRows& rows, LedgerKey key, LedgerModifiers modifiers,
                                   int row, int column, bool editing);

// ---- mouse ----------------------------------------------------------------

enum class LedgerMouseAction {
    None,
    ChooseClassification, // the chooser under the cell
    EditWithList,         // start editing and open the drop-down list
    StartEdit,
    DiagnosticDump,       // a dump of the displayed month
};

LedgerMouseAction LedgerDoubleClick(int column);
// A click with these modifiers; None leaves it to the grid.
LedgerMouseAction LedgerClick(LedgerModifiers modifiers);
inline constexpr int kLedgerRowsPerWheelNotch = 1;

// ---- input method -----------------------------------------------------------

enum class ImeMode { Close, Hiragana, Leave };
// What entering a column does to the input method (option AutoIME).
ImeMode LedgerImeMode(int column);

// ---- menus and toolbar ------------------------------------------------------

// The Edit menu's Ctrl+C and Ctrl+V belong to it only while the grid has the
// focus and no cell of the columns where text is typed is being edited.
bool LedgerEditShortcutsAttached(bool gridFocused, bool editing, int column);

struct ToolbarState {
    bool editMenu = false;
    bool deleteRow = false;
    bool insertRow = false;
    bool copy = false;
    bool paste = false;
    bool moveUp = false;
    bool moveDown = false;
};
ToolbarState LedgerToolbarState(const LedgerRows& rows, int row, bool clipboardHasEntries);

} // namespace orza
