#pragma once
// Report figures: a book's entries summed per classification and category
// over a run of equal periods (days, weeks, book months or years), set
// against prorated budgets, with the account balances at the end of each
// period and a combined total over all of them.

#include "core/OrzaAssocArray.h"
#include "core/OrzaMoney.h"
#include "core/YearMonth.h"
#include "reports/ReportParam.h"

#include <memory>
#include <string>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_Classification;
class TORZA_Currencies;
class TORZA_Item;

// The figures of one key (a classification, a negated category ID, or the
// unclassified bucket) in one column.
struct TORZA_ReportForAClassification {
    explicit TORZA_ReportForAClassification(const TORZA_Currencies* currencies = nullptr)
        : Actual(currencies), Descendants(currencies), ChildrenBudget(currencies), Budget(currencies)
    {
    }

    TORZA_IntlMoney Actual;         // the key's own entries
    TORZA_IntlMoney Descendants;    // actual + descendants of the analysed children
    std::vector<TORZA_Item*> Entries; // those counted in Actual, in the order met
    TORZA_IntlMoney ChildrenBudget; // budgets of the enabled analysed children
    // Prorated and rolled up; Raised/WasZero mark a value taken from the
    // children's budgets.
    TORZA_IntlMoney Budget;
};

using TORZA_AssocArrayReport = TORZA_AssocArray<TORZA_ReportForAClassification>;

// One column of a report, or the combined total of several.
class TORZA_Report {
public:
    explicit TORZA_Report(const TORZA_Currencies* currencies = nullptr);

    double From = 0;
    double To = 0;
    // Per account ID, and per negated card ID, the balance at the end of To.
    TORZA_AssocArrayOrzaMoney Balances;
    TORZA_AssocArrayReport ByKey;
    TORZA_IntlMoney TotalAssets;
    TORZA_ReportForAClassification Unclassified;
    bool Empty = true;
    RepMode Mode = RepMode::Monthly;
    int ColumnsWithData = 1;
    int ColumnCount = 1;
    TORZA_IntlMoney EntryTotal;
    TYearMonth Month;
    TORZA_IntlMoney BudgetTotal;

    // The figures of a key; null when the column has none for it.
    const TORZA_ReportForAClassification* Find(int key) const { return ByKey.Find(key); }

    void Reset();

private:
    const TORZA_Currencies* m_currencies;
};

// The columns of a report with its settings and their combined total.
class TORZA_ReportSet {
public:
    explicit TORZA_ReportSet(const TORZA_Currencies* currencies = nullptr) : m_currencies(currencies) {}

    TORZA_ReportParam Param;
    std::vector<std::unique_ptr<TORZA_Report>> Columns;
    double First = 0; // earliest From of the columns
    double Last = 0;  // latest To
    std::unique_ptr<TORZA_Report> Total;

    int Count() const { return static_cast<int>(Columns.size()); }
    const TORZA_Report& Column(int index) const { return *Columns[static_cast<std::size_t>(index)]; }
    const TORZA_Currencies* Currencies() const { return m_currencies; }

private:
    const TORZA_Currencies* m_currencies;
};

// No report has more columns than this: a mistyped duration must not
// hang the program.
inline constexpr int kMaxReportColumns = 4000;

// Derives FromDt, ToDt and Drtn from the settings when AutoSpan (from
// TgtDt) or AutoToDt (ToDt from FromDt and Drtn) asks for it.
void ReportSpan(TORZA_Book& book, TORZA_ReportParam& param);

// The first and last day of every column of the settings' span.
std::vector<std::pair<double, double>> ReportColumns(TORZA_Book& book, const TORZA_ReportParam& param);

// ReportSpan, then every column and the combined total.
void BuildReportSet(TORZA_Book& book, TORZA_ReportSet& set);

// The figures of the entries dated from..to.
void ComputeColumn(TORZA_Book& book, TORZA_Report& report, double from, double to);

// A report over columns first..last of the set.
std::unique_ptr<TORZA_Report> CombineColumns(const TORZA_ReportSet& set, int first, int last);

// The entries behind a figure, one HTML line each: those of the
// classification (null: the unclassified bucket), followed with descendants
// by those of every analysed child, recursively.
// At most limit lines are written; total (when given) receives how many
// there are.
std::vector<std::string> DetailTextLines(TORZA_Book& book, const TORZA_Report& report,
                                         const TORZA_Classification* classification, bool withDescendants,
                                         std::size_t limit = static_cast<std::size_t>(-1),
                                         std::size_t* total = nullptr);

// The entries behind a figure as HTML lines: those of the classification
// (null: the unclassified bucket), followed with descendants by those of
// every analysed child, recursively.
std::string DetailText(TORZA_Book& book, const TORZA_Report& report, const TORZA_Classification* classification,
                       bool withDescendants);

} // namespace orza
