// The ledger grid of the main window over a long book: 30 years of 300
// entries a month, and one month in the middle grown to 1,000 entries.
// Measured, with the real window (TfrmMain) and its ledger view:
//   - showing the big month and painting the rows in sight,
//   - committing an amount in the middle of that month through the grid's
//     cell editor, with the refill of the rows and the repaint,
//   - scrolling one page and painting.
// Painting is the grid's viewport rendered into an image; the rest of the
// window (title, calendar, labels) repaints later, outside the timing.

#include <benchmark/benchmark.h>

#include "bench/ui/WindowBenchMain.h"
#include "BenchBook.h"
#include "SyntheticBook.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBookOptions.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/MainUnit.h"
#include "platform/Help.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace orza::bench {
namespace {

constexpr int kBigMonthEntries = 1000;

QApplication& App()
{
    // Made in main (WindowBenchMain.h).
    QApplication& app = *qApp;
    return app;
}

// The middle month of the synthetic book.
TYearMonth BigMonth()
{
    const SyntheticBookParams& params = BenchDataFolder::Get().Params();
    const int months = params.months > 0 ? params.months : params.years * 12;
    return TYearMonth{params.firstYear, 1}.Plus(months / 2);
}

// Tops the month up to kBigMonthEntries with single-line receipts spread
// over its days, paid in cash.
void GrowMonth(TORZA_Book& book, TYearMonth ym)
{
    TORZA_Month* month = book.GetMonth(ym);
    const int present = month ? month->Count() : 0;
    const int extra = kBigMonthEntries - present;
    const int days = DaysInMonth(ym.year, ym.month);
    FixedRandom random(7);
    for (int i = 0; i < extra; ++i) {
        auto entry = std::make_unique<TORZA_Item>(&book.Currencies());
        entry->SetDate(MonthDayCount(ym.year, ym.month, 1 + (i * days) / extra));
        entry->SetShop("スーパー丸正");
        entry->SetContent("追加 " + std::to_string(i));
        entry->SetExpenseAmount(Amount{100 + random.Below(9900)} * kAmountScale);
        entry->SetAccount(book.FirstAccount());
        book.Insert(nullptr, std::move(entry));
    }
    book.GetMonth(ym);
}

// The book, the window over it and an image of the grid's viewport; built
// once per process, as the book takes a while to load.
struct Fixture {
    BenchBook bench;
    ScriptedPrompts prompts;
    RecordingHelp help;
    std::unique_ptr<TfrmMain> window;
    QImage image;
    TYearMonth big = BigMonth();

    Fixture()
    {
        App();
        if (!bench.OpenAndLoadAll()) {
            std::fprintf(stderr, "the bench book could not be opened\n");
            std::exit(1);
        }
        TORZA_Book& book = bench.Book();
        book.SetTrackChanges(true);
        book.Options().AutoSave = false;
        GrowMonth(book, big);

        MainWindowServices services;
        services.prompts = &prompts;
        services.help = &help;
        services.controlKeyDown = [] { return false; };
        window = std::make_unique<TfrmMain>(services);
        window->SetBook(book);
        window->resize(1200, 860);
        window->show();
        QApplication::processEvents();
        window->ShowMonth(big.year, big.month, true);
        QApplication::processEvents();
        Resize();
    }

    static Fixture& Get()
    {
        static Fixture* const fixture = [] {
            auto* made = new Fixture;
            AtWindowBenchmarksEnd().push_back([made] { delete made; });
            return made;
        }();
        return *fixture;
    }

    HtmlGrid& Grid() { return *window->GridMain(); }
    LedgerGridView& View() { return *window->LedgerView(); }

    void Resize()
    {
        if (image.size() != Grid().viewport()->size())
            image = QImage(Grid().viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void Paint()
    {
        QPainter painter(&image);
        Grid().viewport()->render(&painter);
    }

    // A row near the middle holding a plain entry with an expense: no
    // receipt, no instalment, so that a commit asks nothing.
    int MiddleEntryRow() const
    {
        const LedgerRows& rows = window->LedgerView()->Rows();
        for (int row = rows.Count() / 2; row < rows.Count(); ++row) {
            const TORZA_Item* entry = rows.Entry(row);
            if (entry && !entry->IsGroupHeader() && !entry->IsGroupMember() &&
                entry->InstallmentId() == 0 && entry->ExpenseAmount() > 0)
                return row;
        }
        return -1;
    }
};

void BM_ShowBigMonthAndPaint(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const TYearMonth other = f.big.Next();
    for (auto _ : state) {
        state.PauseTiming();
        f.window->ShowMonth(other.year, other.month, true);
        f.Paint();
        QApplication::processEvents();
        state.ResumeTiming();

        f.window->ShowMonth(f.big.year, f.big.month, true);
        f.Paint();
    }
    state.counters["rows"] = f.View().Rows().Count();
    state.counters["visible"] = f.Grid().VisibleRowCount();
}
BENCHMARK(BM_ShowBigMonthAndPaint)->Unit(benchmark::kMillisecond);

// The same, with the big month shown again: no other month in between.
void BM_RefreshBigMonthAndPaint(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    f.window->ShowMonth(f.big.year, f.big.month, true);
    for (auto _ : state) {
        f.window->ShowMonth(f.big.year, f.big.month, true);
        f.Paint();
    }
}
BENCHMARK(BM_RefreshBigMonthAndPaint)->Unit(benchmark::kMillisecond);

void BM_CommitAmountMidMonth(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    f.window->ShowMonth(f.big.year, f.big.month, false);
    const int row = f.MiddleEntryRow();
    if (row < 0) {
        state.SkipWithError("no plain entry in the middle of the month");
        return;
    }
    f.Grid().SetTopRow(row - f.Grid().VisibleRowCount() / 2);
    f.Paint();
    const std::size_t askedBefore = f.prompts.asked().size();
    int accepted = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.View().StartEdit(row, kColExpense)) {
            state.ResumeTiming();
            state.SkipWithError("the amount cell took no editor");
            break;
        }
        f.Grid().SetEditorText(QString::number(1000 + (n++ % 2)));
        QApplication::processEvents();
        state.ResumeTiming();

        accepted += f.Grid().CommitCurrentEdit() ? 1 : 0;
        f.Paint();
    }
    state.counters["row"] = row;
    state.counters["accepted"] = accepted;
    state.counters["prompts"] = static_cast<double>(f.prompts.asked().size() - askedBefore);
}
BENCHMARK(BM_CommitAmountMidMonth)->Unit(benchmark::kMillisecond);

// One page down, the whole month over and over; after the first lap every
// text's layout is cached.
void BM_ScrollOnePageAndPaint(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    f.window->ShowMonth(f.big.year, f.big.month, false);
    const int page = f.Grid().VisibleRowCount();
    const int rows = f.View().Rows().Count();
    int top = 0;
    for (auto _ : state) {
        top = top + page < rows ? top + page : 0;
        f.Grid().SetTopRow(top);
        f.Paint();
    }
    state.counters["page"] = page;
}
BENCHMARK(BM_ScrollOnePageAndPaint)->Unit(benchmark::kMillisecond);

// The same with the layout cache emptied before every step: the first pass
// over a freshly shown month.
void BM_ScrollOnePageAndPaintCold(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    f.window->ShowMonth(f.big.year, f.big.month, false);
    const int page = f.Grid().VisibleRowCount();
    const int rows = f.View().Rows().Count();
    int top = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Grid().TextCache().Clear();
        state.ResumeTiming();

        top = top + page < rows ? top + page : 0;
        f.Grid().SetTopRow(top);
        f.Paint();
    }
}
BENCHMARK(BM_ScrollOnePageAndPaintCold)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orza::bench

ORZA_WINDOW_BENCHMARK_MAIN()
