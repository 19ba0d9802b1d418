/*
 * Connects an HtmlGrid to the rows of the shown month and decides what each key, click and edit
 * does. The grid draws its cells through m_source. OnKey turns each key into ledger terms, asks
 * LedgerKeyDecision for an action, and then either carries out that action here or passes it to
 * the edit, command or other hooks. Typed text is committed through OnCommit to a LedgerEditor,
 * and every change ends in Changed: it refills the rows, puts the cursor back in range, widens
 * columns to fit their content and calls the change hook. The editor and row commands exist only
 * after EnableEditing; before that, the editing calls do nothing or return false.
 */
#include "ledger/ui/LedgerGridView.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaItem.h"
#include "core/UOrzaMonth.h"
#include "ledger/MonthView.h"
#include "ledger/LedgerMessages.h"
#include "ledger/SupportLists.h"
#include "ledger/ui/BalloonHint.h"
#include "ledger/ui/FrmCopy.h"
#include "ledger/ui/LabelMenus.h"
#include "platform/Prompts.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"
#include "platform/qt/WindowFit.h"

#include <QAction>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace orza {

namespace {

QString Q(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Red is stored in the lowest byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor ColourOfBgr(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The native key code an input method sends while it composes (Windows).
constexpr quint32 kImeProcessKey = 229;

} // namespace

// ---- row look-ups ------------------------------------------------------------------

int LedgerFirstBlankRow(const LedgerRows& rows)
{
    // Answers the first placeholder row, or 0 when there is none or there are no rows at all.
    for (int row = 0; row < rows.Count(); ++row) {
        if (rows.IsPlaceholder(row))
            return row;
    }
    return 0;
}

// Compares whole days, so the fractional part of a date is ignored. With entries dated 3, 5 and 9
// in rows 0 to 2, day 5 gives row 1 and day 7 gives row 1, which is the row before the first later
// entry. Day 12 gives -1, because no dated row is later. If the first dated row is already later,
// the answer is the row above it.
int LedgerRowForDate(const LedgerRows& rows, double day)
{
    for (int row = 0; row < rows.Count(); ++row) {
        if (!rows.IsDated(row))
            continue;
        const double date = rows.DateAt(row);
        if (std::floor(date) == std::floor(day))
            return row;
        if (date > day)
            return row - 1;
    }
    return -1;
}

int LedgerProposedDay(const LedgerRows& rows, int row)
{
    // The start is capped at the last row. With no rows the loop never runs and the answer is day
    // 1.
    for (int at = std::min(row, rows.Count() - 1); at >= 0; --at) {
        if (rows.IsDated(at))
            return DayOfMonth(rows.DateAt(at));
    }
    return 1;
}

// ---- Qt to ledger terms --------------------------------------------------------------

LedgerKey LedgerKeyOf(const QKeyEvent& event)
{
    // The input-method check comes before the key switch, so a key sent while composing is never
    // read as the key it shows.
    if (event.nativeVirtualKey() == kImeProcessKey)
        return LedgerKey::ImeProcess;
    switch (event.key()) {
    case Qt::Key_Up: return LedgerKey::Up;
    case Qt::Key_Down: return LedgerKey::Down;
    case Qt::Key_Left: return LedgerKey::Left;
    case Qt::Key_Right: return LedgerKey::Right;
    case Qt::Key_Home: return LedgerKey::Home;
    case Qt::Key_End: return LedgerKey::End;
    case Qt::Key_Return:
    case Qt::Key_Enter: return LedgerKey::Enter;
    case Qt::Key_Escape: return LedgerKey::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return LedgerKey::Tab;
    case Qt::Key_Space: return LedgerKey::Space;
    case Qt::Key_Delete: return LedgerKey::Delete;
    case Qt::Key_Insert: return LedgerKey::Insert;
    case Qt::Key_F5: return LedgerKey::F5;
    case Qt::Key_F10: return LedgerKey::F10;
    case Qt::Key_D: return LedgerKey::D;
    case Qt::Key_F2: return LedgerKey::Typing;
    default: break;
    }
    // Any printable character typed without Ctrl, Alt or Meta counts as typing, like F2; Shift
    // alone still types.
    const QString text = event.text();
    const bool commandKey = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!commandKey && !text.isEmpty() && text.at(0).isPrint())
        return LedgerKey::Typing;
    return LedgerKey::Other;
}

LedgerModifiers LedgerModifiersOf(Qt::KeyboardModifiers modifiers)
{
    LedgerModifiers result;
    result.shift = modifiers.testFlag(Qt::ShiftModifier);
    result.ctrl = modifiers.testFlag(Qt::ControlModifier);
    result.alt = modifiers.testFlag(Qt::AltModifier);
    return result;
}

Qt::InputMethodHints LedgerInputHints(int column, Qt::InputMethodHints current)
{
    // Qt has no portable way to open or close an input method; the hints
    // are the nearest thing: Latin only where dates and sums are typed,
    // Latin preferred where names are picked from lists.
    constexpr Qt::InputMethodHints latin = Qt::ImhPreferLatin | Qt::ImhLatinOnly;
    // The current hints without either Latin flag, so switching columns never carries over the
    // previous column's Latin flags. Under Close, the date and amount columns get both flags,
    // while the shop column gets PreferLatin only; Hiragana drops both, and Leave keeps the
    // current hints.
    const Qt::InputMethodHints others = current & ~latin;
    switch (LedgerImeMode(column)) {
    case ImeMode::Hiragana:
        return others;
    case ImeMode::Close:
        if (column == kColDate || column == kColIncome || column == kColExpense)
            return others | latin;
        return others | Qt::ImhPreferLatin;
    case ImeMode::Leave:
        break;
    }
    return current;
}

namespace {

// A row or column of pixels, one logical pixel wide: filled rather than
// stroked, so that a scaled screen gets the whole device pixels under it
// (a thin stroke at scale 2 covers half of them and leaves a seam). A dotted
// line has one pixel in three, as the pen's dots.
void FillLine(QPainter& painter, const QRect& line, const QColor& colour, bool dotted)
{
    if (!dotted) {
        painter.fillRect(line, colour);
        return;
    }
    const bool across = line.height() == 1;
    for (int at = 0; at < (across ? line.width() : line.height()); at += 3)
        painter.fillRect(
            across ? QRect(line.left() + at, line.top(), 1, 1) : QRect(line.left(), line.top() + at, 1, 1),
            colour);
}

} // namespace

void PaintLedgerDrawOps(QPainter& painter, const QRect& cell, const std::vector<LedgerDrawOp>& ops,
                        const QColor& gridLine)
{
    for (const LedgerDrawOp& op : ops) {
        if (op.kind == LedgerDrawOp::Kind::Focus)
            continue;
        // kLedgerLineColour stands for the grid's own line colour, so those ops follow the grid's
        // setting rather than a fixed colour.
        const QColor colour = op.colour == kLedgerLineColour ? gridLine : ColourOfBgr(op.colour);
        const bool dotted = op.kind == LedgerDrawOp::Kind::DottedLine;
        if (op.kind == LedgerDrawOp::Kind::Frame) {
            // A frame of width w draws w nested rings, starting op.inset pixels inside the cell; a
            // width of 0 still draws one ring. On a 20×20 cell with inset 1 and width 2, the rings
            // are 18 and 16 pixels wide. A ring 1 pixel wide or less is skipped.
            for (int ring = 0; ring < std::max(op.width, 1); ++ring) {
                const int d = op.inset + ring;
                const QRect r = cell.adjusted(d, d, -d, -d);
                if (r.width() <= 1 || r.height() <= 1)
                    continue;
                FillLine(painter, QRect(r.left(), r.top(), r.width(), 1), colour, false);
                FillLine(painter, QRect(r.left(), r.bottom(), r.width(), 1), colour, false);
                FillLine(painter, QRect(r.left(), r.top(), 1, r.height()), colour, false);
                FillLine(painter, QRect(r.right(), r.top(), 1, r.height()), colour, false);
            }
            continue;
        }
        switch (op.edge) {
        case LedgerEdge::Top:
            FillLine(painter, QRect(cell.left(), cell.top() + op.inset, cell.width(), 1), colour, dotted);
            break;
        case LedgerEdge::Bottom:
            // bottom() and right() are the last pixels inside the rectangle, so the inset on these
            // edges counts inwards from there.
            FillLine(painter, QRect(cell.left(), cell.bottom() - op.inset, cell.width(), 1), colour, dotted);
            break;
        case LedgerEdge::Left:
            FillLine(painter, QRect(cell.left() + op.inset, cell.top(), 1, cell.height()), colour, dotted);
            break;
        case LedgerEdge::Right:
            FillLine(painter, QRect(cell.right() - op.inset, cell.top(), 1, cell.height()), colour, dotted);
            break;
        }
    }
}

// ---- the view -----------------------------------------------------------------------

LedgerGridView::LedgerGridView(TORZA_Book& book, HtmlGrid& grid)
    : m_book(book), m_grid(&grid), m_source(book)
{
    // Heights scale with the grid's font, so a larger font gets proportionally taller rows and
    // header.
    grid.SetRowHeight(ScaledToFont(kLedgerRowHeight, grid.font()));
    grid.SetHeaderHeight(ScaledToFont(kLedgerHeaderHeight, grid.font()));
    grid.SetGridLineColour(ColourOfBgr(kLedgerGridColour));
    grid.SetHeaderColour(ColourOfBgr(kLedgerHeaderColour));
    grid.SetSelectionColours(ColourOfBgr(kLedgerSelectionColour), Qt::white);
    // The source makes the cursor cell bold itself.
    grid.SetBoldCurrentCell(false);
    grid.SetSource(&m_source);

    // Key presses reach OnKey through the grid's hook; the event filter only claims
    // ShortcutOverride events for the row commands.
    grid.SetKeyHook([this](QKeyEvent* event) { return OnKey(event); });
    grid.installEventFilter(this);
    grid.SetOwnerDraw(
        [this](QPainter& painter, const QRect& inner, int row, int column) { OnDraw(painter, inner, row, column); });
    // A credit popup link opens the entry popup with only its credit items; every other link goes
    // to the link hook, and is dropped when there is none.
    m_source.SetLinkHandler([this](int row, int column, const LedgerLink& link) {
        if (link.kind == LedgerLink::Kind::CreditPopup)
            ShowPopup(row, column, true);
        else if (m_linkHook)
            m_linkHook(row, column, link);
    });

    connect(&grid, &HtmlGrid::currentCellChanged, this,
            [this](int row, int column, int, int) { OnCursorChanged(row, column); });
    connect(&grid, &HtmlGrid::topRowChanged, this, [this](int row) { m_source.SetTopRow(row); });
    connect(&grid, &HtmlGrid::editStarted, this, [this](int row, int column) {
        // A date is typed as digits, with "-" for the old separator.
        if (column == kColDate && m_grid && m_grid->Editor()) {
            static const QRegularExpression dateKeys(QStringLiteral("[0-9-]*"));
            // The validator is parented to the editor so it goes with it, and the static
            // expression is built only once.
            m_grid->Editor()->setValidator(new QRegularExpressionValidator(dateKeys, m_grid->Editor()));
        }
        if (TakesList(column))
            ShowList(row, column);
    });
    connect(&grid, &HtmlGrid::editorTextChanged, this, [this](int, int column, const QString& text) {
        if (TakesList(column))
            PlaceListTop(column, text);
    });
    connect(&grid, &HtmlGrid::dropDownChosen, this,
            [this](int row, int column, int item) { OnListChosen(row, column, item); });
    connect(&grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_mouseHook && index.isValid())
            m_mouseHook(LedgerDoubleClick(index.column()), index.row(), index.column());
    });

    m_popup = new QMenu(&grid);
    m_popup->setObjectName(QStringLiteral("gridPop"));
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!m_grid)
            return;
        const QModelIndex index = m_grid->indexAt(at);
        if (!index.isValid())
            return;
        // The clicked cell takes the cursor first, as a click of the user's.
        m_grid->SetCurrentCell(index.row(), index.column(), true);
        // The popup opens at the mouse, for the row the cursor actually landed on.
        ShowPopupAt(m_grid->CurrentRow(), false, m_grid->viewport()->mapToGlobal(at));
    });
}

LedgerGridView::~LedgerGridView()
{
    // The hooks and the source refer back to this view, so they are cleared while the grid is
    // still there.
    if (m_grid) {
        m_grid->SetKeyHook({});
        m_grid->SetOwnerDraw({});
        m_grid->SetSource(nullptr);
    }
    delete m_popup.data();
}

bool LedgerGridView::IsEditAction(LedgerKeyAction action)
{
    using A = LedgerKeyAction;
    // These actions edit the month or open editing tools. Carry refuses them in a locked month and
    // hands them to the edit hook.
    switch (action) {
    case A::MoveEntryUp:
    case A::MoveEntryDown:
    case A::AdvanceFromAccount:
    case A::EditWithList:
    case A::HideList:
    case A::StartEdit:
    case A::ClearClassification:
    case A::DeleteEntry:
    case A::InsertRow:
    case A::OpenChooser:
    case A::OpenCalculator:
    case A::ListKey:
    case A::TabAsEnter:
        return true;
    default:
        return false;
    }
}

int LedgerGridView::RefreshMonth(TORZA_Month* month)
{
    // A missing cursor (-1) counts as row 0, column 0. The source picks a row near the old one,
    // and the answer is the row the grid actually settled on after Select.
    const int column = std::max(CursorColumn(), 0);
    const int row = m_source.RefreshMonth(month, std::max(CursorRow(), 0));
    if (Rows().Count() > 0)
        Select(row, column);
    MeasureContent();
    FitColumnsToContent();
    return CursorRow();
}

void LedgerGridView::Clear()
{
    m_source.Clear();
    MeasureContent();
}

void LedgerGridView::MeasureContent()
{
    // Widths are reset even without a grid, so FitColumnsToContent then finds all zeros.
    m_contentWidths.assign(kLedgerColumnCount, 0);
    if (!m_grid)
        return;
    // Any cell may become the cursor cell, which is drawn bold.
    QFont bold = m_grid->font();
    bold.setBold(true);
    const QFont plain = m_grid->font();
    // The delegate's padding of 2 on each side and the grid line.
    constexpr int kCellMargins = 2 * 2 + 1;
    // Every column but the description, which the user widens for long
    // texts, shows its cells whole.
    static constexpr int kFitted[] = {kColDate,           kColShop,    kColIncome, kColExpense,
                                      kColClassification, kColAccount, kColBalance};
    HtmlTextCache& cache = m_grid->TextCache();
    for (int row = 0; row < m_source.RowCount(); ++row) {
        for (int column : kFitted) {
            const GridCell cell = m_source.Cell(row, column);
            if (cell.html.empty())
                continue;
            // The wider of the bold and plain layouts is used, and a cell 61.2 pixels wide needs
            // 62 + 5 = 67 pixels. Columns outside kFitted stay 0, so FitColumnsToContent never
            // changes them.
            const qreal text = std::max(cache.Layout(cell.html, bold)->width, cache.Layout(cell.html, plain)->width);
            int& need = m_contentWidths[static_cast<std::size_t>(column)];
            need = std::max(need, static_cast<int>(std::ceil(text)) + kCellMargins);
        }
    }
}

void LedgerGridView::FitColumnsToContent()
{
    if (!m_grid)
        return;
    for (int column = 0; column < kLedgerColumnCount; ++column) {
        const int need = m_contentWidths.empty() ? 0 : m_contentWidths[static_cast<std::size_t>(column)];
        // Columns are only widened: a column the user made wider than its content keeps that
        // width.
        if (m_grid->columnWidth(column) < need)
            m_grid->setColumnWidth(column, need);
    }
}

void LedgerGridView::Select(int row, int column)
{
    if (!m_grid || Rows().Count() == 0)
        return;
    // SelectRow maps the row to one the cursor may stand on, and the column is clamped into the
    // ledger's columns.
    m_grid->SetCurrentCell(Rows().SelectRow(row), std::clamp(column, 0, kLedgerColumnCount - 1));
}

int LedgerGridView::CursorRow() const
{
    return m_grid ? m_grid->CurrentRow() : -1;
}

int LedgerGridView::CursorColumn() const
{
    return m_grid ? m_grid->CurrentColumn() : -1;
}

bool LedgerGridView::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only once editing is enabled and no cell is being edited; the decision is made as if
    // not editing, as OnKey would make it.
    if (watched != m_grid || event->type() != QEvent::ShortcutOverride || !m_editor || m_grid->IsEditing())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    using A = LedgerKeyAction;
    const LedgerKeyResult decision = LedgerKeyDecision(Rows(), LedgerKeyOf(*key), LedgerModifiersOf(key->modifiers()),
                                                        CursorRow(), CursorColumn(), false);
    switch (decision.action) {
    case A::DeleteEntry:
    case A::ClearClassification:
    case A::InsertRow:
    case A::MoveEntryUp:
    case A::MoveEntryDown:
        // Accepting the override hands the key to the grid as a key press.
        key->accept();
        return true;
    default:
        return false;
    }
}

bool LedgerGridView::OnKey(QKeyEvent* event)
{
    if (!m_grid)
        return false;
    const int row = CursorRow();
    const int column = CursorColumn();
    const bool editing = m_grid->IsEditing();
    // The key's text is kept for OpenChooser, which opens the chooser with the typed character.
    m_keyText = event->text();
    // The menu's undo command is not offered while the other row commands
    // are missing, so the grid takes the key itself; an open editor keeps
    // its own undo.
    if (!editing && m_editor && event->matches(QKeySequence::Undo)) {
        Undo();
        return true;
    }
    // Only digits and "-" open the date cell's editor by typing.
    if (!editing && column == kColDate && LedgerKeyOf(*event) != LedgerKey::Space
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !m_keyText.isEmpty()
        && m_keyText.at(0).isPrint() && !m_keyText.at(0).isDigit() && m_keyText.at(0) != QLatin1Char('-'))
        return true;
    // Up and Down in an open date or amount editor with no list showing commit the text and step
    // one row, without asking for a key decision.
    if (editing && !m_grid->IsDropDownVisible() && event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        (column == kColDate || column == kColIncome || column == kColExpense))
        return StepFromEditor(row, column, event->key() == Qt::Key_Up);
    const LedgerKeyResult decision = LedgerKeyDecision(Rows(), LedgerKeyOf(*event),
                                                        LedgerModifiersOf(event->modifiers()), row, column, editing);
    // While editing, only the edit hook decides; without one the grid handles the key itself.
    if (editing)
        return m_editHook ? m_editHook(decision, row, column) : false;
    return Carry(decision, row, column);
}

bool LedgerGridView::StepFromEditor(int row, int column, bool up)
{
    // A commit moves the cursor on to the next cell to fill; Up and Down
    // move one row from the edited entry instead, and only once.
    const TORZA_Item* entry = Rows().Entry(row); // none on a blank row
    const TORZA_Month* shown = Rows().Month();
    // A refused commit leaves the editor open and still consumes the key.
    if (!m_grid->CommitCurrentEdit())
        return true;
    if (Rows().Month() != shown)
        return true; // the entry went to another month, which is shown now
    int at = entry ? Rows().RowOf(entry) : -1;
    if (at < 0)
        at = row;
    Select(std::max(up ? at - 1 : at + 1, 0), column);
    return true;
}

bool LedgerGridView::Carry(const LedgerKeyResult& decision, int row, int column)
{
    using A = LedgerKeyAction;
    switch (decision.action) {
    case A::None:
        // consumed tells the grid whether it may still handle the key itself.
        return decision.consumed;
    case A::MoveCursor:
        if (decision.topRow >= 0)
            m_grid->SetTopRow(decision.topRow);
        // The decision already placed the row by the program's rule.
        m_grid->SetCurrentCell(decision.row, decision.column);
        return true;
    case A::Popup:
        ShowPopup(row, column, false);
        return true;
    default:
        break;
    }
    if (IsEditAction(decision.action)) {
        // A locked month stops every edit action here, before any hook sees it.
        if (RefuseLockedMonth())
            return true;
        if (m_editHook)
            return m_editHook(decision, row, column);
        if (decision.action == A::HideList && m_grid->IsDropDownVisible())
            m_grid->HideDropDown();
        return decision.consumed;
    }
    // Any action left over goes to the command hook; without one, the decision's consumed flag
    // decides.
    return m_commandHook ? m_commandHook(decision, row, column) : decision.consumed;
}

void LedgerGridView::OnDraw(QPainter& painter, const QRect& inner, int row, int column)
{
    if (!m_grid)
        return;
    // The hook gets the cell without its grid lines; the day separator
    // lies on the bottom line.
    const QRect cell = inner.adjusted(0, 0, 1, 1);
    // A negative row is the header, which gets its own fixed decorations.
    if (row < 0) {
        PaintLedgerDrawOps(painter, cell, LedgerHeaderDecorations(), m_grid->GridLineColour());
        return;
    }
    LedgerDrawContext context;
    // TopRow may be -1 with no rows, so it is clamped to 0.
    context.topRow = std::max(m_grid->TopRow(), 0);
    context.current = row == CursorRow() && column == CursorColumn();
    PaintLedgerDrawOps(painter, cell, LedgerCellDecorations(m_source.Rows(), m_book, row, column, context),
                       m_grid->GridLineColour());
}

void LedgerGridView::OnCursorChanged(int row, int column)
{
    // The source is told first so that its bold cursor cell follows the move before the hooks run.
    m_source.SetCurrentCell(row, column);
    ApplyInputHints(column);
    if (m_cursorHook)
        m_cursorHook(row, column);
}

void LedgerGridView::ApplyInputHints(int column)
{
    if (!m_grid || column < 0)
        return;
    const Qt::InputMethodHints hints = LedgerInputHints(column, m_grid->inputMethodHints());
    // Hints are written only when they change, and the input method is then told to read them
    // again.
    if (hints == m_grid->inputMethodHints())
        return;
    m_grid->setInputMethodHints(hints);
    if (QLineEdit* editor = m_grid->Editor())
        editor->setInputMethodHints(hints);
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImHints);
}

bool LedgerGridView::ShowPopup(int row, int column, bool creditOnly)
{
    if (!m_grid)
        return false;
    // A column of -1 counts as 0, and the popup opens at the bottom-left corner of the cell.
    const QRect rect = m_grid->CellRect(row, std::max(column, 0));
    return ShowPopupAt(row, creditOnly, m_grid->viewport()->mapToGlobal(rect.bottomLeft()));
}

bool LedgerGridView::ShowPopupAt(int row, bool creditOnly, const QPoint& globalPosition)
{
    const TORZA_Item* object = Rows().Object(row);
    // Returns false, showing nothing, for a row without an entry or when the filled popup is
    // empty.
    if (!object || !m_popup)
        return false;
    FillPopup(*object, row, creditOnly);
    if (m_popup->isEmpty())
        return false;
    m_popup->popup(globalPosition);
    return true;
}

void LedgerGridView::FillPopup(const TORZA_Item& entry, int row, bool creditOnly)
{
    // clear() removes only actions, so the previous label submenu is deleted explicitly before
    // refilling.
    qDeleteAll(m_popup->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    m_popup->clear();
    // Finding the withdrawal of a card purchase is the card side's work,
    // which is not built yet; the jump item then reads "not found".
    const LedgerWithdrawalInfo withdrawal;
    for (const LedgerPopupItem& item : LedgerPopupItems(m_book, &entry, withdrawal, creditOnly)) {
        // With label menus set, the label item becomes their working submenu. Without them, a copy
        // is built whose actions are connected to nothing, and only real labels (id other than 0)
        // are checkable.
        if (item.command == LedgerPopupCommand::Labels && m_labelMenus) {
            m_labelMenus->SetEntry(&entry);
            QMenu* labels = m_labelMenus->AddLabelSubmenu(*m_popup, Q(item.caption));
            labels->setEnabled(item.enabled);
            labels->menuAction()->setEnabled(item.enabled);
            continue;
        }
        if (item.command == LedgerPopupCommand::Labels) {
            QMenu* labels = m_popup->addMenu(Q(item.caption));
            labels->setEnabled(item.enabled);
            labels->menuAction()->setEnabled(item.enabled);
            for (const LedgerLabelItem& label : LedgerLabelSubmenu(m_book, entry)) {
                QAction* action = labels->addAction(Q(label.caption));
                action->setCheckable(label.labelId != 0);
                action->setChecked(label.checked);
                action->setEnabled(item.enabled);
            }
            continue;
        }
        QAction* action = m_popup->addAction(Q(item.caption));
        // The delete item stays enabled whenever editing has been enabled, even when the popup
        // items disable it.
        action->setEnabled(item.enabled || (item.command == LedgerPopupCommand::DeleteRow && m_editor));
        const LedgerPopupCommand command = item.command;
        // The row is captured by value, so the command acts on the row the popup opened for even
        // if the cursor moves meanwhile.
        connect(action, &QAction::triggered, this, [this, command, row] {
            if (m_popupHook)
                m_popupHook(command, row);
        });
    }
    if (!creditOnly && m_windowPopup && !m_windowPopup->isEmpty()) {
        m_popup->addSeparator();
        // The window's actions are added themselves, after a separator, and never to the
        // credit-only popup.
        m_popup->addActions(m_windowPopup->actions());
    }
}

// ---- cell editing ---------------------------------------------------------------

void LedgerGridView::EnableEditing(Prompts& prompts)
{
    m_prompts = &prompts;
    // The editor and the row commands work on the same rows that the source shows.
    m_editor = std::make_unique<LedgerEditor>(m_book, m_source.Rows(), &prompts);
    m_rowCommands = std::make_unique<LedgerRowCommands>(m_book, m_source.Rows(), &prompts);
    // The classification column takes the chooser instead of an editor.
    m_source.SetLastEditableColumn(kColAccount);
    m_source.SetEditingEnabled(true);
    m_source.SetCommitHandler(
        [this](int row, int column, const std::string& text) { return OnCommit(row, column, text); });
    // Refilling redraws the source with editing switched on.
    m_source.RowsRefilled();
}

bool LedgerGridView::StartEdit(int row, int column)
{
    // Only columns from the date to the account, excluding the classification, open an editor; an
    // editor that is already open counts as success.
    if (!m_grid || !m_editor || column < kColDate || column > kColAccount || column == kColClassification)
        return false;
    // The drop-down list opens with the editor (editStarted).
    return m_grid->IsEditing() || m_grid->StartEdit(row, column);
}

bool LedgerGridView::DeleteRow(int row)
{
    if (!m_grid || !m_editor || row < 0 || row >= Rows().Count())
        return false;
    // An open edit is dropped first, so its text is never committed onto the row that comes up
    // after the deletion.
    if (m_grid->IsEditing())
        m_grid->CancelCurrentEdit();
    const int column = std::max(CursorColumn(), 0);
    // The editor refills the rows whether or not the entry went.
    const bool deleted = m_editor->DeleteRow(row);
    Changed(row, column, 0);
    return deleted;
}

bool LedgerGridView::MonthLocked() const
{
    const TORZA_Month* month = Rows().Month();
    // A month is locked when its file could not be read.
    return month && month->FileUnreadable();
}

bool LedgerGridView::RefuseLockedMonth()
{
    if (!MonthLocked())
        return false;
    // Warns and answers true; every editing path checks this before changing anything.
    LedgerTell(m_prompts, kUnreadableMonthMessage, MsgType::Warning, 0);
    return true;
}

bool LedgerGridView::ReadyForRowCommand(int row)
{
    if (!m_grid || !m_rowCommands || row < 0 || row >= Rows().Count())
        return false;
    if (RefuseLockedMonth())
        return false;
    // An open edit is discarded so the row command acts on the stored entries.
    if (m_grid->IsEditing())
        m_grid->CancelCurrentEdit();
    return true;
}

bool LedgerGridView::RowCommandDone(const RowCommandResult& result)
{
    // A result column below 0 keeps the cursor's current column.
    Changed(result.row, result.column < 0 ? std::max(CursorColumn(), 0) : result.column, 0);
    return result.changed;
}

bool LedgerGridView::InsertRow(int row)
{
    return ReadyForRowCommand(row) && RowCommandDone(m_rowCommands->InsertRow(row));
}

bool LedgerGridView::MoveEntry(int row, bool up)
{
    if (!ReadyForRowCommand(row))
        return false;
    const RowCommandResult result = m_rowCommands->MoveWithinDate(row, up);
    // A refused move leaves everything as it was.
    return result.changed && RowCommandDone(result);
}

std::string LedgerGridView::CopyRows(int row)
{
    if (!ReadyForRowCommand(row))
        return {};
    // A cancelled dialog gives no count, and the answer is an empty status.
    const std::optional<int> count = TfrmCopy::Ask(m_grid->window());
    if (!count)
        return {};
    return m_rowCommands->CopyRows(row, *count).status;
}

bool LedgerGridView::CanPaste() const
{
    return m_rowCommands && m_rowCommands->CanPaste();
}

bool LedgerGridView::Paste(int row)
{
    return ReadyForRowCommand(row) && RowCommandDone(m_rowCommands->PasteAt(row));
}

bool LedgerGridView::ClearClassification(int row)
{
    return ReadyForRowCommand(row) && RowCommandDone(m_rowCommands->ClearClassification(row));
}

bool LedgerGridView::Undo()
{
    if (!m_grid || !m_editor)
        return false;
    if (m_grid->IsEditing())
        m_grid->CancelCurrentEdit();
    // The position is taken before the undo. Nothing is refreshed when there was nothing to undo.
    const int row = std::max(CursorRow(), 0);
    const int column = std::max(CursorColumn(), 0);
    if (!m_editor->Undo())
        return false;
    Changed(row, column, 0);
    // The rows the undo took away may leave the cursor among the blank rows
    // below the entries: the cursor goes where the user may stand.
    Select(CursorRow(), CursorColumn());
    return true;
}

bool LedgerGridView::CarryEdit(const LedgerKeyResult& decision, int row, int column)
{
    using A = LedgerKeyAction;
    if (!m_grid)
        return false;
    // Carries out an edit decision and answers whether the grid should treat the key as handled.
    switch (decision.action) {
    case A::StartEdit:
    case A::EditWithList:
        // An Enter that is not consumed finds the editor open and goes no
        // further.
        StartEdit(row, column);
        return decision.consumed;
    case A::ListKey:
        // The grid moves in the list, or commits and steps without one.
        return false;
    case A::OpenChooser:
        OpenChooser(row, column);
        return true;
    case A::OpenCalculator: {
        const TORZA_Item* object = Rows().Object(row);
        if (!m_calculatorHook || !object) {
            StartEdit(row, column);
            return true;
        }
        // The calculator hook gets the cell's current amount: the income amount in the income
        // column, and the expense amount in any other column.
        m_calculatorHook(row, column, column == kColIncome ? object->IncomeAmount() : object->ExpenseAmount());
        return true;
    }
    case A::AdvanceFromAccount: {
        int nextColumn = column;
        // Advance writes the next column into nextColumn; without an editor, the cursor stays on
        // the same row and column.
        const int nextRow = m_editor ? m_editor->Advance(row, column, nextColumn) : row;
        Changed(nextRow, nextColumn, 0);
        return true;
    }
    case A::TabAsEnter:
        // Like Enter: a chosen list item is taken, else the text is
        // committed. The commit places the cursor; the grid's own Tab step
        // would move it once more.
        if (m_grid->IsDropDownVisible() && m_grid->DropDownCurrent() >= 0)
            m_grid->ChooseDropDownItem(m_grid->DropDownCurrent());
        else if (m_grid->IsEditing())
            m_grid->CommitCurrentEdit();
        return true;
    case A::HideList:
        if (m_grid->IsDropDownVisible())
            m_grid->HideDropDown();
        return decision.consumed;
    case A::DeleteEntry:
        // The row commands below do their own checks and always consume the key, whatever their
        // outcome.
        DeleteRow(row);
        return true;
    case A::ClearClassification:
        ClearClassification(row);
        return true;
    case A::InsertRow:
        InsertRow(row);
        return true;
    case A::MoveEntryUp:
    case A::MoveEntryDown:
        MoveEntry(row, decision.action == A::MoveEntryUp);
        return true;
    default:
        // ListKey without a list leaves Up and Down to the grid (commit and
        // step); the row commands not built yet swallow their keys.
        return decision.consumed;
    }
}

bool LedgerGridView::OnCommit(int row, int column, const std::string& text)
{
    // The account cell changes only by a choice from its list.
    if (!m_editor || column < kColDate || column > kColExpense || RefuseLockedMonth())
        return false;
    const TORZA_Month* shown = Rows().Month();
    // The editor shows its own messages through the prompts it was given.
    const CommitResult result = m_editor->CommitCell(row, column, text);
    double movedTo = 0;
    // Set only when a date was accepted and the editor named no new row. Otherwise it stays 0,
    // which Committed passes on to the change hook.
    if (result.newRow < 0 && result.accepted && column == kColDate && shown)
        movedTo = ParseLedgerDate(text, shown->Year(), shown->Month());
    Committed(result, row, column, movedTo);
    // The answer tells the source whether the text was taken.
    return result.accepted;
}

void LedgerGridView::CommitClassification(int row, int classificationId)
{
    if (!m_editor || !m_grid)
        return;
    // An open edit is dropped so that the chosen classification is the only change; focus then
    // goes back to the grid.
    if (m_grid->IsEditing())
        m_grid->CancelCurrentEdit();
    Committed(m_editor->CommitClassification(row, classificationId), row, kColClassification, 0);
    m_grid->setFocus();
}

void LedgerGridView::CommitCalculatedAmount(int row, int column, Amount amount)
{
    if (!m_editor || !m_grid)
        return;
    if (m_grid->IsEditing())
        m_grid->CancelCurrentEdit();
    // The calculated amount replaces any text being typed in the cell.
    Committed(m_editor->CommitCalculatedAmount(row, column, amount), row, column, 0);
    m_grid->setFocus();
}

void LedgerGridView::Committed(const CommitResult& result, int row, int column, double movedTo)
{
    // The cell is where the user typed, before the rows move.
    const QRect cell = CellOnScreen(row, column);
    // The next list is filled afresh anyway.
    m_editor->ResetListsChanged();
    // A new row named by the editor takes the cursor; otherwise it stays on the edited cell.
    if (result.newRow >= 0)
        Changed(result.newRow, result.newColumn, 0);
    else
        Changed(row, column, movedTo);
    if (result.balloon.empty() || !m_grid || cell.isEmpty())
        return;
    // The same-date balloon gets its own text, and any other balloon key gets the same-store text.
    const char* text = result.balloon == kSameDateBalloon ? kSameDateBalloonText : kSameStoreBalloonText;
    // Above and to the left of the cell, the tail pointing down at it.
    ShowBalloonHint(m_book, m_grid->window(), text, kTypingHelpContext, result.balloon, BalloonPlacement::BottomRight,
                    cell.top() - 125, cell.left() - 220, m_help);
}

QRect LedgerGridView::CellOnScreen(int row, int column) const
{
    // Empty for a cell out of range or one the view gives no rectangle for; Committed then shows
    // no balloon.
    if (!m_grid || row < 0 || row >= Rows().Count() || column < 0 || column >= kLedgerColumnCount)
        return {};
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
    if (cell.isEmpty())
        return {};
    return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

void LedgerGridView::OpenChooser(int row, int column)
{
    const TORZA_Item* object = Rows().Object(row);
    if (!object || !m_chooserHook || RefuseLockedMonth())
        return;
    // Only a single printable character is passed on, so the text of Enter or of a click gives an
    // empty string.
    const QString typed = m_keyText.size() == 1 && m_keyText.at(0).isPrint() ? m_keyText : QString();
    m_chooserHook(row, CellOnScreen(row, column), object->ClassificationId(), typed);
}

// ---- the drop-down list ---------------------------------------------------------------

bool LedgerGridView::TakesList(int column)
{
    // The shop, description and account columns open a drop-down list with their editor.
    return column == kColShop || column == kColContent || column == kColAccount;
}

void LedgerGridView::ShowList(int row, int column)
{
    if (!m_grid || !m_editor)
        return;
    m_listItems.clear();
    m_listChoices.clear();
    // For a 100-pixel column, the shop list is 200 pixels wide, the description list 120 and the
    // account list 150.
    int width = m_grid->columnWidth(column);
    switch (column) {
    case kColShop:
        m_listItems = LedgerDropDownItems(m_book, column);
        width *= 2;
        break;
    case kColContent:
        m_listItems = LedgerDropDownItems(m_book, column);
        width += 20;
        break;
    case kColAccount:
        // The choices are kept in the same order as the list items, so a chosen index finds its
        // account and card.
        m_listChoices = m_editor->PaymentChoices();
        for (const LedgerPaymentChoice& choice : m_listChoices)
            m_listItems.push_back(choice.text);
        width = width * 3 / 2;
        break;
    default:
        return;
    }
    // Kept so PlaceListTop can reopen a hidden list at the same width.
    m_listWidth = width;
    m_grid->ShowDropDown(row, column, m_listItems, width);
    PlaceListTop(column, m_grid->EditorText());
}

void LedgerGridView::PlaceListTop(int column, const QString& typed)
{
    if (!m_grid || !m_grid->IsEditing())
        return;
    // A list hidden by Escape comes back when the text changes.
    if (!m_grid->IsDropDownVisible())
        m_grid->ShowDropDown(m_grid->CurrentRow(), column, m_listItems, m_listWidth);
    if (!m_grid->IsDropDownVisible())
        return;
    const std::string text = typed.toStdString();
    // The list scrolls so that its first item matches the typed text.
    m_grid->SetDropDownTopItem(LedgerDropDownTop(m_listItems, text));
    // Typing clears a choice made with the arrows; in the account cell the
    // item spelled out in full is chosen.
    m_grid->SetDropDownCurrent(column == kColAccount ? LedgerDropDownSelected(m_listItems, text) : -1);
}

void LedgerGridView::OnListChosen(int row, int column, int item)
{
    if (!m_grid || !m_editor)
        return;
    switch (column) {
    case kColShop:
        // The editor holds the chosen shop: committing it advances.
        m_grid->CommitCurrentEdit();
        break;
    case kColContent:
        // The description may go on after the chosen words.
        if (m_grid->Editor())
            m_grid->Editor()->setFocus();
        break;
    case kColAccount: {
        // An index outside the choices does nothing.
        if (item < 0 || item >= static_cast<int>(m_listChoices.size()))
            return;
        const LedgerPaymentChoice choice = m_listChoices[static_cast<std::size_t>(item)];
        if (m_grid->IsEditing())
            m_grid->CancelCurrentEdit();
        // The account is committed from the choice itself rather than from the editor's text,
        // which OnCommit refuses for this column.
        Committed(m_editor->CommitAccount(row, choice.account, choice.card), row, column, 0);
        m_grid->setFocus();
        break;
    }
    default:
        break;
    }
}

void LedgerGridView::Changed(int row, int column, double movedTo)
{
    m_source.RowsRefilled();
    if (m_grid && Rows().Count() > 0)
        m_grid->SetCurrentCell(std::clamp(row, 0, Rows().Count() - 1), std::clamp(column, 0, kLedgerColumnCount - 1));
    MeasureContent();
    FitColumnsToContent();
    if (m_changeHook)
        m_changeHook(movedTo);
}

} // namespace orza
