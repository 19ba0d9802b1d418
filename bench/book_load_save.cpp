// Opening a large book with every month and its balances, its peak memory,
// and writing the whole book.

#include "bench/BenchBook.h"

#include <benchmark/benchmark.h>

namespace orza::bench {
namespace {

// Measures opening and fully loading the shared bench book, and saving all of it. The load
// benchmark builds a fresh BenchBook on every iteration and reports peak resident memory before
// and after; the save benchmark keeps one tracked book open and rewrites it on every iteration.
void BM_OpenAndLoadAllMonths(benchmark::State& state)
{
    // Builds the shared folder (in a child process) before the first peak reading, so generation
    // counts in neither the timing nor the figures.
    BenchDataFolder::Get();
    const double before = PeakMegabytes();
    int months = 0;
    for (auto _ : state) {
        BenchBook bench;
        if (!bench.OpenAndLoadAll()) {
            state.SkipWithError("the book could not be opened");
            return;
        }
        months = bench.Book().Months().Count();
        benchmark::DoNotOptimize(bench.Book().Months()[months - 1]->FinalBalances().Count());
    }
    state.counters["months"] = months;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["peak_before_MB"] = before;
}
BENCHMARK(BM_OpenAndLoadAllMonths)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveEverything(benchmark::State& state)
{
    BenchBook bench;
    TORZA_Book* opened = bench.OpenTracked(state);
    if (!opened)
        return;
    TORZA_Book& book = *opened;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: every month is marked for saving and the book as changed, so each Save rewrites
        // everything.
        for (const auto& month : book.Months())
            month->SetSaveRequested(true);
        book.MarkChanged();
        state.ResumeTiming();
        if (book.Save(false) != Mr::Yes) {
            state.SkipWithError("the book could not be saved");
            return;
        }
    }
}
BENCHMARK(BM_SaveEverything)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace orza::bench

BENCHMARK_MAIN();
