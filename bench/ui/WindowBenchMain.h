#pragma once
// main() for the benchmarks of windows. The one QApplication lives in main,
// so that it is gone before the exit handlers tear down Qt's own globals: a
// static application is destroyed after them and crashes the exit.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <functional>
#include <vector>

namespace orza::bench {

// What the benchmarks keep for the whole run and must free while the
// application still stands (windows above all).
inline std::vector<std::function<void()>>& AtWindowBenchmarksEnd()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

inline int RunWindowBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::function<void()>& hook : AtWindowBenchmarksEnd())
        hook();
    return 0;
}

} // namespace orza::bench

#define ORZA_WINDOW_BENCHMARK_MAIN()                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return orza::bench::RunWindowBenchmarks(argc, argv);                                                           \
    }
