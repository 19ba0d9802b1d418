/*
 * Turns a built report set into chart data. BuildChartData picks the chart kind from the settings,
 * then fills either account-balance series or classification series; a chart with one point per
 * column also gets a dotted budget series. Scope chooses which classifications appear, FigureOf
 * and Pick read a key's figures in the table's currency for the income, expense or net side, and
 * Units turns fixed-point amounts into currency units. SetChartDataSource and SetChartSeriesType
 * keep source, series type, stacking and side in step, and KindOf still maps any mismatched pair
 * to bars.
 */
#include "reports/ReportChart.h"

#include "core/OrzaBalances.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCurrency.h"
#include "platform/GridSource.h"

#include <algorithm>

namespace orza {

namespace {

// Divides by kAmountScale in floating point, so the chart works in plain currency units rather
// than the fixed-point Amount.
double Units(Amount amount)
{
    return static_cast<double>(amount) / static_cast<double>(kAmountScale);
}

// -1 leaves the colour to the chart; a set colour is stored as BGR and converted by
// GridColourFromBgr to the form ChartPoint takes.
int ColourOf(const TORZA_Classification& c)
{
    return c.Color() == TORZA_Classification::kNoColor ? -1
                                                       : static_cast<int>(GridColourFromBgr(static_cast<std::uint32_t>(c.Color())));
}

// The classifications the chart shows: the top level, the children of the
// chosen one, or the top-level ones of the chosen category.
std::vector<const TORZA_Classification*> Scope(const TORZA_Book& book, int active)
{
    // An active value of zero or more is a classification ID, -1 means everything, and anything
    // below -1 is a negated category ID.
    std::vector<const TORZA_Classification*> nodes;
    const TORZA_Classifications& table = book.Classifications();
    auto shown = [](const TORZA_Classification& c) { return c.EffectivelyEnabled() && c.EffectiveAnalysisTarget(); };
    // Only shown children of the chosen classification are listed; if it has none, the
    // classification itself is the single point, and an unknown ID gives an empty scope.
    if (active >= 0) {
        if (const TORZA_Classification* chosen = table.FindById(active)) {
            for (const TORZA_Classification* child : chosen->Children())
                if (shown(*child))
                    nodes.push_back(child);
            if (nodes.empty())
                nodes.push_back(chosen);
        }
        return nodes;
    }
    for (int i = 0; i < table.Count(); ++i) {
        const TORZA_Classification& node = table.At(i);
        if (node.Parent() || !shown(node))
            continue;
        // With active -1 this filter is skipped, so every shown top-level classification is kept;
        // otherwise only those whose category's negated ID equals active remain.
        if (active < -1 && (!node.Category() || -node.Category()->CatId() != active))
            continue;
        nodes.push_back(&node);
    }
    return nodes;
}

// SaturatingAdd keeps a large sum from wrapping; passing an empty TORZA_IntlMoney as b yields just
// a's figure.
Amount Pick(const TORZA_IntlMoney& a, const TORZA_IntlMoney& b, int code, ChartIncomeExpense side)
{
    switch (side) {
    case ChartIncomeExpense::Income:
        return SaturatingAdd(a.Income(code), b.Income(code));
    case ChartIncomeExpense::Expense:
        return SaturatingAdd(a.Expense(code), b.Expense(code));
    case ChartIncomeExpense::Net:
        return SaturatingAdd(a.Net(code), b.Net(code));
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

Amount FigureOf(const TORZA_Report& report, int key, int code, ChartIncomeExpense side)
{
    // A key with no figures in this column counts as zero rather than being left out.
    const TORZA_ReportForAClassification* f = report.Find(key);
    return f ? Pick(f->Actual, f->Descendants, code, side) : 0;
}

ChartKind KindOf(const TORZA_ReportParam& p)
{
    // A pie of individual columns becomes bars, as does an area over the total; Line is never
    // chosen here.
    switch (p.ChrtSerType) {
    case ChartSeriesType::Pie:
        return p.ChrtDataSrc == ChartDataSource::Total ? ChartKind::Pie : ChartKind::Bar;
    case ChartSeriesType::Bar:
        return ChartKind::Bar;
    case ChartSeriesType::Area:
        return p.ChrtDataSrc == ChartDataSource::Individual ? ChartKind::Area : ChartKind::Bar;
    }
    return ChartKind::Bar;
}

bool Hidden(const TORZA_ReportParam& p, const std::string& key)
{
    // The series key must match a HiddenItems entry exactly, e.g. "10" or "budget".
    return std::find(p.HiddenItems.begin(), p.HiddenItems.end(), key) != p.HiddenItems.end();
}

} // namespace

ChartData BuildChartData(TORZA_Book& book, const TORZA_ReportSet& set)
{
    const TORZA_ReportParam& p = set.Param;
    const ReportTable table(book, set);
    // -1 stands for the table having no currency; every amount read below uses this code.
    const int code = table.Currency() ? table.Currency()->NumericCode() : -1;
    ChartData chart;
    chart.kind = KindOf(p);
    chart.stacked = p.ChrtStacked && chart.kind != ChartKind::Pie;
    const bool individual = p.ChrtDataSrc == ChartDataSource::Individual;
    // Only a chart with one point per column has column headings; the point labels below index
    // into this list.
    if (individual)
        for (int c = 0; c < set.Count(); ++c)
            chart.categories.push_back(table.ColumnTitle(c));
    // Without a total the chart carries only its kind and headings, with no series.
    if (!set.Total)
        return chart;

    if (p.ChrtTgt == ChartTarget::Balance) {
        chart.title = "口座残高";
        std::vector<const TORZA_Account*> accounts;
        // Only enabled accounts held in the table's currency are charted.
        for (int i = 0; i < book.Accounts().Count(); ++i) {
            const TORZA_Account& a = book.Accounts()[i];
            if (a.Enabled() && a.AccountCurrency() == table.Currency())
                accounts.push_back(&a);
        }
        auto balance = [code](const TORZA_Report& r, int key) {
            const TORZA_IntlMoney* b = r.Balances.Find(key);
            // An account with no balance in the column plots as zero.
            return b ? Units(b->Net(code)) : 0.0;
        };
        if (individual) {
            for (const TORZA_Account* a : accounts) {
                ChartSeriesData s;
                s.key = std::to_string(a->AccountId());
                s.title = a->Name();
                s.hidden = Hidden(p, s.key);
                for (int c = 0; c < set.Count(); ++c)
                    s.points.push_back({chart.categories[static_cast<std::size_t>(c)],
                                        balance(set.Column(c), a->AccountId()), -1});
                chart.series.push_back(std::move(s));
            }
        } else {
            ChartSeriesData s;
            s.key = "balances";
            s.title = "口座残高";
            // The total chart shows balances at the end of the last column, falling back to the
            // combined total when there are no columns; the stable sort puts the largest first and
            // keeps book order for ties.
            const TORZA_Report& last = set.Count() > 0 ? set.Column(set.Count() - 1) : *set.Total;
            for (const TORZA_Account* a : accounts)
                s.points.push_back({a->Name(), balance(last, a->AccountId()), -1});
            std::stable_sort(s.points.begin(), s.points.end(),
                             [](const ChartPoint& x, const ChartPoint& y) { return x.value > y.value; });
            chart.series.push_back(std::move(s));
        }
        return chart;
    }

    const std::vector<const TORZA_Classification*> nodes = Scope(book, p.ActiveClassification);
    // A total chart cannot show net, so it shows expense, matching what SetChartDataSource stores.
    const ChartIncomeExpense side =
        !individual && p.ChrtIncExp == ChartIncomeExpense::Net ? ChartIncomeExpense::Expense : p.ChrtIncExp;
    chart.title = side == ChartIncomeExpense::Income ? "収入" : side == ChartIncomeExpense::Expense ? "支出" : "収支";
    if (!individual) {
        ChartSeriesData s;
        s.key = "total";
        s.title = "期間中の合計";
        for (const TORZA_Classification* node : nodes)
            s.points.push_back({node->Name(), Units(FigureOf(*set.Total, node->Id(), code, side)), ColourOf(*node)});
        // The unclassified bucket appears only when neither a classification nor a category is
        // chosen; it uses Actual alone and is drawn white.
        if (p.ActiveClassification == -1)
            s.points.push_back(
                {"未指定", Units(Pick(set.Total->Unclassified.Actual, TORZA_IntlMoney(), code, side)), 0xFFFFFF});
        if (chart.kind == ChartKind::Pie) {
            // A pie lists its slices smallest first and leaves out the empty ones.
            s.points.erase(std::remove_if(s.points.begin(), s.points.end(),
                                          [](const ChartPoint& pt) { return pt.value <= 0; }),
                           s.points.end());
            std::stable_sort(s.points.begin(), s.points.end(),
                             [](const ChartPoint& x, const ChartPoint& y) { return x.value < y.value; });
        }
        chart.series.push_back(std::move(s));
        return chart;
    }

    for (const TORZA_Classification* node : nodes) {
        ChartSeriesData s;
        s.key = std::to_string(node->Id());
        s.title = node->Name();
        s.colour = ColourOf(*node);
        s.hidden = Hidden(p, s.key);
        for (int c = 0; c < set.Count(); ++c)
            s.points.push_back({chart.categories[static_cast<std::size_t>(c)],
                                Units(FigureOf(set.Column(c), node->Id(), code, side)), s.colour});
        chart.series.push_back(std::move(s));
    }
    // The budget of the chosen classification, or of everything.
    ChartSeriesData budget;
    budget.key = "budget";
    budget.dotted = true;
    const TORZA_Classification* chosen =
        p.ActiveClassification >= 0 ? book.Classifications().FindById(p.ActiveClassification) : nullptr;
    // A chosen category leaves chosen null, so its chart is compared against the whole budget.
    budget.title = (chosen ? chosen->Name() : std::string("全体")) + "予算";
    budget.hidden = Hidden(p, budget.key);
    for (int c = 0; c < set.Count(); ++c) {
        const TORZA_Report& column = set.Column(c);
        // Without a chosen classification the column's overall budget total is used; a chosen one
        // missing from a column plots zero.
        const TORZA_IntlMoney* money = &column.BudgetTotal;
        if (chosen) {
            const TORZA_ReportForAClassification* f = column.Find(chosen->Id());
            money = f ? &f->Budget : nullptr;
        }
        const Amount value = money ? Pick(*money, TORZA_IntlMoney(), code, side) : 0;
        budget.points.push_back({chart.categories[static_cast<std::size_t>(c)], Units(value), -1});
    }
    chart.series.push_back(std::move(budget));
    return chart;
}

void SetChartDataSource(TORZA_ReportParam& p, ChartDataSource source)
{
    // Individual columns turn a pie into bars and stack; totals unstack, turn an area into a pie
    // and replace net with expense.
    p.ChrtDataSrc = source;
    if (source == ChartDataSource::Individual) {
        if (p.ChrtSerType == ChartSeriesType::Pie)
            p.ChrtSerType = ChartSeriesType::Bar;
        p.ChrtStacked = true;
    } else {
        p.ChrtStacked = false;
        if (p.ChrtSerType == ChartSeriesType::Area)
            p.ChrtSerType = ChartSeriesType::Pie;
        if (p.ChrtIncExp == ChartIncomeExpense::Net)
            p.ChrtIncExp = ChartIncomeExpense::Expense;
    }
}

// A type that does not fit the current data source is ignored and the settings stay as they were.
void SetChartSeriesType(TORZA_ReportParam& p, ChartSeriesType type)
{
    // A pie only for totals, an area only for the course of the columns.
    if (type == ChartSeriesType::Pie && p.ChrtDataSrc == ChartDataSource::Individual)
        return;
    if (type == ChartSeriesType::Area && p.ChrtDataSrc == ChartDataSource::Total)
        return;
    p.ChrtSerType = type;
}

} // namespace orza
