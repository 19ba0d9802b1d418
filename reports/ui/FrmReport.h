#pragma once
// The report window: one report set of a book as a table ("集計表") and as a
// chart ("グラフ"), with the period, the report type and every display
// option, budget editing and the entries behind each figure. Several may be
// open on one book; they rebuild on a timer after the book changes.

#include "reports/BudgetCommands.h"
#include "reports/Report.h"
#include "reports/ReportGridSource.h"
#include "reports/ReportList.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QPushButton;

class QChartView;

namespace orza {

class Clipboard;
class HtmlGrid;
class Prompts;
class TORZA_Item;

// What the report window reaches through its owner (the main window).
struct ReportCallbacks {
    std::function<void(const TORZA_Item*)> showEntry;
    // The classification picker at a screen rectangle; -2 when cancelled.
    std::function<int(const QRect&)> chooseClassification;
    // Entries were changed from a detail list.
    std::function<void()> entriesChanged;
};

class TFrmReport final : public QWidget, public ReportListMember {
    Q_OBJECT

public:
    TFrmReport(TORZA_Book& book, TORZA_ReportList& list, Prompts* prompts, Clipboard* clipboard,
               const TORZA_ReportParam& settings, ReportCallbacks callbacks, QWidget* parent = nullptr);
    ~TFrmReport() override;

    // ---- ReportListMember ----
    void MarkPending() override;
    const TORZA_ReportParam& Settings() const override { return m_set.Param; }

    // Recomputes the set and redraws; the timer does this after changes.
    void Rebuild();
    bool Pending() const { return m_pending; }
    const TORZA_ReportSet& Set() const { return m_set; }
    TORZA_ReportParam& Param() { return m_set.Param; }

    // Follows a link of the option labels ("monthly", "NextYear", ...).
    void FollowLink(const QString& link);
    void SetChartVisible(bool chart);

    // The detail list behind a grid cell (the search window in its detail
    // mode). Modal; answers false when the cell has no figure.
    bool OpenDetail(int row, int column);
    // Copies the table (or the chart as an image) to the clipboard.
    void CopyTable();
    void CopyChart();
    void Print();

    HtmlGrid* Grid() const { return m_grid; }
    QChartView* ChartView() const { return m_chartView; }
    QTabWidget* Tabs() const { return m_tabs; }
    ReportGridSource* GridSource() const { return m_source.get(); }
    QLabel* ReportTypeLabel() const { return m_typeLabel; }
    QLabel* TermLabel() const { return m_termLabel; }
    BudgetCommands& Budgets() { return m_budgets; }
    // Set by a test to answer the detail window instead of showing it.
    std::function<void(QWidget* detail)> detailShown;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildTablePage();
    QWidget* BuildChartPage();
    void UpdateOptions();
    void UpdateCaption();
    void DrawChart();
    void FillScopeLists();
    void GridMenu(const QPoint& position);
    void Step(int years, int months, int days);
    void ApplyGradient();

    TORZA_Book& m_book;
    TORZA_ReportList& m_list;
    Prompts* m_prompts;
    Clipboard* m_clipboard;
    ReportCallbacks m_callbacks;
    TORZA_ReportSet m_set;
    BudgetCommands m_budgets;
    std::unique_ptr<ReportGridSource> m_source;
    bool m_pending = false;
    bool m_closed = false;

    QTimer* m_timer = nullptr;
    QGroupBox* m_top = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_termLabel = nullptr;
    QLabel* m_optionLabel = nullptr;
    QLabel* m_chartOptionLabel = nullptr;
    QComboBox* m_currency = nullptr;
    QCheckBox* m_showBudget = nullptr;
    QCheckBox* m_showActual = nullptr;
    QCheckBox* m_showRate = nullptr;
    QTabWidget* m_tabs = nullptr;
    HtmlGrid* m_grid = nullptr;
    QGroupBox* m_budgetPanel = nullptr;
    QChartView* m_chartView = nullptr;
    QListWidget* m_categories = nullptr;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_left = nullptr;
};

} // namespace orza
