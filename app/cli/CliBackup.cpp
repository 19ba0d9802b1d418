// The backup commands: make an archive of a book, check one, restore one
// into a data folder, and list the books a data folder registers.

#include "app/cli/CliBackup.h"

#include "app/cli/CliOutput.h"
#include "books/BackupArchive.h"
#include "books/BackupRestore.h"
#include "books/OrzaBooks.h"
#include "core/UOrzaMonth.h"
#include "core/YearMonth.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace orza::cli {

namespace {

namespace fs = std::filesystem;

// Day counts of 0001/01/01 and the day after 9999/12/31: a damaged header
// may hold anything, and only real dates are turned into text.
constexpr double kFirstDay = -693593;
// The bound is exclusive, so any moment during 9999/12/31 still counts as real.
constexpr double kPastLastDay = 2958466;

bool IsRealDay(double day)
{
    // isfinite rejects NaN and infinities before the range test, since a damaged header may hold
    // either.
    return std::isfinite(day) && day >= kFirstDay && day < kPastLastDay;
}

std::string MonthText(double day)
{
    // floor drops the time of day; a negative fraction such as -0.5 floors to -1, the day before,
    // not to 0.
    return IsRealDay(day) ? FormatYearMonth(YearMonthOfDay(std::floor(day))) : "?";
}

// "2008/08/31 12:34:56".
std::string MomentText(double moment)
{
    if (!IsRealDay(moment))
        return "?";
    double whole = std::floor(moment);
    // The fraction of the day becomes whole seconds, e.g. a fraction of 0.5 gives 43200, which
    // prints as 12:00:00.
    long long seconds = std::llround((moment - whole) * 86400.0);
    // Rounding can reach 86400 when the moment lies within half a second of midnight, e.g. a
    // fraction of 0.999995 gives 86399.57 and rounds to 86400; this is carried into the next day
    // so 24:00:00 is never printed.
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    const int secondOfDay = static_cast<int>(seconds);
    char time[32];
    // Hours are s/3600, minutes s/60%60 and seconds s%60; e.g. 45296 prints as 12:34:56.
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    return FormatDate(whole) + time;
}

const char* ErrorText(ArchiveError error)
{
    switch (error) {
    case ArchiveError::None: return "sound";
    case ArchiveError::BadHeader: return "the header is short or its magic is wrong";
    case ArchiveError::BadBookName: return "the book name cannot name a book folder";
    case ArchiveError::NoEntries: return "the archive holds no files";
    case ArchiveError::BadRecord: return "a file record is short or its magic is wrong";
    case ArchiveError::BadFileName: return "a file name is not a plain book file name";
    case ArchiveError::BadSize: return "a file size is impossible";
    case ArchiveError::Truncated: return "the archive ends inside a file";
    }
    // Reached only for a value outside the listed enumerators, such as one made by a cast.
    return "damaged";
}

fs::path Absolute(std::string_view text)
{
    std::error_code error;
    // lexically_normal removes "." and ".." parts; when absolute fails, the text is returned as
    // given, unnormalized.
    fs::path path = fs::absolute(fs::path(text), error).lexically_normal();
    return error ? fs::path(text) : path;
}

// Answers every yes/no question with yes (restore --yes) and shows the
// messages as the command line does.
class YesPrompts final : public Prompts {
public:
    // Holds a reference, so the wrapped prompts must outlive this object.
    explicit YesPrompts(CliPrompts& shown) : m_shown(shown) {}

    int MessageDialog(const std::string& text, MsgType type, int buttons, int defaultButton,
                      int helpContext) override
    {
        const int answer = m_shown.MessageDialog(text, type, buttons, defaultButton, helpContext);
        // The message is still shown. When Yes is among the offered buttons, Yes is returned
        // whatever was answered; otherwise the shown answer is returned.
        return (buttons & Btn::Yes) ? Mr::Yes : answer;
    }
    int PlatformMessage(const std::string& text, MsgType type, int buttons) override
    {
        const int answer = m_shown.PlatformMessage(text, type, buttons);
        return (buttons & Btn::Yes) ? Mr::Yes : answer;
    }
    std::optional<std::string> InputText(const std::string& caption, const std::string& label,
                                         const std::string& initial, bool masked) override
    {
        // Text input, file choices and folder choices are not answered automatically; they pass
        // straight to the wrapped prompts.
        return m_shown.InputText(caption, label, initial, masked);
    }
    std::optional<std::string> OpenFileName(const std::string& title, const std::string& folder,
                                            const std::vector<FileFilter>& filters) override
    {
        return m_shown.OpenFileName(title, folder, filters);
    }
    std::optional<std::string> SaveFileName(const std::string& title,
                                            const std::string& suggested,
                                            const std::vector<FileFilter>& filters) override
    {
        return m_shown.SaveFileName(title, suggested, filters);
    }
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override
    {
        return m_shown.ChooseFolder(title, start);
    }
    // No sound is made.
    void Beep() override {}

private:
    CliPrompts& m_shown;
};

// The registry of a data folder, read as the program reads it at start.
// Its books get the session's files and prompts; the clock is the system's,
// since a registry writes nothing that depends on it.
class DataFolderRegistry {
public:
    DataFolderRegistry(CliSession& session, Prompts& prompts)
        : m_books(BookServices{&session.Files(), &prompts, &m_clock, nullptr})
    {
    }

    // False (with the reason on stderr) when the folder holds no list that
    // may be read and written.
    bool Load(const fs::path& dataFolder)
    {
        // The data path must be set before LoadEntries reads the list.
        m_books.SetDataPath(dataFolder.string());
        switch (m_books.LoadEntries()) {
        case TORZA_Books::LoadResult::Loaded:
            return true;
        case TORZA_Books::LoadResult::TooNew:
            Complain("the book list was written by a newer version: " + dataFolder.string());
            return false;
        case TORZA_Books::LoadResult::Unreadable:
            Complain("the book list cannot be read: " + dataFolder.string());
            return false;
        }
        // Reached only for a LoadResult outside the listed cases; it fails without a message.
        return false;
    }

    TORZA_Books& Books() { return m_books; }

private:
    // Must stay declared above m_books, which keeps a pointer to it from construction on.
    SystemClock m_clock;
    TORZA_Books m_books;
};

std::optional<std::string> ReadArchive(CliSession& session, std::string_view path)
{
    // The path is made absolute for reading, while the complaint shows it as it was typed.
    std::optional<std::string> bytes = session.Files().ReadAll(Absolute(path));
    if (!bytes)
        Complain("cannot read the archive: " + std::string(path));
    return bytes;
}

} // namespace

// backup BOOK DIR. Usage, opening, read-only and empty-book problems give kExitFailure; a folder
// or write failure gives kExitRepaired. On success the archive's file name is printed as one
// record.
int RunBackup(CliSession& session, const Args& args)
{
    if (args.size() != 2) {
        Complain("usage: backup BOOK DIR");
        return kExitFailure;
    }
    if (!session.OpenBook(args[0], false))
        return kExitFailure;
    TORZA_Book& book = session.Book();
    if (book.ReadOnly()) {
        Complain("the book cannot be written safely, so no backup is made: " +
                 book.Folder().string());
        return kExitFailure;
    }
    // The recorded range is recomputed before it is tested; both ends must be set, or there is
    // nothing to archive.
    book.RecomputeRecordedRange();
    if (!book.RecordedStart().IsSet() || !book.RecordedEnd().IsSet()) {
        Complain("the book holds nothing to back up: " + book.Folder().string());
        return kExitFailure;
    }
    const fs::path target = Absolute(args[1]);
    // The target folder and any missing parents are created before writing.
    if (const FileResult made = session.Files().CreateFolders(target); !made) {
        Complain("cannot create the folder " + target.string() + ": " + made.error);
        return kExitRepaired;
    }
    const BackupWriteResult written =
        WriteBackupArchive(session.Files(), *book.Services().clock, book.Folder(), target,
                           book.BookName(), book.RecordedStart(), book.RecordedEnd());
    if (!written.ok) {
        Complain("the backup could not be written: " + written.error);
        return kExitRepaired;
    }
    PrintRecord({EscapeField(written.fileName)});
    return kExitOk;
}

// verify ARCHIVE. It prints a header record and one file record per readable entry, then judges
// the whole archive; a damaged archive gives kExitRepaired after that listing.
int RunVerify(CliSession& session, const Args& args)
{
    if (args.size() != 1) {
        Complain("usage: verify ARCHIVE");
        return kExitFailure;
    }
    const std::optional<std::string> bytes = ReadArchive(session, args[0]);
    if (!bytes)
        return kExitFailure;

    // What can be read is listed even when the archive is damaged, so that
    // the output shows how far it is sound.
    std::istringstream in(*bytes);
    const BackupHeader header = ReadArchiveHeader(in, 0);
    // With wrong magic nothing is listed, and only the check's verdict is shown.
    if (header.MagicOk) {
        PrintRecord({"header", EscapeField(header.BookName), std::to_string(header.CreatorVersion),
                     MonthText(header.FirstMonth), MonthText(header.LastMonth),
                     MomentText(header.CreatedAt), std::to_string(header.FileCount)});
        BackupRecord record;
        // The loop stops at the first entry that cannot be read, so the listing ends where the
        // damage begins; record is reused for each entry.
        for (int i = 0; i < header.FileCount; ++i) {
            if (ReadArchiveEntry(in, record, nullptr) != ArchiveError::None)
                break;
            PrintRecord({"file", EscapeField(record.FileName), std::to_string(record.Size)});
        }
    }

    // A fresh stream is used, because in has been consumed, or left failed, by the listing.
    std::istringstream whole(*bytes);
    const ArchiveError error = CheckArchive(whole);
    if (error != ArchiveError::None) {
        Complain(std::string("not a sound archive: ") + ErrorText(error));
        return kExitRepaired;
    }
    return kExitOk;
}

int RunRestore(CliSession& session, const Args& args)
{
    // --yes may appear anywhere. Every other argument, including an unknown option, counts as
    // positional.
    Args positional;
    bool yes = false;
    for (std::string_view arg : args) {
        if (arg == "--yes")
            yes = true;
        else
            positional.push_back(arg);
    }
    if (positional.size() != 2) {
        Complain("usage: restore ARCHIVE DATADIR [--yes]");
        return kExitFailure;
    }
    const std::optional<std::string> bytes = ReadArchive(session, positional[0]);
    if (!bytes)
        return kExitFailure;
    // A damaged archive is refused before the data folder is touched.
    {
        // The check runs on its own stream inside this block, so the bytes are read from the start
        // again below.
        std::istringstream check(*bytes);
        if (const ArchiveError error = CheckArchive(check); error != ArchiveError::None) {
            Complain(std::string("not a sound archive, nothing restored: ") + ErrorText(error));
            return kExitRepaired;
        }
    }

    const fs::path dataFolder = Absolute(positional[1]);
    // Unlike books, restore creates the data folder when it does not exist.
    if (const FileResult made = session.Files().CreateFolders(dataFolder); !made) {
        Complain("cannot create the data folder " + dataFolder.string() + ": " + made.error);
        return kExitFailure;
    }
    YesPrompts yesPrompts(session.Prompts());
    // With --yes, questions offering Yes are answered Yes; without it, the session's prompts ask
    // as usual.
    Prompts& prompts = yes ? static_cast<Prompts&>(yesPrompts) : session.Prompts();
    DataFolderRegistry registry(session, prompts);
    if (!registry.Load(dataFolder))
        return kExitFailure;
    TORZA_Books& books = registry.Books();

    std::istringstream in(*bytes);
    const std::string name = ReadArchiveHeader(in, 0).BookName;
    // An existing book of the same name is refused without --yes before anything in the data
    // folder changes.
    if (books.IndexOf(name) >= 0 && !yes) {
        Complain("a book named " + name + " is registered; give --yes to replace it");
        return kExitRepaired;
    }
    // clear resets any failure flags left by reading the header, since seekg does nothing while
    // failbit is set; the restore then reads from byte 0.
    in.clear();
    in.seekg(0);
    // The archive was checked above, so "done" means restored here.
    if (RestoreArchive(books, in, false, books.Services()) != kRestoreDone ||
        books.IndexOf(name) < 0) {
        Complain("the book was not restored: " + name);
        return kExitRepaired;
    }
    PrintRecord({EscapeField(name)});
    return kExitOk;
}

int RunBooks(CliSession& session, const Args& args)
{
    if (args.size() != 1) {
        Complain("usage: books DATADIR");
        return kExitFailure;
    }
    const fs::path dataFolder = Absolute(args[0]);
    // The folder must already exist here; unlike restore, books creates nothing.
    if (!session.Files().FolderExists(dataFolder)) {
        Complain("no such data folder: " + dataFolder.string());
        return kExitFailure;
    }
    DataFolderRegistry registry(session, session.Prompts());
    if (!registry.Load(dataFolder))
        return kExitFailure;
    const TORZA_Books& books = registry.Books();
    // One record per registered book: its name, then its first and last recorded months, each
    // empty when unset.
    for (int i = 0; i < books.Count(); ++i) {
        const TORZA_Book* book = books.Book(i);
        const TYearMonth first = book->RecordedStart();
        const TYearMonth last = book->RecordedEnd();
        PrintRecord({EscapeField(book->BookName()), first.IsSet() ? FormatYearMonth(first) : "",
                     last.IsSet() ? FormatYearMonth(last) : ""});
    }
    return kExitOk;
}

} // namespace orza::cli
