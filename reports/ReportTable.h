#pragma once
// What the report table shows: its rows and columns, and per cell the figure,
// its text and its colours. The window only draws this.

#include "core/Amount.h"
#include "reports/Report.h"

#include <optional>
#include <string>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_Category;
class TORZA_Classification;
class TORZA_CreditCard;
class TORZA_Currency;
class TORZA_Account;

enum class ReportRowKind {
    TotalIncome,
    TotalExpense,
    TotalNet,
    TotalAssets,    // account view
    Category,       // key -category ID
    Unclassified,
    Classification,
    Account,        // account view: one enabled account
    CardLumpSum,    // account view: a card's balance without its revolving part
    CardRevolving,  // account view: a card's revolving balance
};

struct ReportRow {
    ReportRowKind kind = ReportRowKind::TotalIncome;
    std::string group;    // the group caption on the first row of a group
    std::string item;     // the row's caption (indented for classifications)
    std::string category; // classification view: the category column
    int key = 0;          // classification ID or -category ID
    const TORZA_Classification* classification = nullptr;
    const TORZA_Category* categoryObject = nullptr;
    const TORZA_Account* account = nullptr;
    const TORZA_CreditCard* card = nullptr;
    bool income = false;  // figures read as income (not negated)
};

enum class SubColumn { Budget, Actual, Rate };

struct ReportColumnRef {
    int column = 0; // index into the set's columns; -1 the combined total
    SubColumn sub = SubColumn::Actual;
};

// A figure of one row in one column: what the cells show before formatting.
struct ReportFigure {
    Amount actual = 0;
    Amount budget = 0;
    bool budgetRaised = false; // an own non-zero budget raised to the children's total
};

// Background and text colours are 0xRRGGBB here; -1 means the default.
struct ReportCell {
    std::string text;
    int textColour = -1;
    int background = -1;
    bool bold = false;
    bool rightAligned = false;
    // Bar mode: the share of the cell a bar fills (0..1); -1 none.
    double bar = -1;
};

// The heat colour of a ratio: white at 0, deeper blue up to 1, red above.
int HeatColour(double ratio);

// The budget rate: "-" without a budget, empty without an actual, else
// "%.1f%%".
std::string RateText(Amount actual, Amount budget);

// The heat ratio of a classification row (and of category and unclassified
// rows): for income actual/budget, otherwise budget/actual; 0 on a zero
// divisor.
double ClassificationHeat(Amount actual, Amount budget, bool income);

// The heat ratio of a totals row: dividend/divisor with a negative divisor
// d turned into -d and 2|d| added to the dividend; 0 on a zero divisor.
double TotalsHeat(Amount dividend, Amount divisor);

class ReportTable {
public:
    ReportTable(TORZA_Book& book, const TORZA_ReportSet& set);

    const TORZA_Currency* Currency() const { return m_currency; }
    int FixedColumns() const { return m_param.ShowAccounts ? 3 : 4; }
    const std::vector<SubColumn>& SubColumns() const { return m_subColumns; }
    // The figure columns after the fixed ones: per report column and then
    // for the combined total, one per shown sub-column.
    const std::vector<ReportColumnRef>& Columns() const { return m_columns; }
    const std::vector<ReportRow>& Rows() const { return m_rows; }
    int ColumnCount() const { return FixedColumns() + static_cast<int>(m_columns.size()); }

    // Headings of the fixed columns, of a report column ("4月", "2024年4月",
    // "3/4週", ...) and of a sub-column.
    std::string FixedHeading(int column) const;
    std::string ColumnTitle(int reportColumn) const;
    std::string SubHeading(SubColumn sub) const;
    // "yyyy/mm/dd～yyyy/mm/dd".
    std::string SpanText() const;

    // The report (a column, or the total for -1).
    const TORZA_Report& ReportOf(int reportColumn) const;
    // The row's figures in a report column (average applied in the total
    // column when the settings ask for it).
    ReportFigure Figure(const ReportRow& row, int reportColumn) const;
    ReportCell Cell(int row, const ReportColumnRef& column) const;

private:
    void BuildRows();
    ReportFigure RawFigure(const ReportRow& row, const TORZA_Report& report) const;
    bool IsTotals(const ReportRow& row) const;

    TORZA_Book& m_book;
    const TORZA_ReportSet& m_set;
    const TORZA_ReportParam& m_param;
    const TORZA_Currency* m_currency = nullptr;
    int m_code = -1;
    std::vector<SubColumn> m_subColumns;
    std::vector<ReportColumnRef> m_columns;
    std::vector<ReportRow> m_rows;
};

} // namespace orza
