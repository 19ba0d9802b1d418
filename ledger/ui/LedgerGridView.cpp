#include "ledger/ui/LedgerGridView.h"

#include "core/OrzaItem.h"
#include "core/UOrzaMonth.h"
#include "ledger/MonthView.h"
#include "platform/Prompts.h"
#include "platform/qt/HtmlGrid.h"

#include <QAction>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orza {

namespace {

QString Q(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor ColourOfBgr(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The native key code an input method sends while it composes (Windows).
constexpr quint32 kImeProcessKey = 229;

} // namespace

// ---- row look-ups ------------------------------------------------------------------

int LedgerFirstBlankRow(const TLedgerRows& rows)
{
    for (int row = 0; row < rows.Count(); ++row) {
        if (rows.IsPlaceholder(row))
            return row;
    }
    return 0;
}

int LedgerRowForDate(const TLedgerRows& rows, double day)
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

int LedgerProposedDay(const TLedgerRows& rows, int row)
{
    for (int at = std::min(row, rows.Count() - 1); at >= 0; --at) {
        if (rows.IsDated(at))
            return DayOfMonth(rows.DateAt(at));
    }
    return 1;
}

// ---- Qt to ledger terms --------------------------------------------------------------

TLedgerKey LedgerKeyOf(const QKeyEvent& event)
{
    if (event.nativeVirtualKey() == kImeProcessKey)
        return TLedgerKey::ImeProcess;
    switch (event.key()) {
    case Qt::Key_Up: return TLedgerKey::Up;
    case Qt::Key_Down: return TLedgerKey::Down;
    case Qt::Key_Left: return TLedgerKey::Left;
    case Qt::Key_Right: return TLedgerKey::Right;
    case Qt::Key_Home: return TLedgerKey::Home;
    case Qt::Key_End: return TLedgerKey::End;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TLedgerKey::Enter;
    case Qt::Key_Escape: return TLedgerKey::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return TLedgerKey::Tab;
    case Qt::Key_Space: return TLedgerKey::Space;
    case Qt::Key_Delete: return TLedgerKey::Delete;
    case Qt::Key_Insert: return TLedgerKey::Insert;
    case Qt::Key_F5: return TLedgerKey::F5;
    case Qt::Key_F10: return TLedgerKey::F10;
    case Qt::Key_D: return TLedgerKey::D;
    default: return TLedgerKey::Other;
    }
}

TLedgerModifiers LedgerModifiersOf(Qt::KeyboardModifiers modifiers)
{
    TLedgerModifiers result;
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
    const Qt::InputMethodHints others = current & ~latin;
    switch (LedgerImeMode(column)) {
    case TLedgerImeMode::Hiragana:
        return others;
    case TLedgerImeMode::Close:
        if (column == kColDate || column == kColIncome || column == kColExpense)
            return others | latin;
        return others | Qt::ImhPreferLatin;
    case TLedgerImeMode::Leave:
        break;
    }
    return current;
}

void PaintLedgerDrawOps(QPainter& painter, const QRect& cell, const std::vector<TLedgerDrawOp>& ops,
                        const QColor& gridLine)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const TLedgerDrawOp& op : ops) {
        if (op.kind == TLedgerDrawOp::Kind::Focus)
            continue;
        const QColor colour = op.colour == kLedgerLineColour ? gridLine : ColourOfBgr(op.colour);
        QPen pen(colour);
        pen.setWidth(0);
        pen.setStyle(op.kind == TLedgerDrawOp::Kind::DottedLine ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        if (op.kind == TLedgerDrawOp::Kind::Frame) {
            for (int ring = 0; ring < std::max(op.width, 1); ++ring) {
                const int d = op.inset + ring;
                const QRect r = cell.adjusted(d, d, -d, -d);
                if (r.width() > 1 && r.height() > 1)
                    painter.drawRect(r.adjusted(0, 0, -1, -1));
            }
            continue;
        }
        switch (op.edge) {
        case TLedgerEdge::Top:
            painter.drawLine(cell.left(), cell.top() + op.inset, cell.right(), cell.top() + op.inset);
            break;
        case TLedgerEdge::Bottom:
            painter.drawLine(cell.left(), cell.bottom() - op.inset, cell.right(), cell.bottom() - op.inset);
            break;
        case TLedgerEdge::Left:
            painter.drawLine(cell.left() + op.inset, cell.top(), cell.left() + op.inset, cell.bottom());
            break;
        case TLedgerEdge::Right:
            painter.drawLine(cell.right() - op.inset, cell.top(), cell.right() - op.inset, cell.bottom());
            break;
        }
    }
    painter.restore();
}

// ---- the view -----------------------------------------------------------------------

TLedgerGridView::TLedgerGridView(TORZA_Book& book, THtmlGrid& grid)
    : m_book(book), m_grid(&grid), m_source(book)
{
    grid.SetRowHeight(kLedgerRowHeight);
    grid.SetHeaderHeight(kLedgerHeaderHeight);
    grid.SetGridLineColour(ColourOfBgr(kLedgerGridColour));
    grid.SetHeaderColour(ColourOfBgr(kLedgerHeaderColour));
    grid.SetSelectionColours(ColourOfBgr(kLedgerSelectionColour), Qt::white);
    // The source makes the cursor cell bold itself.
    grid.SetBoldCurrentCell(false);
    grid.SetSource(&m_source);

    grid.SetKeyHook([this](QKeyEvent* event) { return OnKey(event); });
    grid.SetOwnerDraw(
        [this](QPainter& painter, const QRect& inner, int row, int column) { OnDraw(painter, inner, row, column); });
    m_source.SetLinkHandler([this](int row, int column, const TLedgerLink& link) {
        if (link.kind == TLedgerLink::Kind::CreditPopup)
            ShowPopup(row, column, true);
        else if (m_linkHook)
            m_linkHook(row, column, link);
    });

    connect(&grid, &THtmlGrid::currentCellChanged, this,
            [this](int row, int column, int, int) { OnCursorChanged(row, column); });
    connect(&grid, &THtmlGrid::topRowChanged, this, [this](int row) { m_source.SetTopRow(row); });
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
        ShowPopupAt(m_grid->CurrentRow(), false, m_grid->viewport()->mapToGlobal(at));
    });
}

TLedgerGridView::~TLedgerGridView()
{
    if (m_grid) {
        m_grid->SetKeyHook({});
        m_grid->SetOwnerDraw({});
        m_grid->SetSource(nullptr);
    }
    delete m_popup.data();
}

bool TLedgerGridView::IsEditAction(TLedgerKeyAction action)
{
    using A = TLedgerKeyAction;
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
    case A::ListKey:
    case A::TabAsEnter:
        return true;
    default:
        return false;
    }
}

int TLedgerGridView::RefreshMonth(TORZA_Month* month)
{
    const int column = std::max(CursorColumn(), 0);
    const int row = m_source.RefreshMonth(month, std::max(CursorRow(), 0));
    if (Rows().Count() > 0)
        Select(row, column);
    return CursorRow();
}

void TLedgerGridView::Clear()
{
    m_source.Clear();
}

void TLedgerGridView::Select(int row, int column)
{
    if (!m_grid || Rows().Count() == 0)
        return;
    m_grid->SetCurrentCell(Rows().SelectRow(row), std::clamp(column, 0, kLedgerColumnCount - 1));
}

int TLedgerGridView::CursorRow() const
{
    return m_grid ? m_grid->CurrentRow() : -1;
}

int TLedgerGridView::CursorColumn() const
{
    return m_grid ? m_grid->CurrentColumn() : -1;
}

bool TLedgerGridView::OnKey(QKeyEvent* event)
{
    if (!m_grid)
        return false;
    const int row = CursorRow();
    const int column = CursorColumn();
    const bool editing = m_grid->IsEditing();
    // The menu's undo command is not offered while the other row commands
    // are missing, so the grid takes the key itself; an open editor keeps
    // its own undo.
    if (!editing && m_editor && event->matches(QKeySequence::Undo)) {
        Undo();
        return true;
    }
    const TLedgerKeyResult decision = LedgerKeyDecision(Rows(), LedgerKeyOf(*event),
                                                        LedgerModifiersOf(event->modifiers()), row, column, editing);
    if (editing)
        return m_editHook ? m_editHook(decision, row, column) : false;
    return Carry(decision, row, column);
}

bool TLedgerGridView::Carry(const TLedgerKeyResult& decision, int row, int column)
{
    using A = TLedgerKeyAction;
    switch (decision.action) {
    case A::None:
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
        if (m_editHook)
            return m_editHook(decision, row, column);
        if (decision.action == A::HideList && m_grid->IsDropDownVisible())
            m_grid->HideDropDown();
        return decision.consumed;
    }
    return m_commandHook ? m_commandHook(decision, row, column) : decision.consumed;
}

void TLedgerGridView::OnDraw(QPainter& painter, const QRect& inner, int row, int column)
{
    if (!m_grid)
        return;
    // The hook gets the cell without its grid lines; the day separator
    // lies on the bottom line.
    const QRect cell = inner.adjusted(0, 0, 1, 1);
    if (row < 0) {
        PaintLedgerDrawOps(painter, cell, LedgerHeaderDecorations(), m_grid->GridLineColour());
        return;
    }
    TLedgerDrawContext context;
    context.topRow = std::max(m_grid->TopRow(), 0);
    context.current = row == CursorRow() && column == CursorColumn();
    PaintLedgerDrawOps(painter, cell, LedgerCellDecorations(m_source.Rows(), m_book, row, column, context),
                       m_grid->GridLineColour());
}

void TLedgerGridView::OnCursorChanged(int row, int column)
{
    m_source.SetCurrentCell(row, column);
    ApplyInputHints(column);
    if (m_cursorHook)
        m_cursorHook(row, column);
}

void TLedgerGridView::ApplyInputHints(int column)
{
    if (!m_grid || column < 0)
        return;
    const Qt::InputMethodHints hints = LedgerInputHints(column, m_grid->inputMethodHints());
    if (hints == m_grid->inputMethodHints())
        return;
    m_grid->setInputMethodHints(hints);
    if (QLineEdit* editor = m_grid->Editor())
        editor->setInputMethodHints(hints);
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImHints);
}

bool TLedgerGridView::ShowPopup(int row, int column, bool creditOnly)
{
    if (!m_grid)
        return false;
    const QRect rect = m_grid->CellRect(row, std::max(column, 0));
    return ShowPopupAt(row, creditOnly, m_grid->viewport()->mapToGlobal(rect.bottomLeft()));
}

bool TLedgerGridView::ShowPopupAt(int row, bool creditOnly, const QPoint& globalPosition)
{
    const TORZA_Item* object = Rows().Object(row);
    if (!object || !m_popup)
        return false;
    FillPopup(*object, row, creditOnly);
    if (m_popup->isEmpty())
        return false;
    m_popup->popup(globalPosition);
    return true;
}

void TLedgerGridView::FillPopup(const TORZA_Item& entry, int row, bool creditOnly)
{
    qDeleteAll(m_popup->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    m_popup->clear();
    // Finding the withdrawal of a card purchase is the card side's work,
    // which is not built yet; the jump item then reads "not found".
    const TLedgerWithdrawalInfo withdrawal;
    for (const TLedgerPopupItem& item : LedgerPopupItems(m_book, &entry, withdrawal, creditOnly)) {
        if (item.command == TLedgerPopupCommand::Labels) {
            QMenu* labels = m_popup->addMenu(Q(item.caption));
            labels->setEnabled(item.enabled);
            labels->menuAction()->setEnabled(item.enabled);
            for (const TLedgerLabelItem& label : LedgerLabelSubmenu(m_book, entry)) {
                QAction* action = labels->addAction(Q(label.caption));
                action->setCheckable(label.labelId != 0);
                action->setChecked(label.checked);
                action->setEnabled(item.enabled);
            }
            continue;
        }
        QAction* action = m_popup->addAction(Q(item.caption));
        action->setEnabled(item.enabled || (item.command == TLedgerPopupCommand::DeleteRow && m_editor));
        const TLedgerPopupCommand command = item.command;
        connect(action, &QAction::triggered, this, [this, command, row] {
            if (m_popupHook)
                m_popupHook(command, row);
        });
    }
    if (!creditOnly && m_windowPopup && !m_windowPopup->isEmpty()) {
        m_popup->addSeparator();
        m_popup->addActions(m_windowPopup->actions());
    }
}

// ---- cell editing ---------------------------------------------------------------

void TLedgerGridView::EnableEditing(Prompts& prompts)
{
    m_editor = std::make_unique<TLedgerEditor>(m_book, m_source.Rows(), &prompts);
    // The classification chooser and the account list come later.
    m_source.SetLastEditableColumn(kColExpense);
    m_source.SetEditingEnabled(true);
    m_source.SetCommitHandler(
        [this](int row, int column, const std::string& text) { return OnCommit(row, column, text); });
    m_source.RowsRefilled();
}

bool TLedgerGridView::StartEdit(int row, int column)
{
    if (!m_grid || !m_editor || column < kColDate || column > kColExpense)
        return false;
    return m_grid->StartEdit(row, column);
}

bool TLedgerGridView::DeleteRow(int row)
{
    if (!m_grid || !m_editor || row < 0 || row >= Rows().Count())
        return false;
    if (m_grid->IsEditing())
        m_grid->CancelCurrentEdit();
    const int column = std::max(CursorColumn(), 0);
    // The editor refills the rows whether or not the entry went.
    const bool deleted = m_editor->DeleteRow(row);
    Changed(row, column, 0);
    return deleted;
}

bool TLedgerGridView::Undo()
{
    if (!m_grid || !m_editor)
        return false;
    if (m_grid->IsEditing())
        m_grid->CancelCurrentEdit();
    const int row = std::max(CursorRow(), 0);
    const int column = std::max(CursorColumn(), 0);
    if (!m_editor->Undo())
        return false;
    Changed(row, column, 0);
    return true;
}

bool TLedgerGridView::CarryEdit(const TLedgerKeyResult& decision, int row, int column)
{
    using A = TLedgerKeyAction;
    if (!m_grid)
        return false;
    switch (decision.action) {
    case A::StartEdit:
    case A::EditWithList:
        // No drop-down lists yet: the plain editor opens. An Enter that is
        // not consumed finds the editor open and goes no further.
        StartEdit(row, column);
        return decision.consumed;
    case A::TabAsEnter:
        // The commit places the cursor; the grid's own Tab step would move
        // it once more.
        if (m_grid->IsEditing())
            m_grid->CommitCurrentEdit();
        return true;
    case A::HideList:
        if (m_grid->IsDropDownVisible())
            m_grid->HideDropDown();
        return decision.consumed;
    case A::DeleteEntry:
        DeleteRow(row);
        return true;
    default:
        // ListKey without a list leaves Up and Down to the grid (commit and
        // step); the row commands not built yet swallow their keys.
        return decision.consumed;
    }
}

bool TLedgerGridView::OnCommit(int row, int column, const std::string& text)
{
    if (!m_editor || column < kColDate || column > kColExpense)
        return false;
    const TORZA_Month* shown = Rows().Month();
    // The editor shows its own messages through the prompts it was given.
    const TCommitResult result = m_editor->CommitCell(row, column, text);
    // Nothing shows the learned lists yet.
    m_editor->ResetListsChanged();
    if (result.newRow >= 0) {
        Changed(result.newRow, result.newColumn, 0);
        return result.accepted;
    }
    double movedTo = 0;
    if (result.accepted && column == kColDate && shown)
        movedTo = ParseLedgerDate(text, shown->Year(), shown->Month());
    Changed(row, column, movedTo);
    return result.accepted;
}

void TLedgerGridView::Changed(int row, int column, double movedTo)
{
    m_source.RowsRefilled();
    if (m_grid && Rows().Count() > 0)
        m_grid->SetCurrentCell(std::clamp(row, 0, Rows().Count() - 1), std::clamp(column, 0, kLedgerColumnCount - 1));
    if (m_changeHook)
        m_changeHook(movedTo);
}

} // namespace orza
