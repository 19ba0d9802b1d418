/*
 * Implements the book selection window's rules on top of the TORZA_Books registry and the FileOps
 * service: new names, earlier data, the template copy, list changes, renaming, the sample install,
 * start months and the exit. Every path joins a name that passed IsValidBookName to the registry's
 * data folder text, and nothing touches the disk while that text is empty. The sample install runs
 * RestoreArchive with the registry as its host and then writes a stamp beside the sample.
 * RunExitSequence saves the books first, then the list and settings, and makes the automatic
 * backups last.
 */
#include "books/BookSelection.h"

#include "books/BackupRestore.h"
#include "books/BookNames.h"
#include "books/OrzaBooks.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaXml.h"
#include "core/UOrzaMonth.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FolderPaths.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <system_error>

namespace orza {

namespace {

namespace fs = std::filesystem;

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// from_chars leaves 0 on failure; callers pass only short all-digit views, so "2024" gives 2024.
int ToInt(std::string_view digits)
{
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

std::string FirstLine(const std::string& bytes)
{
    const std::size_t end = bytes.find_first_of("\r\n");
    return bytes.substr(0, end);
}

// Strips bytes up to and including space at both ends, control characters too; bytes of 0x80 and
// above stay because of the unsigned cast.
std::string Trimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The version number an old month file ends its first line with; 125 when
// the line does not end in digits.
int OldMonthFileVersion(const std::string& line)
{
    if (line.size() < 3)
        return 125;
    // Only the last three bytes count: a line ending "...126" gives 126, one ending "v12" gives
    // 125.
    const std::string_view tail = std::string_view(line).substr(line.size() - 3);
    return AllDigits(tail) ? ToInt(tail) : 125;
}

std::optional<double> ParseStampDateTime(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // %c fills only when something follows the seconds, making the count 7, so "2024/03/05
    // 10:00:00x" is refused.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 6)
        return std::nullopt;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    // The time of day becomes a fraction of a day: 18:00:00 adds 64800/86400 = 0.75 to the day
    // count.
    return MonthDayCount(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

std::optional<double> ParseDayCount(const std::string& text)
{
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be consumed and finite, so "45000.5 " with a trailing space fails;
    // callers trim first.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string DayCountText(double value)
{
    char buffer[64];
    // to_chars writes the shortest text that reads back to the same double; an error gives "0".
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

} // namespace

// ---- a new book's name ----

std::string NewBookNameMessage(NewBookNameVerdict verdict)
{
    // NotUsable and any value outside the enum fall through to the symbol message.
    switch (verdict) {
    case NewBookNameVerdict::Accepted:
        return {};
    case NewBookNameVerdict::Empty:
        return "名前の無い家計簿は作成できません";
    case NewBookNameVerdict::AlreadyRegistered:
        return "すでに同じ名前で家計簿が登録されています";
    case NewBookNameVerdict::NotUsable:
        break;
    }
    return "*|\\<>?\":/ などの記号は家計簿名には使えません";
}

NewBookNameVerdict CheckNewBookName(const TORZA_Books& books, FileOps& files,
                                    const std::string& name)
{
    // The checks run in the order of the messages, and only after all of them is the disk touched.
    if (name.empty())
        return NewBookNameVerdict::Empty;
    if (books.IndexOf(name) >= 0)
        return NewBookNameVerdict::AlreadyRegistered;
    if (!IsValidBookName(name) || books.DataPathText().empty())
        return NewBookNameVerdict::NotUsable;
    const fs::path folder = fs::path(books.DataPathText()) / name;
    // An existing folder is taken over, which is how a book deleted earlier returns with its
    // files.
    if (files.FolderExists(folder))
        return NewBookNameVerdict::Accepted;
    // A file of that name cannot become a book folder.
    if (files.FileExists(folder))
        return NewBookNameVerdict::NotUsable;
    // Accepted means the folder exists afterwards, so creating it is part of the check.
    return files.CreateFolders(folder) ? NewBookNameVerdict::Accepted
                                       : NewBookNameVerdict::NotUsable;
}

std::vector<std::string> ReturnableBookNames(const TORZA_Books& books, const FileOps& files)
{
    std::vector<std::string> names;
    if (books.DataPathText().empty())
        return names;
    // IsValidBookName runs before front(), so front() never sees an empty name.
    for (const FolderEntry& entry : files.ListFolder(books.DataPathText())) {
        // Folders beginning with "." are a restore's staging left behind by
        // an interruption, never a book of the user's.
        if (entry.isFolder && IsValidBookName(entry.name) && entry.name.front() != '.' &&
            books.IndexOf(entry.name) < 0)
            names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- data of a book deleted earlier ----

EarlierData DetectEarlierData(const FileOps& files, const fs::path& folder)
{
    EarlierData data;
    // A settings file alone reports found but leaves first and last unset, so ApplyEarlierData
    // then changes nothing.
    if (files.FileExists(folder / kSettingsFileName)) {
        data.found = true;
        return data;
    }
    for (const FolderEntry& entry : files.ListFolder(folder)) {
        const std::string& name = entry.name;
        // Only plain files named like "202403.txt" qualify: ten bytes, lowercase ".txt" at offset
        // 6.
        if (entry.isFolder || name.size() != 10 || name.compare(6, 4, ".txt") != 0)
            continue;
        const std::string_view digits = std::string_view(name).substr(0, 6);
        if (!AllDigits(digits))
            continue;
        // "202403" gives year 2024 and month 3; month 00 or 13 is skipped, as are unreadable files
        // below.
        const TYearMonth ym{ToInt(digits.substr(0, 4)), ToInt(digits.substr(4, 2))};
        if (ym.month < 1 || ym.month > 12)
            continue;
        std::string bytes;
        if (!files.ReadFile(folder / name, bytes))
            continue;
        // A first line ending in 125 or less, or not in three digits, does not count.
        if (OldMonthFileVersion(FirstLine(bytes)) <= 125)
            continue;
        data.found = true;
        // first and last are set together on the first hit, then widened to the smallest and
        // largest months seen.
        if (!data.first.IsSet() || ym < data.first)
            data.first = ym;
        if (!data.last.IsSet() || ym > data.last)
            data.last = ym;
    }
    return data;
}

void ApplyEarlierData(TORZA_Book& book, const EarlierData& data)
{
    if (!data.first.IsSet())
        return;
    TYearMonth first = book.RecordedStart();
    TYearMonth last = book.RecordedEnd();
    // The period only widens; a found range inside the recorded one leaves it as it is.
    if (!first.IsSet() || data.first < first)
        first = data.first;
    if (!last.IsSet() || data.last > last)
        last = data.last;
    book.SetRecordedRange(first, last);
}

// ---- the classification template ----

void CopyClassificationTemplate(const TORZA_Book& source, TORZA_Book& target)
{
    // The source's tree is written to an XML item and read back with the target's own default
    // currency and currency list.
    TXMLItem stored("Template");
    source.Classifications().WriteTo(stored);
    ClassificationReadOptions options;
    options.defaultCurrency = target.DefaultCurrency();
    options.currencies = &target.Currencies();
    TORZA_Classifications& classifications = target.Classifications();
    classifications.ReadFrom(stored, options);
    // Keywords are cleared before the keyword index is rebuilt, so no source keyword reaches the
    // index.
    for (int i = 0; i < classifications.Count(); ++i) {
        TORZA_Classification& node = classifications.At(i);
        node.SetKeywords({});
        classifications.SetColor(node, TORZA_Classification::kNoColor);
    }
    classifications.RebuildKeywordIndex(false);
    classifications.RecomputeLevels();
    // The destination comes first: the target's common budget receives the source's amounts.
    TORZA_Budgets::CopyAmounts(target.Budgets().Common(), source.Budgets().Common());
}

// ---- list changes that keep LastBookIndex on its book ----

void KeepingLastBook(TORZA_Books& books, const std::function<void()>& change)
{
    // The name is captured before change runs because positions shift with it.
    const TORZA_Book* last = books.Book(books.LastBookIndex());
    const std::string name = last ? last->BookName() : std::string();
    change();
    // IndexOf gives -1 when the book was removed, so no stale index remains.
    books.SetLastBookIndex(last ? books.IndexOf(name) : -1);
}

bool MoveBook(TORZA_Books& books, int from, int to)
{
    // Bad positions or from == to return false without touching the list or LastBookIndex.
    if (from < 0 || from >= books.Count() || to < 0 || to >= books.Count() || from == to)
        return false;
    KeepingLastBook(books, [&] { books.Move(from, to); });
    return true;
}

void UnregisterBook(TORZA_Books& books, int index)
{
    KeepingLastBook(books, [&] { books.Remove(index); });
}

TORZA_Book* RegisterAtTop(TORZA_Books& books, std::unique_ptr<TORZA_Book> book)
{
    TORZA_Book* placed = nullptr;
    KeepingLastBook(books, [&] { placed = books.Insert(0, std::move(book)); });
    return placed;
}

// ---- renaming ----

RenameVerdict RenameBook(TORZA_Books& books, TORZA_Book& book, const std::string& newName)
{
    if (newName == book.BookName())
        return RenameVerdict::Unchanged;
    if (!IsValidBookName(newName))
        return RenameVerdict::Invalid;
    // A taken name and a missing data folder both give Failed, not Invalid.
    if (books.IndexOf(newName) >= 0 || books.DataPathText().empty())
        return RenameVerdict::Failed;
    const fs::path target = fs::path(books.DataPathText()) / newName;
    std::error_code ec;
    // rename() would silently replace an empty folder of that name.
    if (fs::exists(fs::symlink_status(target, ec)))
        return RenameVerdict::Failed;
    // The book's name and folder change only after the rename succeeded; the book is then flagged
    // changed.
    fs::rename(book.Folder(), target, ec);
    if (ec)
        return RenameVerdict::Failed;
    book.SetBookName(newName);
    book.SetFolder(target);
    book.SetChanged(true);
    return RenameVerdict::Renamed;
}

// ---- the sample book ----

double ReadInstallStamp(const FileOps& files, const fs::path& file)
{
    std::string bytes;
    if (!files.ReadFile(file, bytes))
        return 0;
    const std::string line = Trimmed(FirstLine(bytes));
    // The date-time form is tried first; a plain number such as "45000.5" is read as a day count.
    if (auto when = ParseStampDateTime(line))
        return *when;
    return ParseDayCount(line).value_or(0);
}

bool InstallSampleBookIfNewer(TORZA_Books& books, const fs::path& installStampFile,
                              std::string_view archive)
{
    const BookServices& services = books.Services();
    if (books.SavingBlocked() || archive.empty() || books.DataPathText().empty())
        return false;
    FileOps& files = *services.files;
    const fs::path sampleFolder = fs::path(books.DataPathText()) / kSampleBookName;
    std::string stored;
    const bool everInstalled = files.ReadFile(sampleFolder / kInstallStampName, stored).ok();
    if (files.FileExists(installStampFile)) {
        const double installed = ReadInstallStamp(files, installStampFile);
        const double storedTime =
            everInstalled ? ParseDayCount(Trimmed(FirstLine(stored))).value_or(0) : 0;
        // Only a strictly newer installer stamp restores; a stored stamp that does not parse
        // counts as 0.
        if (!(storedTime < installed))
            return false;
    } else if (everInstalled) {
        // Without an installer (a build run in place) the sample comes once.
        return false;
    }

    std::istringstream in{std::string(archive)};
    // The result is unused: whether the sample folder exists afterwards decides the answer.
    RestoreArchive(books, in, true, services);
    if (!files.FolderExists(sampleFolder))
        return false;
    const double now = services.clock ? services.clock->Now() : 0;
    // The stamp is a day count ending in CRLF, the form read back through FirstLine, Trimmed and
    // ParseDayCount; without a clock it is 0.
    files.WriteFileAtomic(sampleFolder / kInstallStampName, DayCountText(now) + "\r\n");
    return true;
}

// ---- the start month of a book ----

TYearMonth StartMonthRange::Clamp(TYearMonth month) const
{
    if (month < earliest)
        return earliest;
    if (month > latest)
        return latest;
    return month;
}

StartMonthRange AllowedStartMonths(const FileOps& files, const TORZA_Book& book)
{
    // Every existing month file within 501 steps moves earliest, so the farthest wins: files 3 and
    // 40 months back give first.Plus(-40).
    constexpr int kMaxStepsBack = 501;
    TYearMonth first = book.RecordedStart();
    if (!first.IsSet())
        first = book.CurrentMonth().IsSet() ? book.CurrentMonth() : YearMonthOfDay(book.Today());
    StartMonthRange range{first, book.RecordedEnd()};
    for (int step = 1; step <= kMaxStepsBack; ++step) {
        const TYearMonth month = first.Plus(-step);
        if (files.FileExists(book.Folder() / TORZA_Month::FileName(month.year, month.month)))
            range.earliest = month;
    }
    // With no recorded end, or one before earliest, latest falls back to first.
    if (!range.latest.IsSet() || range.latest < range.earliest)
        range.latest = first;
    return range;
}

bool ApplyStartMonth(TORZA_Book& book, TYearMonth month, bool zeroOpening)
{
    // Reapplying the current start month does nothing unless the opening balances are to be
    // zeroed.
    if (!month.IsSet() || (month == book.RecordedStart() && !zeroOpening))
        return false;
    TYearMonth last = book.RecordedEnd();
    // last only moves forward, so the period never ends before it starts; the working end follows
    // the same way.
    if (!last.IsSet() || last < month)
        last = month;
    TYearMonth workingEnd = book.WorkingEnd();
    if (!workingEnd.IsSet() || workingEnd < last)
        workingEnd = last;
    book.SetRecordedRange(month, last);
    book.SetWorkingRange(month, workingEnd);
    // Balances run through month objects: a month of the period without one
    // would be skipped by the chain.
    for (TYearMonth ym = month; ym <= workingEnd; ym = ym.Next())
        book.GetMonth(ym, false, true);
    TORZA_Month* first = book.GetMonth(month, true, true);
    if (!first)
        return false;
    if (zeroOpening) {
        // Keys are gathered first and cleared in a second loop, so the balances are not changed
        // while being iterated; negative keys keep theirs.
        std::vector<int> accounts;
        for (const auto& [key, money] : first->InitialBalances()) {
            if (key >= 0)
                accounts.push_back(key);
        }
        for (int key : accounts)
            first->InitialBalances().Get(key).Clear();
    }
    first->SetBalancesStale(true);
    book.RecalcMonth(month);
    book.MarkChanged();
    return true;
}

// ---- start and exit ----

void ForgetLastBookIfUnsafe(TORZA_Books& books)
{
    // An index at or past Count, or an abnormal end of the last run, resets it to -1.
    if (books.LastBookIndex() >= books.Count() || !books.NormalClosure())
        books.SetLastBookIndex(-1);
}

bool ShouldOpenLastBook(const TORZA_Books& books, bool previousRunEndedNormally)
{
    const int index = books.LastBookIndex();
    return previousRunEndedNormally && books.OpenDefault() && index >= 0 && index < books.Count();
}

bool RunExitSequence(TORZA_Books& books, SettingsStore* settings, const BackupConfig& backup,
                     const std::function<void()>& releaseWindows)
{
    // A cancelled save stops the exit before windows are released or anything is written.
    if (books.SaveAllBooks() == Mr::Cancel)
        return false;
    if (releaseWindows)
        releaseWindows();
    // A blocked run (data of a newer version, a data folder the user chose
    // not to replace) leaves every file as it found it.
    if (books.SavingBlocked())
        return true;
    books.SetNormalClosure(true);
    books.SaveEntries(true);
    // Without a settings store the path and backup settings are not written, but the backups still
    // run.
    if (settings) {
        settings->WriteString("setup", "path", books.AppPath());
        SaveBackupSettings(*settings, backup);
    }
    std::vector<TORZA_Book*> all;
    for (int i = 0; i < books.Count(); ++i)
        all.push_back(books.Book(i));
    // Backups come last, after the books and the list are saved; books not saved this run are
    // skipped.
    MakeAutomaticBackups(all, books.AutoBackupPath(), backup, books.Services());
    return true;
}

} // namespace orza
