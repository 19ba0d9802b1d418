#pragma once
// The rules of the book selection window that do not need a window: checking
// the name of a new book, finding the data of a book deleted earlier, the
// classification template, keeping the "book opened last" on its book while
// the list changes, renaming, installing the sample book and the exit.

#include "books/BackupMaker.h"
#include "core/YearMonth.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class FileOps;
class SettingsStore;
class TORZA_Book;
class TORZA_Books;
struct BookServices;

// ---- a new book's name ----

enum class NewBookNameVerdict {
    Accepted,          // the book folder exists now (made or taken over)
    Empty,
    AlreadyRegistered,
    NotUsable,         // not a usable folder name, or the folder could not be made
};

// The error text for a refused name; empty for Accepted.
std::string NewBookNameMessage(NewBookNameVerdict verdict);

// Checks a typed name in the order the user is told about it. Only a name
// that passes IsValidBookName ever reaches the file system, so a book folder
// is always a direct child of the data folder.
NewBookNameVerdict CheckNewBookName(const TORZA_Books& books, FileOps& files,
                                    const std::string& name);

// Folders of the data folder that belong to no registered book and could be
// a book, sorted: a book deleted earlier comes back by typing its name.
std::vector<std::string> ReturnableBookNames(const TORZA_Books& books, const FileOps& files);

// ---- data of a book deleted earlier ----

struct EarlierData {
    bool found = false;
    // Months of old text month files that held entries; unset when none.
    TYearMonth first;
    TYearMonth last;
};

// A settings file, or an old month file ("yyyymm.txt") whose first line ends
// in a version number above 125, means the folder held a book before.
EarlierData DetectEarlierData(const FileOps& files, const std::filesystem::path& folder);
// Widens the book's entered period to the months found.
void ApplyEarlierData(TORZA_Book& book, const EarlierData& data);

// ---- the classification template ----

// Replaces the target's categories and classifications by the source's
// (identifiers, names, parents, categories and flags) and copies each
// classification's budget. Keywords and colours stay behind: they belong to
// how the other book is used.
void CopyClassificationTemplate(const TORZA_Book& source, TORZA_Book& target);

// ---- list changes that keep LastBookIndex on its book ----

// Runs change on the registry and then points LastBookIndex at the same
// book again (by name, which is unique), or at none when it is gone.
void KeepingLastBook(TORZA_Books& books, const std::function<void()>& change);

// Moves a book one or more places; nothing at the ends. True when moved.
bool MoveBook(TORZA_Books& books, int from, int to);
// Takes the book out of the list (its folder stays) and frees it.
void UnregisterBook(TORZA_Books& books, int index);
// Registers a new book at the top of the list; null when refused.
TORZA_Book* RegisterAtTop(TORZA_Books& books, std::unique_ptr<TORZA_Book> book);

// ---- renaming ----

enum class RenameVerdict {
    Unchanged,
    Invalid,  // not a usable book name
    Failed,   // the folder could not be renamed, or the name is taken
    Renamed,
};

// Renames the book's folder inside the data folder and then the book. A
// folder of the new name that exists already is never replaced.
RenameVerdict RenameBook(TORZA_Books& books, TORZA_Book& book, const std::string& newName);

// ---- the sample book ----

// The installer's time: the first line as "yyyy/mm/dd hh:nn:ss", else as a
// day count; 0 when neither.
double ReadInstallStamp(const FileOps& files, const std::filesystem::path& file);

// Restores the sample archive silently into the data folder when the
// installer's stamp is newer than the one kept beside the installed sample,
// or, with no installer stamp at all, when the sample was never installed;
// then stamps the installed sample with now. Nothing happens while saving is
// blocked or without an archive. True when the sample was restored.
bool InstallSampleBookIfNewer(TORZA_Books& books, const std::filesystem::path& installStampFile,
                              std::string_view archive);

// ---- the start month of a book ----

// The months a book's entered period may start at: back from its first
// entered month to the earliest month file found within 501 months, and
// forward to its last entered month.
struct StartMonthRange {
    TYearMonth earliest;
    TYearMonth latest;

    // A month outside the range becomes the edge month it passed.
    TYearMonth Clamp(TYearMonth month) const;
};
StartMonthRange AllowedStartMonths(const FileOps& files, const TORZA_Book& book);

// Makes month the first month of the book's entered period; the last month
// moves with it only when it would otherwise come before it, so the period
// never collapses. Every month of the period gets its month object, the
// book's balances follow, and with zeroOpening the accounts open the month
// at zero. False (nothing done) when month already is the first month and
// zeroOpening is off.
bool ApplyStartMonth(TORZA_Book& book, TYearMonth month, bool zeroOpening);

// ---- start and exit ----

// Forgets the book opened last when its position is out of range or the
// previous run did not end normally.
void ForgetLastBookIfUnsafe(TORZA_Books& books);

// Whether the book opened last is opened at start: only after a normal end
// of the previous run, with the option on and a valid position.
bool ShouldOpenLastBook(const TORZA_Books& books, bool previousRunEndedNormally);

// The orderly exit: every book is saved (false: the user cancelled, the
// program keeps running), then releaseWindows runs and the list, the
// per-user settings and the automatic backups are written. While saving is
// blocked nothing at all is written.
bool RunExitSequence(TORZA_Books& books, SettingsStore* settings, const BackupConfig& backup,
                     const std::function<void()>& releaseWindows);

} // namespace orza
