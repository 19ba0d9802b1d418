/*
 * Shows either the coming entries up to a horizon day, filtered by the credit-only and auto-only
 * toggles, or the purchases behind one card payment when a payment is given. The data path is
 * always the same: the filter or the payment goes to BuildFutureList or BuildPaymentDetail, the
 * result lands in m_list, and Fill turns it into grid items. Every filter change, postponement or
 * amount edit rebuilds from the book and refills the grid. m_filling is set while the code itself
 * writes the grid or the date edit, so the dateChanged and itemChanged handlers do not take those
 * writes for user input. Changes to the book are reported through OnBookChanged, and jumps to the
 * ledger through OnShowEntry.
 */
#include "ledger/ui/FrmFuture.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/ui/DayCountDate.h"
#include "ledger/ui/SizeMemory.h"
#include "platform/GridText.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/GridCopy.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/ReadableColours.h"
#include "platform/qt/WindowFit.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orza {

namespace {

// Passes the size explicitly, so the view does not need a terminating NUL.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The amount editor takes digits only.
class AmountDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The validator accepts only ASCII digits, including an empty text. Turning off the input
    // method stops composed text from bypassing the validator.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
            line->setAttribute(Qt::WA_InputMethodEnabled, false);
        }
        return editor;
    }
};

// Chooses the row background by kind. Purchases that belong to a receipt stay white while
// standalone ones are tinted, and entry rows are tinted only when AutoFillId() is above 0. The
// final return covers enum values the switch does not list.
QColor RowColour(const FutureRow& row)
{
    switch (row.kind) {
    case FutureRowKind::Purchase:
        return row.receiptMember ? QColor(Qt::white) : QColor(0xFF, 0xFF, 0xDD);
    case FutureRowKind::ReceiptHeader:
        return QColor(0xFF, 0xFF, 0xDD);
    case FutureRowKind::Payment:
        return QColor(0xFF, 0xF0, 0xC0);
    case FutureRowKind::Total:
        return QColor(0xFF, 0xE8, 0xE8);
    case FutureRowKind::Entry:
        return row.entry && row.entry->AutoFillId() > 0 ? QColor(0xE8, 0xFF, 0xE8) : QColor(Qt::white);
    }
    return QColor(Qt::white);
}

} // namespace

TfrmFuture::TfrmFuture(TORZA_Book& book, TORZA_Item* payment, Prompts* prompts, Help* help, QWidget* parent)
    : QDialog(parent), m_book(book), m_payment(payment), m_prompts(prompts), m_help(help)
{
    setObjectName(QStringLiteral("frmFuture"));
    // The payment detail and the list of coming entries differ only in caption, data source and
    // which toolbar parts are visible.
    setWindowTitle(Q(payment ? kPaymentDetailCaption : kFutureCaption));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(toolbar);

    m_horizonPanel = new QWidget(toolbar);
    auto* horizonLayout = new QHBoxLayout(m_horizonPanel);
    horizonLayout->setContentsMargins(0, 0, 0, 0);
    horizonLayout->addWidget(new QLabel(QStringLiteral("自動記入の表示期限"), m_horizonPanel));
    m_horizon = new QDateEdit(m_horizonPanel);
    m_horizon->setObjectName(QStringLiteral("dtpFuture"));
    m_horizon->setCalendarPopup(true);
    m_horizon->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    horizonLayout->addWidget(m_horizon);
    // addWidget returns the action that holds the panel, and that action is what gets hidden in
    // payment mode.
    QAction* horizonAction = toolbar->addWidget(m_horizonPanel);

    auto makeButton = [this, toolbar](const QString& text, const char* name, bool checkable) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(text);
        button->setCheckable(checkable);
        return button;
    };
    m_creditOnly = makeButton(QStringLiteral("クレジットカードの予定のみ表示"), "tbFutureCreditOnly", true);
    m_autoOnly = makeButton(QStringLiteral("自動記入の予定のみ表示"), "tbFutureAutoOnly", true);
    QAction* creditAction = toolbar->addWidget(m_creditOnly);
    QAction* autoAction = toolbar->addWidget(m_autoOnly);
    QAction* separator = toolbar->addSeparator();
    m_postpone = makeButton(QStringLiteral("クレジットカード引き落としを先送りする"), "btnDownPlusOne", false);
    m_undoPostpone = makeButton(QStringLiteral("先送りしたクレジットカード引き落としを元の予定日に戻す"), "btnResetDown", false);
    auto* copy = makeButton(QStringLiteral("表をテキスト形式でコピー"), "btnCopyAsText", false);
    auto* helpButton = makeButton(QStringLiteral("ヘルプを表示"), "btnHelp", false);
    auto* close = makeButton(QStringLiteral("このウインドウを閉じる"), "btnClose", false);
    for (QToolButton* button : {m_postpone, m_undoPostpone, copy, helpButton, close})
        toolbar->addWidget(button);

    // NoEditTriggers means clicks never open an editor. Editing starts only from TryStartEdit when
    // a digit is typed, and double-click is left free to show the entry.
    m_grid = new QTableWidget(0, kFutureColumns, this);
    m_grid->setObjectName(QStringLiteral("gridFuture"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("入金・支払い日"), QStringLiteral("お店"), QStringLiteral("内容"),
                                       QStringLiteral("収入"), QStringLiteral("支出"), QStringLiteral("口座・カード"),
                                       QStringLiteral("カード使用日")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate covers every column, but it only opens an editor on items that Fill marked
    // editable.
    m_grid->setItemDelegate(new AmountDelegate(m_grid));
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setMinimumSectionSize(40);
    // The filter catches the grid's key presses before the table handles them.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    m_popup = new QMenu(this);
    m_postponeItem = m_popup->addAction(QStringLiteral("このクレジットカード引き落としを先送りする(&F)"));
    m_undoItem = m_popup->addAction(QStringLiteral("先送りした引き落とし予定を元に戻す(&B)"));
    QAction* copyItem = m_popup->addAction(QStringLiteral("表をテキスト形式でコピー"));
    copyItem->setObjectName(QStringLiteral("mnCopyAsText"));

    // In payment mode the horizon and filter toggles are hidden and m_filter keeps its defaults.
    // Otherwise the default horizon is set in the filter before the first Rebuild.
    if (payment) {
        for (QAction* action : {horizonAction, creditAction, autoAction, separator})
            action->setVisible(false);
    } else {
        m_filter.horizon = DefaultFutureHorizon(book);
        // This setDate runs before dateChanged is connected, so it does not trigger SetHorizon.
        m_horizon->setDate(DateOfDayCount(m_filter.horizon));
    }

    // While m_filling is set, the date was written by SetHorizon itself, and calling it again
    // would rebuild twice.
    connect(m_horizon, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (!m_filling)
            SetHorizon(DayCountOfDate(date));
    });
    connect(m_creditOnly, &QToolButton::toggled, this, [this](bool on) { SetCreditOnly(on); });
    connect(m_autoOnly, &QToolButton::toggled, this, [this](bool on) { SetAutoOnly(on); });
    connect(m_postpone, &QToolButton::clicked, this, [this] { Postpone(false); });
    connect(m_undoPostpone, &QToolButton::clicked, this, [this] { Postpone(true); });
    connect(m_postponeItem, &QAction::triggered, this, [this] { Postpone(false); });
    connect(m_undoItem, &QAction::triggered, this, [this] { Postpone(true); });
    connect(copy, &QToolButton::clicked, this, [this] { CopyTable(); });
    connect(copyItem, &QAction::triggered, this, [this] { CopyTable(); });
    connect(helpButton, &QToolButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kFutureHelpContext);
    });
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { UpdateCommands(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { ShowCurrentEntry(); });
    // A single click on any cell opens the popup menu at the mouse position.
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { m_popup->popup(QCursor::pos()); });
    // Fill creates items with setItem while m_filling is set, so only the user's edits reach
    // CommitAmount.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling)
            CommitAmount(item->row(), item->column(), item->text());
    });

    // The saved window size is tried first, then the book options' stored geometry when its width
    // is above 0. Otherwise the design size is applied, but only after Rebuild, because it depends
    // on the column widths.
    bool designSize = false;
    if (!RestoreWindowSize(book, *this, "future")) {
        const TORZA_BookOptions& options = book.Options();
        if (options.FrmFutureWidth > 0)
            setGeometry(options.FrmFutureLeft, options.FrmFutureTop, options.FrmFutureWidth, options.FrmFutureHeight);
        else
            designSize = true;
    }
    // On close the geometry is stored both ways, so both restore paths in the constructor find it
    // next time.
    connect(this, &QDialog::finished, this, [this] {
        StoreWindowSize(m_book, *this, "future");
        TORZA_BookOptions& options = m_book.Options();
        const QRect bounds = geometry();
        options.FrmFutureLeft = bounds.left();
        options.FrmFutureTop = bounds.top();
        options.FrmFutureWidth = bounds.width();
        options.FrmFutureHeight = bounds.height();
    });
    KeepValueWhole(*m_horizon);
    // The grid must be filled before the design size is computed from its columns.
    Rebuild();
    if (designSize) {
        // The design's size for the font, wider when the rows need it: the
        // description column takes what the others leave.
        int columns = 0;
        // Column 2 stretches, so its current width says nothing and its content width is used
        // instead. For example, if the other columns total 500 and the descriptions need 300, the
        // columns come to 800, and the window becomes max(760 scaled to the font, 800 plus the
        // margins, frame and scroll bar).
        for (int c = 0; c < kFutureColumns; ++c)
            columns += c == 2 ? ColumnContentWidth(*m_grid, c) : m_grid->columnWidth(c);
        const QMargins margins = layout->contentsMargins();
        const int around = margins.left() + margins.right() + 2 * m_grid->frameWidth() +
                           m_grid->verticalScrollBar()->sizeHint().width();
        resize(std::max(ScaledToFont(760, font()), columns + around), ScaledToFont(460, font()));
    }
}

void TfrmFuture::Rebuild()
{
    m_list = m_payment ? BuildPaymentDetail(m_book, *m_payment) : BuildFutureList(m_book, m_filter);
    Fill();
}

void TfrmFuture::Fill()
{
    // The current row is remembered so the cursor stays near the same position after a rebuild.
    m_filling = true;
    const int current = m_grid->currentRow();
    m_grid->clearContents();
    m_grid->setRowCount(static_cast<int>(m_list.rows.size()));
    for (std::size_t r = 0; r < m_list.rows.size(); ++r) {
        const FutureRow& row = m_list.rows[r];
        for (int c = 0; c < kFutureColumns; ++c) {
            auto* item = new QTableWidgetItem(Q(row.cells[static_cast<std::size_t>(c)]));
            // Amount cells become editable only in list mode and only where CanEditFutureAmount
            // allows it.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                           (!m_payment && CanEditFutureAmount(row, c) ? Qt::ItemIsEditable : Qt::NoItemFlags));
            QColor background = RowColour(row);
            QColor text;
            // Columns 3 and 4 hold income and spending: they are right-aligned, with blue and red
            // text.
            if (c == 3 || c == 4) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                text = c == 3 ? QColor(Qt::blue) : QColor(Qt::red);
            }
            // Later rules win. Total rows get green text, receipt members get grey text outside
            // the amount columns, and column 0 of a postponed row is red on pink over everything
            // else.
            if (row.kind == FutureRowKind::Total)
                text = QColor(0x00, 0x80, 0x00);
            else if (row.receiptMember && c != 3 && c != 4)
                text = QColor(Qt::gray);
            if (c == 0 && row.postponed) {
                text = QColor(Qt::red);
                background = QColor(0xFF, 0xD0, 0xD0);
            }
            // The rows stay light on a dark desktop too; their texts are fixed with them.
            item->setBackground(background);
            item->setForeground(ReadableOn(background, text));
            m_grid->setItem(static_cast<int>(r), c, item);
        }
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(std::clamp(current, 0, m_grid->rowCount() - 1), 0);
    GrowColumnsToContents(*m_grid);
    // m_filling is cleared before UpdateCommands, so later user edits are committed again.
    m_filling = false;
    UpdateCommands();
}

// The date edit is written only when it differs, and m_filling keeps that write from calling back
// into SetHorizon. The list is rebuilt either way.
void TfrmFuture::SetHorizon(double day)
{
    m_filter.horizon = day;
    if (m_horizon->date() != DateOfDayCount(day)) {
        m_filling = true;
        m_horizon->setDate(DateOfDayCount(day));
        m_filling = false;
    }
    Rebuild();
}

// Credit-only and auto-only exclude each other. The signal blocker keeps the other button's
// toggled handler from running and rebuilding a second time. When this is called from the toggled
// signal, setChecked(on) changes nothing; when it is called directly, it brings the button in
// line.
void TfrmFuture::SetCreditOnly(bool on)
{
    m_filter.creditOnly = on;
    if (on && m_autoOnly->isChecked()) {
        m_filter.autoOnly = false;
        const QSignalBlocker quiet(m_autoOnly);
        m_autoOnly->setChecked(false);
    }
    m_creditOnly->setChecked(on);
    Rebuild();
}

void TfrmFuture::SetAutoOnly(bool on)
{
    m_filter.autoOnly = on;
    if (on && m_creditOnly->isChecked()) {
        m_filter.creditOnly = false;
        const QSignalBlocker quiet(m_creditOnly);
        m_creditOnly->setChecked(false);
    }
    m_autoOnly->setChecked(on);
    Rebuild();
}

// Rows without an entry, and no current row at all, pass a null entry. PostponeAvailability
// decides separately for the toolbar buttons and the popup items.
void TfrmFuture::UpdateCommands()
{
    const int row = m_grid->currentRow();
    const TORZA_Item* entry =
        row >= 0 && row < static_cast<int>(m_list.rows.size()) ? m_list.rows[static_cast<std::size_t>(row)].entry : nullptr;
    const PostponeState state = PostponeAvailability(m_book, entry);
    m_postpone->setEnabled(state.postponeButton);
    m_undoPostpone->setEnabled(state.undoButton);
    m_postponeItem->setEnabled(state.postponeItem);
    m_undoItem->setEnabled(state.undoItem);
}

// Acts only on a current row that has an entry.
void TfrmFuture::Postpone(bool undo)
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= static_cast<int>(m_list.rows.size()))
        return;
    TORZA_Item* entry = m_list.rows[static_cast<std::size_t>(row)].entry;
    if (!entry)
        return;
    // The purchases of the payment are counted before postponing. If fewer than 2 were there, the
    // dialog closes after a successful postponement instead of being rebuilt.
    const int before = m_payment ? PurchaseCount(m_book, *m_payment) : 0;
    // An empty string means the postponement was done. Otherwise the text is shown as an error and
    // nothing else happens.
    const std::string refusal = PostponeEntry(m_book, *entry, undo);
    if (!refusal.empty()) {
        if (m_prompts)
            m_prompts->MessageDialog(refusal, MsgType::Error, Btn::OK, 0, 0);
        return;
    }
    if (OnBookChanged)
        OnBookChanged();
    if (m_payment && before < 2) {
        accept();
        return;
    }
    Rebuild();
    // Focus goes back to the grid, because a toolbar button click may have taken it.
    m_grid->setFocus();
}

void TfrmFuture::ShowCurrentEntry()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= static_cast<int>(m_list.rows.size()))
        return;
    // Rows without an entry, or with no OnShowEntry set, do nothing.
    if (const TORZA_Item* entry = m_list.rows[static_cast<std::size_t>(row)].entry; entry && OnShowEntry)
        OnShowEntry(entry);
}

void TfrmFuture::CopyTable()
{
    ItemModelGridSource source(*m_grid->model(), true, false);
    QtClipboard clipboard;
    // Without prompts nothing is copied.
    if (m_prompts)
        CopyGridToClipboard(source, clipboard, *m_prompts);
}

// The edit is checked again with CanEditFutureAmount and the text is trimmed before it goes to
// ApplyFutureAmount. The list is rebuilt even when the change is refused, so the cell goes back to
// the book's value.
void TfrmFuture::CommitAmount(int row, int column, const QString& text)
{
    if (row < 0 || row >= static_cast<int>(m_list.rows.size()))
        return;
    FutureRow& line = m_list.rows[static_cast<std::size_t>(row)];
    if (!CanEditFutureAmount(line, column))
        return;
    const std::string refusal = ApplyFutureAmount(m_book, *line.entry, column, text.trimmed().toStdString());
    if (!refusal.empty() && m_prompts)
        m_prompts->MessageDialog(refusal, MsgType::Error, Btn::OK, 0, 0);
    if (refusal.empty() && OnBookChanged)
        OnBookChanged();
    Rebuild();
}

// Returns true when the key has been consumed. Navigation keys, Ctrl combinations and keys without
// text go on to the grid. A digit typed on an editable amount cell in list mode opens the editor.
// Any other printable key shows kOnlyAutoAmounts and is swallowed.
bool TfrmFuture::TryStartEdit(QKeyEvent* event)
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    if (row < 0 || row >= static_cast<int>(m_list.rows.size()))
        return false;
    const FutureRow& line = m_list.rows[static_cast<std::size_t>(row)];
    const QString text = event->text();
    const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
    const bool navigation = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                            event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                            event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ||
                            event->key() == Qt::Key_Home || event->key() == Qt::Key_End ||
                            event->key() == Qt::Key_Tab || event->modifiers().testFlag(Qt::ControlModifier) ||
                            text.isEmpty();
    if (navigation)
        return false;
    if (event->key() == Qt::Key_Escape)
        return false;
    if (!m_payment && digit && CanEditFutureAmount(line, column)) {
        QTableWidgetItem* item = m_grid->item(row, column);
        // m_filling keeps this text change from being committed through itemChanged.
        m_filling = true;
        item->setText(Q(FutureAmountEditText(*line.entry, column)));
        m_filling = false;
        m_grid->editItem(item);
        // The typed digit replaces the amount, as typing into a cell does.
        if (auto* editor = m_grid->findChild<QLineEdit*>())
            editor->setText(text);
        return true;
    }
    if (m_prompts)
        m_prompts->MessageDialog(kOnlyAutoAmounts, MsgType::Error, Btn::OK, 0, 0);
    return true;
}

bool TfrmFuture::eventFilter(QObject* watched, QEvent* event)
{
    // Escape closes the dialog and Enter shows the entry, instead of the table's own use of these
    // keys. Other keys go through TryStartEdit.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ShowCurrentEntry();
            return true;
        }
        if (TryStartEdit(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orza
