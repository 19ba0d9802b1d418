/*
 * Shows the budget and actual report of a book in its own window, as a table and as a chart, and
 * rebuilds both whenever the report parameters change. All choices live in m_set.Param: the
 * rich-text link labels, check boxes, currency box, scope lists and legend clicks write to it.
 * Rebuild then recomputes the report set and grid source, and DrawChart turns BuildChartData's
 * result into a new QChart. Changes marked with MarkPending are gathered and rebuilt by a 300 ms
 * timer, not at once. The window registers itself in the report list on construction and leaves it
 * exactly once, on close or in the destructor, guarded by m_closed.
 */
#include "reports/ui/FrmReport.h"

#include "base/DayCount.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCurrency.h"
#include "platform/Clipboard.h"
#include "platform/GridText.h"
#include "platform/Prompts.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/WindowFit.h"
#include "reports/GridSourceText.h"
#include "reports/ReportChart.h"
#include "reports/ui/UnitRetrieve.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBarSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QBarLegendMarker>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cstdio>

namespace orza {

namespace {

// QString::fromStdString reads the bytes as UTF-8, which the Japanese captions throughout the
// window rely on.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The current choice comes back as a highlighted span with no link, so clicking it does nothing.
// Any other choice becomes an anchor whose href is the key FollowLink dispatches on. The text is
// inserted unescaped, so entities such as "&lt;" in callers reach the label as markup.
QString Link(const char* anchor, const char* text, bool current)
{
    if (current)
        // The chosen link is marked yellow on any desktop; its text is
        // fixed black with it.
        return QStringLiteral("<span style=\"background-color:#ffff00; color:#000000\">%1</span>")
            .arg(QString::fromUtf8(text));
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromUtf8(anchor), QString::fromUtf8(text));
}

// Unpacks 0xRRGGBB with red in the high byte, e.g. 0x336699 gives (0x33, 0x66, 0x99);
// ApplyGradient's colours use the opposite byte order.
QColor ColourOf(int rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

// The order matters: the parameters are copied and the report set is built before the grid source
// that reads them is made. The source must exist before BuildLayout, because BuildTablePage hands
// m_source to the grid.
TFrmReport::TFrmReport(TORZA_Book& book, TORZA_ReportList& list, Prompts* prompts, Clipboard* clipboard,
                       const TORZA_ReportParam& settings, ReportCallbacks callbacks, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_list(list), m_prompts(prompts), m_clipboard(clipboard),
      m_callbacks(std::move(callbacks)), m_set(&book.Currencies()), m_budgets(book, prompts)
{
    setObjectName(QStringLiteral("FrmReport"));
    // The window deletes itself after closing; closeEvent then sets m_closed so that the
    // destructor does not remove it from the list a second time.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("予算と実績レポート"));
    m_set.Param = settings;
    BuildReportSet(m_book, m_set);
    m_source = std::make_unique<ReportGridSource>(m_book, m_set, m_budgets, m_prompts);
    // Asking for the monthly view from the grid takes the same path as clicking the "月次" link.
    m_source->OnSwitchToMonthly = [this] { FollowLink(QStringLiteral("monthly")); };
    m_source->OnBudgetChanged = [this] { Rebuild(); };
    BuildLayout();
    // From here the list holds this window until closeEvent or the destructor removes it.
    m_list.Add(this);

    // The stored size is raised to at least 400 by 300, so a saved width or height of 0 opens at
    // the minimum.
    resize(std::max(400, m_set.Param.Width), std::max(300, m_set.Param.Height));
    // A stored position of (0, 0) is treated as none, and the window is then left where the
    // platform places it.
    if (m_set.Param.PosX != 0 || m_set.Param.PosY != 0)
        move(m_set.Param.PosX, m_set.Param.PosY);

    // Edits come in bursts; one rebuild after them is enough.
    m_timer = new QTimer(this);
    // The timer runs for the life of the window and only does work when MarkPending has set the
    // flag, so a burst of edits within 300 ms costs one Rebuild.
    m_timer->setInterval(300);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_pending)
            Rebuild();
    });
    m_timer->start();
    // Both calls need every widget from BuildLayout. The chart is drawn even while the table tab
    // is showing.
    UpdateOptions();
    DrawChart();
}

// m_source is a member and is destroyed before the QWidget base deletes the child grid, so the
// grid is detached first so that it holds no pointer to a freed source.
TFrmReport::~TFrmReport()
{
    if (!m_closed)
        m_list.Remove(this);
    if (m_grid)
        m_grid->SetSource(nullptr);
}

// Defers the work. The source is only flagged stale here, and the timer performs the actual
// Rebuild.
void TFrmReport::MarkPending()
{
    m_pending = true;
    if (m_source)
        m_source->MarkStale();
}

void TFrmReport::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    m_top = new QGroupBox(QStringLiteral("表示期間と集計方法"), this);
    m_top->setObjectName(QStringLiteral("pnlTop"));
    // The checkable group box serves as a collapse switch; unticking it also hides its direct
    // children and changes the caption (see the toggled handler).
    m_top->setCheckable(true);
    m_top->setChecked(true);
    auto* topLayout = new QVBoxLayout(m_top);
    // Every link label sends its href to FollowLink; the labels differ only in name and in the
    // text UpdateOptions gives them.
    auto makeLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromUtf8(name));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(label, &QLabel::linkActivated, this, &TFrmReport::FollowLink);
        return label;
    };
    m_typeLabel = makeLabel("lbReportType");
    m_termLabel = makeLabel("lbReportTerm");
    m_optionLabel = makeLabel("lbOptions");
    auto* row = new QHBoxLayout;
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("cmbActiveCurrency"));
    // The currencies offered are the distinct ones of the accounts, in account order, without
    // repeats. A book whose accounts have none falls back to its default currency, and the box
    // stays empty if there is no default either.
    std::vector<const TORZA_Currency*> used;
    for (int i = 0; i < m_book.Accounts().Count(); ++i) {
        const TORZA_Currency* c = m_book.Accounts()[i].AccountCurrency();
        if (c && std::find(used.begin(), used.end(), c) == used.end())
            used.push_back(c);
    }
    if (used.empty() && m_book.DefaultCurrency())
        used.push_back(m_book.DefaultCurrency());
    for (const TORZA_Currency* c : used)
        m_currency->addItem(Q(c->Code()), c->NumericCode());
    // activated fires only on a user choice, so the setCurrentIndex in UpdateOptions does not loop
    // back here; the item data is the currency's numeric code.
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        m_set.Param.CurrID = m_currency->itemData(index).toInt();
        Rebuild();
    });
    m_showBudget = new QCheckBox(QStringLiteral("予算"), this);
    m_showBudget->setObjectName(QStringLiteral("cbShowBudget"));
    m_showActual = new QCheckBox(QStringLiteral("実績"), this);
    m_showActual->setObjectName(QStringLiteral("cbShowActual"));
    m_showRate = new QCheckBox(QStringLiteral("予算比"), this);
    m_showRate->setObjectName(QStringLiteral("cbShowRate"));
    for (QCheckBox* box : {m_showBudget, m_showActual, m_showRate}) {
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
            TORZA_ReportParam& p = m_set.Param;
            // One handler serves all three boxes and picks the parameter by the box's identity:
            // budget, actual, otherwise rate.
            bool& field = box == m_showBudget ? p.ShowBdgt : box == m_showActual ? p.ShowActl : p.ShowPcnt;
            // The count is taken before the change. If only the budget is shown and the user
            // unticks it, shown is 1, the tick is put back and nothing is rebuilt.
            const int shown = (p.ShowBdgt ? 1 : 0) + (p.ShowActl ? 1 : 0) + (p.ShowPcnt ? 1 : 0);
            // The last remaining figure cannot be unticked.
            if (!checked && shown <= 1) {
                box->setChecked(true);
                return;
            }
            field = checked;
            Rebuild();
        });
    }
    row->addWidget(m_currency);
    row->addWidget(m_showBudget);
    row->addWidget(m_showActual);
    row->addWidget(m_showRate);
    row->addStretch(1);
    topLayout->addWidget(m_typeLabel);
    topLayout->addWidget(m_termLabel);
    topLayout->addWidget(m_optionLabel);
    topLayout->addLayout(row);
    // Hides or shows every direct child widget, so the collapsed panel shrinks to its title.
    // UpdateCaption then puts the period into that title.
    connect(m_top, &QGroupBox::toggled, this, [this](bool open) {
        for (QWidget* w : m_top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->setVisible(open);
        UpdateCaption();
    });
    layout->addWidget(m_top);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pcMain"));
    m_tabs->addTab(BuildTablePage(), QStringLiteral("集計表"));
    m_tabs->addTab(BuildChartPage(), QStringLiteral("グラフ"));
    // Tab index 1 is the chart page throughout the class; ShowChrt chooses the opening tab and is
    // kept in step with it here.
    m_tabs->setCurrentIndex(m_set.Param.ShowChrt ? 1 : 0);
    // The chart is drawn on entering its tab because Rebuild skips drawing while the table is
    // showing.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        m_set.Param.ShowChrt = index == 1;
        if (index == 1)
            DrawChart();
    });
    layout->addWidget(m_tabs, 1);
}

QWidget* TFrmReport::BuildTablePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabTable"));
    auto* layout = new QVBoxLayout(page);
    m_grid = new HtmlGrid(page);
    m_grid->setObjectName(QStringLiteral("gridReport"));
    m_grid->SetSource(m_source.get());
    GrowColumnsToContents(*m_grid);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TFrmReport::GridMenu);
    layout->addWidget(m_grid, 1);

    m_budgetPanel = new QGroupBox(QStringLiteral("予算設定関連（クリックして表示）"), page);
    m_budgetPanel->setObjectName(QStringLiteral("pnlBudget"));
    m_budgetPanel->setCheckable(true);
    // The budget panel starts collapsed; its buttons are hidden until the box is ticked, through
    // the toggled connection made for each button.
    m_budgetPanel->setChecked(false);
    KeepTitleWhole(*m_budgetPanel);
    auto* buttons = new QHBoxLayout(m_budgetPanel);
    // The month of the grid's current column; with no current column (-1) the first column's month
    // is used.
    auto selected = [this] { return m_source->MonthAt(std::max(m_grid->CurrentColumn(), 0)); };
    // Each button runs its budget action and then always rebuilds, whatever the action did. The
    // [&] capture is only used while the page is built; the connected lambda keeps its own copy of
    // the action.
    auto button = [&](const char* name, const char* caption, std::function<void()> action) {
        auto* b = new QPushButton(QString::fromUtf8(caption), m_budgetPanel);
        b->setObjectName(QString::fromUtf8(name));
        b->setVisible(false);
        connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] {
            action();
            Rebuild();
        });
        connect(m_budgetPanel, &QGroupBox::toggled, b, &QWidget::setVisible);
        buttons->addWidget(b);
    };
    button("btnBudSetCommon", "選択月の予算を共通予算に設定", [this, selected] { m_budgets.SetCommonFromMonth(selected()); });
    button("btnClearCommonBudget", "共通予算をクリア", [this] { m_budgets.ClearCommon(); });
    button("btnBudClearMonth", "選択月の予算をクリア", [this, selected] { m_budgets.ClearMonth(selected()); });
    button("btnBudCopyThisMonth", "選択月の予算をコピー", [this, selected] { m_budgets.CopyMonth(selected()); });
    button("btnBudPaste", "コピーした予算をペースト", [this, selected] { m_budgets.Paste(selected()); });
    button("btnBudCopyPreviousMonth", "前の月の予算を継承", [this, selected] { m_budgets.InheritPreviousMonth(selected()); });
    button("btnBudCopyFromPreviousYear", "前の年の予算を継承",
           [this, selected] { m_budgets.InheritPreviousYear(selected()); });
    layout->addWidget(m_budgetPanel);
    return page;
}

QWidget* TFrmReport::BuildChartPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabChart"));
    auto* layout = new QHBoxLayout(page);
    m_left = new QWidget(page);
    m_left->setObjectName(QStringLiteral("pnlLeft"));
    auto* leftLayout = new QVBoxLayout(m_left);
    // The category list and the classification tree choose which classification the chart covers;
    // the panel is shown only for the classification target (see UpdateOptions).
    m_categories = new QListWidget(m_left);
    m_categories->setObjectName(QStringLiteral("lbCategory"));
    m_tree = new QTreeWidget(m_left);
    m_tree->setObjectName(QStringLiteral("tvClassification"));
    m_tree->setHeaderHidden(true);
    leftLayout->addWidget(m_categories);
    leftLayout->addWidget(m_tree, 1);
    // A new scope has other series, so the hidden legend keys no longer apply and are cleared
    // before redrawing.
    connect(m_categories, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_set.Param.ActiveClassification = item->data(Qt::UserRole).toInt();
        m_set.Param.HiddenItems.clear();
        DrawChart();
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        m_set.Param.ActiveClassification = item->data(0, Qt::UserRole).toInt();
        m_set.Param.HiddenItems.clear();
        DrawChart();
    });
    // Caps the scope panel's width so that the chart keeps most of the page.
    m_left->setMaximumWidth(200);

    auto* right = new QVBoxLayout;
    m_chartOptionLabel = new QLabel(page);
    m_chartOptionLabel->setObjectName(QStringLiteral("lbChartOptions"));
    m_chartOptionLabel->setTextFormat(Qt::RichText);
    m_chartOptionLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_chartOptionLabel->setWordWrap(true);
    connect(m_chartOptionLabel, &QLabel::linkActivated, this, &TFrmReport::FollowLink);
    m_chartView = new QChartView(page);
    m_chartView->setObjectName(QStringLiteral("Chart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    right->addWidget(m_chartOptionLabel);
    right->addWidget(m_chartView, 1);
    layout->addWidget(m_left);
    layout->addLayout(right, 1);
    // Needs both lists to exist, so it runs after they are created above.
    FillScopeLists();
    return page;
}

void TFrmReport::FillScopeLists()
{
    m_categories->clear();
    const TORZA_Categories& categories = m_book.Classifications().Categories();
    for (int i = 0; i < categories.Count(); ++i) {
        auto* item = new QListWidgetItem(Q(categories.At(i).CatName()), m_categories);
        // Categories are stored as the negated category id in ActiveClassification, which keeps
        // them apart from the classification ids stored in the tree.
        item->setData(Qt::UserRole, -categories.At(i).CatId());
    }
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("全費目を表示")});
    // The root entry covers every classification and is stored as -1.
    root->setData(0, Qt::UserRole, -1);
    const TORZA_Classifications& table = m_book.Classifications();
    std::map<const TORZA_Classification*, QTreeWidgetItem*> items;
    // Builds the tree in table order. A node hangs under its parent only if that parent was
    // already added; otherwise, for example when the parent is disabled or not an analysis target,
    // it goes under the root.
    for (int i = 0; i < table.Count(); ++i) {
        const TORZA_Classification& node = table.At(i);
        if (!node.EffectivelyEnabled() || !node.EffectiveAnalysisTarget())
            continue;
        QTreeWidgetItem* parent = node.Parent() && items.count(node.Parent()) ? items[node.Parent()] : root;
        auto* item = new QTreeWidgetItem(parent, {Q(node.Name())});
        item->setData(0, Qt::UserRole, node.Id());
        items[&node] = item;
    }
    // Depth 0 expands only the root, so the top-level classifications show and deeper levels stay
    // folded.
    m_tree->expandToDepth(0);
}

// The window title always carries the period and the book name. The group box title carries the
// period only while the options are collapsed, as a reminder of what is shown.
void TFrmReport::UpdateCaption()
{
    const std::string span = FormatDate(m_set.Param.FromDt) + "～" + FormatDate(m_set.Param.ToDt);
    setWindowTitle(Q(span + " - 予算と集計レポート(" + m_book.BookName() + ")"));
    m_top->setTitle(m_top->isChecked() ? QStringLiteral("表示期間と集計方法")
                                       : Q("レポート " + span + "　（ここをクリックして集計オプションを表示）"));
}

// Rebuilds all the link labels from the parameters, so every path that changes Param must call it
// (Rebuild does). "減らす" and "増やす" are never marked current and always stay clickable.
void TFrmReport::UpdateOptions()
{
    const TORZA_ReportParam& p = m_set.Param;
    m_typeLabel->setText(QStringLiteral("レポートの種類： ") + Link("yearly", "年次", p.Mode == RepMode::Yearly) +
                         " " + Link("monthly", "月次", p.Mode == RepMode::Monthly) + " " +
                         Link("weekly", "週次", p.Mode == RepMode::Weekly) + " " +
                         Link("daily", "日次", p.Mode == RepMode::Daily));
    QString term = Q(FormatDate(p.FromDt) + "～" + FormatDate(p.ToDt)) + "　";
    // The stepping links depend on the mode: yearly gets year steps, monthly gets year and month
    // steps, daily month steps, and weekly week steps.
    if (p.Mode == RepMode::Monthly || p.Mode == RepMode::Yearly)
        term += Link("PreviousYear", "&lt;&lt;前年", false) + " " + Link("NextYear", "翌年&gt;&gt;", false) + " ";
    if (p.Mode == RepMode::Monthly || p.Mode == RepMode::Daily)
        term += Link("PreviousMonth", "&lt;前月", false) + " " + Link("NextMonth", "翌月&gt;", false);
    if (p.Mode == RepMode::Weekly)
        term += Link("PreviousWeek", "&lt;前週", false) + " " + Link("NextWeek", "翌週&gt;", false);
    m_termLabel->setText(term);
    m_optionLabel->setText(
        QStringLiteral("集計： ") + Link("total", "合計", p.SumShowTtl) + " " + Link("average", "平均", !p.SumShowTtl) +
        QStringLiteral("　表示： ") + Link("actual", "実績", !p.ShowBlnc) + " " + Link("amountleft", "残高", p.ShowBlnc) +
        QStringLiteral("　背景： ") + Link("heat", "ヒート", p.BGModeHeat) + " " + Link("bar", "バー", !p.BGModeHeat) +
        QStringLiteral("　費目の階層： ") + Link("less", "減らす", false) + " " + Link("more", "増やす", false) +
        QStringLiteral("　表示対象： ") + Link("classification", "費目", !p.ShowAccounts) + " " +
        Link("account", "口座・資産", p.ShowAccounts));
    const bool individual = p.ChrtDataSrc == ChartDataSource::Individual;
    m_chartOptionLabel->setText(
        QStringLiteral("データ： ") + Link("src:total", "期間中の合計", !individual) + " " +
        Link("src:individual", "期間中の推移", individual) + QStringLiteral("　種類： ") +
        Link("type:pie", "円", p.ChrtSerType == ChartSeriesType::Pie) + " " +
        Link("type:bar", "棒", p.ChrtSerType == ChartSeriesType::Bar) + " " +
        Link("type:area", "面", p.ChrtSerType == ChartSeriesType::Area) + QStringLiteral("　積み上げ： ") +
        Link("stack:normal", "しない", !p.ChrtStacked) + " " + Link("stack:stack", "する", p.ChrtStacked) +
        QStringLiteral("　対象： ") + Link("target:classification", "費目", p.ChrtTgt == ChartTarget::Classification) +
        " " + Link("target:balance", "口座残高", p.ChrtTgt == ChartTarget::Balance) + QStringLiteral("　金額： ") +
        Link("ie:income", "収入", p.ChrtIncExp == ChartIncomeExpense::Income) + " " +
        Link("ie:expense", "支出", p.ChrtIncExp == ChartIncomeExpense::Expense) + " " +
        Link("ie:balance", "収支", p.ChrtIncExp == ChartIncomeExpense::Net) + QStringLiteral("　3D： ") +
        Link("3d:true", "する", p.Chrt3D) + " " + Link("3d:false", "しない", !p.Chrt3D) + QStringLiteral("　値： ") +
        Link("mark:true", "表示", p.ChrtMark) + " " + Link("mark:false", "非表示", !p.ChrtMark));
    // If CurrID is not among the offered codes, the box shows the first entry; only the display
    // falls back, and Param is left unchanged.
    const int currencyIndex = m_currency->findData(p.CurrID);
    m_currency->setCurrentIndex(currencyIndex >= 0 ? currencyIndex : 0);
    // setChecked does not emit clicked, so syncing the boxes here does not run the tick handlers.
    m_showBudget->setChecked(p.ShowBdgt);
    m_showActual->setChecked(p.ShowActl);
    m_showRate->setChecked(p.ShowPcnt);
    m_left->setVisible(p.ChrtTgt == ChartTarget::Classification);
    UpdateCaption();
}

// The flag is cleared first, so a timer tick during the rebuild does not start another one. The
// chart is redrawn only if its tab is showing; otherwise it is drawn when that tab is entered.
void TFrmReport::Rebuild()
{
    m_pending = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BuildReportSet(m_book, m_set);
    m_source->Rebuild();
    GrowColumnsToContents(*m_grid);
    QApplication::restoreOverrideCursor();
    UpdateOptions();
    if (m_tabs->currentIndex() == 1)
        DrawChart();
}

// Manual stepping turns AutoSpan off. A day step only moves FromDt, e.g. PreviousWeek moves it
// back 7 days. Year and month steps go through the book's accounting periods: FromDt's period is
// moved by 12 * years + months (PreviousYear moves it by -12) and FromDt becomes that period's
// start.
void TFrmReport::Step(int years, int months, int days)
{
    TORZA_ReportParam& p = m_set.Param;
    p.AutoSpan = false;
    p.AutoToDt = true;
    if (days != 0) {
        p.FromDt += days;
        return;
    }
    const TYearMonth ym = m_book.PeriodOf(p.FromDt).Plus(12 * years + months);
    const auto period = m_book.AccountingPeriod(ym);
    p.FromDt = period.first;
    // In daily mode the length follows the period, e.g. a period from day d to day d + 29 gives
    // Drtn 30.
    if (p.Mode == RepMode::Daily)
        p.Drtn = static_cast<std::int32_t>(period.second - period.first + 1);
}

// Dispatches on the link's href. An unknown key returns before Rebuild, so it changes nothing.
void TFrmReport::FollowLink(const QString& link)
{
    TORZA_ReportParam& p = m_set.Param;
    const std::string l = link.toStdString();
    // Switching the mode turns AutoSpan on. A target date of 0 or less is seeded from FromDt, or
    // from today when FromDt is not positive either.
    auto mode = [&](RepMode m) {
        p.Mode = m;
        p.AutoSpan = true;
        if (p.TgtDt <= 0)
            p.TgtDt = p.FromDt > 0 ? p.FromDt : m_book.Today();
    };
    if (l == "yearly")
        mode(RepMode::Yearly);
    else if (l == "monthly")
        mode(RepMode::Monthly);
    else if (l == "weekly")
        mode(RepMode::Weekly);
    else if (l == "daily")
        mode(RepMode::Daily);
    else if (l == "PreviousYear")
        Step(-1, 0, 0);
    else if (l == "NextYear")
        Step(1, 0, 0);
    else if (l == "PreviousMonth")
        Step(0, -1, 0);
    else if (l == "NextMonth")
        Step(0, 1, 0);
    else if (l == "PreviousWeek")
        Step(0, 0, -7);
    else if (l == "NextWeek")
        Step(0, 0, 7);
    else if (l == "total" || l == "average")
        p.SumShowTtl = l == "total";
    else if (l == "actual" || l == "amountleft")
        p.ShowBlnc = l == "amountleft";
    else if (l == "heat" || l == "bar")
        p.BGModeHeat = l == "heat";
    else if (l == "less")
        p.ClsShowLevel = std::max(0, p.ClsShowLevel - 1);
    else if (l == "more")
        p.ClsShowLevel = std::min(m_book.Classifications().MaxDepth(), p.ClsShowLevel + 1);
    else if (l == "classification" || l == "account")
        p.ShowAccounts = l == "account";
    else if (l == "src:total")
        SetChartDataSource(p, ChartDataSource::Total);
    else if (l == "src:individual")
        SetChartDataSource(p, ChartDataSource::Individual);
    else if (l == "type:pie")
        SetChartSeriesType(p, ChartSeriesType::Pie);
    else if (l == "type:bar")
        SetChartSeriesType(p, ChartSeriesType::Bar);
    else if (l == "type:area")
        SetChartSeriesType(p, ChartSeriesType::Area);
    else if (l == "stack:normal" || l == "stack:stack")
        p.ChrtStacked = l == "stack:stack";
    else if (l == "target:classification" || l == "target:balance") {
        // Switching the target changes the series keys, so the hidden keys are cleared.
        p.ChrtTgt = l == "target:balance" ? ChartTarget::Balance : ChartTarget::Classification;
        p.HiddenItems.clear();
    } else if (l == "ie:income")
        p.ChrtIncExp = ChartIncomeExpense::Income;
    else if (l == "ie:expense")
        p.ChrtIncExp = ChartIncomeExpense::Expense;
    else if (l == "ie:balance" && p.ChrtDataSrc == ChartDataSource::Individual)
        p.ChrtIncExp = ChartIncomeExpense::Net;
    else if (l == "3d:true" || l == "3d:false")
        p.Chrt3D = l == "3d:true";
    else if (l == "mark:true" || l == "mark:false")
        p.ChrtMark = l == "mark:true";
    else
        return;
    // Rebuild draws the chart only when its tab is showing; links from the chart options label
    // redraw it in any case.
    Rebuild();
    if (l.rfind("src:", 0) == 0 || l.rfind("type:", 0) == 0 || l.rfind("stack:", 0) == 0 ||
        l.rfind("target:", 0) == 0 || l.rfind("ie:", 0) == 0 || l.rfind("3d:", 0) == 0 || l.rfind("mark:", 0) == 0)
        DrawChart();
}

// setCurrentIndex emits currentChanged only when the index actually changes; that handler records
// ShowChrt and draws the chart.
void TFrmReport::SetChartVisible(bool chart)
{
    m_tabs->setCurrentIndex(chart ? 1 : 0);
}

// Paints the background of the chart currently in the view, so it must run after setChart. With
// gradation off, the background is plain white.
void TFrmReport::ApplyGradient()
{
    QChart* chart = m_chartView->chart();
    const TORZA_BookOptions& o = m_book.Options();
    if (o.GraphNoGradation) {
        chart->setBackgroundBrush(QColor(0xFF, 0xFF, 0xFF));
        return;
    }
    // These option colours have red in the low byte, e.g. 0x0000FF gives red, the reverse of
    // ColourOf.
    auto colour = [](int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); };
    QLinearGradient gradient;
    // Directions: from the bottom, from the top, from the right, from the
    // left; the rest (centre and corners) are drawn diagonally.
    switch (o.GraphGradationMode) {
    case 0:
        gradient = QLinearGradient(0, 1, 0, 0);
        break;
    case 1:
        gradient = QLinearGradient(0, 0, 0, 1);
        break;
    case 2:
        gradient = QLinearGradient(1, 0, 0, 0);
        break;
    case 3:
        gradient = QLinearGradient(0, 0, 1, 0);
        break;
    default:
        gradient = QLinearGradient(1, 1, 0, 0);
        break;
    }
    // ObjectBoundingMode makes the 0 to 1 coordinates relative to the background's rectangle, so
    // mode 0 runs from its bottom edge (y = 1) to its top.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, colour(o.GraphGradationStartColor));
    // Two-colour mode leaves out the middle stop and blends start to end directly.
    if (!o.GraphTwoColorGradation)
        gradient.setColorAt(0.5, colour(o.GraphGradationMiddleColor));
    gradient.setColorAt(1, colour(o.GraphGradationEndColor));
    chart->setBackgroundBrush(gradient);
}

// Builds a new chart from scratch each time and swaps it into the view, so no state survives on
// the chart objects. Hidden series and legend choices are restored from HiddenItems.
void TFrmReport::DrawChart()
{
    const ChartData chartData = BuildChartData(m_book, m_set);
    auto* chart = new QChart;
    chart->setTitle(Q(chartData.title));
    const bool marks = m_set.Param.ChrtMark;
    if (chartData.kind == ChartKind::Pie) {
        for (const ChartSeriesData& s : chartData.series) {
            auto* pie = new QPieSeries(chart);
            pie->setName(Q(s.title));
            for (const ChartPoint& pt : s.points) {
                QPieSlice* slice = pie->append(Q(pt.label), pt.value);
                if (pt.colour >= 0)
                    slice->setColor(ColourOf(pt.colour));
            }
            // Percentage labels on the slices.
            for (QPieSlice* slice : pie->slices()) {
                // percentage() is a fraction of the series total, e.g. 0.256 becomes "25.6%"; it
                // is read after all slices are appended, so it is final.
                slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
                slice->setLabelVisible(marks);
            }
            chart->addSeries(pie);
        }
    } else {
        QStringList categories;
        for (const std::string& c : chartData.categories)
            categories << Q(c);
        // With no category names, the labels of the first series' points name the categories
        // instead.
        if (categories.isEmpty() && !chartData.series.empty())
            for (const ChartPoint& pt : chartData.series.front().points)
                categories << Q(pt.label);
        auto* axisX = new QBarCategoryAxis(chart);
        axisX->append(categories);
        auto* axisY = new QValueAxis(chart);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        // Both limits start at 0, so the value axis always includes zero.
        double low = 0;
        double high = 0;
        for (const ChartSeriesData& s : chartData.series)
            for (const ChartPoint& pt : s.points) {
                low = std::min(low, pt.value);
                high = std::max(high, pt.value);
            }
        // For stacked charts the top is the largest per-category sum of the positive values of the
        // solid series, e.g. 30 and 50 in one category give 80. It is then raised to any single
        // value, so that dotted lines also fit.
        if (chartData.stacked) {
            high = 0;
            for (int i = 0; i < categories.size(); ++i) {
                double sum = 0;
                for (const ChartSeriesData& s : chartData.series)
                    if (!s.dotted && i < static_cast<int>(s.points.size()))
                        sum += std::max(0.0, s.points[static_cast<std::size_t>(i)].value);
                high = std::max(high, sum);
            }
            for (const ChartSeriesData& s : chartData.series)
                for (const ChartPoint& pt : s.points)
                    high = std::max(high, pt.value);
        }
        // Adds 5% headroom above the top; when every value is 0, high equals low and the range
        // becomes 0 to 1.
        axisY->setRange(low, high > low ? high * 1.05 : low + 1);

        QAbstractBarSeries* bars = nullptr;
        if (chartData.kind == ChartKind::Bar) {
            bars = chartData.stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries(chart))
                                : static_cast<QAbstractBarSeries*>(new QBarSeries(chart));
            bars->setLabelsVisible(marks);
        }
        // The running top of each category; stacked areas start where the previous series ended.
        std::vector<double> base(static_cast<std::size_t>(categories.size()), 0.0);
        for (const ChartSeriesData& s : chartData.series) {
            // Dotted series, and every series of a line chart, become red lines, dotted or solid.
            // Only the value axis is attached here; the index axis is attached after the loop.
            if (s.dotted || chartData.kind == ChartKind::Line) {
                auto* line = new QLineSeries(chart);
                line->setName(Q(s.title));
                for (std::size_t i = 0; i < s.points.size(); ++i)
                    line->append(static_cast<double>(i), s.points[i].value);
                QPen pen(Qt::red);
                pen.setStyle(s.dotted ? Qt::DotLine : Qt::SolidLine);
                pen.setWidth(2);
                line->setPen(pen);
                chart->addSeries(line);
                line->attachAxis(axisY);
                line->setVisible(!s.hidden);
                line->setProperty("orzaKey", Q(s.key));
                continue;
            }
            if (bars) {
                // A hidden set stays in the legend, empty, so that a click
                // brings it back.
                auto* set = new QBarSet(Q(s.title));
                for (const ChartPoint& pt : s.points)
                    *set << (s.hidden ? 0.0 : pt.value);
                // A colour below 0 leaves the series at the chart's default colour.
                if (s.colour >= 0)
                    set->setColor(ColourOf(s.colour));
                set->setProperty("orzaKey", Q(s.key));
                bars->append(set);
                continue;
            }
            // Areas, stacked on the ones before when asked.
            auto* upper = new QLineSeries(chart);
            auto* lower = new QLineSeries(chart);
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                const double from = chartData.stacked && !s.hidden ? base[i] : 0.0;
                const double to = from + (s.hidden ? 0.0 : s.points[i].value);
                lower->append(static_cast<double>(i), from);
                upper->append(static_cast<double>(i), to);
                if (chartData.stacked && !s.hidden)
                    base[i] = to;
            }
            auto* area = new QAreaSeries(upper, lower);
            area->setName(Q(s.title));
            if (s.colour >= 0)
                area->setColor(ColourOf(s.colour));
            area->setProperty("orzaKey", Q(s.key));
            chart->addSeries(area);
            area->attachAxis(axisY);
            area->setVisible(!s.hidden);
        }
        // The bar series is added only after all its sets are appended, then tied to the category
        // and value axes.
        if (bars) {
            chart->addSeries(bars);
            bars->attachAxis(axisX);
            bars->attachAxis(axisY);
        }
        // A hidden value axis from -0.5 to n - 0.5 places point i at the centre of category i,
        // e.g. 3 categories give -0.5 to 2.5. Only series still lacking a second axis get it.
        if (chartData.kind != ChartKind::Bar) {
            // Line and area series are placed by index on a value axis under the categories.
            auto* index = new QValueAxis(chart);
            index->setRange(-0.5, std::max(0.5, static_cast<double>(categories.size()) - 0.5));
            index->setVisible(false);
            chart->addAxis(index, Qt::AlignBottom);
            for (QAbstractSeries* s : chart->series())
                if (s->attachedAxes().size() < 2)
                    s->attachAxis(index);
        }
    }
    // Legend markers hide and show their series; the choice is remembered.
    chart->legend()->setVisible(true);
    // Bar markers take their key from the bar set, other markers from their series. Pie series
    // have no key, so their markers are skipped and cannot hide anything.
    for (QLegendMarker* marker : chart->legend()->markers()) {
        QString key;
        if (auto* bar = qobject_cast<QBarLegendMarker*>(marker))
            key = bar->barset()->property("orzaKey").toString();
        else if (marker->series())
            key = marker->series()->property("orzaKey").toString();
        if (key.isEmpty())
            continue;
        const std::string k = key.toStdString();
        const auto& hidden = m_set.Param.HiddenItems;
        // A hidden series keeps a visible, struck-through legend entry, so that it can be clicked
        // back.
        if (std::find(hidden.begin(), hidden.end(), k) != hidden.end()) {
            marker->setVisible(true);
            QFont font = marker->font();
            font.setStrikeOut(true);
            marker->setFont(font);
        }
        // The key is captured by value, because the marker and its chart are destroyed by the
        // redraw this click sets off.
        connect(marker, &QLegendMarker::clicked, this, [this, k] {
            auto& list = m_set.Param.HiddenItems;
            const auto found = std::find(list.begin(), list.end(), k);
            if (found != list.end())
                list.erase(found);
            else
                list.push_back(k);
            // Not from inside the marker's own signal: the chart is replaced.
            QTimer::singleShot(0, this, [this] { DrawChart(); });
        });
    }
    // QChartView::setChart releases the previous chart without deleting it, so the old one is
    // deleted here after the swap.
    QChart* old = m_chartView->chart();
    m_chartView->setChart(chart);
    delete old;
    ApplyGradient();
}

// A right-click on a valid cell first makes it the current cell, so the budget buttons' "selected
// month" follows it. The common-budget entry is offered only for rows with a classification.
void TFrmReport::GridMenu(const QPoint& position)
{
    const QModelIndex index = m_grid->indexAt(position);
    if (!index.isValid())
        return;
    const int row = index.row();
    const int column = index.column();
    m_grid->SetCurrentCell(row, column);
    const ReportRow* r = m_source->RowAt(row);
    QMenu menu(this);
    QAction* detail = menu.addAction(QStringLiteral("明細..."));
    QAction* common = nullptr;
    if (r && r->classification)
        common = menu.addAction(Q("「" + r->classification->Name() + "」の共通予算を変更..."));
    menu.addSeparator();
    QAction* copy = menu.addAction(QStringLiteral("表をコピー"));
    QAction* print = menu.addAction(QStringLiteral("印刷..."));
    QAction* chosen = menu.exec(m_grid->viewport()->mapToGlobal(position));
    if (chosen == detail)
        OpenDetail(row, column);
    else if (chosen && chosen == common) {
        // The budget editor gets the table's currency code, or -1 when the table has none; the
        // report is rebuilt only if the edit reports a change.
        const int code = m_source->Table().Currency() ? m_source->Table().Currency()->NumericCode() : -1;
        if (m_budgets.EditCommonFor(*r->classification, code))
            Rebuild();
    } else if (chosen == copy)
        CopyTable();
    else if (chosen == print)
        Print();
}

// Only classification, unclassified and category rows have a detail list; any other row returns
// false and opens nothing.
bool TFrmReport::OpenDetail(int row, int column)
{
    const ReportRow* r = m_source->RowAt(row);
    std::optional<ReportColumnRef> ref = m_source->ColumnAt(column);
    if (!r || (r->kind != ReportRowKind::Classification && r->kind != ReportRowKind::Unclassified &&
               r->kind != ReportRowKind::Category))
        return false;
    // A column that is not a report column passes -1 to ReportOf; the detail covers that report's
    // From to To span.
    const TORZA_Report& report = m_source->Table().ReportOf(ref ? ref->column : -1);
    TfrmRetrieve detail(m_book, m_prompts, m_clipboard, this);
    detail.OnShowEntry = m_callbacks.showEntry;
    detail.OnChooseClassification = m_callbacks.chooseClassification;
    detail.OnEntriesChanged = m_callbacks.entriesChanged;
    std::vector<int> keys;
    std::string name = "未指定";
    // A classification row asks for its own key. A category row asks for every top-level
    // classification of that category. An unclassified row passes no keys, the unclassified flag
    // and the name "未指定".
    if (r->kind == ReportRowKind::Classification) {
        keys.push_back(r->key);
        name = r->classification->Name();
    } else if (r->kind == ReportRowKind::Category) {
        // A category stands for its top-level classifications.
        const TORZA_Classifications& table = m_book.Classifications();
        for (int i = 0; i < table.Count(); ++i)
            if (!table.At(i).Parent() && table.At(i).Category() == r->categoryObject)
                keys.push_back(table.At(i).Id());
        name = r->item;
    }
    detail.ShowDetail(report.From, report.To, keys, name, r->kind == ReportRowKind::Unclassified);
    // When detailShown is set, it receives a dialog that lives on this stack frame and is
    // destroyed on return, so it must finish with the dialog before returning; otherwise the
    // dialog runs modally.
    if (detailShown) {
        detailShown(&detail);
        return true;
    }
    detail.exec();
    return true;
}

// Does nothing without both a clipboard and a prompts object; the grid text is copied through
// those, not through QApplication's clipboard.
void TFrmReport::CopyTable()
{
    if (!m_clipboard || !m_prompts)
        return;
    const GridSourceText text(*m_source);
    CopyGridToClipboard(text, *m_clipboard, *m_prompts);
}

// Puts a picture of the chart view on the system clipboard directly, bypassing m_clipboard.
void TFrmReport::CopyChart()
{
    QApplication::clipboard()->setPixmap(m_chartView->grab());
}

// Prints a picture of whichever tab is showing, scaled to fit the printable area with its aspect
// ratio kept and placed at the top left. A cancelled dialog prints nothing.
void TFrmReport::Print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    QWidget* what = m_tabs->currentIndex() == 1 ? static_cast<QWidget*>(m_chartView) : static_cast<QWidget*>(m_grid);
    const QPixmap picture = what->grab();
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), picture);
}

// Escape closes the window; other keys go to the default handling.
void TFrmReport::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Geometry is written into Param before RememberSettings runs, so the list stores the final size
// and position. m_closed makes any later close, and the destructor, skip this work.
void TFrmReport::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        m_set.Param.Width = width();
        m_set.Param.Height = height();
        m_set.Param.PosX = x();
        m_set.Param.PosY = y();
        m_closed = true;
        m_timer->stop();
        m_list.RememberSettings();
        m_list.Remove(this);
    }
    event->accept();
}

} // namespace orza
