/*
 * Builds the report table from a computed report set. The constructor picks the currency and the
 * shown sub-columns, lays out one figure column per report column and sub-column plus the combined
 * total, and BuildRows lists the rows. Cell turns a row and a column into text and colours: Figure
 * gets the numbers through RawFigure and averages them in the total column when asked, then Cell
 * formats them and adds heat colours or bars. The table keeps references to the book and the set,
 * including the set's settings, so both must outlive it.
 */
#include "reports/ReportTable.h"

#include "base/DayCount.h"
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

// Colours in the 0xRRGGBB form that ReportCell uses: the text of budget cells, the text of income
// actuals, and the background of budget cells.
constexpr int kBudgetText = 0xCC0000;
constexpr int kIncomeText = 0x0000CC;
constexpr int kBudgetBackground = 0xFFFFE0;

std::string MonthDay(double day)
{
    const DateTimeParts d = SplitDayCount(day);
    return std::to_string(d.month) + "/" + std::to_string(d.day);
}

// a / d rounded half to even; a zero divisor leaves the figure as it is
// (only empty periods have one, and their figures are 0).
Amount Average(Amount a, int d)
{
    return d > 0 ? DivRoundHalfEven(a, d) : a;
}

// A category reads as income when every top-level classification filed
// under it is an income classification.
bool IncomeCategory(const TORZA_Classifications& table, const TORZA_Category& category)
{
    // any stays false when no top-level classification uses the category, so such a category reads
    // as expense; the first non-income classification ends the scan.
    bool any = false;
    for (int i = 0; i < table.Count(); ++i) {
        const TORZA_Classification& node = table.At(i);
        if (node.Parent() || node.Category() != &category)
            continue;
        if (!node.EffectiveIncome())
            return false;
        any = true;
    }
    return any;
}

} // namespace

int HeatColour(double ratio)
{
    // NaN and infinities are drawn as ratio 0, which is white.
    if (!std::isfinite(ratio))
        ratio = 0;
    // Each whole step of the ratio moves the shade by 34 of 255. Ratio 1 gives v = 221, so
    // (221,221,255), a light blue; ratio 2 gives v = 187, so (255,187,187), a light red; from 7.5
    // up v is clamped to 0, pure red. A negative ratio clamps v to 255, white.
    const double scaled = std::nearbyint(34.0 * ratio);
    const int v = static_cast<int>(std::clamp(255.0 - scaled, 0.0, 255.0));
    if (ratio > 1)
        return (0xFF << 16) | (v << 8) | v;
    return (v << 16) | (v << 8) | 0xFF;
}

std::string RateText(Amount actual, Amount budget)
{
    // A negative budget is measured by its size, and the actual is shifted up by twice that size:
    // actual -50 and budget -100 give a = 150, b = 100 and "150.0%".
    const double b = std::fabs(static_cast<double>(budget));
    const double a = budget < 0 ? static_cast<double>(actual) - 2.0 * static_cast<double>(budget)
                                : static_cast<double>(actual);
    if (b == 0)
        return "-";
    if (a == 0)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.1f%%", a / b * 100.0);
    return text;
}

double ClassificationHeat(Amount actual, Amount budget, bool income)
{
    const double b = std::fabs(static_cast<double>(budget));
    const double a = budget < 0 ? static_cast<double>(actual) - 2.0 * static_cast<double>(budget)
                                : static_cast<double>(actual);
    // Income compares actual to budget and other rows the reverse: income 150 against a budget of
    // 100 gives 1.5, while 50 against a budget of 100 on a non-income row gives 2.0.
    if (income)
        return b == 0 ? 0.0 : a / b;
    return a == 0 ? 0.0 : b / a;
}

double TotalsHeat(Amount dividend, Amount divisor)
{
    double n = static_cast<double>(dividend);
    double d = static_cast<double>(divisor);
    if (d == 0)
        return 0.0;
    // Example: dividend 50 and divisor -100 give 250 / 100 = 2.5.
    if (d < 0) {
        n += 2.0 * std::fabs(d);
        d = -d;
    }
    return n / d;
}

ReportTable::ReportTable(TORZA_Book& book, const TORZA_ReportSet& set)
    : m_book(book), m_set(set), m_param(set.Param)
{
    // A CurrID of -1, or one with no match, falls back to the book's default currency; m_code
    // stays -1 only when there is no currency at all.
    m_currency = m_param.CurrID >= 0 ? book.Currencies().FindByNumeric(m_param.CurrID) : nullptr;
    if (!m_currency)
        m_currency = book.DefaultCurrency();
    m_code = m_currency ? m_currency->NumericCode() : -1;

    // The account view shows only Actual. In the classification view Actual is also added when
    // neither budget nor rate is shown, so the list is never empty: ShowBdgt and ShowPcnt on with
    // ShowActl off gives Budget, Rate.
    if (m_param.ShowBdgt && !m_param.ShowAccounts)
        m_subColumns.push_back(SubColumn::Budget);
    if (m_param.ShowActl || m_param.ShowAccounts || (!m_param.ShowBdgt && !m_param.ShowPcnt))
        m_subColumns.push_back(SubColumn::Actual);
    if (m_param.ShowPcnt && !m_param.ShowAccounts)
        m_subColumns.push_back(SubColumn::Rate);
    // The extra pass with c == Count() is the combined total, stored as column -1. With 3 report
    // columns and two sub-columns this gives 8 entries, the last two for the total.
    for (int c = 0; c <= set.Count(); ++c)
        for (SubColumn sub : m_subColumns)
            m_columns.push_back({c == set.Count() ? -1 : c, sub});
    BuildRows();
}

void ReportTable::BuildRows()
{
    // The returned reference points into m_rows and is invalidated by the next add, so each row's
    // fields are set before another row is added.
    auto add = [this](ReportRowKind kind, std::string group, std::string item) -> ReportRow& {
        ReportRow row;
        row.kind = kind;
        row.group = std::move(group);
        row.item = std::move(item);
        m_rows.push_back(std::move(row));
        return m_rows.back();
    };
    add(ReportRowKind::TotalIncome, "総計", "総収入").income = true;
    add(ReportRowKind::TotalExpense, "", "総支出");
    add(ReportRowKind::TotalNet, "", "総収支").income = true;

    if (m_param.ShowAccounts) {
        add(ReportRowKind::TotalAssets, "", "総資産").income = true;
        bool first = true;
        for (int i = 0; i < m_book.Accounts().Count(); ++i) {
            const TORZA_Account& account = m_book.Accounts()[i];
            if (!account.Enabled())
                continue;
            ReportRow& row = add(ReportRowKind::Account, first ? "口座残高" : "", account.Name());
            row.account = &account;
            row.key = account.AccountId();
            row.income = true;
            first = false;
        }
        first = true;
        for (int i = 0; i < m_book.CreditCards().Count(); ++i) {
            const TORZA_CreditCard& card = m_book.CreditCards()[i];
            if (!card.Enabled())
                continue;
            ReportRow& lump = add(ReportRowKind::CardLumpSum, first ? "カード利用額" : "", card.Name() + " 一括/分割");
            lump.card = &card;
            lump.income = true;
            ReportRow& revolving = add(ReportRowKind::CardRevolving, "", card.Name() + " リボ払い");
            revolving.card = &card;
            revolving.income = true;
            first = false;
        }
        return;
    }

    const TORZA_Classifications& table = m_book.Classifications();
    const TORZA_Categories& categories = table.Categories();
    for (int i = 0; i < categories.Count(); ++i) {
        const TORZA_Category& category = categories.At(i);
        ReportRow& row = add(ReportRowKind::Category, i == 0 ? "カテゴリ別" : "", category.CatName());
        row.category = "カテゴリ";
        // The negated category ID is the key that RawFigure passes to report.Find, the same lookup
        // classification rows use with their own ID.
        row.key = -category.CatId();
        row.categoryObject = &category;
        row.income = IncomeCategory(table, category);
    }
    add(ReportRowKind::Unclassified, "費目集計", "費目未指定");
    const int level = std::max(0, m_param.ClsShowLevel);
    for (int i = 0; i < table.Count(); ++i) {
        const TORZA_Classification& node = table.At(i);
        if (node.Depth() > level || !node.EffectivelyEnabled() || !node.EffectiveAnalysisTarget())
            continue;
        // At the cut-off depth a "+" marks a node that has an enabled analysis-target child left
        // out of the table, otherwise "-". The indent is three spaces per depth level, so depth 2
        // gives six spaces.
        bool hiddenChildren = false;
        if (node.Depth() == level)
            for (const TORZA_Classification* child : node.Children())
                hiddenChildren = hiddenChildren || (child->Enabled() && child->AnalysisTarget());
        ReportRow& row = add(ReportRowKind::Classification, "",
                             std::string(static_cast<std::size_t>(3 * node.Depth()), ' ') +
                                 (hiddenChildren ? "+" : "-") + node.Name());
        row.classification = &node;
        row.key = node.Id();
        row.income = node.EffectiveIncome();
        const TORZA_Category* category = node.CategoryOf();
        row.category = category ? category->CatName() : "未設定";
        row.categoryObject = category;
    }
}

std::string ReportTable::FixedHeading(int column) const
{
    if (column == 0)
        return SpanText();
    if (m_param.ShowAccounts)
        return column == 1 ? "項目" : column == 2 ? "種類" : "";
    return column == 1 ? "費目" : column == 2 ? "カテゴリ" : "";
}

std::string ReportTable::ColumnTitle(int reportColumn) const
{
    // Any index outside the set, -1 included, is the total column; its title follows SumShowTtl,
    // which also decides the averaging in Figure.
    if (reportColumn < 0 || reportColumn >= m_set.Count())
        return std::string("期間") + (m_param.SumShowTtl ? "合計" : "平均");
    const TORZA_Report& column = m_set.Column(reportColumn);
    switch (m_param.Mode) {
    case RepMode::Yearly:
        return std::to_string(column.Month.year) + "年";
    case RepMode::Monthly: {
        std::string title = std::to_string(column.Month.month) + "月";
        if (m_subColumns.size() > 1)
            title = std::to_string(column.Month.year) + "年" + title;
        return title;
    }
    case RepMode::Weekly:
        return MonthDay(column.From) + "週";
    case RepMode::Daily:
        return MonthDay(column.From);
    }
    return {};
}

std::string ReportTable::SubHeading(SubColumn sub) const
{
    switch (sub) {
    case SubColumn::Budget:
        return "予算";
    case SubColumn::Actual:
        return m_param.ShowBlnc ? "残高" : "実績";
    case SubColumn::Rate:
        return "予算比";
    }
    return {};
}

std::string ReportTable::SpanText() const
{
    return FormatDate(m_param.FromDt) + "～" + FormatDate(m_param.ToDt);
}

const TORZA_Report& ReportTable::ReportOf(int reportColumn) const
{
    if (reportColumn >= 0 && reportColumn < m_set.Count())
        return m_set.Column(reportColumn);
    // Any other index, -1 included, reads the set's Total, which therefore must be set.
    return *m_set.Total;
}

bool ReportTable::IsTotals(const ReportRow& row) const
{
    return row.kind == ReportRowKind::TotalIncome || row.kind == ReportRowKind::TotalExpense ||
           row.kind == ReportRowKind::TotalNet || row.kind == ReportRowKind::TotalAssets;
}

ReportFigure ReportTable::RawFigure(const ReportRow& row, const TORZA_Report& report) const
{
    ReportFigure f;
    switch (row.kind) {
    // Totals rows return early and are never negated, whatever their income flag.
    case ReportRowKind::TotalIncome:
        f.actual = report.EntryTotal.Income(m_code);
        f.budget = report.BudgetTotal.Income(m_code);
        return f;
    case ReportRowKind::TotalExpense:
        f.actual = report.EntryTotal.Expense(m_code);
        f.budget = report.BudgetTotal.Expense(m_code);
        return f;
    case ReportRowKind::TotalNet:
        f.actual = report.EntryTotal.Net(m_code);
        f.budget = report.BudgetTotal.Net(m_code);
        return f;
    case ReportRowKind::TotalAssets:
        f.actual = report.TotalAssets.Net(m_code);
        return f;
    case ReportRowKind::Account:
        if (const TORZA_IntlMoney* balance = report.Balances.Find(row.key))
            f.actual = balance->Net(m_code);
        return f;
    case ReportRowKind::CardLumpSum:
    case ReportRowKind::CardRevolving: {
        // The lump-sum row is the card's whole balance minus its revolving part: a balance of
        // 30,000 with 10,000 revolving gives 20,000 and 10,000. A missing balance counts as 0.
        const TORZA_IntlMoney* all = report.Balances.Find(CardKey(row.card->CardId()));
        const TORZA_IntlMoney* revolving = report.Balances.Find(RevolvingKey(row.card->CardId()));
        const Amount v = revolving ? revolving->Net(m_code) : 0;
        f.actual = row.kind == ReportRowKind::CardRevolving ? v : SaturatingSub(all ? all->Net(m_code) : 0, v);
        return f;
    }
    case ReportRowKind::Unclassified:
        f.actual = report.Unclassified.Actual.Net(m_code);
        break;
    case ReportRowKind::Category:
    case ReportRowKind::Classification:
        if (const TORZA_ReportForAClassification* figures = report.Find(row.key)) {
            f.actual = SaturatingAdd(figures->Actual.Net(m_code), figures->Descendants.Net(m_code));
            f.budget = figures->Budget.Net(m_code);
            f.budgetRaised = figures->Budget.Raised(m_code) && !figures->Budget.WasZero(m_code);
        }
        break;
    }
    // Only unclassified, category and classification rows get here. Non-income ones, every
    // unclassified row among them, are negated.
    if (!row.income) {
        f.actual = SaturatingNeg(f.actual);
        f.budget = SaturatingNeg(f.budget);
    }
    return f;
}

ReportFigure ReportTable::Figure(const ReportRow& row, int reportColumn) const
{
    const TORZA_Report& report = ReportOf(reportColumn);
    ReportFigure f = RawFigure(row, report);
    const bool total = reportColumn < 0 || reportColumn >= m_set.Count();
    if (total && !m_param.SumShowTtl && !m_param.ShowAccounts) {
        // Averaging applies only in the total column, outside the account view, with SumShowTtl
        // off. Example: 12 columns, 9 with entries, budget 1,200: a classification row shows 100,
        // a totals row 1,200 / 9 = 133.
        f.actual = Average(f.actual, report.ColumnsWithData);
        // Budgets exist in every column, with or without entries.
        f.budget = Average(f.budget, IsTotals(row) ? report.ColumnsWithData : report.ColumnCount);
    }
    return f;
}

ReportCell ReportTable::Cell(int rowIndex, const ReportColumnRef& column) const
{
    ReportCell cell;
    if (rowIndex < 0 || rowIndex >= static_cast<int>(m_rows.size()))
        return cell;
    const ReportRow& row = m_rows[static_cast<std::size_t>(rowIndex)];
    const ReportFigure f = Figure(row, column.column);
    // Passing the shown currency as its own default keeps MoneyTextOrBlank from marking the
    // amounts.
    const TORZA_Currency* shown = m_currency;
    cell.rightAligned = true;
    switch (column.sub) {
    case SubColumn::Budget:
        // Budget cells return here, so they keep their own colours and never get heat.
        cell.background = kBudgetBackground;
        cell.textColour = kBudgetText;
        cell.bold = !f.budgetRaised;
        cell.text = MoneyTextOrBlank(f.budget, shown, shown);
        return cell;
    case SubColumn::Actual: {
        const bool accountRow = row.kind == ReportRowKind::Account || row.kind == ReportRowKind::CardLumpSum ||
                                row.kind == ReportRowKind::CardRevolving || row.kind == ReportRowKind::TotalAssets;
        // With ShowBlnc, non-account rows show what is left of the budget: budget 1,000 and actual
        // 300 give 700. Account, card and total-assets rows always show the balance itself.
        const Amount value = m_param.ShowBlnc && !accountRow ? SaturatingSub(f.budget, f.actual) : f.actual;
        cell.text = MoneyTextOrBlank(value, shown, shown);
        if (row.income && !IsTotals(row) && !accountRow)
            cell.textColour = kIncomeText;
        break;
    }
    case SubColumn::Rate:
        cell.text = RateText(f.actual, f.budget);
        break;
    }
    // Heat colours and bars are only for category, unclassified and classification rows in the
    // classification view.
    if (m_param.ShowAccounts || IsTotals(row))
        return cell;
    const double heat = ClassificationHeat(f.actual, f.budget, row.income);
    if (m_param.BGModeHeat)
        cell.background = HeatColour(heat);
    else
        cell.bar = std::clamp(heat, 0.0, 1.0);
    return cell;
}

} // namespace orza
