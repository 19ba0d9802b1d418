#pragma once
// What a main window keeps for reports and search: the book's list of open
// report windows, the search window (made once, kept with its conditions
// and hits) and the commands that open the standard reports and charts.

#include "reports/ReportList.h"
#include "reports/ReportParam.h"
#include "reports/ui/FrmReport.h"

#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

namespace orza {

class Clipboard;
class Prompts;
class TfrmRetrieve;

// The standard reports and charts of the chart drop-down.
enum class StandardReport {
    Years,          // 年次比較レポート（３年分）
    Months,         // 月次比較レポート（１２ヶ月）
    Weeks,          // 週次比較レポート（５週間）
    Days,           // 日次比較レポート（１ヶ月分）
    MonthBreakdown, // 今開いている月の支出内訳グラフ
    MonthlyChart,   // 今年度の月次比較グラフ
    BalanceChart,   // 今年度の口座残高推移グラフ
    YearsChart,     // 年度単位での比較グラフ
};

// The settings a standard report starts with around a day of the book.
TORZA_ReportParam StandardReportParam(StandardReport kind, double day);

class ReportHost {
public:
    ReportHost(TORZA_Book& book, Prompts* prompts, QWidget* owner, ReportCallbacks callbacks);
    ~ReportHost();
    ReportHost(const ReportHost&) = delete;
    ReportHost& operator=(const ReportHost&) = delete;

    TFrmReport* Open(const TORZA_ReportParam& settings);
    TFrmReport* Open(StandardReport kind, double day);
    // A menu of the recent report settings at the position; opens the one chosen.
    void OpenRecent(const QPoint& globalPosition);
    // The search window, modal; the hits are searched again on showing.
    void OpenSearch();
    void SearchLabel(int labelId);
    TfrmRetrieve& Search();

    TORZA_ReportList& List() { return m_list; }
    std::vector<TFrmReport*> Windows() const;

private:
    TORZA_Book& m_book;
    Prompts* m_prompts;
    QWidget* m_owner;
    ReportCallbacks m_callbacks;
    std::unique_ptr<Clipboard> m_clipboard;
    TORZA_ReportList m_list;
    std::vector<QPointer<TFrmReport>> m_windows;
    std::unique_ptr<TfrmRetrieve> m_search;
};

} // namespace orza
