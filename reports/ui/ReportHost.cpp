/*
 * Builds the starting settings of the standard reports and keeps, for one book, its open report
 * windows and its single search window. Open makes a TFrmReport that shares the host's book,
 * report list, prompts, clipboard and callbacks, records it through a QPointer so that windows
 * closed elsewhere drop out, and shows it. The search window is made on the first call to Search
 * and kept after that, so its conditions and hits remain between showings. OpenSearch and
 * SearchLabel run it modally and then tell the owner that entries may have changed. The destructor
 * deletes the windows that are still open before the report list member is destroyed.
 */
#include "reports/ui/ReportHost.h"

#include "platform/qt/QtClipboard.h"
#include "reports/ui/UnitRetrieve.h"

#include <QMenu>

#include <algorithm>

namespace orza {

TORZA_ReportParam StandardReportParam(StandardReport kind, double day)
{
    // Every kind starts with AutoSpan on and the given day as target; only MonthBreakdown turns
    // AutoSpan off and sets the span itself.
    TORZA_ReportParam p;
    p.AutoSpan = true;
    p.TgtDt = day;
    switch (kind) {
    case StandardReport::Years:
        p.Mode = RepMode::Yearly;
        break;
    case StandardReport::Months:
        p.Mode = RepMode::Monthly;
        break;
    case StandardReport::Weeks:
        p.Mode = RepMode::Weekly;
        break;
    case StandardReport::Days:
        p.Mode = RepMode::Daily;
        break;
    case StandardReport::MonthBreakdown:
        // The book month of the day alone, as a pie of the expenses.
        p.Mode = RepMode::Monthly;
        // Instead of an automatic span, the period is given from the day itself with a duration of
        // 1 in monthly mode, and a chart is shown.
        p.AutoSpan = false;
        p.AutoToDt = true;
        p.FromDt = day;
        p.Drtn = 1;
        p.ShowChrt = true;
        break;
    // The three chart kinds below use individual bars and differ in mode, stacking and target:
    // MonthlyChart and YearsChart stack them, and BalanceChart targets the balance and leaves
    // stacking at its default.
    case StandardReport::MonthlyChart:
        p.Mode = RepMode::Monthly;
        p.ShowChrt = true;
        p.ChrtDataSrc = ChartDataSource::Individual;
        p.ChrtSerType = ChartSeriesType::Bar;
        p.ChrtStacked = true;
        break;
    case StandardReport::BalanceChart:
        p.Mode = RepMode::Monthly;
        p.ShowChrt = true;
        p.ChrtDataSrc = ChartDataSource::Individual;
        p.ChrtSerType = ChartSeriesType::Bar;
        p.ChrtTgt = ChartTarget::Balance;
        break;
    case StandardReport::YearsChart:
        p.Mode = RepMode::Yearly;
        p.ShowChrt = true;
        p.ChrtDataSrc = ChartDataSource::Individual;
        p.ChrtSerType = ChartSeriesType::Bar;
        p.ChrtStacked = true;
        break;
    }
    return p;
}

ReportHost::ReportHost(TORZA_Book& book, Prompts* prompts, QWidget* owner, ReportCallbacks callbacks)
    : m_book(book), m_prompts(prompts), m_owner(owner), m_callbacks(std::move(callbacks)),
      m_clipboard(std::make_unique<QtClipboard>()), m_list(book)
{
}

ReportHost::~ReportHost()
{
    // The windows refer to the list and the book: they go first.
    for (const QPointer<TFrmReport>& window : m_windows)
        delete window.data();
}

std::vector<TFrmReport*> ReportHost::Windows() const
{
    // Windows closed and deleted since they were opened leave null QPointers in m_windows; only
    // the live ones are returned.
    std::vector<TFrmReport*> open;
    for (const QPointer<TFrmReport>& window : m_windows)
        if (window)
            open.push_back(window.data());
    return open;
}

TFrmReport* ReportHost::Open(const TORZA_ReportParam& settings)
{
    auto* window = new TFrmReport(m_book, m_list, m_prompts, m_clipboard.get(), settings, m_callbacks, m_owner);
    // Pointers of windows deleted since the last open are pruned on each open, so the vector does
    // not keep growing with dead entries.
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [](const QPointer<TFrmReport>& w) { return w.isNull(); }),
                    m_windows.end());
    m_windows.emplace_back(window);
    window->show();
    return window;
}

TFrmReport* ReportHost::Open(StandardReport kind, double day)
{
    return Open(StandardReportParam(kind, day));
}

void ReportHost::OpenRecent(const QPoint& globalPosition)
{
    // The recent settings are read from the book on each call, so the menu follows whatever was
    // last stored there.
    const TORZA_ReportParams history = TORZA_ReportParams::Load(m_book);
    QMenu menu(m_owner);
    std::vector<QAction*> actions;
    // Indexed by the integer value of the mode, so this table's order has to follow the order of
    // RepMode.
    static const char* const kModes[] = {"", "日次", "週次", "月次", "年次"};
    for (const TORZA_ReportParam& p : history.Items()) {
        const DateTimeParts from = SplitDayCount(p.FromDt);
        const DateTimeParts to = SplitDayCount(p.ToDt);
        QString caption = QString::fromStdString(p.Name);
        // A setting with no name is captioned by its mode, chart or report, and its from and to
        // dates split into year, month and day.
        if (caption.isEmpty())
            caption = QStringLiteral("%1%2 %3/%4/%5～%6/%7/%8")
                          .arg(QString::fromUtf8(kModes[static_cast<int>(p.Mode)]),
                               p.ShowChrt ? QStringLiteral("グラフ") : QStringLiteral("レポート"))
                          .arg(from.year)
                          .arg(from.month)
                          .arg(from.day)
                          .arg(to.year)
                          .arg(to.month)
                          .arg(to.day);
        actions.push_back(menu.addAction(caption));
    }
    // An empty history still shows one disabled line, so the menu never opens blank.
    if (actions.empty())
        menu.addAction(QStringLiteral("（最近表示したレポートはありません）"))->setEnabled(false);
    QAction* chosen = menu.exec(globalPosition);
    // Actions were pushed in the order of history.Items(), so the index of the chosen action is
    // the index of its settings; Esc or a click outside gives null and opens nothing.
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (chosen == actions[i])
            Open(history.Items()[i]);
}

TfrmRetrieve& ReportHost::Search()
{
    // Made once and kept, so the next OpenSearch shows the earlier conditions and hits.
    if (!m_search) {
        m_search = std::make_unique<TfrmRetrieve>(m_book, m_prompts, m_clipboard.get(), m_owner);
        // showEntry is looked up at each call, so an empty callback is simply skipped.
        m_search->OnShowEntry = [this](const TORZA_Item* entry) {
            if (m_callbacks.showEntry)
                m_callbacks.showEntry(entry);
        };
        // The other two callbacks are copied as the host holds them when the window is first made.
        m_search->OnChooseClassification = m_callbacks.chooseClassification;
        m_search->OnEntriesChanged = m_callbacks.entriesChanged;
    }
    return *m_search;
}

void ReportHost::OpenSearch()
{
    TfrmRetrieve& search = Search();
    // Import moments are refreshed before showing, because entries may have been imported since
    // the window was last shown.
    search.RefreshImportMoments();
    search.exec();
    // Called after every showing, whether or not anything was changed in the dialog.
    if (m_callbacks.entriesChanged)
        m_callbacks.entriesChanged();
}

void ReportHost::SearchLabel(int labelId)
{
    TfrmRetrieve& search = Search();
    search.SearchLabel(labelId);
    search.exec();
    if (m_callbacks.entriesChanged)
        m_callbacks.entriesChanged();
}

} // namespace orza
