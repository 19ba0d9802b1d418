#pragma once
// What every command shares: the services a book needs and the book named on
// the command line (its folder's parent is the data folder, its name the
// book's name).

#include "app/cli/CliPrompts.h"
#include "core/OrzaBook/BookExtensions.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRepaired = 1; // check: repairs were made; others: a save failed
inline constexpr int kExitFailure = 2;  // wrong arguments, or the book cannot be read

class CliSession {
public:
    // today: the --today day count, else the system clock's.
    explicit CliSession(std::optional<double> today);

    // Opens the book in that folder. A missing folder is refused unless
    // mayCreate (a new book is then made on the first save). On failure a
    // message is on stderr and the answer is false.
    bool OpenBook(std::string_view folder, bool mayCreate);

    TORZA_Book& Book() { return *m_book; }
    CliPrompts& Prompts() { return m_prompts; }
    FileOps& Files() { return m_files; }
    const TORZA_Currencies& Currencies() const { return m_currencies; }

    // Every month the book has an object for, in month order.
    std::vector<TYearMonth> MonthList() const;

private:
    LocalFileOps m_files;
    CliPrompts m_prompts;
    std::unique_ptr<Clock> m_clock;
    TORZA_Currencies m_currencies;
    BookExtensions m_extensions;
    OwnedItems m_clipboard;
    std::unique_ptr<TORZA_Book> m_book;
};

// "orza-cli: " + text on stderr.
void Complain(const std::string& text);

using Args = std::vector<std::string_view>;

int RunMonths(CliSession& session, const Args& args);
int RunEntries(CliSession& session, const Args& args);
int RunBalances(CliSession& session, const Args& args);
int RunCheck(CliSession& session, const Args& args);
int RunResave(CliSession& session, const Args& args);
int RunAdd(CliSession& session, const Args& args);
int RunCards(CliSession& session, const Args& args);
int RunHolidays(CliSession& session, const Args& args);
int RunOldCalendar(CliSession& session, const Args& args);

} // namespace orza::cli
