#pragma once
// The ledger grid on screen: HtmlGrid over a LedgerGridSource. Turns the
// grid's key presses into ledger key decisions and carries out the cursor
// moves, paints the ledger's decorations in the owner-draw hook, keeps the
// source told of the cursor and the top row, sets the input-method hints per
// column and shows the grid popup. What belongs to the window (month
// changes, day memo, link targets) and to cell editing goes out through the
// hooks below.

#include "ledger/LedgerEdit.h"
#include "ledger/LedgerGridSource.h"
#include "ledger/LedgerKeys.h"
#include "ledger/LedgerOwnerDraw.h"
#include "ledger/LedgerPopup.h"
#include "ledger/LedgerRowCommands.h"
#include "platform/qt/HtmlGrid.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QPainter;

namespace orza {

class Help;
class Prompts;
class LabelMenus;

// ---- row look-ups of the window's cursor placements --------------------------

// The first blank placeholder from the top: where the cursor waits in today's
// month. 0 when there is none.
int LedgerFirstBlankRow(const LedgerRows& rows);
// The row that shows a day: its first entry, or else the row just above the
// first entry after it; -1 when neither exists.
int LedgerRowForDate(const LedgerRows& rows, double day);
// The day of the month of the nearest dated row at or above `row`; 1 when
// there is none.
int LedgerProposedDay(const LedgerRows& rows, int row);

// ---- Qt to ledger terms ---------------------------------------------------------

LedgerKey LedgerKeyOf(const QKeyEvent& event);
LedgerModifiers LedgerModifiersOf(Qt::KeyboardModifiers modifiers);
// The input-method hints for a cell of the column, starting from the current
// ones: typing digits in the date and money columns, kana in the shop and
// description columns; the balance column leaves them as they are.
Qt::InputMethodHints LedgerInputHints(int column, Qt::InputMethodHints current);
// Paints decorations over a cell; cell is the whole cell including its grid
// lines on the right and bottom. Focus primitives are left out: the grid
// draws its own focus rectangle.
void PaintLedgerDrawOps(QPainter& painter, const QRect& cell, const std::vector<LedgerDrawOp>& ops,
                        const QColor& gridLine);

class LedgerGridView : public QObject {
public:
    // The grid shows the view's source from here on; the view must be
    // destroyed before the grid (it unhooks itself).
    LedgerGridView(TORZA_Book& book, HtmlGrid& grid);
    ~LedgerGridView() override;
    LedgerGridView(const LedgerGridView&) = delete;
    LedgerGridView& operator=(const LedgerGridView&) = delete;

    LedgerGridSource& Source() { return m_source; }
    const LedgerRows& Rows() const { return m_source.Rows(); }
    HtmlGrid* Grid() const { return m_grid.data(); }

    // Refills from the month and keeps the cursor by the rows' rule; answers
    // the cursor row.
    int RefreshMonth(TORZA_Month* month);
    // Drops every row (placeholders freed).
    void Clear();

    // The widths the shop, amount, account and balance columns need to show
    // the widest text of the rows now shown whole (measured in the grid's
    // font, bold as the cursor cell is drawn, with the cell's padding and grid
    // line); 0 for the other columns. Measured again at every refill.
    const std::vector<int>& ContentWidths() const { return m_contentWidths; }
    // Widens every column narrower than its content; the grid's
    // sectionResized tells the window of each change.
    void FitColumnsToContent();

    // A cursor placement by the program: the row goes through
    // LedgerRows::SelectRow, and no veto applies.
    void Select(int row, int column);
    // -1 while the grid has no cursor.
    int CursorRow() const;
    int CursorColumn() const;

    // The grid popup for the row's entry; nothing shows for a row without
    // one. creditOnly keeps only the card items. Answers whether it opened.
    bool ShowPopup(int row, int column, bool creditOnly);
    bool ShowPopupAt(int row, bool creditOnly, const QPoint& globalPosition);
    QMenu* Popup() const { return m_popup.data(); }
    // The window's own grid commands, listed after the entry's items.
    void SetWindowPopupActions(QMenu* menu) { m_windowPopup = menu; }

    // ---- cell editing ---------------------------------------------------------
    // From here on the cells of the date, shop, description and amount
    // columns take an editor whose text goes to the book through
    // LedgerEditor; prompts shows its messages and asks its questions.
    void EnableEditing(Prompts& prompts);
    bool EditingEnabled() const { return m_editor != nullptr; }
    // Opens the editor of a cell; false when the cell takes none.
    bool StartEdit(int row, int column);
    // The delete command on a row, with its questions; true when deleted.
    bool DeleteRow(int row);
    // Takes back the book's last change; false (and a beep) when none is left.
    bool Undo();
    // The label submenu of the popup comes from the window's label menus;
    // without them it lists the labels read-only.
    void SetLabelMenus(LabelMenus* menus) { m_labelMenus = menus; }
    // ---- row commands: each refills the rows and places the cursor ----
    bool InsertRow(int row);
    // Shift+Up / Shift+Down within the row's date.
    bool MoveEntry(int row, bool up);
    // Asks how many rows to copy from the row down and copies them; answers
    // the status text, empty when nothing was copied.
    std::string CopyRows(int row);
    bool CanPaste() const;
    bool Paste(int row);
    // Delete in the classification column.
    bool ClearClassification(int row);
    // Carries out the edit decisions the view knows (the window's edit hook
    // hands them here); answers whether the key is consumed.
    bool CarryEdit(const LedgerKeyResult& decision, int row, int column);
    // The classification chooser's answer for a row: the entry takes the
    // classification, the cursor advances and the grid has the focus again.
    void CommitClassification(int row, int classificationId);
    // The calculator's answer for an amount cell, as a committed edit.
    void CommitCalculatedAmount(int row, int column, Amount amount);
    // Help for the balloon hints the editor raises; may stay unset.
    void SetHelp(Help* help) { m_help = help; }
    // After every change the editor made to the book, once the rows are
    // shown again and the cursor placed. movedTo is the new date of an entry
    // that left the shown month, 0 otherwise.
    void SetChangeHook(std::function<void(double movedTo)> hook) { m_changeHook = std::move(hook); }

    // ---- hooks --------------------------------------------------------------
    // A key decision the view does not carry out itself; answers whether the
    // key is consumed. Unset: the decision's own consumed flag holds.
    using ActionHook = std::function<bool(const LedgerKeyResult& decision, int row, int column)>;
    // Month keys, the day memo, the withdrawal detail, the consistency check.
    void SetCommandHook(ActionHook hook) { m_commandHook = std::move(hook); }
    // Cell editing and the row commands: every key decision while a cell is
    // edited, and StartEdit, EditWithList, HideList, AdvanceFromAccount,
    // MoveEntryUp/Down, ClearClassification, DeleteEntry and InsertRow.
    void SetEditHook(ActionHook hook) { m_editHook = std::move(hook); }
    // A key on the classification column: the window shows the chooser
    // under the cell (in screen coordinates) with the entry's
    // classification; typed is the key's text when a character opened it
    // (a shortcut for the chooser), else empty.
    using ChooserHook =
        std::function<void(int row, const QRect& cellOnScreen, int currentId, const QString& typed)>;
    void SetChooserHook(ChooserHook hook) { m_chooserHook = std::move(hook); }
    // Enter on an amount whose other amount is zero: the window shows the
    // calculator with the cell's value. Unset: a plain edit starts.
    using CalculatorHook = std::function<void(int row, int column, Amount value)>;
    void SetCalculatorHook(CalculatorHook hook) { m_calculatorHook = std::move(hook); }
    // The cell's rectangle on screen; empty when it is out of range.
    QRect CellOnScreen(int row, int column) const;
    // A double click (or a modified click) on a cell.
    void SetMouseHook(std::function<void(LedgerMouseAction, int row, int column)> hook)
    {
        m_mouseHook = std::move(hook);
    }
    // A clicked link; the credit popup is shown by the view itself.
    void SetLinkHook(std::function<void(int row, int column, const LedgerLink& link)> hook)
    {
        m_linkHook = std::move(hook);
    }
    void SetPopupHook(std::function<void(LedgerPopupCommand command, int row)> hook)
    {
        m_popupHook = std::move(hook);
    }
    // After every cursor change (status tip, summary, toolbar).
    void SetCursorHook(std::function<void(int row, int column)> hook) { m_cursorHook = std::move(hook); }

    // Whether a decision belongs to the edit hook.
    static bool IsEditAction(LedgerKeyAction action);

protected:
    // Keys the grid carries out itself (Delete, Insert, Shift+Up/Down) are
    // taken before the window's shortcuts for the same keys see them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnKey(QKeyEvent* event);
    // Up or Down in an open date or amount editor: commit, then one row on.
    bool StepFromEditor(int row, int column, bool up);
    bool Carry(const LedgerKeyResult& decision, int row, int column);
    void OnDraw(QPainter& painter, const QRect& inner, int row, int column);
    void OnCursorChanged(int row, int column);
    void ApplyInputHints(int column);
    void FillPopup(const TORZA_Item& entry, int row, bool creditOnly);
    bool OnCommit(int row, int column, const std::string& text);
    // Shows the rows again after a commit, places the cursor and raises the
    // balloon the commit asked for at the cell it was made in.
    void Committed(const CommitResult& result, int row, int column, double movedTo);
    void Changed(int row, int column, double movedTo);
    void MeasureContent();
    bool RowCommandDone(const RowCommandResult& result);
    // Editing must end before a row command changes the rows.
    bool ReadyForRowCommand(int row);
    // The month on show could not be read from its file and takes no input.
    bool MonthLocked() const;
    // Tells the user so when it is locked.
    bool RefuseLockedMonth();
    void OpenChooser(int row, int column);
    // The drop-down list of the shop, description and account cells.
    static bool TakesList(int column);
    void ShowList(int row, int column);
    void PlaceListTop(int column, const QString& typed);
    void OnListChosen(int row, int column, int item);

    TORZA_Book& m_book;
    QPointer<HtmlGrid> m_grid;
    LedgerGridSource m_source;
    QPointer<QMenu> m_popup;
    QPointer<QMenu> m_windowPopup;
    ActionHook m_commandHook;
    ActionHook m_editHook;
    std::function<void(LedgerMouseAction, int, int)> m_mouseHook;
    std::function<void(int, int, const LedgerLink&)> m_linkHook;
    std::function<void(LedgerPopupCommand, int)> m_popupHook;
    std::function<void(int, int)> m_cursorHook;
    std::function<void(double)> m_changeHook;
    ChooserHook m_chooserHook;
    CalculatorHook m_calculatorHook;
    std::unique_ptr<LedgerEditor> m_editor;
    std::unique_ptr<LedgerRowCommands> m_rowCommands;
    Help* m_help = nullptr;
    Prompts* m_prompts = nullptr;
    LabelMenus* m_labelMenus = nullptr;
    // The items of the drop-down list now filled, and for the account cell
    // what each stands for.
    std::vector<std::string> m_listItems;
    std::vector<LedgerPaymentChoice> m_listChoices;
    int m_listWidth = 0;
    std::vector<int> m_contentWidths;
    // The text of the key now being decided (a chooser shortcut).
    QString m_keyText;
};

} // namespace orza
