// The report window over the 30-year synthetic book: opened with the
// monthly comparison chart of the last year (12 stacked bar columns) and
// with the monthly comparison table, shown and painted. Measured from the
// window's construction (the report computed, table and chart built) to
// the whole window rendered into an image; closing it is left out.

#include <benchmark/benchmark.h>

#include "bench/ui/WindowBenchMain.h"
#include "BenchBook.h"

#include "core/OrzaBook/OrzaBook.h"
#include "reports/ReportList.h"
#include "reports/ui/FrmReport.h"
#include "reports/ui/ReportHost.h"
#include "support/MemoryClipboard.h"
#include "support/ScriptedPrompts.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace orza::bench {
namespace {

// The loaded book and the list the windows join; built once per process.
struct Fixture {
    BenchBook bench;
    ScriptedPrompts prompts;
    MemoryClipboard clipboard;
    std::unique_ptr<TORZA_ReportList> list;
    double day = 0; // the middle of the book's last month

    Fixture()
    {
        if (!bench.OpenAndLoadAll()) {
            std::fprintf(stderr, "the bench book could not be opened\n");
            std::exit(1);
        }
        TORZA_Book& book = bench.Book();
        list = std::make_unique<TORZA_ReportList>(book);
        const TYearMonth last = book.WorkingEnd();
        day = MonthDayCount(last.year, last.month, 15);
    }

    static Fixture& Get()
    {
        static Fixture fixture;
        return fixture;
    }
};

void OpenAndPaint(benchmark::State& state, StandardReport kind, bool chart)
{
    Fixture& f = Fixture::Get();
    TORZA_ReportParam settings = StandardReportParam(kind, f.day);
    settings.Width = 1000;
    settings.Height = 700;
    QImage image;
    int series = 0;
    int barSets = 0;
    for (auto _ : state) {
        auto* window = new TFrmReport(f.bench.Book(), *f.list, &f.prompts, &f.clipboard, settings, {});
        window->show();
        QApplication::processEvents();
        if (image.size() != window->size())
            image = QImage(window->size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            window->render(&painter);
        }

        state.PauseTiming();
        if (chart && window->Tabs()->currentIndex() != 1) {
            state.SkipWithError("the chart page is not shown");
            delete window;
            break;
        }
        series = 0;
        barSets = 0;
        for (QAbstractSeries* s : window->ChartView()->chart()->series()) {
            ++series;
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
                barSets += static_cast<int>(bars->count());
        }
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["series"] = series;
    state.counters["barsets"] = barSets;
}

void BM_OpenMonthlyChartAndPaint(benchmark::State& state)
{
    OpenAndPaint(state, StandardReport::MonthlyChart, true);
}
BENCHMARK(BM_OpenMonthlyChartAndPaint)->Unit(benchmark::kMillisecond);

void BM_OpenMonthlyTableAndPaint(benchmark::State& state)
{
    OpenAndPaint(state, StandardReport::Months, false);
}
BENCHMARK(BM_OpenMonthlyTableAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orza::bench

ORZA_WINDOW_BENCHMARK_MAIN()
