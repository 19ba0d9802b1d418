// orza-cli: the book model without windows, for scripts, benchmarks and checks.

#include "app/cli/CliBackup.h"
#include "app/cli/CliImport.h"
#include "app/cli/CliExport.h"
#include "app/cli/CliOutput.h"
#include "app/cli/CliReport.h"
#include "app/cli/CliSession.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Printed to stdout only for --help or -h given as the first argument. Every other failure to find
// a command prints it to stderr instead.
constexpr const char* kUsage =
    "Usage: orza-cli [--today yyyy/mm/dd] COMMAND ARGS...\n"
    "\n"
    "Works on Orza家計簿 books without windows. BOOK is a book folder: its\n"
    "parent is the data folder, its name the book's name. DATADIR is a data\n"
    "folder, ARCHIVE a backup archive (.ozk).\n"
    "\n"
    "Commands:\n"
    "  months BOOK              months holding entries or notes\n"
    "  entries BOOK yyyymm      the entries of a month\n"
    "  balances BOOK yyyymm     the closing balances of a month\n"
    "  check BOOK               report the repairs reading makes (saves nothing)\n"
    "  resave BOOK              load and write the whole book\n"
    "  add BOOK yyyy/mm/dd SHOP DESCRIPTION INCOME EXPENSE\n"
    "      [--account ID] [--card ID [--method lump|instalments N|revolving]] [--class ID]\n"
    "                           add one entry and save\n"
    "  cards BOOK               the cards with their unsettled and revolving balances\n"
    "                           at the end of the month of today\n"
    "  holidays [--book BOOK] YEAR\n"
    "                           the holidays and substitute holidays of the year\n"
    "  oldcal FROM [TO]         old-calendar month, leap flag, day and rokuyo of dates\n"
    "  import BOOK FILE [--format NAME|auto] [--account ID | --card ID] [--dry-run]\n"
    "                           read a statement; add its new records and save\n"
    "  backup BOOK DIR          write an archive of the book into DIR, print its name\n"
    "  verify ARCHIVE           list an archive's header and files; exit 1 when damaged\n"
    "  restore ARCHIVE DATADIR [--yes]\n"
    "                           restore the archive's book into the data folder and\n"
    "                           register it; a registered book is replaced only with --yes\n"
    "  books DATADIR            the books the data folder registers, in order\n"
    "  export BOOK --format csv yyyymm [--output FILE]\n"
    "                           the month as CSV (Shift-JIS, CR LF)\n"
    "  export BOOK --format ledger [--from yyyymm] [--to yyyymm] [--output FILE]\n"
    "                           the book as a journal for ledger and hledger (UTF-8)\n"
    "  report BOOK --mode daily|weekly|monthly|yearly --from yyyy/mm/dd --columns N\n"
    "      [--currency CODE] [--level N]\n"
    "                           income, expense and budget per shown row and column\n"
    "  search BOOK [--text WORDS] [--account ID | --card ID] [--from yyyy/mm/dd]\n"
    "      [--to yyyy/mm/dd] [--label ID] [--class ID]\n"
    "                           the entries found, then the totals per currency\n"
    "\n"
    "Options:\n"
    "  --today yyyy/mm/dd  the date the book takes as today\n"
    "  --help              show this text\n"
    "  --version           show the program version\n";

using Command = int (*)(orza::cli::CliSession&, const orza::cli::Args&);

// The name is compared with the first argument left after every --today pair is taken out. run
// gets the arguments after it, and its return value becomes the exit code.
struct CommandEntry {
    std::string_view name;
    Command run;
};

// Searched front to back for an exact name. The seventeen names are all distinct, so their order
// decides nothing.
constexpr CommandEntry kCommands[] = {
    {"months", orza::cli::RunMonths},   {"entries", orza::cli::RunEntries},
    {"balances", orza::cli::RunBalances}, {"check", orza::cli::RunCheck},
    {"resave", orza::cli::RunResave},   {"add", orza::cli::RunAdd},
    {"backup", orza::cli::RunBackup},   {"verify", orza::cli::RunVerify},
    {"restore", orza::cli::RunRestore}, {"books", orza::cli::RunBooks},
    {"export", orza::cli::RunExport},   {"cards", orza::cli::RunCards},
    {"import", orza::cli::RunImport},
    {"report", orza::cli::RunReport},   {"search", orza::cli::RunSearch},
    {"holidays", orza::cli::RunHolidays}, {"oldcal", orza::cli::RunOldCalendar},
};

// Exits without running destructors, once the output is out.
[[noreturn]] void ExitNow(int code)
{
    // A flush failure turns only a success into kExitRepaired; a command that already failed keeps
    // its own code. Both streams are flushed here because std::quick_exit runs only at_quick_exit
    // handlers, not static destructors, and need not flush stdio buffers.
    if (std::fflush(stdout) != 0 && code == orza::cli::kExitOk) {
        orza::cli::Complain("the output could not be written");
        code = orza::cli::kExitRepaired;
    }
    std::fflush(stderr);
    std::quick_exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orza::cli;
    // The program name is left out, so raw[0] is the first argument the user gave.
    const std::vector<std::string_view> raw(argv + 1, argv + argc);
    if (raw.empty()) {
        std::fputs(kUsage, stderr);
        return kExitFailure;
    }
    // These are tested before --today is taken out, so they count only as the very first argument.
    // Elsewhere they reach the command like any other word.
    if (raw[0] == "--help" || raw[0] == "-h") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (raw[0] == "--version") {
        std::printf("orza-cli %s (%d)\n", ORZA_VERSION_TEXT, ORZA_APP_VERSION);
        return kExitOk;
    }

    // --today may stand anywhere; everything else is the command's.
    std::optional<double> today;
    Args args;
    // Each --today consumes the word after it, and a later one overrides an earlier one. For
    // example, months --today D BOOK leaves args as months BOOK.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != "--today") {
            args.push_back(raw[i]);
            continue;
        }
        // A --today at the very end, or one whose next word ParseDate rejects, stops the run
        // before any command starts.
        if (i + 1 >= raw.size() || !(today = ParseDate(raw[i + 1]))) {
            Complain("--today needs a date yyyy/mm/dd");
            return kExitFailure;
        }
        ++i;
    }
    // Reached when the only arguments were --today and its date.
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return kExitFailure;
    }

    for (const CommandEntry& command : kCommands) {
        if (command.name != args[0])
            continue;
        // The session is left standing at exit: every file is written and
        // closed by the time a command returns, and freeing a book of many
        // years entry by entry only costs time.
        auto* session = new CliSession(today);
        // The command name itself is dropped from the arguments the command sees. today stays
        // empty when --today was not given.
        const int code = command.run(*session, Args(args.begin() + 1, args.end()));
        // ExitNow never returns, so the first matching entry is the only one run.
        ExitNow(code);
    }
    Complain("unknown command: " + std::string(args[0]));
    std::fputs(kUsage, stderr);
    return kExitFailure;
}
