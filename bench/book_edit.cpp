// Edits on a large book: one edit with its recalculation, the same with its
// undo, and preparing a month in the middle after an edit of the first month.

#include "bench/BenchBook.h"
#include "core/OrzaBook/UndoScope.h"

#include <benchmark/benchmark.h>

namespace orza::bench {
namespace {

// The first plain entry (no receipt, no card) of a month, by index.
int PlainEntryIndex(const TORZA_Month& month)
{
    for (int i = 0; i < month.Count(); ++i) {
        const TORZA_Item* item = month[i];
        if (item->GroupId() == 0 && !item->Card() && item->Account())
            return i;
    }
    return -1;
}

struct EditTarget {
    TORZA_Month* month = nullptr;
    int index = -1;
    TORZA_Item* Entry() const { return (*month)[index]; }
};

EditTarget TargetIn(TORZA_Book& book, TYearMonth ym)
{
    EditTarget target;
    target.month = book.GetMonth(ym);
    if (target.month)
        target.index = PlainEntryIndex(*target.month);
    return target;
}

TYearMonth MiddleMonth(const TORZA_Book& book)
{
    const int span = book.WorkingEnd().Index() - book.WorkingStart().Index();
    return book.WorkingStart().Plus(span / 2);
}

// Alternates the entry's expense so that every edit changes something.
TORZA_ItemEditRec AmountEdit(const TORZA_Item& entry, int round)
{
    TORZA_ItemEditRec edit;
    edit.IncomeAmount = entry.IncomeAmount();
    edit.ExpenseAmount = entry.ExpenseAmount() + ((round % 2) ? -kAmountScale : kAmountScale);
    return edit;
}

void BM_ApplyEditWithRecalc(benchmark::State& state)
{
    BenchBook bench;
    TORZA_Book* opened = bench.OpenTracked(state);
    if (!opened)
        return;
    TORZA_Book& book = *opened;
    const EditTarget target = TargetIn(book, MiddleMonth(book));
    if (target.index < 0) {
        state.SkipWithError("no entry to edit");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        TORZA_Item* entry = target.Entry();
        benchmark::DoNotOptimize(
            book.ApplyEdit(entry, nullptr, false, AmountEdit(*entry, round++), kEditAmounts));
    }
}
BENCHMARK(BM_ApplyEditWithRecalc)->Unit(benchmark::kMicrosecond);

void BM_ApplyEditAndUndo(benchmark::State& state)
{
    BenchBook bench;
    TORZA_Book* opened = bench.OpenTracked(state);
    if (!opened)
        return;
    TORZA_Book& book = *opened;
    const EditTarget target = TargetIn(book, MiddleMonth(book));
    if (target.index < 0) {
        state.SkipWithError("no entry to edit");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        // Undo puts a copy back, so the entry is looked up afresh each time.
        TORZA_Item* entry = target.Entry();
        UndoScope(book).Apply(entry, nullptr, AmountEdit(*entry, round++), kEditAmounts);
        if (!book.Undo()) {
            state.SkipWithError("nothing was undone");
            return;
        }
    }
}
BENCHMARK(BM_ApplyEditAndUndo)->Unit(benchmark::kMicrosecond);

void BM_PrepareMiddleMonthAfterFirstMonthEdit(benchmark::State& state)
{
    BenchBook bench;
    TORZA_Book* opened = bench.OpenTracked(state);
    if (!opened)
        return;
    TORZA_Book& book = *opened;
    const EditTarget target = TargetIn(book, book.WorkingStart());
    const TYearMonth middle = MiddleMonth(book);
    if (target.index < 0) {
        state.SkipWithError("no entry to edit");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TORZA_Item* entry = target.Entry();
        book.ApplyEdit(entry, nullptr, false, AmountEdit(*entry, round++), kEditAmounts);
        state.ResumeTiming();
        benchmark::DoNotOptimize(book.PrepareMonth(middle, false));
    }
}
BENCHMARK(BM_PrepareMiddleMonthAfterFirstMonthEdit)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orza::bench

BENCHMARK_MAIN();
