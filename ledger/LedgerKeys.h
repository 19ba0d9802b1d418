#pragma once
// The ledger grid's keys and mouse gestures as decisions: given the key, its
// modifiers and the cursor, what the window does and where the cursor goes.
// The window turns its key events into TLedgerKey and carries out the action.

#include <cstdint>

namespace orza {

class TLedgerRows;

enum class TLedgerKey {
    Up, Down, Left, Right, Home, End, Enter, Escape, Tab, Space,
    Delete, Insert, F5, F10, D,
    ImeProcess, // the key code 229 an input method sends while composing
    Typing,     // a printable character without Ctrl or Alt, or F2
    Other,
};

struct TLedgerModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class TLedgerKeyAction {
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

struct TLedgerKeyResult {
    TLedgerKeyAction action = TLedgerKeyAction::None;
    bool consumed = false;
    int row = -1;        // MoveCursor: the new cursor
    int column = -1;
    int topRow = -1;     // MoveCursor: the new top row, or -1 to leave it
    bool ensureVisible = false;
};

// rows: the grid's rows; row, column: the cursor; editing: a cell editor is
// open. Cursor moves already went through the program's placement rule
// (TLedgerRows::SelectRow).
TLedgerKeyResult LedgerKeyDecision(const TLedgerRows& rows, TLedgerKey key, TLedgerModifiers modifiers,
                                   int row, int column, bool editing);

// ---- mouse ----------------------------------------------------------------

enum class TLedgerMouseAction {
    None,
    ChooseClassification, // the chooser under the cell
    EditWithList,         // start editing and open the drop-down list
    StartEdit,
    DiagnosticDump,       // a dump of the displayed month
};

TLedgerMouseAction LedgerDoubleClick(int column);
// A click with these modifiers; None leaves it to the grid.
TLedgerMouseAction LedgerClick(TLedgerModifiers modifiers);
inline constexpr int kLedgerRowsPerWheelNotch = 1;

// ---- input method -----------------------------------------------------------

enum class TLedgerImeMode { Close, Hiragana, Leave };
// What entering a column does to the input method (option AutoIME).
TLedgerImeMode LedgerImeMode(int column);

// ---- menus and toolbar ------------------------------------------------------

// The Edit menu's Ctrl+C and Ctrl+V belong to it only while the grid has the
// focus and no cell of the columns where text is typed is being edited.
bool LedgerEditShortcutsAttached(bool gridFocused, bool editing, int column);

struct TLedgerToolbarState {
    bool editMenu = false;
    bool deleteRow = false;
    bool insertRow = false;
    bool copy = false;
    bool paste = false;
    bool moveUp = false;
    bool moveDown = false;
};
TLedgerToolbarState LedgerToolbarState(const TLedgerRows& rows, int row, bool clipboardHasEntries);

} // namespace orza
