// Reports and search over the 30-year synthetic book, computed as the report
// window and orza-cli compute them:
//   - a monthly report of 12 columns (the last year of the book),
//   - a yearly report of every year of the book,
//   - a keyword search over the whole book, and the same search with the
//     rows of the search window's table.
// A report is the set of columns with their combined total (BuildReportSet)
// and the table over it with every cell formatted (ReportTable), as the
// window shows or copies it. The book carries a common budget for every
// classification and a month budget every January, so that the budgets are
// prorated and rolled up as well. Every month is loaded before the timing,
// as it is once a report window has been built.

#include "bench/BenchBook.h"
#include "core/OrzaBudget.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCurrency.h"
#include "reports/Report.h"
#include "reports/ReportTable.h"
#include "reports/Search.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orza::bench {
namespace {

// A budget for every classification: the common one, and a month budget
// every January that doubles it.
void AddBudgets(TORZA_Book& book)
{
    const TORZA_Currency* yen = book.Currencies().FindByCode("JPY");
    if (!yen)
        return;
    const int code = yen->NumericCode();
    TORZA_Budgets& budgets = book.Budgets();
    const TORZA_Classifications& table = book.Classifications();
    for (int i = 0; i < table.Count(); ++i) {
        const TORZA_Classification& node = table.At(i);
        const Amount amount = Amount{20000 + 5000 * i} * kAmountScale;
        if (node.IsIncome())
            budgets.Common().Amounts().Get(node.Id()).AddBoth(code, 0, amount);
        else
            budgets.Common().Amounts().Get(node.Id()).AddBoth(code, amount, 0);
    }
    for (TYearMonth ym = book.WorkingStart(); ym <= book.WorkingEnd(); ym = ym.Next()) {
        if (ym.month != 1)
            continue;
        TORZA_Budget& january = budgets.Find(ym.year, ym.month, true);
        for (auto& [key, money] : january.Amounts())
            money.Add(budgets.Common().Amounts().Get(key));
    }
}

// The loaded book with its budgets; built once per process.
struct Fixture {
    BenchBook bench;
    TYearMonth first;
    TYearMonth last;

    Fixture()
    {
        if (!bench.OpenAndLoadAll()) {
            std::fprintf(stderr, "the bench book could not be opened\n");
            std::exit(1);
        }
        TORZA_Book& book = bench.Book();
        AddBudgets(book);
        first = book.WorkingStart();
        last = book.WorkingEnd();
    }

    static Fixture& Get()
    {
        static Fixture fixture;
        return fixture;
    }
};

// The report of the settings with every cell of its table formatted; the
// number of cells.
std::size_t RunReport(TORZA_Book& book, const TORZA_ReportParam& param)
{
    TORZA_ReportSet set(&book.Currencies());
    set.Param = param;
    BuildReportSet(book, set);
    const ReportTable table(book, set);
    std::size_t cells = 0;
    for (int row = 0; row < static_cast<int>(table.Rows().size()); ++row) {
        for (const ReportColumnRef& column : table.Columns()) {
            const ReportCell cell = table.Cell(row, column);
            benchmark::DoNotOptimize(cell.text.data());
            ++cells;
        }
    }
    return cells;
}

void Report(benchmark::State& state, RepMode mode, TYearMonth from, int columns)
{
    TORZA_Book& book = Fixture::Get().bench.Book();
    TORZA_ReportParam param;
    param.Mode = mode;
    param.FromDt = book.AccountingPeriod(from).first;
    param.Drtn = columns;
    param.AutoToDt = true;
    std::size_t cells = 0;
    for (auto _ : state)
        cells = RunReport(book, param);
    state.counters["columns"] = columns;
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_MonthlyReport12Columns(benchmark::State& state)
{
    const Fixture& f = Fixture::Get();
    Report(state, RepMode::Monthly, f.last.Plus(-11), 12);
}
BENCHMARK(BM_MonthlyReport12Columns)->Unit(benchmark::kMillisecond);

void BM_YearlyReportAllYears(benchmark::State& state)
{
    const Fixture& f = Fixture::Get();
    const int years = (f.last.year - f.first.year) + 1;
    Report(state, RepMode::Yearly, f.first, years);
}
BENCHMARK(BM_YearlyReportAllYears)->Unit(benchmark::kMillisecond);

// The search window's query over the whole book for the words.
SearchQuery WholeBookQuery(TORZA_Book& book, const std::string& words)
{
    SearchQuery query;
    query.keywords = words;
    const auto whole = QuickPickPeriod(book, QuickPick::All, 0, 0, false);
    query.from = whole.first;
    query.to = whole.second;
    query.includeNonAnalysed = book.Options().FRINCC;
    return query;
}

// words: a shop in katakana (folded to hiragana on both sides), or an
// alternative with an exclusion.
void Search(benchmark::State& state, const std::string& words, bool rows)
{
    TORZA_Book& book = Fixture::Get().bench.Book();
    const SearchQuery query = WholeBookQuery(book, words);
    TRetrieveResult result(book);
    std::size_t hits = 0;
    for (auto _ : state) {
        RunSearch(book, query, result);
        hits = result.Items().size();
        if (rows) {
            const std::vector<RetrieveRow> table = RetrieveRows(book, result, nullptr);
            benchmark::DoNotOptimize(table.data());
        }
    }
    if (hits == 0)
        state.SkipWithError("the search found nothing");
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_KeywordSearch(benchmark::State& state)
{
    Search(state, "スーパー", false);
}
BENCHMARK(BM_KeywordSearch)->Unit(benchmark::kMillisecond);

void BM_KeywordSearchAlternatives(benchmark::State& state)
{
    Search(state, "牛乳 or パン -コンビニ", false);
}
BENCHMARK(BM_KeywordSearchAlternatives)->Unit(benchmark::kMillisecond);

void BM_KeywordSearchWithRows(benchmark::State& state)
{
    Search(state, "スーパー", true);
}
BENCHMARK(BM_KeywordSearchWithRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orza::bench

BENCHMARK_MAIN();
