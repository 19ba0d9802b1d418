// Writes the benchmarks' synthetic book into a data folder, for scripts that
// compare this program with other tools on the same transactions:
//
//   synthetic_book DATADIR [NAME]
//
// The book is DATADIR/NAME (NAME defaults to the benchmarks' book name);
// ORZA_BENCH_YEARS and ORZA_BENCH_ENTRIES change its size as for the
// benchmarks. An existing book folder of that name is refused.

#include "bench/BenchBook.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    using namespace orza::bench;
    if (argc < 2 || argc > 3) {
        std::fputs("usage: synthetic_book DATADIR [NAME]\n", stderr);
        return 2;
    }
    const std::filesystem::path dataFolder = argv[1];
    const std::string name = argc == 3 ? argv[2] : kBenchBookName;
    std::error_code error;
    if (std::filesystem::exists(dataFolder / name, error)) {
        std::fprintf(stderr, "synthetic_book: %s already exists\n", (dataFolder / name).c_str());
        return 2;
    }
    std::filesystem::create_directories(dataFolder, error);
    if (error) {
        std::fprintf(stderr, "synthetic_book: %s: %s\n", dataFolder.c_str(), error.message().c_str());
        return 2;
    }
    if (!WriteSyntheticBook(dataFolder, name, BenchParams())) {
        std::fputs("synthetic_book: the book could not be written\n", stderr);
        return 1;
    }
    std::printf("%s\n", (dataFolder / name).c_str());
    return 0;
}
