/*
 * Holds the services shared by every command and opens the book named on the command line. The
 * constructor picks a fixed clock when --today was given, otherwise the system clock, and
 * registers the schedule extensions. OpenBook normalises the folder argument, splits it into a
 * data folder and a book name, and builds a TORZA_Book over the session's files, prompts, clock,
 * currencies and clipboard. It then turns each Open outcome into true, or into a message and
 * false. Book() and MonthList() dereference the book, so they need a successful OpenBook first.
 */
#include "app/cli/CliSession.h"

#include "credit/CardSettlements.h"
#include "schedule/AutoFillEngine.h"

#include <cstdio>
#include <filesystem>

namespace orza::cli {

namespace fs = std::filesystem;

void Complain(const std::string& text)
{
    std::fprintf(stderr, "orza-cli: %s\n", text.c_str());
}

// m_currencies uses m_prompts, and m_clipboard uses m_currencies. The members are declared in that
// order, so each is built after the one it points to.
CliSession::CliSession(std::optional<double> today)
    : m_currencies(&m_prompts),
      m_clipboard(&m_currencies)
{
    if (today)
        m_clock = std::make_unique<FixedClock>(*today);
    else
        m_clock = std::make_unique<SystemClock>();
    RegisterSchedule(m_extensions);
}

bool CliSession::OpenBook(std::string_view folderArg, bool mayCreate)
{
    std::error_code error;
    // The path is made absolute, then normalised, so "data/./book" becomes "<cwd>/data/book".
    fs::path folder = fs::absolute(fs::path(folderArg), error).lexically_normal();
    if (error || folderArg.empty()) {
        Complain("not a book folder: " + std::string(folderArg));
        return false;
    }
    // "book/" names the same book as "book".
    if (!folder.has_filename())
        folder = folder.parent_path();
    // A root such as "/" still has no filename after that step and is refused; so is a name with
    // nothing above it.
    if (!folder.has_filename() || !folder.has_parent_path()) {
        Complain("not a book folder: " + std::string(folderArg));
        return false;
    }
    // Existence is checked only when the command may not create a book.
    if (!mayCreate && !m_files.FolderExists(folder)) {
        Complain("no such book folder: " + folder.string());
        return false;
    }

    BookServices services{&m_files, &m_prompts, m_clock.get(), nullptr};
    services.cards = &TheCardRules();
    services.extensions = &m_extensions;
    services.parallelReads = true; // LocalFileOps keeps no state between calls
    // Each call replaces any book opened before. The parent directory becomes the data folder and
    // the last component becomes the book name.
    m_book = std::make_unique<TORZA_Book>(folder.parent_path(), folder.filename().string(),
                                          m_currencies, &m_clipboard, services);
    switch (m_book->Open()) {
    case TORZA_Book::OpenResult::Opened:
        return true;
    case TORZA_Book::OpenResult::TooNew:
        Complain("the book was written by a newer version (AppVersion " +
                 std::to_string(m_book->SettingsVersion()) + "): " + folder.string());
        return false;
    case TORZA_Book::OpenResult::LegacyRefused:
        Complain("the book is stored in the old text format, which is not read: " +
                 folder.string());
        return false;
    case TORZA_Book::OpenResult::Unreadable:
        Complain("the settings file of the book cannot be read: " +
                 (folder / kSettingsFileName).string());
        return false;
    }
    // Reached only if Open returns a value outside the cases above.
    return false;
}

std::vector<TYearMonth> CliSession::MonthList() const
{
    std::vector<TYearMonth> result;
    for (const auto& month : m_book->Months())
        result.push_back({month->Year(), month->Month()});
    return result;
}

} // namespace orza::cli
