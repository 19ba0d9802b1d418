#pragma once
// The report table as the shared grid shows it: cells, headers, hints with
// the entries behind a figure, and budget editing in monthly reports.

#include "platform/GridSource.h"
#include "reports/BudgetCommands.h"
#include "reports/ReportTable.h"

#include <functional>
#include <memory>
#include <optional>

namespace orza {

class Prompts;

class ReportGridSource final : public GridSource {
public:
    // The set must outlive the source or be replaced through Rebuild.
    ReportGridSource(TORZA_Book& book, const TORZA_ReportSet& set, BudgetCommands& budgets, Prompts* prompts);

    // Asked when a budget is typed into a report that is not monthly; it
    // switches the report (and rebuilds) on Yes.
    std::function<void()> OnSwitchToMonthly;
    // After a budget changed.
    std::function<void()> OnBudgetChanged;

    // Recomputes the table after the set changed.
    void Rebuild();
    // The book changed: the set's entry lists may hold entries that are gone.
    void MarkStale() { m_stale = true; }
    const ReportTable& Table() const { return *m_table; }

    // The row and report column behind a grid cell; nullopt for the fixed
    // columns or outside.
    const ReportRow* RowAt(int row) const;
    std::optional<ReportColumnRef> ColumnAt(int column) const;
    // The book month in which the cell's report column starts (the total
    // column: the first column's).
    TYearMonth MonthAt(int column) const;

    // ---- GridSource ----
    int RowCount() const override;
    int ColumnCount() const override;
    GridCell Cell(int row, int column) const override;
    std::string HeaderHtml(int column) const override;
    int ColumnWidth(int column) const override;
    bool BeginEdit(int row, int column) override;
    std::string EditText(int row, int column) const override;
    bool CommitEdit(int row, int column, const std::string& text) override;

    // The hint of a figure: the row's name, the column title and the entries
    // behind it (at most kHintLines, then "...その他N件").
    std::string FigureHint(int row, int column) const;
    static constexpr int kHintLines = 15;

private:
    TORZA_Book& m_book;
    const TORZA_ReportSet& m_set;
    BudgetCommands& m_budgets;
    Prompts* m_prompts;
    std::unique_ptr<ReportTable> m_table;
    bool m_stale = false;
};

} // namespace orza
