/*
 * Shows the book's automatic-entry templates as a seven-column grid, one row per template in the
 * list's order, with buttons that create, change, delete and reorder them. The buttons and a
 * double-click call the template commands, which open the editor held in m_editor; after a command
 * reports a change, Changed refills the grid, reselects a row and tells the changed hook.
 * Selection drives which buttons are enabled, and a read-only book disables them all.
 * InstallAutoFillPage puts a fresh page into a placeholder widget, replacing any page put there
 * before.
 */
#include "schedule/ui/AutoFillPage.h"

#include "base/DayCount.h"
#include "core/OrzaAutoFill.h"
#include "core/OrzaBook/OrzaBook.h"
#include "credit/CardMoney.h"
#include "platform/Prompts.h"
#include "platform/qt/GridCopy.h"
#include "platform/qt/WindowFit.h"
#include "schedule/Recurrence.h"
#include "schedule/ui/FrmAutoFillEdit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orza {

std::array<std::string, 7> AutoFillRowTexts(const TORZA_Book& book, const TORZA_AutoFill& autoFill)
{
    std::array<std::string, 7> cells;
    cells[0] = Describe(autoFill.Rule());
    cells[1] = autoFill.Comment();
    // With a card the amount is paid from the card's settlement account, otherwise from the
    // template's own account; either may be null, so the currency falls back to the book's
    // default.
    const TORZA_Account* paying = autoFill.Card() ? autoFill.Card()->SettlementAccount() : autoFill.Account();
    const TORZA_Currency* currency =
        paying && paying->AccountCurrency() ? paying->AccountCurrency() : book.DefaultCurrency();
    // Income wins when both amounts are set; with neither set the cell reads "未設定".
    if (autoFill.Income() != 0)
        cells[2] = "収入 " + CardMoneyText(autoFill.Income(), currency);
    else if (autoFill.Expense() != 0)
        cells[2] = "支出 " + CardMoneyText(autoFill.Expense(), currency);
    else
        cells[2] = "未設定";
    // A negative id means no classification and gives an empty cell; an id that is not found does
    // too.
    const TORZA_Classification* classification = autoFill.ClassificationId() >= 0
        ? book.Classifications().FindById(autoFill.ClassificationId())
        : nullptr;
    cells[3] = classification ? classification->Name() : std::string();
    if (autoFill.Card())
        cells[4] = "★" + autoFill.Card()->Name();
    else if (autoFill.Account())
        cells[4] = autoFill.Account()->Name();
    cells[5] = FormatDate(autoFill.FromDate());
    // With a repeat count the end column shows the count and the resulting end date, e.g.
    // "12回(…)"; otherwise a to date of 0 means the template never ends.
    if (autoFill.NumOfRepeats() > 0)
        cells[6] = std::to_string(autoFill.NumOfRepeats()) + "回(" + FormatDate(autoFill.ToDate()) + ")";
    else
        cells[6] = autoFill.ToDate() != 0 ? FormatDate(autoFill.ToDate()) : "無期限";
    return cells;
}

AutoFillPage::AutoFillPage(QWidget* parent, TORZA_Book& book, Prompts* prompts, Help* help)
    : QWidget(parent), m_book(book), m_prompts(prompts), m_help(help)
{
    setObjectName(QStringLiteral("AutoFillPage"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_new = new QPushButton(QStringLiteral("自動記入の新規作成..."), this);
    m_new->setObjectName(QStringLiteral("btnNewAutoFill"));
    m_edit = new QPushButton(QStringLiteral("下で選択した自動記入の変更"), this);
    m_edit->setObjectName(QStringLiteral("btnEditAutoFill"));
    m_delete = new QPushButton(QStringLiteral("下で選択した自動記入を削除"), this);
    m_delete->setObjectName(QStringLiteral("btnDeleteAutoFill"));
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("sbAutoFillUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_up->setToolTip(QStringLiteral("選択した行を上に移動します"));
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("sbAutoFillDown"));
    m_down->setArrowType(Qt::DownArrow);
    m_down->setToolTip(QStringLiteral("選択した行を下に移動します"));
    for (QWidget* w : {static_cast<QWidget*>(m_new), static_cast<QWidget*>(m_edit),
             static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_up), static_cast<QWidget*>(m_down)})
        buttons->addWidget(w);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("asgridAutoFills"));
    // The copy offer needs prompts, so a page without them gets a plain grid.
    if (m_prompts)
        OfferGridCopy(*m_grid, *m_prompts);
    m_grid->setColumnCount(7);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("記入日"), QStringLiteral("内容"), QStringLiteral("金額"), QStringLiteral("費目"),
            QStringLiteral("口座"), QStringLiteral("適用開始日"), QStringLiteral("適用終了日")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid);

    // The default editor loads the values into a modal template editor and answers nothing when
    // the user cancels; SetEditor can replace it.
    m_editor = [this](const AutoFillEditorValues& values,
                   const std::string& caption) -> std::optional<AutoFillEditorValues> {
        TfrmAutoFillEdit dialog(this, m_book, m_prompts, m_help, QString::fromStdString(caption));
        dialog.Load(values);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Values();
    };
    connect(m_new, &QPushButton::clicked, this, [this] { NewTemplate(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditTemplate(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteTemplate(); });
    connect(m_up, &QToolButton::clicked, this, [this] { MoveTemplate(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { MoveTemplate(1); });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // The row check keeps a double-click outside the template rows from opening the editor.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row < m_book.AutoFills().Count())
            EditTemplate();
    });
    Refill();
}

void AutoFillPage::Refill()
{
    const TORZA_AutoFills& list = m_book.AutoFills();
    // The selection is read before the grid is cleared so the same row can be selected again after
    // refilling.
    const int selected = SelectedRow();
    // The blocker lasts to the end of the method, so neither the rebuild nor selectRow emits
    // itemSelectionChanged; UpdateButtons is therefore called directly at the end.
    const QSignalBlocker block(m_grid);
    m_grid->clearContents();
    m_grid->setRowCount(list.Count());
    for (int r = 0; r < list.Count(); ++r) {
        const std::array<std::string, 7> cells = AutoFillRowTexts(m_book, list[r]);
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[static_cast<std::size_t>(c)]));
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    // The old row is reselected only if it still exists, e.g. not after the list shrank past it.
    if (selected >= 0 && selected < list.Count())
        m_grid->selectRow(selected);
    GrowColumnsToContents(*m_grid);
    UpdateButtons();
}

void AutoFillPage::SelectRow(int row)
{
    // A row past the end is clamped to the last template: deleting the third of three templates
    // calls Changed(2), the list now counts 2, and row 1 is selected. On an empty list the row
    // becomes -1 and the selection is cleared.
    if (row >= m_book.AutoFills().Count())
        row = m_book.AutoFills().Count() - 1;
    if (row >= 0)
        m_grid->selectRow(row);
    else
        m_grid->clearSelection();
    UpdateButtons();
}

int AutoFillPage::SelectedRow() const
{
    const QList<QTableWidgetItem*> selected = m_grid->selectedItems();
    if (selected.isEmpty())
        return -1;
    // Selection is single and by rows, so the first selected item gives the row; a row beyond the
    // template count answers -1.
    const int row = selected.front()->row();
    return row < m_book.AutoFills().Count() ? row : -1;
}

void AutoFillPage::UpdateButtons()
{
    const int row = SelectedRow();
    const bool onRow = row >= 0;
    const bool writable = !m_book.ReadOnly();
    m_new->setEnabled(writable);
    m_edit->setEnabled(writable && onRow);
    m_delete->setEnabled(writable && onRow);
    m_up->setEnabled(writable && onRow && row > 0);
    // Up needs a row above the selection and down a row below it; e.g. with three templates and
    // row 2 selected, only up is enabled.
    m_down->setEnabled(writable && onRow && row < m_book.AutoFills().Count() - 1);
}

void AutoFillPage::Changed(int selectRow)
{
    // Refill comes first so that SelectRow clamps against the new template count.
    Refill();
    SelectRow(selectRow);
    if (m_changed)
        m_changed();
}

void AutoFillPage::NewTemplate()
{
    if (!m_editor || m_book.ReadOnly())
        return;
    // Only a command that answers true refills the grid; the last row is then selected.
    if (CreateTemplate(m_book, m_prompts, m_editor))
        Changed(m_book.AutoFills().Count() - 1);
}

void AutoFillPage::EditTemplate()
{
    const int row = SelectedRow();
    if (!m_editor || row < 0 || m_book.ReadOnly())
        return;
    // Changed(row) keeps the selection on the same index, which after a delete is the next
    // template or, clamped, the new last one.
    if (ChangeTemplate(m_book, m_prompts, m_book.AutoFills()[row], m_editor))
        Changed(row);
}

void AutoFillPage::DeleteTemplate()
{
    const int row = SelectedRow();
    if (row < 0 || m_book.ReadOnly())
        return;
    if (orza::DeleteTemplate(m_book, m_prompts, m_book.AutoFills()[row]))
        Changed(row);
}

void AutoFillPage::MoveTemplate(int offset)
{
    const int row = SelectedRow();
    const int target = row + offset;
    // Out-of-range targets, e.g. moving the first row up, are ignored.
    if (row < 0 || target < 0 || target >= m_book.AutoFills().Count() || m_book.ReadOnly())
        return;
    m_book.AutoFills().Move(row, target);
    // A move marks the book changed and refills, but does not call the changed hook.
    m_book.MarkChanged(nullptr);
    Refill();
    SelectRow(target);
}

AutoFillPage* InstallAutoFillPage(
    QWidget* page, TORZA_Book& book, Prompts* prompts, Help* help, std::function<void()> changed)
{
    if (!page)
        return nullptr;
    // Deleting a null pointer does nothing, so this is harmless when no page was installed before.
    delete page->findChild<AutoFillPage*>();
    // The placeholder's own children are hidden before the new page is created, so the new page is
    // not among them.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->hide();
    auto* autoFills = new AutoFillPage(page, book, prompts, help);
    autoFills->SetChangedHook(std::move(changed));
    // A placeholder without a layout gets a vertical one so the page can fill it.
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->addWidget(autoFills);
    return autoFills;
}

} // namespace orza
