// orza-cli: the book model without windows, for scripts, benchmarks and checks.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: orza-cli [--today yyyy/mm/dd] COMMAND [ARGS...]\n"
    "\n"
    "Works on Orza家計簿 books without windows.\n"
    "\n"
    "Options:\n"
    "  --help       show this text\n"
    "  --version    show the program version\n";

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::printf("orza-cli %s (%d)\n", ORZA_VERSION_TEXT, ORZA_APP_VERSION);
        return 0;
    }
    std::fprintf(stderr, "orza-cli: unknown command: %.*s\n", static_cast<int>(args[0].size()),
                 args[0].data());
    std::fputs(kUsage, stderr);
    return 2;
}
