/*
 * Turns a key or mouse gesture, with its modifiers and the cursor, into an action without touching
 * the grid; the window then carries it out. Cursor targets pass through LedgerRows::SelectRow in
 * MoveTo, and "consumed" marks keys the grid must not also handle. Runs of rows with the same
 * date, and optionally the same shop, are found by comparing neighbours with SameRun. Ctrl and Alt
 * with Up or Down use these runs to jump between days and shops. Other helpers choose the
 * input-method mode per column, decide when the Edit-menu shortcuts attach, and set the toolbar
 * state for the cursor row.
 */
#include "ledger/LedgerKeys.h"

#include "core/OrzaItem.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"

namespace orza {

namespace {

using Action = LedgerKeyAction;

// Only action and consumed are set; row, column and topRow stay -1, so no cursor move is implied.
LedgerKeyResult Consumed(Action action)
{
    LedgerKeyResult result;
    result.action = action;
    result.consumed = true;
    return result;
}

// The row actually used is whatever SelectRow places, which may differ from the one asked for.
LedgerKeyResult MoveTo(const LedgerRows& rows, int row, int column)
{
    LedgerKeyResult result = Consumed(Action::MoveCursor);
    result.row = rows.SelectRow(row);
    result.column = column;
    return result;
}

// The three columns that have a drop-down list.
bool TakesList(int column)
{
    return column == kColShop || column == kColContent || column == kColAccount;
}

// Whether two rows belong to one run: both dated, the same date and, with
// byShop, the same shop.
bool SameRun(const LedgerRows& rows, int a, int b, bool byShop)
{
    const TORZA_Item* first = rows.Entry(a);
    const TORZA_Item* second = rows.Entry(b);
    if (!first || !second || first->Date() != second->Date())
        return false;
    return !byShop || first->Shop() == second->Shop();
}

// Walks up while the row above belongs to the same run. For example, with rows 3 to 5 in one run,
// starting at 5 gives 3. The walk stops at row 0.
int RunStart(const LedgerRows& rows, int row, bool byShop)
{
    while (row > 0 && SameRun(rows, row - 1, row, byShop))
        --row;
    return row;
}

// The first row of the run the cursor is in, or of the run before when the
// cursor already stands on that row (or on a blank row). -1 when there is
// none above.
int PreviousRunStart(const LedgerRows& rows, int row, bool byShop)
{
    // Example: with a run at rows 3 to 5, the cursor on 5 gives 3. On 3 itself, the scan continues
    // from row 2, skipping undated rows, and gives the start of that earlier run. An undated
    // cursor row scans from the row above it.
    int above = row - 1;
    if (rows.IsDated(row)) {
        const int start = RunStart(rows, row, byShop);
        if (start < row)
            return start;
        above = start - 1;
    }
    while (above >= 0 && !rows.IsDated(above))
        --above;
    return above < 0 ? -1 : RunStart(rows, above, byShop);
}

LedgerKeyResult NextDate(const LedgerRows& rows, int row, int column)
{
    // From a dated row, rows with the same date are skipped. From an undated row, the following
    // undated rows are skipped. Example: rows 2 and 3 on one date and row 4 on the next gives 4
    // from row 2. Reaching the end consumes the key without moving.
    int next = row + 1;
    if (rows.IsDated(row)) {
        const double date = rows.DateAt(row);
        while (next < rows.Count() && rows.DateAt(next) == date)
            ++next;
    } else {
        while (next < rows.Count() && !rows.IsDated(next))
            ++next;
    }
    if (next >= rows.Count())
        return Consumed(Action::None);
    LedgerKeyResult result = MoveTo(rows, next, column);
    result.ensureVisible = true;
    return result;
}

// Typing on a cell that is not being edited: the classification column opens
// the chooser (the key then picks by shortcut), the account column its list
// without typing; elsewhere the grid starts the editor with the key.
LedgerKeyResult Typed(int column)
{
    // Other columns return an unconsumed None, so the grid opens its editor with the typed key.
    if (column == kColClassification)
        return Consumed(Action::OpenChooser);
    if (column == kColAccount)
        return Consumed(Action::EditWithList);
    return {};
}

// Enter on an amount opens the calculator while the other amount column of
// the row is zero (a blank row has no amounts at all).
bool OtherAmountIsZero(const LedgerRows& rows, int row, int column)
{
    // A row without an object answers false, so Enter there falls through without opening the
    // calculator.
    const TORZA_Item* entry = rows.Object(row);
    if (!entry)
        return false;
    return column == kColIncome ? entry->ExpenseAmount() == 0 : entry->IncomeAmount() == 0;
}

// While an editor is open, only Up, Down and Tab are taken; every other key goes on to the editor.
LedgerKeyResult KeyWhileEditing(LedgerKey key)
{
    if (key == LedgerKey::Up || key == LedgerKey::Down)
        return Consumed(Action::ListKey);
    if (key == LedgerKey::Tab)
        return Consumed(Action::TabAsEnter);
    return {};
}

} // namespace

LedgerKeyResult LedgerKeyDecision(const LedgerRows& rows, LedgerKey key, LedgerModifiers mods, int row,
                                   int column, bool editing)
{
    // Checked before the switch, so no cursor or command key applies while a cell is being edited.
    if (editing)
        return KeyWhileEditing(key);

    switch (key) {
    case LedgerKey::Home:
        // Ctrl+Home goes to row 0 and scrolls to the top. Plain Home stays on the row and moves to
        // the date column.
        if (mods.ctrl) {
            LedgerKeyResult result = MoveTo(rows, 0, column);
            result.topRow = 0;
            return result;
        }
        return MoveTo(rows, row, kColDate);
    case LedgerKey::End:
        if (mods.ctrl) {
            // Ctrl+End goes to the row FirstFreeRow(true) reports, keeping the column, and scrolls
            // it into view. Plain End moves to the account column.
            LedgerKeyResult result = MoveTo(rows, rows.FirstFreeRow(true), column);
            result.ensureVisible = true;
            return result;
        }
        return MoveTo(rows, row, kColAccount);
    case LedgerKey::Up:
    case LedgerKey::Down: {
        const bool up = key == LedgerKey::Up;
        // Ctrl with Up or Down uses date-only runs and keeps the column. Alt uses date-and-shop
        // runs and lands on the date column.
        if (mods.ctrl && up) {
            const int start = PreviousRunStart(rows, row, false);
            return start < 0 ? Consumed(Action::None) : MoveTo(rows, start, column);
        }
        if (mods.ctrl)
            return NextDate(rows, row, column);
        if (mods.alt && up) {
            const int start = PreviousRunStart(rows, row, true);
            return start < 0 ? Consumed(Action::None) : MoveTo(rows, start, kColDate);
        }
        // Alt+Down goes to the last row of the run containing the cursor; on an undated row it
        // consumes the key without moving.
        if (mods.alt) {
            if (!rows.IsDated(row))
                return Consumed(Action::None);
            int end = row;
            while (end + 1 < rows.Count() && SameRun(rows, end, end + 1, true))
                ++end;
            return MoveTo(rows, end, kColDate);
        }
        // Shift+Up and Shift+Down ask the window to move the entry itself.
        if (mods.shift)
            return Consumed(up ? Action::MoveEntryUp : Action::MoveEntryDown);
        return {};
    }
    case LedgerKey::Left:
    case LedgerKey::Right:
        // Left and Right with Ctrl or Shift switch the month; plain arrows are left to the grid.
        if (mods.ctrl || mods.shift)
            return Consumed(key == LedgerKey::Left ? Action::PreviousMonth : Action::NextMonth);
        return {};
    case LedgerKey::Enter:
        // Shift+Enter jumps to the content column of the next row, but only from a dated row that
        // has a row below. Otherwise the key is not consumed.
        if (column == kColClassification && !mods.shift && !mods.ctrl)
            return Consumed(Action::OpenChooser);
        if (mods.shift) {
            if (!rows.IsDated(row) || row + 1 >= rows.Count())
                return {};
            return MoveTo(rows, row + 1, kColContent);
        }
        if (TakesList(column)) {
            LedgerKeyResult result;
            result.action = Action::EditWithList; // the editor still gets the key
            return result;
        }
        // The calculator opens only when the row has an object and the other amount column is
        // zero.
        if ((column == kColIncome || column == kColExpense) && OtherAmountIsZero(rows, row, column))
            return Consumed(Action::OpenCalculator);
        return {};
    case LedgerKey::D:
        if (mods.ctrl)
            return Consumed(Action::WithdrawalDetail);
        // Ctrl+D opens the withdrawal detail. Alt+D is left alone. A plain D counts as typing.
        return mods.alt ? LedgerKeyResult{} : Typed(column);
    case LedgerKey::Space:
        // Space on the date column opens the day memo instead of starting an edit.
        return column == kColDate ? Consumed(Action::DayMemo) : Typed(column);
    case LedgerKey::Typing:
        return Typed(column);
    case LedgerKey::Tab:
        // Only an unshifted Tab out of the account column triggers the automatic advance; any
        // other Tab goes to the grid.
        return column == kColAccount && !mods.shift ? Consumed(Action::AdvanceFromAccount) : LedgerKeyResult{};
    case LedgerKey::Escape:
        return TakesList(column) ? Consumed(Action::HideList) : LedgerKeyResult{};
    case LedgerKey::ImeProcess:
        // A composing input method on the classification column opens the chooser. On list columns
        // it starts the editor, so the composition lands in it.
        if (column == kColClassification)
            return Consumed(Action::OpenChooser);
        return TakesList(column) ? Consumed(Action::StartEdit) : LedgerKeyResult{};
    case LedgerKey::F5:
        return Consumed(Action::ConsistencyCheck);
    case LedgerKey::F10:
        return mods.shift ? Consumed(Action::Popup) : LedgerKeyResult{};
    case LedgerKey::Delete:
        // On the classification column, Delete clears the classification rather than deleting the
        // entry.
        return Consumed(column == kColClassification ? Action::ClearClassification : Action::DeleteEntry);
    case LedgerKey::Insert:
        return Consumed(Action::InsertRow);
    case LedgerKey::Other:
        return {};
    }
    // Reached only for values outside the enumeration.
    return {};
}

// Double-clicking classification opens the chooser, a list column opens its list, and any other
// column starts a plain edit.
LedgerMouseAction LedgerDoubleClick(int column)
{
    if (column == kColClassification)
        return LedgerMouseAction::ChooseClassification;
    if (TakesList(column))
        return LedgerMouseAction::EditWithList;
    return LedgerMouseAction::StartEdit;
}

LedgerMouseAction LedgerClick(LedgerModifiers modifiers)
{
    // The dump needs Ctrl, Alt and Shift together; any other combination leaves the click to the
    // grid.
    return modifiers.ctrl && modifiers.alt && modifiers.shift ? LedgerMouseAction::DiagnosticDump
                                                              : LedgerMouseAction::None;
}

ImeMode LedgerImeMode(int column)
{
    // The shop and content columns switch to hiragana. The other columns from kColDate to
    // kColAccount close the input method, and any column beyond is left as it is.
    if (column == kColShop || column == kColContent)
        return ImeMode::Hiragana;
    if (column >= kColDate && column <= kColAccount)
        return ImeMode::Close;
    return ImeMode::Leave;
}

bool LedgerEditShortcutsAttached(bool gridFocused, bool editing, int column)
{
    // Detached only while an editor is open on a column numbered from kColShop to kColExpense.
    // Losing the grid's focus detaches them too.
    return gridFocused && !(editing && column >= kColShop && column <= kColExpense);
}

ToolbarState LedgerToolbarState(const LedgerRows& rows, int row, bool clipboardHasEntries)
{
    ToolbarState state;
    // A row without an object leaves every button and menu disabled.
    if (!rows.Object(row))
        return state;
    state.editMenu = state.deleteRow = state.insertRow = state.copy = true;
    state.paste = clipboardHasEntries;
    // An entry can move up or down only when its neighbour on that side has the same date.
    state.moveUp = row > 0 && rows.IsDated(row) && rows.DateAt(row - 1) == rows.DateAt(row);
    state.moveDown = rows.IsDated(row) && rows.DateAt(row + 1) == rows.DateAt(row);
    return state;
}

} // namespace orza
