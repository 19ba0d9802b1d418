// export BOOK --format csv yyyymm [--output FILE]
// export BOOK --format ledger [--from yyyymm] [--to yyyymm] [--output FILE]

#include "app/cli/CliExport.h"

#include "app/cli/CliOutput.h"
#include "ledger/JournalExport.h"
#include "ledger/MonthCsv.h"
#include "core/text/Sjis.h"

#include <cstdio>
#include <optional>
#include <string>

namespace orza::cli {

namespace {

// Printed after any parse failure, including those that already gave a more specific complaint.
constexpr const char* kUsage =
    "usage: export BOOK --format csv yyyymm [--output FILE]\n"
    "       export BOOK --format ledger [--from yyyymm] [--to yyyymm] [--output FILE]";

// The string views point into the arguments, so this must not outlive them. month is used only by
// csv, and from and to only by ledger.
struct ExportArgs {
    std::string_view book;
    std::string_view format;
    std::optional<TYearMonth> month;
    std::optional<TYearMonth> from;
    std::optional<TYearMonth> to;
    std::optional<std::string_view> output;
};

bool MonthOption(const Args& args, std::size_t& i, std::optional<TYearMonth>& target)
{
    // Fails silently when no value follows or the option was already given; the caller then prints
    // the usage. i is advanced past the value.
    if (i + 1 >= args.size() || target)
        return false;
    target = ParseYearMonth(args[++i]);
    if (!target)
        Complain("not a month yyyymm: " + std::string(args[i]));
    return target.has_value();
}

bool Parse(const Args& args, ExportArgs& parsed)
{
    std::vector<std::string_view> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--format") {
            // A second --format, or one with no value, is rejected.
            if (i + 1 >= args.size() || !parsed.format.empty())
                return false;
            parsed.format = args[++i];
        } else if (arg == "--from") {
            if (!MonthOption(args, i, parsed.from))
                return false;
        } else if (arg == "--to") {
            if (!MonthOption(args, i, parsed.to))
                return false;
        } else if (arg == "--output") {
            // --output needs a non-empty file name and may be given only once.
            if (i + 1 >= args.size() || parsed.output || args[i + 1].empty())
                return false;
            parsed.output = args[++i];
        } else if (arg.starts_with("--")) {
            Complain("unknown option: " + std::string(arg));
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty())
        return false;
    parsed.book = positional[0];
    if (parsed.format == "csv") {
        // csv takes exactly BOOK and one month and refuses --from and --to; --output is still
        // allowed.
        if (positional.size() != 2 || parsed.from || parsed.to)
            return false;
        parsed.month = ParseYearMonth(positional[1]);
        if (!parsed.month)
            Complain("not a month yyyymm: " + std::string(positional[1]));
        return parsed.month.has_value();
    }
    if (parsed.format == "ledger") {
        if (positional.size() != 1)
            return false;
        // The months may be equal; only a reversed range is refused.
        if (parsed.from && parsed.to && *parsed.to < *parsed.from) {
            Complain("--to lies before --from");
            return false;
        }
        return true;
    }
    // When no --format was given, only the usage is printed.
    if (!parsed.format.empty())
        Complain("unknown format: " + std::string(parsed.format));
    return false;
}

// Standard output, or the file written whole or not at all.
int Emit(CliSession& session, const std::optional<std::string_view>& output,
         const std::string& bytes)
{
    if (output) {
        // An atomic write means a failure leaves no partly written file; a failure gives
        // kExitRepaired.
        const FileResult result = session.Files().WriteFileAtomic(std::string(*output), bytes);
        if (!result) {
            Complain("the file could not be written: " + std::string(*output) + ": " + result.error);
            return kExitRepaired;
        }
        return kExitOk;
    }
    // A short write or failed flush counts as failure, so a closed pipe or full disk is reported.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        Complain("the output could not be written");
        return kExitRepaired;
    }
    return kExitOk;
}

} // namespace

int RunExport(CliSession& session, const Args& args)
{
    ExportArgs parsed;
    if (!Parse(args, parsed)) {
        Complain(kUsage);
        return kExitFailure;
    }
    if (!session.OpenBook(parsed.book, false))
        return kExitFailure;
    TORZA_Book& book = session.Book();

    if (parsed.format == "csv") {
        // A month missing from the book is an error here rather than an empty CSV.
        const TORZA_Month* month = book.GetMonth(*parsed.month);
        if (!month) {
            Complain("the book has no month " + FormatYearMonth(*parsed.month));
            return kExitFailure;
        }
        // The CSV text is converted by ToSjis before output, while the ledger text below is
        // written exactly as JournalText returns it.
        return Emit(session, parsed.output, ToSjis(MonthCsvText(book, *month)).bytes());
    }

    // An end left unset keeps JournalRange's default.
    JournalRange range;
    if (parsed.from)
        range.from = *parsed.from;
    if (parsed.to)
        range.to = *parsed.to;
    return Emit(session, parsed.output, JournalText(book, range));
}

} // namespace orza::cli
