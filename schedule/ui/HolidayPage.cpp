/*
 * Builds the holiday page: a row of command buttons over a four-column read-only grid of the rules
 * in the book's calendar, when that calendar is a THolidayList. Each command reads the selected
 * row through SelectedRule, asks the rule editor or a confirmation prompt, changes the list in
 * place and then goes through Changed. Changed marks the book changed, rebuilds the grid, restores
 * the selection and calls the changed hook. The editor is a modal TfrmSelectHoliday unless
 * SetRuleEditor swaps it, and InstallHolidayPage puts a fresh page into a placeholder widget.
 */
#include "schedule/ui/HolidayPage.h"

#include "core/OrzaBook/OrzaBook.h"
#include "platform/Prompts.h"
#include "platform/qt/WindowFit.h"
#include "schedule/DateCalc.h"
#include "schedule/HolidayPageText.h"
#include "schedule/ui/FrmSelectHoliday.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orza {

namespace {

// Help context passed with every confirmation this page shows.
constexpr int kHelpContext = 50;
// Refill treats a cell wrapped in exactly this pair as greyed: it strips the pair and colours the
// text instead of showing the markup.
const std::string kGreyOpen = "<font color=\"#bbbbbb\">";
const std::string kGreyClose = "</font>";

} // namespace

HolidayPage::HolidayPage(QWidget* parent, TORZA_Book& book, Prompts* prompts)
    : QWidget(parent), m_book(book), m_prompts(prompts)
{
    setObjectName(QStringLiteral("HolidayPage"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_new = new QPushButton(QStringLiteral("祝日の新規登録"), this);
    m_new->setObjectName(QStringLiteral("btnNewHoliday"));
    m_edit = new QPushButton(QStringLiteral("祝日の修正"), this);
    m_edit->setObjectName(QStringLiteral("btnEditHoliday"));
    m_delete = new QPushButton(QStringLiteral("祝日の削除"), this);
    m_delete->setObjectName(QStringLiteral("btnDeleteHoliday"));
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("sbHolidayUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_up->setToolTip(QStringLiteral("選択した祝日のリスト順位を上げます"));
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("sbHolidayDown"));
    m_down->setArrowType(Qt::DownArrow);
    m_down->setToolTip(QStringLiteral("選択した祝日のリスト順位を下げます"));
    for (QWidget* w : {static_cast<QWidget*>(m_new), static_cast<QWidget*>(m_edit),
                       static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_up),
                       static_cast<QWidget*>(m_down)})
        buttons->addWidget(w);
    // The stretch after the buttons keeps them packed at the left when the page widens.
    buttons->addStretch();
    layout->addLayout(buttons);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("gridHoliday"));
    m_grid->setColumnCount(4);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("日付"), QStringLiteral("名称"),
                                       QStringLiteral("適用期間"), QStringLiteral("備考")});
    // Whole-row single selection lets SelectedRule read one row from the first selected item. No
    // cell can be edited in place, so every change goes through the commands.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid);

    // Default editor: a modal dialog seeded with the year of the book's today, and loaded with the
    // rule when one is edited. A cancel gives nullopt, so the caller changes nothing.
    m_editor = [this](const TBinaryDayListItem* rule) -> std::optional<TBinaryDayListItem> {
        TfrmSelectHoliday dialog(this, m_prompts, YMDOf(m_book.Today()).year);
        if (rule)
            dialog.LoadRule(*rule);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Rule();
    };
    connect(m_new, &QPushButton::clicked, this, [this] { NewRule(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditRule(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteRule(); });
    // Up moves the rule one place toward the top of the list, down one place toward its end.
    connect(m_up, &QToolButton::clicked, this, [this] { MoveRule(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { MoveRule(1); });
    // Every selection change works out again which buttons apply.
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Only rows that stand for a rule open the editor, and with no holiday list nothing opens.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (List() && row < List()->Count())
            EditRule();
    });
    // Fills the grid and sets the buttons once, before the page is shown.
    Refill();
}

THolidayList* HolidayPage::List() const
{
    // Null when the book's calendar is null or is not a holiday list; every command then returns
    // at once and the new button is disabled.
    return dynamic_cast<THolidayList*>(m_book.Calendar());
}

void HolidayPage::Refill()
{
    const THolidayList* list = List();
    // Without a holiday list the grid gets a single blank row rather than none.
    const auto rows = list ? HolidayGridRows(*list, YMDOf(m_book.Today()).year)
                           : std::vector<std::array<std::string, 4>>{{}};
    // Blocks the selection signal while rows are rebuilt, so UpdateButtons does not run on a
    // half-filled grid; it runs once at the end instead.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 4; ++c) {
            std::string text = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // For example, a cell wrapped in both tags around 元日 is shown as 元日 in grey; a cell
            // with only one of the two tags keeps its text as it is.
            const bool grey = text.starts_with(kGreyOpen) && text.ends_with(kGreyClose);
            if (grey)
                text = text.substr(kGreyOpen.size(), text.size() - kGreyOpen.size() - kGreyClose.size());
            auto* item = new QTableWidgetItem(QString::fromStdString(text));
            // A rule that has ended is greyed as the desktop greys what is
            // switched off, light or dark.
            if (grey)
                item->setForeground(m_grid->palette().color(QPalette::Disabled, QPalette::Text));
            m_grid->setItem(r, c, item);
        }
    }
    GrowColumnsToContents(*m_grid);
    UpdateButtons();
}

void HolidayPage::SelectRow(int row)
{
    m_grid->selectRow(row);
    UpdateButtons();
}

int HolidayPage::SelectedRule() const
{
    const QList<QTableWidgetItem*> selected = m_grid->selectedItems();
    if (selected.isEmpty() || !List())
        return -1;
    const int row = selected.front()->row();
    // A selected row at or past the list's rule count does not stand for a rule, so it answers -1
    // like no selection.
    return row < List()->Count() ? row : -1;
}

void HolidayPage::UpdateButtons()
{
    const int rule = SelectedRule();
    const bool onRule = rule >= 0;
    m_edit->setEnabled(onRule);
    m_delete->setEnabled(onRule);
    // Up needs a rule above the selection and down needs one below it. With three rules, row 0
    // enables only down and row 2 enables only up.
    m_up->setEnabled(onRule && rule > 0);
    m_down->setEnabled(onRule && List() && rule < List()->Count() - 1);
    m_new->setEnabled(List() != nullptr);
}

void HolidayPage::Changed(int selectRow)
{
    m_book.MarkChanged(nullptr);
    Refill();
    // A negative row leaves the selection as Refill left it.
    if (selectRow >= 0)
        SelectRow(selectRow);
    // The hook runs last, when the grid already shows the change.
    if (m_changed)
        m_changed();
}

void HolidayPage::NewRule()
{
    THolidayList* list = List();
    if (!list || !m_editor)
        return;
    // A null rule asks the editor for a new one.
    const std::optional<TBinaryDayListItem> rule = m_editor(nullptr);
    if (!rule)
        return;
    // A rule with the same date condition as one already in the list is added only after a yes.
    // With no prompts object it is added without asking.
    if (list->FindLikeRule(*rule) >= 0 && m_prompts &&
        m_prompts->MessageDialog("この日付条件で既に祝日が登録されています。\rそれでも登録を続行しますか？",
                                 MsgType::Confirmation, Btn::YesNo, 0, kHelpContext) != Mr::Yes)
        return;
    // The new rule goes to the end of the list, and Changed selects its row.
    list->Add(*rule);
    Changed(list->Count() - 1);
}

void HolidayPage::EditRule()
{
    THolidayList* list = List();
    const int index = SelectedRule();
    if (!list || index < 0 || !m_editor)
        return;
    // The editor gets a pointer into the list; the list itself is written only after the editor
    // returns a rule.
    const std::optional<TBinaryDayListItem> rule = m_editor(&(*list)[index]);
    if (!rule)
        return;
    // A match with the rule being edited is not a duplicate, so keeping its date asks nothing.
    const int like = list->FindLikeRule(*rule);
    if (like >= 0 && like != index && m_prompts &&
        m_prompts->MessageDialog("この日付条件で既に祝日が登録されています。\rそれでも修正を続行しますか？",
                                 MsgType::Confirmation, Btn::YesNo, 0, kHelpContext) != Mr::Yes)
        return;
    (*list)[index] = *rule;
    Changed(index);
}

void HolidayPage::DeleteRule()
{
    THolidayList* list = List();
    const int index = SelectedRule();
    if (!list || index < 0)
        return;
    // Asks by the rule's name before removing it; without a prompts object the rule is removed at
    // once.
    if (m_prompts &&
        m_prompts->MessageDialog("祝祭日「" + (*list)[index].Name + "」を削除しますか？", MsgType::Confirmation,
                                 Btn::YesNo + Btn::Help, 0, kHelpContext) != Mr::Yes)
        return;
    list->Remove(index);
    // Selects the same row index, which now holds the rule that followed the removed one.
    Changed(index);
}

void HolidayPage::MoveRule(int offset)
{
    THolidayList* list = List();
    const int index = SelectedRule();
    const int target = index + offset;
    // Offset -1 from row 0 gives target -1, and offset 1 from the last row gives Count, so both
    // ends do nothing.
    if (!list || index < 0 || target < 0 || target >= list->Count())
        return;
    list->Swap(index, target);
    // The selection follows the moved rule to its new row.
    Changed(target);
}

HolidayPage* InstallHolidayPage(QWidget* page, TORZA_Book& book, Prompts* prompts,
                                std::function<void()> changed)
{
    if (!page)
        return nullptr;
    // Deletes a page installed before; with none, findChild answers null and deleting null does
    // nothing.
    delete page->findChild<HolidayPage*>();
    // The placeholder's own direct children are hidden before the new page is made, so the new
    // page stays visible.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->hide();
    auto* holidays = new HolidayPage(page, book, prompts);
    holidays->SetChangedHook(std::move(changed));
    // A placeholder without a layout gets a vertical one, so the page has a layout to be added to.
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->addWidget(holidays);
    return holidays;
}

} // namespace orza
