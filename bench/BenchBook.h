#pragma once
// The synthetic book every benchmark of a program works on: generated once
// per process into a temporary data folder (in a child process, so that the
// generation does not count in the peak memory of the measurements) and
// removed at exit; plus an opened book over it.

#include "bench/SyntheticBook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orza::bench {

inline constexpr const char* kBenchBookName = "ベンチ家計簿";

// The parameters, from ORZA_BENCH_YEARS and ORZA_BENCH_ENTRIES when set.
inline SyntheticBookParams BenchParams()
{
    SyntheticBookParams params;
    if (const char* years = std::getenv("ORZA_BENCH_YEARS"))
        params.years = std::max(1, std::atoi(years));
    if (const char* entries = std::getenv("ORZA_BENCH_ENTRIES"))
        params.entriesPerMonth = std::max(1, std::atoi(entries));
    return params;
}

class BenchDataFolder {
public:
    static const BenchDataFolder& Get()
    {
        static BenchDataFolder folder;
        return folder;
    }
    const std::filesystem::path& DataFolder() const { return m_dataFolder; }
    std::filesystem::path BookFolder() const { return m_dataFolder / kBenchBookName; }
    const SyntheticBookParams& Params() const { return m_params; }

    ~BenchDataFolder()
    {
        if (m_owner == getpid() && !m_dataFolder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_dataFolder, ignored);
        }
    }

private:
    BenchDataFolder() : m_params(BenchParams()), m_owner(getpid())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orza-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_dataFolder = pattern;
        const pid_t child = fork();
        if (child == 0)
            _exit(WriteSyntheticBook(m_dataFolder, kBenchBookName, m_params) ? 0 : 1);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the synthetic book could not be written\n");
            std::exit(1);
        }
    }

    std::filesystem::path m_dataFolder;
    SyntheticBookParams m_params;
    pid_t m_owner;
};

// One book over the shared folder, with the services it needs.
class BenchBook {
public:
    BenchBook()
        : m_clock(MonthDayCount(2030, 1, 1)),
          m_clipboard(&m_currencies),
          m_book(BenchDataFolder::Get().DataFolder(), kBenchBookName, m_currencies, &m_clipboard,
                 Services())
    {
    }

    // Opens the book and loads every month with its balances.
    bool OpenAndLoadAll()
    {
        if (m_book.Open() != TORZA_Book::OpenResult::Opened)
            return false;
        m_book.LoadMonths(m_book.WorkingStart(), m_book.WorkingEnd());
        for (TYearMonth ym = m_book.WorkingStart(); ym <= m_book.WorkingEnd(); ym = ym.Next())
            m_book.GetMonth(ym);
        return true;
    }

    // Opens and loads the book with its changes tracked, as the program
    // keeps it; null, with the benchmark skipped, when it does not open.
    TORZA_Book* OpenTracked(benchmark::State& state)
    {
        if (!OpenAndLoadAll()) {
            state.SkipWithError("the book could not be opened");
            return nullptr;
        }
        m_book.SetTrackChanges(true);
        return &m_book;
    }

    TORZA_Book& Book() { return m_book; }

private:
    BookServices Services()
    {
        BookServices services{&m_files, nullptr, &m_clock, nullptr};
        services.parallelReads = true; // as orza-cli opens a book
        return services;
    }

    LocalFileOps m_files;
    FixedClock m_clock;
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard;
    TORZA_Book m_book;
};

// The peak resident size of this process so far, in megabytes.
inline double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace orza::bench
