/*
 * A QTableView that shows the cells of a GridSource through HtmlGridModel, paints them with
 * HtmlGridDelegate and HtmlGridHeader, and routes cursor moves, keys, clicks, edits and a
 * drop-down list back to the source. A replacement selection model asks AllowsCursorAt before any
 * cursor or selection change, and m_bypassVeto lets SetCurrentCell skip that check. One QLineEdit
 * at a time is kept in m_editor with its row and column. CommitCurrentEdit and CancelCurrentEdit
 * close it before the source is told, and Qt's own commitData and closeEditor calls are routed to
 * them. The drop-down is a focusless list tied to m_dropRow and m_dropColumn.
 */
#include "platform/qt/HtmlGrid.h"

#include "platform/MiniHtml.h"
#include "platform/qt/HtmlGridDelegate.h"
#include "platform/qt/HtmlGridHeader.h"
#include "platform/qt/HtmlGridModel.h"
#include "platform/qt/HtmlGridText.h"
#include "platform/qt/ReadableColours.h"
#include "platform/qt/WindowFit.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace orza {
namespace {

// Pixels between the cell's left edge and the drop-down list.
constexpr int kDropDownOffset = 5;
// The most items the list shows at once, and also the PageUp and PageDown step.
constexpr int kDropDownRows = 8;
// Qt reports one standard wheel notch as an angle delta of 120.
constexpr int kWheelNotch = 120;

QString ToQString(const std::string& text)
{
    // The size is passed explicitly, so the whole string is converted, embedded NULs included.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Refuses, for cursor moves that are not the program's own, any cell the
// source vetoes. Both the current index and the selection go through here,
// so mouse, keys and Qt's internal moves are all covered.
class HtmlGridSelectionModel final : public QItemSelectionModel {
public:
    // The grid is the parent, so the selection model is deleted with the grid.
    HtmlGridSelectionModel(QAbstractItemModel* model, HtmlGrid& grid) : QItemSelectionModel(model, &grid), m_grid(grid)
    {
    }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (m_grid.AllowsCursorAt(index))
            QItemSelectionModel::setCurrentIndex(index, command);
    }

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        // A single index becomes a one-cell range, so both overloads go through the same veto
        // check.
        select(QItemSelection(index, index), command);
    }

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        // Only requests that add cells are checked. Deselect and Clear always pass. One vetoed
        // cell anywhere in the ranges drops the whole request.
        if (command & (Select | Toggle)) {
            for (const QItemSelectionRange& range : selection)
                for (int row = range.top(); row <= range.bottom(); ++row)
                    for (int column = range.left(); column <= range.right(); ++column)
                        if (!m_grid.AllowsCursorAt(model()->index(row, column)))
                            return;
        }
        QItemSelectionModel::select(selection, command);
    }

private:
    HtmlGrid& m_grid;
};

QString FormatHint(const QString& hint, int pointSize)
{
    // The hint is escaped first so its text shows literally. "\r\n" is replaced before a lone '\r'
    // or '\n', so a CRLF gives one break, not two.
    QString html = hint.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    // A size of 0 or less leaves the tool tip's own font size.
    const QString size = pointSize > 0 ? QStringLiteral("font-size:%1pt;").arg(pointSize) : QString();
    return QStringLiteral("<p style=\"white-space:pre;%1\">%2</p>").arg(size, html);
}

} // namespace

HtmlGrid::HtmlGrid(QWidget* parent)
    : QTableView(parent),
      m_cache(std::make_unique<HtmlTextCache>()),
      m_gridLineColour(0xC0, 0xC0, 0xC0),
      m_linkColour(0x00, 0x00, 0xFF)
{
    m_model = new HtmlGridModel(this);
    setModel(m_model);
    // setModel made a stock selection model. setSelectionModel does not delete the old one, so it
    // is deleted here by hand.
    QItemSelectionModel* stock = selectionModel();
    setSelectionModel(new HtmlGridSelectionModel(m_model, *this));
    delete stock;

    m_delegate = new HtmlGridDelegate(*this);
    setItemDelegate(m_delegate);
    m_header = new HtmlGridHeader(*this);
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    // A minimum of 1 lets SetRowHeight shrink rows down to a single pixel.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    setShowGrid(false);  // drawn by the delegate, in GridLineColour
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setMouseTracking(true);

    // Parented to the grid so that it is deleted with it.
    m_dropDown = new QListWidget(this);
    // A tool tip window takes no focus, so typing goes on in the editor.
    m_dropDown->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_dropDown->setAttribute(Qt::WA_ShowWithoutActivating);
    m_dropDown->setFocusPolicy(Qt::NoFocus);
    m_dropDown->viewport()->setFocusPolicy(Qt::NoFocus);
    m_dropDown->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dropDown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dropDown->setUniformItemSizes(true);
    m_dropDown->hide();
    SetDropDownColour(QColor(0xDD, 0xED, 0xFF));
    connect(m_dropDown, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ChooseDropDownItem(m_dropDown->row(item)); });

    // Columns the source adds later also get their design widths.
    connect(m_model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { ApplyColumnWidths(first, last); });
}

HtmlGrid::~HtmlGrid()
{
    // The editor and the delegate are torn down after this body; nothing of
    // theirs may call back into a half-destroyed grid or into the source.
    m_delegate->Detach();
    // With the editor cleared, EditorEvent and the commitData and closeEditor overrides find no
    // edit during teardown and leave the source alone.
    m_editor = nullptr;
}

void HtmlGrid::SetSource(GridSource* source)
{
    // An open editor belongs to the old source's cell, so that source is told of the cancel before
    // the swap.
    if (IsEditing())
        CancelCurrentEdit();
    HideDropDown();
    m_model->SetSource(source);
    ApplyColumnWidths();
}

GridSource* HtmlGrid::Source() const
{
    return m_model->Source();
}

HtmlTextCache& HtmlGrid::TextCache() const
{
    return *m_cache;
}

// --- appearance -------------------------------------------------------------

void HtmlGrid::SetRowHeight(int pixels)
{
    // Values below 1 become 1, matching the vertical header's minimum section size.
    verticalHeader()->setDefaultSectionSize(std::max(1, pixels));
}

void HtmlGrid::SetHeaderHeight(int pixels)
{
    m_header->SetHeight(pixels);
    // The viewport is laid out again below the header's new height.
    updateGeometries();
}

void HtmlGrid::SetGridLineColour(const QColor& colour)
{
    m_gridLineColour = colour;
    viewport()->update();
    m_header->viewport()->update();
}

void HtmlGrid::SetHeaderColour(const QColor& colour)
{
    m_headerColour = colour;
    m_header->viewport()->update();
}

void HtmlGrid::SetSelectionColours(const QColor& background, const QColor& text)
{
    m_selectionBackground = background;
    m_selectionText = text;
    viewport()->update();
}

QColor HtmlGrid::SelectionBackground() const
{
    // An invalid colour means none was set, so the palette's highlight is used instead.
    return m_selectionBackground.isValid() ? m_selectionBackground : palette().color(QPalette::Highlight);
}

QColor HtmlGrid::SelectionText() const
{
    return m_selectionText.isValid() ? m_selectionText : palette().color(QPalette::HighlightedText);
}

GridTextColours HtmlGrid::CellColours(const GridCell& cell, bool selected) const
{
    if (selected)
        return {SelectionBackground(), SelectionText()};
    // kGridNoColour marks a cell without a background of its own.
    const bool ownBackground = cell.background != kGridNoColour;
    const QColor background =
        ownBackground ? QColor::fromRgb(cell.background) : palette().color(QPalette::Base);
    if (cell.fontColour != kGridNoColour)
        return {background, ReadableOn(background, QColor::fromRgb(cell.fontColour))};
    // The palette's text was chosen for the palette's base, not for a
    // background of the cell's own (light text on a light cell on a dark
    // desktop).
    return {background, ownBackground ? ReadableOn(background) : palette().color(QPalette::Text)};
}

GridTextColours HtmlGrid::HeaderColours() const
{
    if (m_headerColour.isValid())
        return {m_headerColour, ReadableOn(m_headerColour)};
    return {palette().color(QPalette::Button), palette().color(QPalette::ButtonText)};
}

void HtmlGrid::SetLinkColour(const QColor& colour)
{
    m_linkColour = colour;
    viewport()->update();
}

void HtmlGrid::SetBoldCurrentCell(bool bold)
{
    m_boldCurrent = bold;
    viewport()->update();
}

void HtmlGrid::ApplyColumnWidths()
{
    // With no columns the range is 0 to -1 and nothing is set.
    ApplyColumnWidths(0, m_model->columnCount() - 1);
}

void HtmlGrid::ApplyColumnWidths(int first, int last)
{
    const GridSource* source = Source();
    if (!source)
        return;
    // The sources give the design's widths, made for a narrower font than
    // most desktops run.
    for (int column = first; column <= last; ++column)
        if (const int width = source->ColumnWidth(column); width > 0)
            setColumnWidth(column, ScaledToFont(width, font()));
}

// --- cursor -------------------------------------------------------------------

bool HtmlGrid::AllowsCursorAt(const QModelIndex& index) const
{
    // An invalid index, meaning no cell, is always allowed, and so is every cell while there is no
    // source.
    if (m_bypassVeto || !index.isValid())
        return true;
    const GridSource* source = Source();
    return !source || source->CanSelect(index.row(), index.column());
}

int HtmlGrid::CurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int HtmlGrid::CurrentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

bool HtmlGrid::SetCurrentCell(int row, int column, bool honourVeto)
{
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid())
        return false;
    // The old flag is restored rather than reset, so a nested call leaves it as it found it.
    const bool bypass = m_bypassVeto;
    m_bypassVeto = !honourVeto;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_bypassVeto = bypass;
    // The selection model may have refused the cell, so success is judged by where the cursor
    // actually is.
    if (currentIndex() != index)
        return false;
    scrollTo(index);
    return true;
}

int HtmlGrid::TopRow() const
{
    // rowAt gives -1 when no row is at the top, for example in an empty grid.
    return rowAt(0);
}

void HtmlGrid::SetTopRow(int row)
{
    // With ScrollPerItem the scroll bar counts rows, and QScrollBar clamps the value to its range.
    verticalScrollBar()->setValue(row);
}

int HtmlGrid::VisibleRowCount() const
{
    const int height = verticalHeader()->defaultSectionSize();
    // A 400-pixel viewport with 20-pixel rows gives 20. A partly shown last row is not counted.
    return height > 0 ? viewport()->height() / height : 0;
}

QRect HtmlGrid::CellRect(int row, int column) const
{
    return visualRect(m_model->index(row, column));
}

void HtmlGrid::UpdateCell(int row, int column)
{
    const QModelIndex index = m_model->index(row, column);
    if (index.isValid())
        update(index);
}

void HtmlGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // During an edit the list stays. Otherwise it stays only while the cursor remains on the cell
    // it was shown for.
    if (!IsEditing() && (current.row() != m_dropRow || current.column() != m_dropColumn))
        HideDropDown();
    // -1 stands for no cell in either position.
    emit currentCellChanged(current.isValid() ? current.row() : -1, current.isValid() ? current.column() : -1,
                            previous.isValid() ? previous.row() : -1, previous.isValid() ? previous.column() : -1);
}

void HtmlGrid::MoveCursorBy(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // moveCursor only computes the target. Setting it through the selection model applies the
    // veto, and a refused target leaves the cursor where it was.
    const QModelIndex next = moveCursor(action, modifiers);
    if (next.isValid() && next != currentIndex()) {
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        scrollTo(currentIndex());
    }
}

void HtmlGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only vertical scrolling hides the list, which sits at the screen position under its cell,
    // and moves the top row.
    if (dy != 0) {
        HideDropDown();
        emit topRowChanged(TopRow());
        // Cells may show differently at the top (a ditto mark needs a row
        // above it), so the rows that moved are painted again, not copied.
        viewport()->update();
    }
}

void HtmlGrid::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    // One row per notch, whatever the desktop's lines-per-notch setting;
    // fine-grained wheels add up to whole notches.
    m_wheelRemainder += delta;
    // A fine wheel sending 40 three times leaves remainders of 40 and 80, then makes one notch
    // with 0 left. Division truncates toward zero, so -40 stays as a remainder of -40.
    const int notches = m_wheelRemainder / kWheelNotch;
    m_wheelRemainder -= notches * kWheelNotch;
    if (notches != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches);
    event->accept();
}

// --- keys -----------------------------------------------------------------------

void HtmlGrid::keyPressEvent(QKeyEvent* event)
{
    // A key the editor left alone comes here too; the hook has seen it.
    const bool fromEditor = m_editor && m_editor->hasFocus();
    if (!fromEditor) {
        // The key hook gets first refusal, then the grid's own keys, then Qt's default handling.
        if (m_keyHook && m_keyHook(event)) {
            event->accept();
            return;
        }
        if (HandleGridKey(*event)) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool HtmlGrid::HandleGridKey(QKeyEvent& event)
{
    const QModelIndex current = currentIndex();
    // The keypad flag is dropped so that keypad Enter counts as a plain Enter.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (IsEditing())
            return true;  // the hook opened the editor already
        // Enter with any modifier returns false and goes on to Qt.
        return current.isValid() && modifiers == Qt::NoModifier && StartEdit(current.row(), current.column());
    case Qt::Key_Escape:
        if (IsDropDownVisible()) {
            HideDropDown();
            return true;
        }
        return false;
    case Qt::Key_Space:
        if (current.isValid() && modifiers == Qt::NoModifier && Source()) {
            const GridCell cell = Source()->Cell(current.row(), current.column());
            // check < 0 means the cell has no box. A check of 0 passes true and any other value
            // passes false.
            if (cell.check >= 0) {
                Source()->CheckClicked(current.row(), current.column(), cell.check == 0);
                UpdateCell(current.row(), current.column());
                return true;
            }
            // A blank starts an edit like any other character.
            return edit(current, AnyKeyPressed, &event);
        }
        return false;
    default: break;
    }
    // Only the current cell is copied.
    if (event.matches(QKeySequence::Copy) && current.isValid() && Source()) {
        // The plain text, not the cell's markup.
        QApplication::clipboard()->setText(
            ToQString(MiniHtmlPlainText(Source()->Cell(current.row(), current.column()).html)));
        return true;
    }
    return false;
}

void HtmlGrid::keyboardSearch(const QString&)
{
    // Typing edits the cell; it never jumps to a row by its text.
}

// --- editing ----------------------------------------------------------------------

bool HtmlGrid::StartEdit(int row, int column)
{
    // Asking again for the cell already under edit counts as success, while any other cell fails.
    if (IsEditing())
        return m_editRow == row && m_editColumn == column;
    if (!SetCurrentCell(row, column))
        return false;
    // Qt's edit can succeed while CreateEditor declined, for example when the source's BeginEdit
    // refused, so IsEditing is checked too.
    return edit(currentIndex(), AllEditTriggers, nullptr) && IsEditing();
}

bool HtmlGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // StartEdit passes AllEditTriggers, which opens the cell whatever triggers are set.
    const bool opens = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (opens && !IsEditing() && index.isValid()) {
        // Only the current cell is edited, so a double click on a vetoed cell
        // (which did not take the cursor) does nothing.
        if (index != currentIndex() || !Source() || !Source()->Cell(index.row(), index.column()).editable)
            return false;
    }
    // m_forwardedKey marks the key that opened the editor. Qt passes that key on to the new
    // editor, and EditorEvent skips the hook for it so the hook does not see one key twice. The
    // outer value is kept for nested calls.
    QEvent* const outer = m_forwardedKey;
    const bool wasEditing = IsEditing();
    m_forwardedKey = event;
    const bool result = QTableView::edit(index, trigger, event);
    m_forwardedKey = outer;
    // The editor holds the cell's text and the key that opened it by now.
    if (!wasEditing && IsEditing())
        emit editStarted(m_editRow, m_editColumn);
    return result;
}

QWidget* HtmlGrid::CreateEditor(QWidget* parent, const QModelIndex& index)
{
    GridSource* source = Source();
    // A second editor is refused, and so is any cell the source's BeginEdit rejects. A null return
    // makes Qt open no editor.
    if (!source || IsEditing() || !source->BeginEdit(index.row(), index.column()))
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(font());
    m_editor = editor;
    m_editRow = index.row();
    m_editColumn = index.column();
    connect(editor, &QLineEdit::textEdited, this,
            [this, editor](const QString& text) {
                // Signals from an editor that has already been taken are dropped.
                if (editor == m_editor)
                    emit editorTextChanged(m_editRow, m_editColumn, text);
            });
    return editor;
}

QString HtmlGrid::EditorText() const
{
    return m_editor ? m_editor->text() : QString();
}

void HtmlGrid::SetEditorText(const QString& text)
{
    if (!m_editor)
        return;
    m_editor->setText(text);
    // The cursor goes after the text, with nothing selected.
    m_editor->end(false);
}

QWidget* HtmlGrid::TakeEditor()
{
    QWidget* editor = m_editor.data();
    // Once m_editor is cleared, the overrides and EditorEvent no longer treat this widget as the
    // live edit.
    m_editor = nullptr;
    HideDropDown();
    return editor;
}

bool HtmlGrid::CommitCurrentEdit()
{
    if (!m_editor)
        return false;
    const int row = m_editRow;
    const int column = m_editColumn;
    const std::string text = m_editor->text().toStdString();
    // The edit is over before the source hears of it: whatever the source
    // does (a message box, a refill, moving the cursor) meets a closed editor
    // and cannot end this edit a second time.
    QTableView::closeEditor(TakeEditor(), QAbstractItemDelegate::NoHint);
    GridSource* source = Source();
    // With no source the edit counts as not accepted. editFinished reports that it was committed,
    // with the source's verdict.
    const bool accepted = source && source->CommitEdit(row, column, text);
    UpdateCell(row, column);
    emit editFinished(row, column, true, accepted);
    return accepted;
}

void HtmlGrid::CancelCurrentEdit()
{
    if (!m_editor)
        return;
    const int row = m_editRow;
    const int column = m_editColumn;
    QTableView::closeEditor(TakeEditor(), QAbstractItemDelegate::RevertModelCache);
    if (GridSource* source = Source())
        source->CancelEdit(row, column);
    UpdateCell(row, column);
    emit editFinished(row, column, false, false);
}

void HtmlGrid::commitData(QWidget* editor)
{
    // Qt asks for this when the cursor leaves a cell that is being edited.
    if (editor && editor == m_editor)
        CommitCurrentEdit();
}

void HtmlGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Closed by Qt without a commit first: the edit is abandoned.
    if (editor && editor == m_editor) {
        CancelCurrentEdit();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

bool HtmlGrid::EditorEvent(QObject* object, QEvent* event)
{
    // Only events of the live editor are handled; everything else goes its normal way.
    if (!m_editor || object != m_editor)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event != m_forwardedKey && m_keyHook && m_keyHook(key))
            return true;
        // m_editor is checked again because the hook may have ended the edit.
        return m_editor && HandleEditorKey(*key);
    }
    case QEvent::FocusOut: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() == Qt::PopupFocusReason)
            return false;  // the editor's own context menu
        // Focus that moves to a child of the editor keeps the edit open. Focus that moves anywhere
        // else commits it.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == m_editor)
                return false;
        CommitCurrentEdit();
        return false;
    }
    default: return false;
    }
}

bool HtmlGrid::HandleEditorKey(QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With an item highlighted, Enter takes that item and the edit stays open.
        if (IsDropDownVisible() && DropDownCurrent() >= 0) {
            ChooseDropDownItem(DropDownCurrent());
            return true;
        }
        CommitCurrentEdit();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab usually arrives as Backtab, but Tab with Shift held is also taken as
        // backwards.
        const bool back = event.key() == Qt::Key_Backtab || (event.modifiers() & Qt::ShiftModifier);
        CommitCurrentEdit();
        // The move goes through the selection model, so vetoed cells can stop it.
        MoveCursorBy(back ? MovePrevious : MoveNext, Qt::NoModifier);
        return true;
    }
    case Qt::Key_Escape:
        CancelCurrentEdit();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (IsDropDownVisible()) {
            MoveDropDownSelection(event.key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        CommitCurrentEdit();
        MoveCursorBy(event.key() == Qt::Key_Up ? MoveUp : MoveDown, Qt::NoModifier);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (IsDropDownVisible()) {
            MoveDropDownSelection(event.key() == Qt::Key_PageUp ? -kDropDownRows : kDropDownRows);
            return true;
        }
        // Returning false lets the line edit handle the key.
        return false;
    default: return false;
    }
}

// --- drop-down list ---------------------------------------------------------------

void HtmlGrid::ShowDropDown(int row, int column, const std::vector<std::string>& items, int width)
{
    const QModelIndex index = m_model->index(row, column);
    m_dropDown->clear();
    // A bad cell or an empty list hides the list. m_dropRow and m_dropColumn keep their old
    // values.
    if (!index.isValid() || items.empty()) {
        HideDropDown();
        return;
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items)
        texts << ToQString(item);
    m_dropDown->addItems(texts);
    m_dropDown->setFont(font());
    m_dropRow = row;
    m_dropColumn = column;

    const QRect cell = visualRect(index);
    // The list is a top-level tool window, so the spot just below the cell is mapped to screen
    // coordinates.
    const QPoint topLeft = viewport()->mapToGlobal(QPoint(cell.left() + kDropDownOffset, cell.bottom() + 1));
    const int shown = std::min(static_cast<int>(items.size()), kDropDownRows);
    const int frame = 2 * m_dropDown->frameWidth();
    // For 20 items with 18-pixel rows and a 1-pixel frame: 8 * 18 + 2 = 146 pixels. Uniform item
    // sizes let the first row stand for all of them.
    const int height = shown * std::max(1, m_dropDown->sizeHintForRow(0)) + frame;
    // A width of 0 or less takes the cell's own width.
    m_dropDown->setGeometry(topLeft.x(), topLeft.y(), width > 0 ? width : cell.width(), height);
    m_dropDown->scrollToTop();
    m_dropDown->show();
}

void HtmlGrid::HideDropDown()
{
    if (m_dropDown && m_dropDown->isVisible())
        m_dropDown->hide();
}

bool HtmlGrid::IsDropDownVisible() const
{
    return m_dropDown->isVisible();
}

int HtmlGrid::DropDownCount() const
{
    return m_dropDown->count();
}

int HtmlGrid::DropDownCurrent() const
{
    const QList<QListWidgetItem*> selected = m_dropDown->selectedItems();
    // Single selection means at most one item is selected.
    return selected.isEmpty() ? -1 : m_dropDown->row(selected.front());
}

void HtmlGrid::SetDropDownCurrent(int item)
{
    if (item < 0 || item >= m_dropDown->count()) {
        // An index out of range, -1 included, leaves no item selected.
        m_dropDown->clearSelection();
        m_dropDown->setCurrentRow(-1);
        return;
    }
    m_dropDown->setCurrentRow(item, QItemSelectionModel::ClearAndSelect);
    m_dropDown->scrollToItem(m_dropDown->item(item));
}

void HtmlGrid::SetDropDownTopItem(int item)
{
    if (item >= 0 && item < m_dropDown->count())
        m_dropDown->scrollToItem(m_dropDown->item(item), QAbstractItemView::PositionAtTop);
    else
        m_dropDown->scrollToBottom();
}

void HtmlGrid::SetDropDownColour(const QColor& colour)
{
    QPalette palette = m_dropDown->palette();
    palette.setColor(QPalette::Base, colour);
    // The text colour is picked by ReadableOn for the new base colour.
    palette.setColor(QPalette::Text, ReadableOn(colour));
    m_dropDown->setPalette(palette);
}

void HtmlGrid::MoveDropDownSelection(int step)
{
    const int count = m_dropDown->count();
    if (count == 0)
        return;
    int current = DropDownCurrent();
    if (current < 0) {
        // From nothing selected, the first step lands on the top item shown.
        const QModelIndex top = m_dropDown->indexAt(QPoint(1, 1));
        current = top.isValid() ? top.row() : 0;
        // Landing on that top item uses one step. From nothing selected with item 3 at the top,
        // Down gives 3 and PageDown gives 3 + 7 = 10.
        step = step > 0 ? step - 1 : step + 1;
    }
    // Steps past either end stop at the first or last item.
    SetDropDownCurrent(std::clamp(current + step, 0, count - 1));
}

void HtmlGrid::ChooseDropDownItem(int item)
{
    if (item < 0 || item >= m_dropDown->count())
        return;
    const int row = m_dropRow;
    const int column = m_dropColumn;
    if (IsEditing())
        SetEditorText(m_dropDown->item(item)->text());
    HideDropDown();
    emit dropDownChosen(row, column, item);
}

// --- mouse, links and hints ----------------------------------------------------------

std::string HtmlGrid::LinkAt(QPoint position) const
{
    const QModelIndex index = indexAt(position);
    // The delegate finds the link from the point within the cell's rectangle. An empty string
    // means there is no link.
    return index.isValid() ? m_delegate->LinkAt(index, visualRect(index), position) : std::string();
}

QString HtmlGrid::HintAt(QPoint position) const
{
    const GridSource* source = Source();
    const QModelIndex index = indexAt(position);
    if (!source || !index.isValid())
        return {};
    const std::string link = LinkAt(position);
    // A link's own hint takes the place of the cell's hint.
    if (!link.empty())
        return ToQString(source->LinkHint(index.row(), index.column(), link));
    return ToQString(source->Cell(index.row(), index.column()).hint);
}

bool HtmlGrid::OnCheckBox(const QModelIndex& index, QPoint position) const
{
    if (!index.isValid() || !Source() || Source()->Cell(index.row(), index.column()).check < 0)
        return false;
    // Only a point inside the box the delegate draws counts.
    return m_delegate->CheckRect(visualRect(index)).contains(position);
}

void HtmlGrid::mousePressEvent(QMouseEvent* event)
{
    // Clearing on every press means a press of another button leaves nothing pending.
    m_pressedIndex = QPersistentModelIndex();
    m_pressedLink.clear();
    m_pressedCheck = false;
    if (event->button() == Qt::LeftButton) {
        const QPoint position = event->position().toPoint();
        m_pressedIndex = indexAt(position);
        m_pressedLink = LinkAt(position);
        // A link under the pointer wins over a check box.
        m_pressedCheck = m_pressedLink.empty() && OnCheckBox(m_pressedIndex, position);
    }
    // Qt's handling comes after the recording, so the cursor move it makes still passes the veto.
    QTableView::mousePressEvent(event);
}

void HtmlGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressedIndex.isValid())
        return;
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    const int row = index.row();
    const int column = index.column();
    // The press state is taken and cleared before the source is called, whatever the source then
    // does.
    const std::string link = std::move(m_pressedLink);
    const bool check = m_pressedCheck;
    const bool same = index == m_pressedIndex;
    m_pressedLink.clear();
    m_pressedCheck = false;
    m_pressedIndex = QPersistentModelIndex();
    GridSource* source = Source();
    // Releasing over another cell cancels the click.
    if (!same || !source)
        return;
    // A link (even in a cell that cannot take the cursor) counts when the
    // button goes up over the same link it went down on.
    if (!link.empty() && LinkAt(position) == link) {
        source->LinkClicked(row, column, link);
    } else if (check && OnCheckBox(index, position)) {
        source->CheckClicked(row, column, source->Cell(row, column).check == 0);
        UpdateCell(row, column);
    }
}

void HtmlGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click on a link is another click on it, not an edit.
    if (event->button() == Qt::LeftButton && !LinkAt(event->position().toPoint()).empty()) {
        // Treated as a press, so the release that follows fires the link again.
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void HtmlGrid::mouseMoveEvent(QMouseEvent* event)
{
    const bool overLink = !LinkAt(event->position().toPoint()).empty();
    // The cursor shape is changed only when the pointer crosses a link boundary.
    if (overLink != m_overLink) {
        m_overLink = overLink;
        if (overLink)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
    QTableView::mouseMoveEvent(event);
}

bool HtmlGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = HintAt(help->pos());
        // With no hint, any tip on show is hidden and the event is ignored.
        if (hint.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // The cell's rectangle makes Qt hide the tip once the pointer leaves that cell.
            QToolTip::showText(help->globalPos(), FormatHint(hint, m_hintPointSize), viewport(),
                               visualRect(indexAt(help->pos())));
        }
        // Tool tip events end here in both cases, so QTableView shows none of its own.
        return true;
    }
    if (event->type() == QEvent::Leave && m_overLink) {
        m_overLink = false;
        viewport()->unsetCursor();
    }
    return QTableView::viewportEvent(event);
}

void HtmlGrid::focusOutEvent(QFocusEvent* event)
{
    // A popup taking the focus keeps the list, and so does an edit, whose editor has the focus.
    if (!IsEditing() && event->reason() != Qt::PopupFocusReason)
        HideDropDown();
    QTableView::focusOutEvent(event);
}

void HtmlGrid::hideEvent(QHideEvent* event)
{
    // The list is its own window, so it is hidden with the grid.
    HideDropDown();
    QTableView::hideEvent(event);
}

} // namespace orza
