/*
 * Makes book backups and keeps the automatic-backup folder trimmed. MakeBookBackup picks the
 * target folder, fixed for automatic runs and chosen through Prompts otherwise, and hands the
 * book's folder to WriteBackupArchive. After an automatic run it calls PruneAutoBackups, which
 * finds the book's archives by their headers and deletes or trashes the surplus. The keep count
 * and trash choice are read and written under one settings section. Dialogs go through an optional
 * Prompts, so with none the code runs silently, except that a manual backup then cancels.
 */
#include "books/BackupMaker.h"
#include "base/TextHelpers.h"

#include "books/BackupArchive.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "platform/Trash.h"

#include <algorithm>
#include <cmath>

namespace orza {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "backup";
constexpr int kBackupHelp = 68;
constexpr int kBackupMadeHelp = 70;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// "*" matches any run, "?" any one byte.
bool WildcardMatch(std::string_view pattern, std::string_view text)
{
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (t < text.size()) {
        // Letters compare ignoring ASCII case; bytes outside A to Z must match exactly.
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and where the text stood, then first tries letting the star match
            // nothing.
            starAt = p++;
            resumeAt = t;
        } else if (starAt != std::string_view::npos) {
            // On a mismatch the last star absorbs one more text byte and matching resumes after
            // it; for a*c on abbc the star takes b, then bb, until c meets c.
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the text.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}


void ShowError(Prompts* prompts, const std::string& text)
{
    // With no Prompts the error is dropped.
    if (prompts)
        prompts->MessageDialog(text, MsgType::Error, Btn::OK + Btn::Help, 0, kBackupHelp);
}

} // namespace

BackupConfig LoadBackupSettings(const SettingsStore& settings)
{
    BackupConfig values;
    // Defaults are 10 and deleting rather than trashing.
    values.Days = settings.ReadInteger(kSection, "days", 10);
    values.Trash = settings.ReadInteger(kSection, "trash", 0) != 0;
    return values;
}

bool SaveBackupSettings(SettingsStore& settings, const BackupConfig& values)
{
    // Both writes are attempted even if the first fails, and the result is true only when both
    // succeed.
    const bool days = settings.WriteInteger(kSection, "days", values.Days);
    const bool trash = settings.WriteInteger(kSection, "trash", values.Trash ? 1 : 0);
    return days && trash;
}

BackupOutcome MakeBookBackup(TORZA_Book& book, bool automatic, const fs::path& targetFolder,
                             const BackupConfig& settings, const BookServices& services)
{
    if (book.ReadOnly())
        return BackupOutcome::Skipped;
    // The range is refreshed first because both the year check and the archive header read it.
    book.RecomputeRecordedRange();
    // A start year of 0 skips the backup without any message.
    if (book.RecordedStart().year == 0)
        return BackupOutcome::Skipped;

    FileOps& files = *services.files;
    Prompts* prompts = services.prompts;
    fs::path folder = targetFolder;
    if (automatic) {
        // A folder that cannot be made is reported, but the run still goes on to the write, whose
        // failure then shows its own message.
        if (!files.FolderExists(folder) && !files.CreateFolders(folder))
            ShowError(prompts, "自動バックアップ用のフォルダを作成できませんでした。\r(" +
                                   folder.string() + ")");
    } else {
        // A manual backup needs a folder picker, so without Prompts it cancels.
        if (!prompts)
            return BackupOutcome::Cancelled;
        const std::optional<std::string> chosen = prompts->ChooseFolder(
            "バックアップファイルを作成するフォルダを選択してください。", folder.string());
        if (!chosen)
            return BackupOutcome::Cancelled;
        folder = fs::path(*chosen);
    }

    const BackupWriteResult written =
        WriteBackupArchive(files, *services.clock, book.Folder(), folder, book.BookName(),
                           book.RecordedStart(), book.RecordedEnd());
    if (!written.ok) {
        ShowError(prompts, "「" + book.BookName() + "」のバックアップファイルの作成に失敗しました(容量不足？)。");
        return BackupOutcome::Failed;
    }
    if (automatic) {
        // Pruning runs only after a successful automatic write, so the new archive is among those
        // counted.
        PruneAutoBackups(files, services.trash, folder, book.BookName(), settings.Days, settings.Trash);
    } else if (prompts) {
        prompts->MessageDialog(written.fileName + "\r" + "という名前でバックアップを作成しました",
                               MsgType::Information, Btn::OK + Btn::Help, 0, kBackupMadeHelp);
    }
    return BackupOutcome::Written;
}

std::vector<std::string> PruneAutoBackups(FileOps& files, Trash* trash, const fs::path& folder,
                                          const std::string& bookName, int keepCount, bool useTrash)
{
    struct Found {
        std::string name;
        double createdAt;
    };
    // Headers hold the name cut to its slot, so compare like with like.
    const std::string wanted = ArchiveBookName(bookName);
    std::vector<Found> found; // in file-name order, as the listing gives it
    for (const FolderEntry& entry : files.ListFolder(folder)) {
        if (entry.isFolder || !EndsWithNoCase(entry.name, "ozk"))
            continue;
        // now is 0 here; wrong-magic headers are ruled out by MagicOk, not by their dates.
        const BackupHeader header = ReadArchiveHeader(folder / fs::path(entry.name), 0);
        if (header.MagicOk && header.BookName == wanted)
            found.push_back({entry.name, header.CreatedAt});
    }
    if (found.empty())
        return {};

    double newest = found.front().createdAt;
    for (const Found& archive : found)
        newest = std::max(newest, archive.createdAt);
    // Archives from the start of the newest archive's day onward are removed, except those made at
    // exactly its moment; with archives at 10:00 and 15:00 of one day, only the 15:00 one stays.
    const double newestDay = std::floor(newest);

    std::vector<std::string> doomed;
    std::vector<Found> kept;
    for (const Found& archive : found) {
        if (archive.createdAt >= newestDay && archive.createdAt != newest)
            doomed.push_back(archive.name);
        else
            kept.push_back(archive);
    }
    // A keepCount below 1 turns the count limit off. Otherwise the first kept archives in listing
    // order go: with 5 kept and keepCount 3, the first 2 are removed.
    if (keepCount >= 1 && kept.size() > static_cast<std::size_t>(keepCount)) {
        const std::size_t excess = kept.size() - static_cast<std::size_t>(keepCount);
        for (std::size_t i = 0; i < excess; ++i)
            doomed.push_back(kept[i].name);
    }

    std::vector<std::string> removed;
    for (const std::string& name : doomed) {
        const fs::path path = folder / fs::path(name);
        // With useTrash set and no Trash given, the archive stays and is not reported.
        const bool gone = useTrash ? (trash && trash->MoveToTrash(path))
                                   : files.DeleteFile(path).ok();
        if (gone)
            removed.push_back(name);
    }
    // Only archives that are actually gone are returned.
    return removed;
}

void MakeAutomaticBackups(const std::vector<TORZA_Book*>& books, const fs::path& autoBackupPath,
                          const BackupConfig& settings, const BookServices& services)
{
    if (!settings.AutomaticOn())
        return;
    for (TORZA_Book* book : books) {
        // Null books and books never saved are skipped, and the outcomes are not collected.
        if (book && book->SavedOnce())
            MakeBookBackup(*book, true, autoBackupPath, settings, services);
    }
}

bool MoveToRecycleBin(const FileOps& files, Trash& trash, const fs::path& pattern)
{
    // The last path component is the wildcard mask, and the rest is the folder that gets listed.
    const fs::path folder = pattern.parent_path();
    const std::string mask = pattern.filename().string();
    bool all = true;
    for (const FolderEntry& entry : files.ListFolder(folder)) {
        if (!entry.isFolder && WildcardMatch(mask, entry.name))
            all = trash.MoveToTrash(folder / fs::path(entry.name)) && all;
    }
    return all;
}

} // namespace orza
