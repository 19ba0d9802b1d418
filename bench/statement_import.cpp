// Importing a 10,000-line bank statement into the synthetic book: detection,
// parsing, post-processing with duplicate detection against every entry,
// classification by description, and adding the records as one undo step.

#include "bench/BenchBook.h"
#include "core/text/Sjis.h"
#include "import/UOrzaImport.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace orza::bench {
namespace {

// A statement in the layout of a bank CSV that lists the newest line first,
// in the last year of the book.
std::string MakeStatement(int lines, int lastYear)
{
    static const char* const kTexts[] = {"カード", "振込", "口座振替", "ATM", "給与", "利息", "手数料"};
    std::string text = "日付,摘要,摘要内容,支払い金額,預かり金額,差引残高,メモ,未資金化区分,入払区分\r\n";
    long long balance = 50000000;
    for (int i = lines - 1; i >= 0; --i) {
        const int month = 1 + (i * 12) / lines;
        const int day = 1 + (i % 28);
        char line[256];
        const long long amount = 100 + (i * 37) % 50000;
        balance -= amount;
        std::snprintf(line, sizeof line, "%d/%02d/%02d,%s,取引先%03d,\"%lld\",,\"%lld\",,,支払い\r\n", lastYear,
                      month, day, kTexts[i % 7], i % 300, amount, balance);
        text += line;
    }
    return ToSjis(text).bytes();
}

void BM_ImportStatement(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    std::string statement;
    // Freed outside the timing: dropping a 30-year book is not part of it.
    std::unique_ptr<BenchBook> bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.reset();
        bench = std::make_unique<BenchBook>();
        TORZA_Book* opened = bench->OpenTracked(state);
        if (!opened)
            return;
        TORZA_Book& book = *opened;
        if (statement.empty())
            statement = MakeStatement(lines, book.WorkingEnd().year);
        state.ResumeTiming();

        TORZA_ImportDoc doc(book);
        if (!doc.LoadBytes("statement.csv", statement)) {
            state.SkipWithError("the statement did not load");
            return;
        }
        for (ImportRecord& record : doc.Records())
            record.item->SetAccount(book.FirstAccount());
        const int added = ApplyImport(book, doc.Records(), false, false, true);
        benchmark::DoNotOptimize(added);

        state.PauseTiming();
        if (added != lines)
            state.SkipWithError("not every line was added");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportStatement)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace orza::bench

BENCHMARK_MAIN();
