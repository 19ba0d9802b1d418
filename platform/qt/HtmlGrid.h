#pragma once
// The grid that the windows share: a virtual table over a GridSource whose
// cells and headers are mini HTML. It keeps no cell text; it asks the source
// whenever it paints, edits, shows a hint or follows a link.
//
// What the owner gets beyond a plain table view:
// - a key hook that sees every key press first, in the grid and in the
//   in-place editor (return true to consume the key);
// - owner drawing after the normal painting of each cell (row -1: header);
// - a selection veto (GridSource::CanSelect) for the user's cursor moves;
// - an in-place editor that reports to the source exactly once per edit;
// - a drop-down list that floats under a cell while the keyboard stays in
//   the editor;
// - links in cells (pointing hand, their own hints, clicks to the source);
// - one row per wheel notch.

#include "platform/GridSource.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;

namespace orza {

class HtmlGridDelegate;
class HtmlGridHeader;
class HtmlGridModel;
class HtmlTextCache;

// The colours a cell or the header is drawn in: what lies behind its text
// and the text colour that reads on it.
struct GridTextColours {
    QColor background;
    QColor text;
};

class HtmlGrid : public QTableView {
    Q_OBJECT

public:
    // True consumes the key.
    using KeyHook = std::function<bool(QKeyEvent*)>;
    // Called after a cell (row >= 0) or a header section (row -1) is painted;
    // rect is the cell without its grid lines.
    using OwnerDraw = std::function<void(QPainter&, const QRect&, int row, int column)>;

    explicit HtmlGrid(QWidget* parent = nullptr);
    ~HtmlGrid() override;

    // Not owned. It must outlive the grid or be replaced (nullptr) first.
    // Column widths are taken from the source here and when columns are added.
    void SetSource(GridSource* source);
    GridSource* Source() const;

    void SetKeyHook(KeyHook hook) { m_keyHook = std::move(hook); }
    void SetOwnerDraw(OwnerDraw draw) { m_ownerDraw = std::move(draw); }
    const OwnerDraw& OwnerDrawHook() const { return m_ownerDraw; }

    // Appearance.
    void SetRowHeight(int pixels);
    void SetHeaderHeight(int pixels);
    void SetGridLineColour(const QColor& colour);
    QColor GridLineColour() const { return m_gridLineColour; }
    void SetHeaderColour(const QColor& colour);  // invalid: the style's header
    QColor HeaderColour() const { return m_headerColour; }
    void SetSelectionColours(const QColor& background, const QColor& text);
    QColor SelectionBackground() const;
    QColor SelectionText() const;
    void SetLinkColour(const QColor& colour);
    QColor LinkColour() const { return m_linkColour; }
    // A cell's own background, else the palette's base; its own text colour
    // made readable there, else a fixed black or white on a fixed background
    // and the palette's text on the palette's base.
    GridTextColours CellColours(const GridCell& cell, bool selected) const;
    // The fixed header colour with black or white on it, else the style's.
    GridTextColours HeaderColours() const;
    void SetBoldCurrentCell(bool bold);
    bool BoldCurrentCell() const { return m_boldCurrent; }
    void SetHintPointSize(int points) { m_hintPointSize = points; }
    void ApplyColumnWidths();

    // The cursor. SetCurrentCell places it as the program's own move, past
    // the veto unless honourVeto; it answers whether the cursor is there.
    int CurrentRow() const;
    int CurrentColumn() const;
    bool SetCurrentCell(int row, int column, bool honourVeto = false);
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleRowCount() const;
    QRect CellRect(int row, int column) const;  // viewport coordinates

    // In-place editing. StartEdit moves the cursor to the cell and opens the
    // editor when the cell is editable and the source's BeginEdit agrees.
    bool StartEdit(int row, int column);
    bool IsEditing() const { return !m_editor.isNull(); }
    int EditRow() const { return IsEditing() ? m_editRow : -1; }
    int EditColumn() const { return IsEditing() ? m_editColumn : -1; }
    QLineEdit* Editor() const { return m_editor.data(); }
    QString EditorText() const;
    void SetEditorText(const QString& text);  // caret at the end
    // Ends the edit through the source's CommitEdit; answers what it said.
    bool CommitCurrentEdit();
    // Ends the edit through the source's CancelEdit.
    void CancelCurrentEdit();

    // The drop-down list under a cell (5 pixels in from its left edge).
    // width 0: the column's width. Nothing shows for an empty list.
    void ShowDropDown(int row, int column, const std::vector<std::string>& items, int width = 0);
    void HideDropDown();
    bool IsDropDownVisible() const;
    int DropDownCount() const;
    int DropDownCurrent() const;           // -1: no item selected
    void SetDropDownCurrent(int item);     // -1 clears the selection
    void SetDropDownTopItem(int item);     // scrolls the item to the top
    void SetDropDownColour(const QColor& colour);
    QListWidget* DropDown() const { return m_dropDown; }
    // As a click on the item: while editing, the item's text goes into the
    // editor; the list hides and dropDownChosen is emitted. Committing (or
    // going on editing) is the receiver's decision.
    void ChooseDropDownItem(int item);

    // Hit tests in viewport coordinates.
    std::string LinkAt(QPoint position) const;
    QString HintAt(QPoint position) const;

    // For the delegate and the header.
    HtmlTextCache& TextCache() const;
    bool AllowsCursorAt(const QModelIndex& index) const;
    QWidget* CreateEditor(QWidget* parent, const QModelIndex& index);
    bool EditorEvent(QObject* editor, QEvent* event);

signals:
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);
    void topRowChanged(int row);
    // An editor opened on the cell.
    void editStarted(int row, int column);
    void editorTextChanged(int row, int column, const QString& text);
    // committed: ended by a commit (not a cancel); accepted: the source took it.
    void editFinished(int row, int column, bool committed, bool accepted);
    void dropDownChosen(int row, int column, int item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyboardSearch(const QString& search) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

protected slots:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool HandleGridKey(QKeyEvent& event);
    bool HandleEditorKey(QKeyEvent& event);
    void MoveCursorBy(CursorAction action, Qt::KeyboardModifiers modifiers);
    void MoveDropDownSelection(int step);
    bool OnCheckBox(const QModelIndex& index, QPoint position) const;
    void ApplyColumnWidths(int first, int last);
    void UpdateCell(int row, int column);
    QWidget* TakeEditor();

    HtmlGridModel* m_model = nullptr;
    HtmlGridDelegate* m_delegate = nullptr;
    HtmlGridHeader* m_header = nullptr;
    QListWidget* m_dropDown = nullptr;
    std::unique_ptr<HtmlTextCache> m_cache;

    KeyHook m_keyHook;
    OwnerDraw m_ownerDraw;

    QColor m_gridLineColour;
    QColor m_headerColour;
    QColor m_selectionBackground;
    QColor m_selectionText;
    QColor m_linkColour;
    bool m_boldCurrent = false;
    int m_hintPointSize = 0;

    QPointer<QLineEdit> m_editor;
    int m_editRow = -1;
    int m_editColumn = -1;
    QEvent* m_forwardedKey = nullptr;  // the key that opens the editor; the hook has seen it

    int m_dropRow = -1;
    int m_dropColumn = -1;

    bool m_bypassVeto = false;
    int m_wheelRemainder = 0;
    bool m_overLink = false;
    QPersistentModelIndex m_pressedIndex;
    std::string m_pressedLink;
    bool m_pressedCheck = false;
};

} // namespace orza
