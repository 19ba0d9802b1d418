// Opening the 30-year book in the main window, from the moment the user
// picked it in the selection window to the window shown on the book's last
// month with its ledger painted.
//
// The book is opened as the selection window opens it: its settings are
// read when the list of books is loaded (outside the timing), then the
// opening tracks changes, brings the holiday rules up to date and has the
// program's window factory build the main window behind the progress
// window; the window is fitted to the screen and shown, and events are run
// until the ledger grid's viewport has painted. The book's services are the
// program's (ProgramBookServices): the card rules, the holidays and
// automatic entries, and month files read ahead on a worker thread. Left
// out: the list file the selection writes, the reminder's note and the
// update check, which touch neither the book nor the window.
//
// The stored book is first brought to the state the program leaves it in
// (its card payments written and saved), so that every opening finds
// nothing due and changes nothing.

#include <benchmark/benchmark.h>

#include "bench/ui/WindowBenchMain.h"
#include "BenchBook.h"
#include "SyntheticBook.h"

#include "app/orza/StartUp.h"
#include "core/OrzaBook/BookExtensions.h"
#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LedgerRows.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/MainUnit.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/WindowFit.h"
#include "schedule/AutoFillEngine.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QEvent>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace orza::bench {
namespace {

QApplication& App()
{
    // Made in main (WindowBenchMain.h).
    QApplication& app = *qApp;
    // The offscreen platform says so at every raise(): kept off the results.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.startsWith(QStringLiteral("This plugin does not support")))
                previous(type, context, text);
        });
    return app;
}

// The last month of the synthetic book: "today" is in it, so the window
// opens on it.
TYearMonth LastMonth()
{
    const SyntheticBookParams& params = BenchDataFolder::Get().Params();
    const int months = params.months > 0 ? params.months : params.years * 12;
    return TYearMonth{params.firstYear, 1}.Plus(months - 1);
}

// Counts the paint events of one widget.
class PaintCounter final : public QObject {
public:
    int painted = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        return QObject::eventFilter(watched, event);
    }
};

// What the program gives every book, once per process.
struct ProgramServices {
    LocalFileOps files;
    FixedClock clock;
    ScriptedPrompts prompts;
    RecordingHelp help;
    BookExtensions extensions;
    TORZA_Currencies currencies;
    OwnedItems clipboard{&currencies};

    ProgramServices()
        : clock([] {
              const TYearMonth last = LastMonth();
              return MonthDayCount(last.year, last.month, 20);
          }())
    {
        RegisterSchedule(extensions);
    }

    BookServices Book()
    {
        return ProgramBookServices(files, prompts, clock, nullptr, extensions);
    }

    // readAhead false: every month file read and parsed on the calling
    // thread, as the program did before its start-up allowed reading ahead.
    std::unique_ptr<TORZA_Book> MakeBook(bool readAhead = true)
    {
        BookServices services = Book();
        services.parallelReads = services.parallelReads && readAhead;
        return std::make_unique<TORZA_Book>(BenchDataFolder::Get().DataFolder(), kBenchBookName,
                                            currencies, &clipboard, services);
    }

    static ProgramServices& Get()
    {
        static ProgramServices services;
        return services;
    }
};

// Writes what the program's first opening would (card payments and
// automatic entries up to the last month) and saves it.
bool SettleTheBook()
{
    ProgramServices& s = ProgramServices::Get();
    std::unique_ptr<TORZA_Book> book = s.MakeBook();
    if (book->Open() != TORZA_Book::OpenResult::Opened)
        return false;
    book->SetTrackChanges(true);
    book->UpdateHolidayRules();
    const TYearMonth last = LastMonth();
    if (!book->PrepareMonth(last, true))
        return false;
    return book->Save(false) == Mr::Yes;
}

// The book's settings as the list of books reads them at start.
std::unique_ptr<TORZA_Book> ListedBook(bool readAhead)
{
    std::unique_ptr<TORZA_Book> book = ProgramServices::Get().MakeBook(readAhead);
    book->SetQuiet(true);
    const TORZA_Book::OpenResult opened = book->Open();
    book->SetQuiet(false);
    return opened == TORZA_Book::OpenResult::Opened ? std::move(book) : nullptr;
}

void BM_OpenBookInMainWindow(benchmark::State& state)
{
    App();
    ProgramServices& s = ProgramServices::Get();
    static const bool settled = SettleTheBook();
    if (!settled) {
        state.SkipWithError("the book could not be prepared");
        return;
    }
    const TYearMonth last = LastMonth();
    MainWindowHost host;
    host.services.prompts = &s.prompts;
    host.services.help = &s.help;
    host.services.controlKeyDown = [] { return false; };
    const BookWindowFactory factory = MainWindowFactory(host);

    int rows = 0;
    int wrongMonth = 0;
    int changed = 0;
    int unpainted = 0;
    // Wall time of the window's building (the book's months read in it)
    // and of showing and painting it.
    double buildMs = 0;
    double showMs = 0;
    const std::size_t askedBefore = s.prompts.asked().size();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TORZA_Book> book = ListedBook(state.range(0) != 0);
        if (!book) {
            state.ResumeTiming();
            state.SkipWithError("the book could not be opened");
            break;
        }
        PaintCounter counter;
        QApplication::processEvents();
        state.ResumeTiming();

        book->SetTrackChanges(true);
        book->UpdateHolidayRules();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<BookWindow> opened(factory(*book, {}));
        const auto built = std::chrono::steady_clock::now();
        auto* window = dynamic_cast<TfrmMain*>(opened.get());
        if (!window) {
            state.SkipWithError("no main window");
            break;
        }
        window->GridMain()->viewport()->installEventFilter(&counter);
        FitWidgetToWorkArea(*window);
        window->show();
        window->raise();
        window->activateWindow();
        for (int round = 0; round < 20 && counter.painted == 0; ++round)
            QApplication::processEvents();

        const auto painted = std::chrono::steady_clock::now();
        state.PauseTiming();
        buildMs += std::chrono::duration<double, std::milli>(built - start).count();
        showMs += std::chrono::duration<double, std::milli>(painted - built).count();
        unpainted += counter.painted == 0 ? 1 : 0;
        wrongMonth += book->CurrentMonth() == last ? 0 : 1;
        changed += book->Changed() ? 1 : 0;
        rows = window->LedgerView()->Rows().Count();
        window->GridMain()->viewport()->removeEventFilter(&counter);
        book->SetChanged(false);
        opened.reset();
        book.reset();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["build_ms"] = benchmark::Counter(buildMs, benchmark::Counter::kAvgIterations);
    state.counters["show_ms"] = benchmark::Counter(showMs, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = rows;
    state.counters["wrong_month"] = wrongMonth;
    state.counters["changed"] = changed;
    state.counters["unpainted"] = unpainted;
    state.counters["prompts"] = static_cast<double>(s.prompts.asked().size() - askedBefore);
}
// read_ahead:1 is the program; read_ahead:0 reads every month on the
// calling thread. The CPU column is that of the calling thread; the
// process_cpu runs count every thread of the process.
BENCHMARK(BM_OpenBookInMainWindow)
    ->ArgName("read_ahead")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_OpenBookInMainWindow)
    ->Name("BM_OpenBookInMainWindow/process_cpu")
    ->ArgName("read_ahead")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

} // namespace
} // namespace orza::bench

ORZA_WINDOW_BENCHMARK_MAIN()
