/*
 * Implements the search dialog: a condition panel (keywords, account or card, a period with quick
 * picks, tags, and a hidden advanced panel), an action drop-down, and an HtmlGrid fed by a
 * RetrieveGridSource. Query gathers the controls into a SearchQuery. Run stores the non-analysed
 * option in the book, runs RunSearch into the TRetrieveResult, and Fill turns the hits into grid
 * rows. Actions on the selected rows go through m_actions, which also keeps the undo; after a
 * change the dialog either searches again or refills, then calls OnEntriesChanged. ShowDetail
 * reuses the same dialog with the conditions hidden to list the entries behind one report figure.
 */
#include "reports/ui/UnitRetrieve.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "ledger/ui/DayCountDate.h"
#include "ledger/ui/FrmEditLabel.h"
#include "platform/GridText.h"
#include "platform/Prompts.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/WindowFit.h"
#include "reports/GridSourceText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace orza {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Indices into ActionItems and into the action combo box. The order must match the strings there,
// because PerformAction receives the combo index.
enum ActionItem : int {
    kRest = 0,
    kHeadingSelected,
    kShowInLedger,
    kCopy,
    kDelete,
    kSeparator1,
    kChangeShop,
    kChangeContent,
    kChangeClassification,
    kChangeAccount,
    kSeparator2,
    kEditTags,
    kSeparator3,
    kPostpone,
    kUnpostpone,
    kSeparator4,
    kHeadingAll,
    kCopyTable,
    kSeparator5,
    kUndo,
};

// Captions of the advanced panel toggle in its closed and open states, as rich text; the code
// wraps them in a link wherever they are set.
constexpr const char* kAdvancedClosed =
    "高度な検索条件 &gt;&gt;<font color=\"clBlue\"><u>クリックで表示</u></font>";
constexpr const char* kAdvancedOpen = "高度な検索条件 &lt;&lt;<font color=\"clBlue\"><u>クリックで隠す</u></font>";

} // namespace

const std::vector<std::string>& TfrmRetrieve::ActionItems()
{
    // The separators and the two heading entries are real items of the combo; PerformAction
    // ignores them by value and by index.
    static const std::vector<std::string> items{
        "操作を選んでください...",
        "■選択した行の...",
        "　　この日付の家計簿を表示",
        "　　コピー",
        "　　削除",
        "--------",
        "　　お店の一括変更",
        "　　内容の一括変更",
        "　　費目の一括変更",
        "　　口座の一括変更",
        "--------",
        "　　タグの一括編集",
        "--------",
        "　　クレジットカード引き落としを先送り",
        "　　先送りの解除",
        "--------",
        "■検索結果全体を...",
        "　　クリップボードにコピー",
        "--------",
        "元に戻す",
    };
    return items;
}

// Bind must follow BuildLayout, because it fills and resets the controls that BuildLayout creates.
TfrmRetrieve::TfrmRetrieve(TORZA_Book& book, Prompts* prompts, Clipboard* clipboard, QWidget* parent)
    : QDialog(parent), m_book(book), m_prompts(prompts), m_clipboard(clipboard),
      m_result(std::make_unique<TRetrieveResult>(book)), m_source(std::make_unique<RetrieveGridSource>(book)),
      m_actions(book, prompts)
{
    setObjectName(QStringLiteral("frmRetrieve"));
    setWindowTitle(QStringLiteral("家計簿の検索・集計"));
    setMinimumWidth(700);
    BuildLayout();
    Bind();
    resize(960, 640);
}

TfrmRetrieve::~TfrmRetrieve()
{
    // The grid is a child widget and is deleted after the m_source member is already gone;
    // detaching it first keeps it from referring to the destroyed source.
    m_grid->SetSource(nullptr);
}

void TfrmRetrieve::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    m_conditions = new QGroupBox(QStringLiteral("検索条件"), this);
    m_conditions->setObjectName(QStringLiteral("AdvPanelGroup1"));
    auto* grid = new QGridLayout(m_conditions);

    m_text = new QLineEdit(m_conditions);
    m_text->setObjectName(QStringLiteral("edSearchText"));
    // Enter in the keyword box runs the search directly.
    connect(m_text, &QLineEdit::returnPressed, this, &TfrmRetrieve::Run);
    grid->addWidget(new QLabel(QStringLiteral("キーワード："), m_conditions), 0, 0);
    grid->addWidget(m_text, 0, 1, 1, 3);

    m_accounts = new QComboBox(m_conditions);
    m_accounts->setObjectName(QStringLiteral("cmbAcoounts"));
    grid->addWidget(new QLabel(QStringLiteral("口座・カード："), m_conditions), 1, 0);
    grid->addWidget(m_accounts, 1, 1);

    m_from = new QDateEdit(m_conditions);
    m_from->setObjectName(QStringLiteral("dtpFrom"));
    m_from->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_from->setCalendarPopup(true);
    m_to = new QDateEdit(m_conditions);
    m_to->setObjectName(QStringLiteral("dtpTo"));
    m_to->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_to->setCalendarPopup(true);
    auto* period = new QHBoxLayout;
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("～"), m_conditions));
    period->addWidget(m_to);
    auto* quick = new QLabel(QStringLiteral(
        "<a href=\"all\">全期間</a> <a href=\"prevyear\">前年</a> <a href=\"thisyear\">今年</a> "
        "<a href=\"nextyear\">翌年</a> <a href=\"prevmonth\">前月</a> <a href=\"thismonth\">今月</a> "
        "<a href=\"nextmonth\">翌月</a>"), m_conditions);
    quick->setObjectName(QStringLiteral("lblQuickPick"));
    // Link names map to quick picks; an unknown link does nothing.
    connect(quick, &QLabel::linkActivated, this, [this](const QString& link) {
        static const std::map<QString, QuickPick> kPicks{
            {QStringLiteral("all"), QuickPick::All},           {QStringLiteral("prevyear"), QuickPick::PrevYear},
            {QStringLiteral("thisyear"), QuickPick::ThisYear}, {QStringLiteral("nextyear"), QuickPick::NextYear},
            {QStringLiteral("prevmonth"), QuickPick::PrevMonth}, {QStringLiteral("thismonth"), QuickPick::ThisMonth},
            {QStringLiteral("nextmonth"), QuickPick::NextMonth}};
        const auto found = kPicks.find(link);
        if (found != kPicks.end())
            ApplyQuickPick(found->second);
    });
    period->addWidget(quick);
    grid->addWidget(new QLabel(QStringLiteral("期間："), m_conditions), 2, 0);
    grid->addLayout(period, 2, 1, 1, 3);

    m_tags = new QLabel(m_conditions);
    m_tags->setObjectName(QStringLiteral("lbTags"));
    m_tags->setTextFormat(Qt::RichText);
    // The tag label carries two links: clear empties the tags, and any other link opens the picker
    // seeded with the current tags.
    connect(m_tags, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QStringLiteral("clear")) {
            SetTags({});
            return;
        }
        TORZA_Labels current(&m_book.Labels());
        // Ids whose label no longer exists are skipped when seeding the picker.
        for (int id : m_tagIds)
            if (TORZA_Label* label = m_book.Labels().FindById(id))
                current.Add(label);
        std::optional<std::vector<int>> chosen;
        // OnChooseLabels can answer instead of the dialog; a cancelled dialog leaves chosen empty,
        // so the tags stay as they were.
        if (OnChooseLabels) {
            chosen = OnChooseLabels(current);
        } else {
            TFrmEditLabel dialog(this, m_book, current, m_prompts, nullptr);
            if (dialog.exec() == QDialog::Accepted)
                chosen = dialog.SelectedLabelIds();
        }
        if (chosen)
            SetTags(*chosen);
    });
    grid->addWidget(new QLabel(QStringLiteral("タグ："), m_conditions), 3, 0);
    grid->addWidget(m_tags, 3, 1, 1, 3);

    m_advancedCaption = new QLabel(QString::fromUtf8(kAdvancedClosed), m_conditions);
    m_advancedCaption->setObjectName(QStringLiteral("AdvPanel2Caption"));
    m_advancedCaption->setTextFormat(Qt::RichText);
    m_advancedCaption->installEventFilter(this);
    connect(m_advancedCaption, &QLabel::linkActivated, this, [this](const QString&) { ToggleAdvanced(); });
    // The caption is replaced at once by a link version, so that clicks raise linkActivated.
    m_advancedCaption->setText(QStringLiteral("<a href=\"toggle\">") + QString::fromUtf8(kAdvancedClosed) +
                               QStringLiteral("</a>"));
    grid->addWidget(m_advancedCaption, 4, 0, 1, 4);

    m_advanced = new QGroupBox(m_conditions);
    m_advanced->setObjectName(QStringLiteral("AdvPanel2"));
    auto* adv = new QGridLayout(m_advanced);
    m_searchFrom = new QComboBox(m_advanced);
    m_searchFrom->setObjectName(QStringLiteral("cmbSearchFrom"));
    m_searchFrom->addItems({QStringLiteral("お店と内容"), QStringLiteral("お店"), QStringLiteral("内容")});
    adv->addWidget(new QLabel(QStringLiteral("検索対象："), m_advanced), 0, 0);
    adv->addWidget(m_searchFrom, 0, 1);
    m_division = new QLineEdit(m_advanced);
    m_division->setObjectName(QStringLiteral("edDivision"));
    m_division->setReadOnly(true);
    m_changeDivision = new QPushButton(QStringLiteral("費目追加"), m_advanced);
    m_changeDivision->setObjectName(QStringLiteral("btnChangeDivision"));
    m_noDivision = new QPushButton(QStringLiteral("費目クリア"), m_advanced);
    m_noDivision->setObjectName(QStringLiteral("btnNoDivision"));
    // The picker opens just below the button. Negative answers such as a cancel, and ids already
    // chosen, are ignored, so each classification is listed only once.
    connect(m_changeDivision, &QPushButton::clicked, this, [this] {
        if (!OnChooseClassification)
            return;
        const QPoint at = m_changeDivision->mapToGlobal(QPoint(0, m_changeDivision->height()));
        const int id = OnChooseClassification(QRect(at, QSize(100, 200)));
        if (id >= 0 && std::find(m_classificationIds.begin(), m_classificationIds.end(), id) == m_classificationIds.end()) {
            m_classificationIds.push_back(id);
            UpdateDivisionText();
        }
    });
    connect(m_noDivision, &QPushButton::clicked, this, [this] { SetClassifications({}); });
    adv->addWidget(new QLabel(QStringLiteral("費目："), m_advanced), 1, 0);
    adv->addWidget(m_division, 1, 1);
    adv->addWidget(m_changeDivision, 1, 2);
    adv->addWidget(m_noDivision, 1, 3);
    m_sort = new QComboBox(m_advanced);
    m_sort->setObjectName(QStringLiteral("cmbSortKind"));
    m_sort->addItems({QStringLiteral("日付の古い順"), QStringLiteral("日付の新しい順"), QStringLiteral("支出の低い順"),
                      QStringLiteral("支出の高い順"), QStringLiteral("収入の低い順"), QStringLiteral("収入の高い順")});
    adv->addWidget(new QLabel(QStringLiteral("並び順："), m_advanced), 2, 0);
    adv->addWidget(m_sort, 2, 1);
    m_importedOnly = new QCheckBox(QStringLiteral("取り込んだアイテムのみ："), m_advanced);
    m_importedOnly->setObjectName(QStringLiteral("chkSearchOnlyImportedItems"));
    m_importMoments = new QComboBox(m_advanced);
    m_importMoments->setObjectName(QStringLiteral("cmbImportDateTime"));
    // Choosing an import moment also ticks the imported-only box.
    connect(m_importMoments, &QComboBox::activated, this, [this](int) { m_importedOnly->setChecked(true); });
    adv->addWidget(m_importedOnly, 3, 0);
    adv->addWidget(m_importMoments, 3, 1);
    m_noClassification =
        new QCheckBox(QStringLiteral("費目が入力されていないアイテムのみを検索対象にする"), m_advanced);
    m_noClassification->setObjectName(QStringLiteral("chkSearchOnlyNoClassificationItems"));
    // The classification controls are disabled while unclassified-only is ticked.
    connect(m_noClassification, &QCheckBox::toggled, this, [this](bool on) {
        m_division->setEnabled(!on);
        m_changeDivision->setEnabled(!on);
        m_noDivision->setEnabled(!on);
    });
    adv->addWidget(m_noClassification, 4, 0, 1, 4);
    m_advanced->setVisible(false);
    grid->addWidget(m_advanced, 5, 0, 1, 4);

    auto* options = new QHBoxLayout;
    m_bundle = new QCheckBox(QStringLiteral("レシートごとに束ねる"), m_conditions);
    m_bundle->setObjectName(QStringLiteral("chkConsolidationMode"));
    // Bundling stays disabled until the first search; Run enables it.
    m_bundle->setEnabled(false);
    connect(m_bundle, &QCheckBox::clicked, this, [this] { Run(); });
    m_includeNonAnalysed = new QCheckBox(QStringLiteral("収支外費目も合計に含める"), m_conditions);
    m_includeNonAnalysed->setObjectName(QStringLiteral("chkIncludeNonCalcClas"));
    // Searches again only when there are hits whose totals would change.
    connect(m_includeNonAnalysed, &QCheckBox::clicked, this, [this] {
        if (!m_result->Items().empty())
            Run();
    });
    m_followClosing = new QCheckBox(QStringLiteral("締め日連動"), m_conditions);
    m_followClosing->setObjectName(QStringLiteral("chkUseLogicalMonth"));
    // The closing-day option is stored in the book, marking it changed only when it differs. The
    // last quick pick is then applied again, so the period follows the new month boundaries.
    connect(m_followClosing, &QCheckBox::clicked, this, [this](bool on) {
        if (m_book.Options().FRULS != on) {
            m_book.Options().FRULS = on;
            m_book.MarkChanged(nullptr);
        }
        ApplyQuickPick(m_lastPick);
    });
    m_start = new QPushButton(QStringLiteral("検索実行"), m_conditions);
    m_start->setObjectName(QStringLiteral("btnStartRetrieve"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &TfrmRetrieve::Run);
    options->addWidget(m_bundle);
    options->addWidget(m_includeNonAnalysed);
    options->addWidget(m_followClosing);
    options->addStretch(1);
    options->addWidget(m_start);
    grid->addLayout(options, 6, 0, 1, 4);
    layout->addWidget(m_conditions);

    m_action = new QComboBox(this);
    m_action->setObjectName(QStringLiteral("cmbAction"));
    m_action->setMaxVisibleItems(20);
    for (const std::string& item : ActionItems())
        m_action->addItem(Q(item));
    // activated fires on every user choice, even a repeat of the same item; PerformAction resets
    // the combo to the first item.
    connect(m_action, &QComboBox::activated, this, [this](int index) { PerformAction(index); });
    layout->addWidget(m_action);

    m_grid = new HtmlGrid(this);
    m_grid->setObjectName(QStringLiteral("gridRetrieve"));
    m_grid->SetSource(m_source.get());
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double-click shows the entry of that row; a row without an entry does nothing.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        TORZA_Item* entry = m_source->EntryAt(index.row());
        if (entry && OnShowEntry)
            OnShowEntry(entry);
    });
    // Clicking a tag in a row selects that row alone and opens tag editing for it.
    m_source->OnTagClicked = [this](int row, const std::string&) {
        SelectRows({row});
        PerformAction(kEditTags);
    };
    layout->addWidget(m_grid, 1);
}

void TfrmRetrieve::ToggleAdvanced()
{
    // The dialog grows or shrinks by the panel's size hint, never below minimumHeight. For
    // example, a 120-pixel panel takes a 640-high dialog to 760 and back to 640.
    const bool open = !m_advanced->isVisible();
    m_advanced->setVisible(open);
    m_advancedCaption->setText(QStringLiteral("<a href=\"toggle\">") +
                               QString::fromUtf8(open ? kAdvancedOpen : kAdvancedClosed) + QStringLiteral("</a>"));
    const int grow = m_advanced->sizeHint().height();
    resize(width(), std::max(minimumHeight(), height() + (open ? grow : -grow)));
}

void TfrmRetrieve::FillAccounts()
{
    // Item data encodes the choice: account i is stored as i, and card i as -1 - i (card 0 as -1,
    // card 2 as -3). The first item has no data; Query decodes the values the same way.
    m_accounts->clear();
    m_accounts->addItem(QStringLiteral("指定なし"));
    for (int i = 0; i < m_book.Accounts().Count(); ++i)
        m_accounts->addItem(Q(m_book.Accounts()[i].Name()), QVariant::fromValue(static_cast<qlonglong>(i)));
    for (int i = 0; i < m_book.CreditCards().Count(); ++i)
        m_accounts->addItem(Q("★" + m_book.CreditCards()[i].Name()), QVariant::fromValue(-1 - static_cast<qlonglong>(i)));
}

void TfrmRetrieve::Bind()
{
    // Resets every condition to its start: the whole period, no text, tags or classifications, the
    // first sort, and the book's stored closing-day and non-analysed options.
    FillAccounts();
    ApplyQuickPick(QuickPick::All);
    m_result->Clear();
    m_searchFrom->setCurrentIndex(0);
    m_text->clear();
    m_sort->setCurrentIndex(0);
    m_accounts->setCurrentIndex(0);
    m_tagIds.clear();
    UpdateTagText();
    m_classificationIds.clear();
    m_division->clear();
    m_analysedOnly = false;
    m_unclassifiedDetail = false;
    m_followClosing->setChecked(m_book.Options().FRULS);
    m_includeNonAnalysed->setChecked(m_book.Options().FRINCC);
    RefreshImportMoments();
    // The grid is emptied as well, so no rows from an earlier search remain.
    m_source->SetRows({}, false);
}

void TfrmRetrieve::ApplyQuickPick(QuickPick pick)
{
    // The pick is remembered, so toggling the closing-day option can compute it again.
    m_lastPick = pick;
    const auto [from, to] = QuickPickPeriod(m_book, pick, DayCountOfDate(m_from->date()),
                                            DayCountOfDate(m_to->date()), m_followClosing->isChecked());
    m_from->setDate(DateOfDayCount(from));
    m_to->setDate(DateOfDayCount(to));
}

void TfrmRetrieve::SetClassifications(const std::vector<int>& ids)
{
    m_classificationIds = ids;
    UpdateDivisionText();
}

void TfrmRetrieve::SetTags(const std::vector<int>& ids)
{
    m_tagIds = ids;
    UpdateTagText();
}

void TfrmRetrieve::UpdateDivisionText()
{
    std::string text;
    // Ids not found among the classifications are shown as the bare number, e.g. "12, 37" when
    // neither exists; an empty list shows the none text.
    for (int id : m_classificationIds) {
        if (!text.empty())
            text += ", ";
        const TORZA_Classification* c = m_book.Classifications().FindById(id);
        text += c ? c->Name() : std::to_string(id);
    }
    m_division->setText(text.empty() ? QStringLiteral("なし") : Q(text));
}

void TfrmRetrieve::UpdateTagText()
{
    std::string names;
    // Unlike the classification text, tags whose label is gone are left out of the text.
    for (int id : m_tagIds)
        if (const TORZA_Label* label = m_book.Labels().FindById(id))
            names += (names.empty() ? "" : ", ") + label->Name();
    m_tags->setText((names.empty() ? QStringLiteral("(指定なし) ") : Q(names + " ")) +
                    QStringLiteral("<a href=\"choose\">タグの選択...</a> <a href=\"clear\">タグ解除</a>"));
}

void TfrmRetrieve::RefreshImportMoments()
{
    // The previous choice is kept by its text if it is still offered. Otherwise imported-only is
    // unticked and the first moment, or none, is selected, so a moment that has vanished is not
    // searched.
    const QString previous = m_importMoments->currentText();
    m_importMoments->clear();
    for (double moment : ImportMoments(m_book))
        m_importMoments->addItem(Q(FormatImportMoment(moment)));
    const int index = previous.isEmpty() ? -1 : m_importMoments->findText(previous);
    if (index >= 0) {
        m_importMoments->setCurrentIndex(index);
    } else {
        m_importedOnly->setChecked(false);
        m_importMoments->setCurrentIndex(m_importMoments->count() > 0 ? 0 : -1);
    }
}

SearchQuery TfrmRetrieve::Query() const
{
    SearchQuery q;
    q.keywords = m_text->text().toStdString();
    // A negative index, meaning no current item, is clamped to 0.
    q.searchIn = static_cast<SearchIn>(std::max(0, m_searchFrom->currentIndex()));
    const QVariant choice = m_accounts->currentData();
    // The first account item has no data, so choice is invalid and neither account nor card is
    // set; numbers out of range are ignored as well.
    if (choice.isValid()) {
        const qlonglong v = choice.toLongLong();
        if (v >= 0 && v < m_book.Accounts().Count())
            q.account = &m_book.Accounts()[static_cast<int>(v)];
        else if (v < 0 && -1 - v < m_book.CreditCards().Count())
            q.card = &m_book.CreditCards()[static_cast<int>(-1 - v)];
    }
    q.from = DayCountOfDate(m_from->date());
    q.to = DayCountOfDate(m_to->date());
    q.labelIds = m_tagIds;
    q.classificationIds = m_classificationIds;
    // Detail mode for the unclassified figure forces the unclassified-only search, even while the
    // box is hidden and unticked.
    q.noClassificationOnly = m_noClassification->isChecked() || m_unclassifiedDetail;
    q.importedOnly = m_importedOnly->isChecked();
    q.importMoment = ParseImportMoment(m_importMoments->currentText().toStdString());
    // The sort index is clamped to the six sort kinds, 0 to 5.
    q.sort = static_cast<SortKind>(std::clamp(m_sort->currentIndex(), 0, 5));
    q.bundle = m_bundle->isChecked();
    q.includeNonAnalysed = m_includeNonAnalysed->isChecked();
    q.analysedOnly = m_analysedOnly;
    return q;
}

void TfrmRetrieve::Run()
{
    // The option is written to the book only when it differs, so a search alone does not mark the
    // book changed.
    if (m_book.Options().FRINCC != m_includeNonAnalysed->isChecked()) {
        m_book.Options().FRINCC = m_includeNonAnalysed->isChecked();
        m_book.MarkChanged(nullptr);
    }
    m_bundle->setEnabled(true);
    // Wait cursor for the search; it is restored after Fill.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunSearch(m_book, Query(), *m_result);
    Fill();
    QApplication::restoreOverrideCursor();
}

void TfrmRetrieve::Fill()
{
    // The card is read again from the current controls, so the account selection at the time of
    // Fill shapes how the rows are built.
    const SearchQuery q = Query();
    m_source->SetRows(RetrieveRows(m_book, *m_result, q.card), q.card != nullptr);
    GrowColumnsToContents(*m_grid);
}

void TfrmRetrieve::SearchLabel(int labelId)
{
    // Replaces any chosen tags with the one label and searches at once.
    SetTags({labelId});
    Run();
}

void TfrmRetrieve::ShowDetail(double from, double to, const std::vector<int>& classificationIds,
                              const std::string& name, bool unclassified)
{
    // Bind comes after hiding because it clears m_analysedOnly, m_unclassifiedDetail and the
    // classifications, all of which are set below.
    m_conditions->setVisible(false);
    setWindowTitle(QStringLiteral("明細"));
    Bind();
    m_analysedOnly = true;
    m_from->setDate(DateOfDayCount(from));
    m_to->setDate(DateOfDayCount(to));
    m_classificationIds = classificationIds;
    // The unclassified figure lists the entries without a classification.
    m_unclassifiedDetail = unclassified;
    // The division box shows the figure's name instead of classification names, since
    // UpdateDivisionText is not called here.
    m_division->setText(unclassified ? QStringLiteral("未指定") : Q(name));
    Run();
}

void TfrmRetrieve::SelectRows(const std::vector<int>& rows)
{
    // Rows are selected whole, and the current cell moves to the first given row.
    QItemSelectionModel* selection = m_grid->selectionModel();
    selection->clearSelection();
    for (int row : rows) {
        const QModelIndex index = m_grid->model()->index(row, 0);
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!rows.empty())
        m_grid->SetCurrentCell(rows.front(), 0);
}

std::vector<TORZA_Item*> TfrmRetrieve::SelectedEntries()
{
    // A set turns the per-cell indexes into distinct rows in ascending order.
    std::set<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    std::vector<TORZA_Item*> entries;
    for (int row : rows)
        if (TORZA_Item* entry = m_source->EntryAt(row))
            entries.push_back(entry);
    // m_actions turns the rows' entries into the entries to act on, given the bundle of the
    // result.
    return m_actions.Selection(entries, m_result->Bundle());
}

void TfrmRetrieve::Changed()
{
    if (OnEntriesChanged)
        OnEntriesChanged();
}

void TfrmRetrieve::PerformAction(int item)
{
    // The combo returns to the first item at once, so the same action can be chosen again.
    m_action->setCurrentIndex(kRest);
    const std::vector<std::string>& items = ActionItems();
    // The first item, the two headings, the separators and indexes out of range do nothing.
    if (item <= kRest || item >= static_cast<int>(items.size()) || items[static_cast<std::size_t>(item)] == "--------" ||
        item == kHeadingSelected || item == kHeadingAll)
        return;
    // Every remaining action needs hits; with none, an error is shown, including for undo.
    if (m_result->Items().empty()) {
        if (m_prompts)
            m_prompts->Message(kNoHitsMessage, MsgType::Error, Btn::OK);
        return;
    }
    // Copying the whole table needs no selection.
    if (item == kCopyTable) {
        if (m_clipboard && m_prompts)
            CopyGridToClipboard(GridSourceText(*m_source), *m_clipboard, *m_prompts);
        return;
    }
    // After an undo the search runs again and import moments are refreshed, since an undo can
    // bring back or remove entries.
    if (item == kUndo) {
        if (m_actions.Undo()) {
            Run();
            RefreshImportMoments();
            Changed();
        }
        return;
    }
    // Shows the entry of the current row, not the selection.
    if (item == kShowInLedger) {
        TORZA_Item* entry = m_source->EntryAt(m_grid->CurrentRow());
        if (!entry) {
            if (m_prompts)
                m_prompts->Message(kInvalidRowMessage, MsgType::Warning, Btn::OK);
            return;
        }
        if (OnShowEntry)
            OnShowEntry(entry);
        return;
    }
    // Every action below needs at least one selected entry.
    const std::vector<TORZA_Item*> selected = SelectedEntries();
    if (selected.empty()) {
        if (m_prompts)
            m_prompts->Message(kNoSelectionMessage, MsgType::Error, Btn::OK);
        return;
    }
    switch (item) {
    case kCopy:
        m_actions.Copy(selected);
        break;
    case kDelete:
        // Deletion changes the hit list, so the search runs again, whereas text changes only
        // refill the rows.
        if (m_actions.Delete(selected).performed) {
            m_grid->clearSelection();
            Run();
            RefreshImportMoments();
            Changed();
        }
        break;
    case kChangeShop:
    case kChangeContent:
        if (m_actions.ChangeText(selected, item == kChangeShop).performed) {
            Fill();
            Changed();
        }
        break;
    case kChangeClassification: {
        if (!OnChooseClassification)
            break;
        // The picker opens at the mouse. -1 is accepted as well, so only answers below -1, such as
        // -2 for a cancel, do nothing.
        const QPoint at = QCursor::pos();
        const int id = OnChooseClassification(QRect(at, QSize(100, 200)));
        if (id >= -1 && m_actions.ChangeClassification(selected, id).performed) {
            Fill();
            Changed();
        }
        return; // the picker keeps the focus
    }
    case kChangeAccount: {
        // Without OnChooseAccount, a menu of accounts and ★-marked cards is shown; a cancel leaves
        // both pointers null, and nothing changes.
        std::pair<TORZA_Account*, TORZA_CreditCard*> choice{nullptr, nullptr};
        if (OnChooseAccount) {
            choice = OnChooseAccount();
        } else {
            QMenu menu(this);
            menu.addAction(QStringLiteral("口座・カードを選んでください:"))->setEnabled(false);
            std::map<QAction*, std::pair<TORZA_Account*, TORZA_CreditCard*>> choices;
            for (int i = 0; i < m_book.Accounts().Count(); ++i)
                choices[menu.addAction(Q(m_book.Accounts()[i].Name()))] = {&m_book.Accounts()[i], nullptr};
            for (int i = 0; i < m_book.CreditCards().Count(); ++i)
                choices[menu.addAction(Q("★" + m_book.CreditCards()[i].Name()))] = {nullptr, &m_book.CreditCards()[i]};
            if (QAction* chosen = menu.exec(QCursor::pos()))
                choice = choices[chosen];
        }
        // Changing the account runs the search again, since the account is one of the query's
        // conditions.
        if ((choice.first || choice.second) && m_actions.ChangeAccount(selected, choice.first, choice.second).performed) {
            Run();
            Changed();
        }
        break;
    }
    case kEditTags: {
        std::optional<std::vector<int>> chosen;
        if (OnChooseLabels) {
            // The picker is seeded with the labels of the first selected entry; the chosen set is
            // passed to SetLabels for all the selected entries.
            chosen = OnChooseLabels(selected.front()->Labels());
        } else {
            TFrmEditLabel dialog(this, m_book, selected.front()->Labels(), m_prompts, nullptr);
            // A cancelled dialog still reports a change when LabelsChanged says the labels
            // themselves were edited.
            if (dialog.exec() == QDialog::Accepted)
                chosen = dialog.SelectedLabelIds();
            else if (dialog.LabelsChanged())
                Changed();
        }
        if (chosen) {
            TORZA_Labels labels(&m_book.Labels());
            for (int id : *chosen)
                if (TORZA_Label* label = m_book.Labels().FindById(id))
                    labels.Add(label);
            m_actions.SetLabels(selected, labels);
            Changed();
        }
        // Rows are refilled even when nothing was chosen, so label names edited in the dialog show
        // up in the grid.
        Fill();
        break;
    }
    // Postponing reports the change and then searches again, whatever the action returned.
    case kPostpone:
    case kUnpostpone:
        if (item == kPostpone)
            m_actions.Postpone(selected);
        else
            m_actions.Unpostpone(selected);
        Changed();
        Run();
        break;
    default:
        break;
    }
    // Focus goes back to the grid after each action that reaches this point.
    m_grid->setFocus();
}

void TfrmRetrieve::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Hits follow the edits made since the last search.
    if (!m_result->Items().empty())
        Run();
}

void TfrmRetrieve::keyPressEvent(QKeyEvent* event)
{
    // The standard undo shortcut takes the same path as the undo item in the action combo.
    if (event->matches(QKeySequence::Undo)) {
        PerformAction(kUndo);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orza
