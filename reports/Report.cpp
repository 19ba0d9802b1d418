/*
 * Builds multi-column income and expense reports. ReportSpan fixes the date range from the
 * parameters, and ReportColumns cuts that range into daily, weekly, monthly or yearly periods.
 * ComputeColumn fills one TORZA_Report per period with the counted entries, prorated budgets,
 * rolled-up classification figures and closing balances. CombineColumns adds a range of columns
 * into a total, and BuildReportSet runs these steps in order and keeps the columns together with
 * the total. ByKey holds classification figures under the classification id and category figures
 * under the negated category id, and DetailText renders a report's entries as coloured HTML-like
 * lines.
 */
#include "reports/Report.h"

#include "core/CreditKind.h"
#include "core/OrzaBalances.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCurrency.h"
#include "reports/ReportMoney.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orza {

namespace {

// -1 is the currency code used when an entry has no currency.
int CodeOf(const TORZA_Item& entry)
{
    const TORZA_Currency* currency = entry.Currency();
    return currency ? currency->NumericCode() : -1;
}

void AddEntry(TORZA_IntlMoney& money, const TORZA_Item& entry)
{
    money.AddBoth(CodeOf(entry), entry.ExpenseAmount(), entry.IncomeAmount());
}

double StartOfWeek(double day)
{
    // Weeks begin on Monday.
    const int weekday = SplitDayCount(day).weekday; // 0 Sunday
    // (weekday + 6) % 7 is the number of days since Monday: Sunday (0) gives 6, Monday gives 0,
    // Saturday gives 5, so a Sunday goes back six days.
    return day - static_cast<double>((weekday + 6) % 7);
}

// First and last day of the book month.
std::pair<double, double> Period(const TORZA_Book& book, TYearMonth ym)
{
    return book.AccountingPeriod(ym);
}

// The balances at the end of the day: those of its month up to the day, or
// for a month the book has no object for, the closing balances of the last
// month before it.
void BalancesAt(TORZA_Book& book, double day, TORZA_AssocArrayOrzaMoney& balances)
{
    const TYearMonth ym = YearMonthOfDay(day);
    // When the book holds the day's month, the balances come from BalancesBetween up to the day;
    // the opening figures go into a local and are dropped.
    if (book.GetMonth(ym, false, false)) {
        TORZA_AssocArrayOrzaMoney initial;
        book.BalancesBetween(nullptr, initial, balances, day, 0);
        return;
    }
    // Cleared first, so a day with no earlier month object gives empty balances.
    balances.Clear();
    if (TORZA_Month* previous = book.PreviousMonthWithObject(ym)) {
        // The earlier month is recalculated before its final balances are read.
        book.RecalcMonth({previous->Year(), previous->Month()});
        balances.AddAll(previous->FinalBalances());
    }
}

void ProrateBudgets(TORZA_Book& book, TORZA_Report& report)
{
    // Starts at the book month that contains From; book months can differ from calendar months.
    TYearMonth ym = book.PeriodOf(report.From);
    // One book month more than the column can touch stops a calendar that
    // never moves forward.
    for (int guard = 0; guard < kMaxReportColumns * 12; ++guard, ym = ym.Next()) {
        const auto [first, last] = Period(book, ym);
        if (first > report.To)
            break;
        const double days = last - first + 1;
        // covered is the number of the period's days that fall inside From..To. Example: a 30-day
        // period with From on its 11th day and To after its end gives 30 - 10 - 0 = 20, so the
        // factor is 20/30.
        const double covered = days - std::max(0.0, report.From - first) - std::max(0.0, last - report.To);
        // A period of no days (odd closing options) has no budget to share.
        if (days <= 0 || covered <= 0)
            continue;
        const TORZA_Budgets& budgets = book.Budgets();
        const TORZA_Budget* own = budgets.FindMonth(ym.year, ym.month);
        const TORZA_AssocArrayOrzaMoney merged =
            own ? budgets.MergedAmounts(*own) : budgets.Common().Amounts();
        const double factor = covered / days;
        for (const auto& [key, money] : merged)
            if (key >= 0)
                report.ByKey.Get(key).Budget.AddScaled(money, factor);
    }
}

void AppendSubtreeEntries(TORZA_Report& report, const TORZA_Classification& node,
                          std::vector<TORZA_Item*>& out)
{
    // Find does not insert. A child that is not an analysis target is skipped together with its
    // whole subtree.
    if (const TORZA_ReportForAClassification* figures = report.ByKey.Find(node.Id()))
        out.insert(out.end(), figures->Entries.begin(), figures->Entries.end());
    for (const TORZA_Classification* child : node.Children())
        if (child->AnalysisTarget())
            AppendSubtreeEntries(report, *child, out);
}

void RollUp(TORZA_Report& report, const TORZA_Classification& node)
{
    {
        // Kept in a block so the reference is gone before the recursion below, which may insert
        // keys and move values.
        TORZA_ReportForAClassification& figures = report.ByKey.Get(node.Id());
        figures.Descendants.Clear();
        figures.ChildrenBudget.Clear();
    }
    for (const TORZA_Classification* child : node.Children()) {
        if (!child->AnalysisTarget())
            continue;
        RollUp(report, *child);
        // Both keys exist by now, so neither look-up inserts and moves the
        // other's value.
        const TORZA_ReportForAClassification& childFigures = report.ByKey.Get(child->Id());
        TORZA_ReportForAClassification& figures = report.ByKey.Get(node.Id());
        // Descendants adds up each child's own actual figures plus its descendants, so a
        // grandchild's figures reach the grandparent exactly once.
        figures.Descendants.Add(childFigures.Actual);
        figures.Descendants.Add(childFigures.Descendants);
        if (child->Enabled())
            figures.ChildrenBudget.Add(childFigures.Budget);
    }
    TORZA_ReportForAClassification& figures = report.ByKey.Get(node.Id());
    // This runs after every child is rolled up, so ChildrenBudget holds the budgets of all enabled
    // children before the node's budget is raised to it.
    figures.Budget.RaiseTo(figures.ChildrenBudget);
}

void RollUpClassifications(TORZA_Book& book, TORZA_Report& report)
{
    // BudgetTotal is built from enabled top-level nodes only, whose budgets already include their
    // children, so no budget is counted twice.
    report.BudgetTotal.Clear();
    const TORZA_Classifications& table = book.Classifications();
    for (int i = 0; i < table.Count(); ++i) {
        const TORZA_Classification& node = table.At(i);
        // Only top-level analysis targets start a roll-up; RollUp covers their subtrees.
        if (node.Parent() || !node.AnalysisTarget())
            continue;
        RollUp(report, node);
        const TORZA_ReportForAClassification& figures = report.ByKey.Get(node.Id());
        if (node.Enabled()) {
            report.BudgetTotal.Add(figures.Budget);
            // The category key may be new, and inserting it moves the values.
            const TORZA_IntlMoney budget = figures.Budget;
            if (const TORZA_Category* category = node.Category())
                report.ByKey.Get(-category->CatId()).Budget.Add(budget);
        } else {
            // The actual figures and subtree entries of a disabled top-level node are added to the
            // unclassified bucket, and its budget is left out of every total.
            report.Unclassified.Actual.Add(figures.Actual);
            report.Unclassified.Actual.Add(figures.Descendants);
            AppendSubtreeEntries(report, node, report.Unclassified.Entries);
        }
    }
}

void DetailLines(TORZA_Book& book, const TORZA_Report& report, const TORZA_Classification* classification,
                 bool withDescendants, std::vector<std::string>& lines, std::size_t limit, std::size_t& total)
{
    const TORZA_ReportForAClassification* figures =
        classification ? report.Find(classification->Id()) : &report.Unclassified;
    if (figures) {
        // The total counts every entry, even those beyond the limit, so the caller can tell how
        // many lines were cut.
        total += figures->Entries.size();
        for (const TORZA_Item* entry : figures->Entries) {
            if (lines.size() >= limit)
                break;
            const DateTimeParts date = SplitDayCount(entry->Date());
            const TORZA_Classification* own =
                entry->ClassificationId() >= 0 ? book.Classifications().FindById(entry->ClassificationId())
                                               : nullptr;
            char colour[16];
            const int value = own && own->Color() != TORZA_Classification::kNoColor ? own->Color() : 0;
            // The colour is masked to 24 bits and written as six hex digits; an entry without a
            // colour gets 000000.
            std::snprintf(colour, sizeof colour, "%.6x", static_cast<unsigned>(value) & 0xFFFFFFu);
            char head[64];
            // Month and day are zero-padded to two digits.
            std::snprintf(head, sizeof head, "%d/%.2d/%.2d", date.year, date.month, date.day);
            std::string line = std::string(head) + " <font color=\"#" + colour + "\">[" +
                               (own ? own->Name() : std::string("費目未定義")) + "]</font>";
            const char* wordColour = "888888";
            const char* word = "金額未記入";
            Amount amount = 0;
            // Expense is checked first: an entry with both amounts shows only its expense, and an
            // entry with neither shows the grey word with zero.
            if (entry->ExpenseAmount() != 0) {
                wordColour = "ff0000";
                word = "支出";
                amount = entry->ExpenseAmount();
            } else if (entry->IncomeAmount() != 0) {
                wordColour = "0000ff";
                word = "収入";
                amount = entry->IncomeAmount();
            }
            line += " " + entry->Content() + " <font color=\"#" + wordColour + "\">" + word + " " +
                    MoneyTextWithMark(amount, entry->Currency()) + "</font>";
            lines.push_back(std::move(line));
        }
    }
    // Recursion needs a classification; the unclassified bucket has no children.
    if (withDescendants && classification)
        for (const TORZA_Classification* child : classification->Children())
            if (child->AnalysisTarget())
                DetailLines(book, report, child, true, lines, limit, total);
}

} // namespace

TORZA_Report::TORZA_Report(const TORZA_Currencies* currencies)
    : Balances(currencies), ByKey(currencies), TotalAssets(currencies), Unclassified(currencies),
      EntryTotal(currencies), BudgetTotal(currencies), m_currencies(currencies)
{
}

void TORZA_Report::Reset()
{
    From = To = 0;
    Balances.Clear();
    ByKey.Clear();
    TotalAssets.Clear();
    // Unclassified is rebuilt rather than cleared, which also empties its entry list.
    Unclassified = TORZA_ReportForAClassification(m_currencies);
    Empty = true;
    ColumnsWithData = 1;
    ColumnCount = 1;
    EntryTotal.Clear();
    Month = {};
    BudgetTotal.Clear();
}

void ReportSpan(TORZA_Book& book, TORZA_ReportParam& p)
{
    // FYStart is clamped to 1..12, so an out-of-range option still picks a month.
    const int fyStart = std::clamp(book.Options().FYStart, 1, 12);
    if (p.AutoSpan) {
        const TYearMonth ym = book.PeriodOf(p.TgtDt);
        const auto [first, last] = Period(book, ym);
        switch (p.Mode) {
        // A daily span covers the target's book month, with one column per day.
        case RepMode::Daily:
            p.FromDt = first;
            p.ToDt = last;
            p.Drtn = static_cast<std::int32_t>(std::max(0.0, last - first + 1));
            break;
        case RepMode::Weekly: {
            // A weekly span runs from the Monday on or before the first calendar day of the
            // target's month to the Sunday of the week holding its last day, so Drtn comes out at
            // 4 to 6 whole weeks.
            const TYearMonth calendar = YearMonthOfDay(p.TgtDt);
            const double monthFirst = MonthDayCount(calendar.year, calendar.month, 1);
            const double monthLast = monthFirst + DaysInMonth(calendar.year, calendar.month) - 1;
            p.FromDt = StartOfWeek(monthFirst);
            p.ToDt = StartOfWeek(monthLast) + 6;
            p.Drtn = static_cast<std::int32_t>((p.ToDt - p.FromDt + 1) / 7);
            break;
        }
        case RepMode::Monthly: {
            // The fiscal year starts with fyStart: with fyStart 4 and a target in month 2 of year
            // Y, the span runs from Y-1 month 4 to the day before Y month 4's period begins.
            const int year = fyStart > ym.month ? ym.year - 1 : ym.year;
            p.FromDt = Period(book, {year, fyStart}).first;
            p.ToDt = Period(book, {year + 1, fyStart}).first - 1;
            p.Drtn = 12;
            break;
        }
        case RepMode::Yearly:
            p.FromDt = Period(book, {ym.year - 1, fyStart}).first;
            p.ToDt = Period(book, {ym.year + 1, fyStart}).second;
            p.Drtn = 3;
            break;
        }
        return;
    }
    // With a manual span, the end is derived from FromDt and Drtn only when AutoToDt is set.
    if (!p.AutoToDt)
        return;
    // Drtn is clamped to 0..kMaxReportColumns. With 0 the end lands before FromDt (daily: FromDt -
    // 1), so ReportColumns produces no column.
    const std::int32_t drtn = std::clamp(p.Drtn, 0, kMaxReportColumns);
    switch (p.Mode) {
    case RepMode::Daily:
        p.ToDt = p.FromDt + drtn - 1;
        break;
    case RepMode::Weekly:
        p.ToDt = p.FromDt + 7.0 * drtn - 1;
        break;
    case RepMode::Monthly:
        // The span ends on the last day of the book month drtn-1 after the one holding FromDt:
        // drtn 3 from month M ends with month M+2.
        p.ToDt = Period(book, book.PeriodOf(p.FromDt).Plus(drtn - 1)).second;
        break;
    case RepMode::Yearly:
        p.ToDt = Period(book, book.PeriodOf(p.FromDt).Plus(12 * drtn - 1)).second;
        break;
    }
}

std::vector<std::pair<double, double>> ReportColumns(TORZA_Book& book, const TORZA_ReportParam& p)
{
    std::vector<std::pair<double, double>> columns;
    double x = p.FromDt;
    // At most kMaxReportColumns columns are produced, even when ToDt lies further out.
    while (x <= p.ToDt && static_cast<int>(columns.size()) < kMaxReportColumns) {
        double first = x;
        double last = x;
        switch (p.Mode) {
        case RepMode::Daily:
            break;
        case RepMode::Weekly:
            last = x + 6;
            break;
        case RepMode::Monthly: {
            // Monthly and yearly columns snap to book-month boundaries, so the first column can
            // start before FromDt; a yearly column covers 12 book months starting with the one
            // holding x.
            const auto period = Period(book, book.PeriodOf(x));
            first = period.first;
            last = period.second;
            break;
        }
        case RepMode::Yearly: {
            const TYearMonth ym = book.PeriodOf(x);
            first = Period(book, ym).first;
            last = Period(book, ym.Plus(11)).second;
            break;
        }
        }
        // A period that does not end after x would never let the loop move on.
        if (last < x)
            last = x;
        columns.emplace_back(first, last);
        // The next column starts the day after this one ends; with the check above, x grows by at
        // least one day on each pass.
        x = last + 1;
    }
    return columns;
}

void ComputeColumn(TORZA_Book& book, TORZA_Report& report, double from, double to)
{
    report.Reset();
    report.From = from;
    report.To = to;

    // Balances are taken at the column's last day.
    BalancesAt(book, to, report.Balances);

    TORZA_Classifications& table = book.Classifications();
    const TYearMonth last = YearMonthOfDay(to);
    // Walks the calendar months from from to to; the date filter below keeps only days inside the
    // column, so partly covered months count just those days.
    for (TYearMonth ym = YearMonthOfDay(from); ym <= last; ym = ym.Next()) {
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->Date() < from || entry->Date() > to)
                continue;
            const CreditKind role = entry->CreditRole();
            // Instalment lines repeat their purchase, which is counted;
            // payments and other card lines are not spending.
            if (IsCardPurchase(role) && entry->IsInstallmentLine())
                continue;
            if (role != CreditKind::Ordinary && !IsCardPurchase(role))
                continue;
            // A classified entry counts only if its classification (or a placeholder for an
            // unknown id) is an effective analysis target. It then goes to that classification, to
            // EntryTotal, and to its category under the negated category id.
            if (entry->ClassificationId() >= 0) {
                TORZA_Classification* classification = table.GetOrPlaceholder(entry->ClassificationId());
                if (!classification || !classification->EffectiveAnalysisTarget())
                    continue;
                TORZA_ReportForAClassification& figures = report.ByKey.Get(classification->Id());
                AddEntry(figures.Actual, *entry);
                figures.Entries.push_back(entry);
                AddEntry(report.EntryTotal, *entry);
                if (const TORZA_Category* category = classification->CategoryOf())
                    AddEntry(report.ByKey.Get(-category->CatId()).Actual, *entry);
            } else if (!entry->IsGroupHeader()) {
                AddEntry(report.Unclassified.Actual, *entry);
                report.Unclassified.Entries.push_back(entry);
                AddEntry(report.EntryTotal, *entry);
            }
        }
    }

    // Budgets are prorated after the entries are counted and before the roll-up, which reads each
    // Budget to build ChildrenBudget and the totals.
    ProrateBudgets(book, report);
    RollUpClassifications(book, report);

    // TotalAssets adds the balances of enabled accounts and enabled cards, with cards looked up
    // under CardKey.
    for (int i = 0; i < book.Accounts().Count(); ++i) {
        const TORZA_Account& account = book.Accounts()[i];
        if (account.Enabled())
            if (const TORZA_IntlMoney* balance = report.Balances.Find(account.AccountId()))
                report.TotalAssets.Add(*balance);
    }
    for (int i = 0; i < book.CreditCards().Count(); ++i) {
        const TORZA_CreditCard& card = book.CreditCards()[i];
        if (card.Enabled())
            if (const TORZA_IntlMoney* balance = report.Balances.Find(CardKey(card.CardId())))
                report.TotalAssets.Add(*balance);
    }
    report.ColumnsWithData = 1;
    report.ColumnCount = 1;
}

std::unique_ptr<TORZA_Report> CombineColumns(const TORZA_ReportSet& set, int first, int last)
{
    auto total = std::make_unique<TORZA_Report>(set.Currencies());
    total->Mode = set.Param.Mode;
    // The range is clamped to the existing columns; an empty or reversed range gives ColumnCount 0
    // and a total with no data.
    first = std::max(first, 0);
    last = std::min(last, set.Count() - 1);
    total->ColumnCount = std::max(0, last - first + 1);
    total->ColumnsWithData = 0;
    for (int k = first; k <= last; ++k) {
        const TORZA_Report& column = set.Column(k);
        // The first column supplies Month; From and To then widen to cover every column in the
        // range.
        if (k == first) {
            total->From = column.From;
            total->To = column.To;
            total->Month = column.Month;
        } else {
            total->From = std::min(total->From, column.From);
            total->To = std::max(total->To, column.To);
        }
        total->EntryTotal.Add(column.EntryTotal);
        total->BudgetTotal.Add(column.BudgetTotal);
        // A column counts as having data when the unclassified bucket or any key has non-zero
        // actual figures; budgets alone do not count.
        bool hasData = !column.Unclassified.Actual.IsZero();
        for (const auto& [key, figures] : column.ByKey) {
            TORZA_ReportForAClassification& into = total->ByKey.Get(key);
            into.Actual.Add(figures.Actual);
            into.Descendants.Add(figures.Descendants);
            into.Budget.Add(figures.Budget);
            into.Entries.insert(into.Entries.end(), figures.Entries.begin(), figures.Entries.end());
            hasData = hasData || !figures.Actual.IsZero();
        }
        total->Unclassified.Actual.Add(column.Unclassified.Actual);
        total->Unclassified.Entries.insert(total->Unclassified.Entries.end(), column.Unclassified.Entries.begin(),
                                           column.Unclassified.Entries.end());
        if (hasData) {
            ++total->ColumnsWithData;
            total->Empty = false;
        }
    }
    // The sum of every counted entry: category keys repeat the figures of
    // their classifications, and a disabled top level's figures are repeated
    // in the unclassified bucket, so adding up the keys would count twice.
    total->TotalAssets.Assign(total->EntryTotal);
    // Balances come from the last column, the closing position of the span; the last >= 0 check
    // covers a set with no columns.
    if (last >= first && last >= 0)
        total->Balances = set.Column(last).Balances;
    return total;
}

void BuildReportSet(TORZA_Book& book, TORZA_ReportSet& set)
{
    // ReportSpan may rewrite the parameters before the columns are cut.
    ReportSpan(book, set.Param);
    set.Columns.clear();
    set.First = set.Last = 0;
    for (const auto& [from, to] : ReportColumns(book, set.Param)) {
        auto column = std::make_unique<TORZA_Report>(set.Currencies());
        ComputeColumn(book, *column, from, to);
        column->Mode = set.Param.Mode;
        // Mode and Month are set after ComputeColumn, whose Reset would clear them.
        column->Month = book.PeriodOf(from);
        if (set.Columns.empty()) {
            set.First = from;
            set.Last = to;
        } else {
            set.First = std::min(set.First, from);
            set.Last = std::max(set.Last, to);
        }
        set.Columns.push_back(std::move(column));
    }
    // The total covers every column; with no columns it is an empty report with ColumnCount 0.
    set.Total = CombineColumns(set, 0, set.Count() - 1);
}

std::vector<std::string> DetailTextLines(TORZA_Book& book, const TORZA_Report& report,
                                         const TORZA_Classification* classification, bool withDescendants,
                                         std::size_t limit, std::size_t* total)
{
    std::vector<std::string> lines;
    std::size_t count = 0;
    DetailLines(book, report, classification, withDescendants, lines, limit, count);
    if (total)
        *total = count;
    return lines;
}

std::string DetailText(TORZA_Book& book, const TORZA_Report& report, const TORZA_Classification* classification,
                       bool withDescendants)
{
    std::string text;
    // The lines are joined with "<br>", with none before the first.
    for (const std::string& line : DetailTextLines(book, report, classification, withDescendants)) {
        if (!text.empty())
            text += "<br>";
        text += line;
    }
    return text;
}

} // namespace orza
