#pragma once
// Making backup archives of books, by hand and at the end of every run, and
// thinning out the automatic ones.

#include "core/OrzaBook/OrzaBook.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orza {

class FileOps;
class SettingsStore;
class Trash;

// The "backup" section of the per-user settings.
struct BackupConfig {
    int Days = 10;      // automatic archives kept per book; 0 or above 30: off
    bool Trash = false; // thinned-out archives go to the wastebasket

    bool AutomaticOn() const { return Days >= 1 && Days <= 30; }
};

BackupConfig LoadBackupSettings(const SettingsStore& settings);
// False when a value could not be stored.
bool SaveBackupSettings(SettingsStore& settings, const BackupConfig& values);

enum class BackupOutcome {
    Skipped,   // read-only or empty book: nothing to do
    Cancelled, // the folder question was cancelled
    Written,
    Failed,    // the failure was shown
};

// Writes an archive of the book. Automatic: into targetFolder (created when
// missing), then thins out that folder. Manual: into a folder the user
// chooses (starting at targetFolder) and tells the archive's name. Uses the
// services' files, clock, prompts (may be null: nothing is shown and a
// manual backup has no folder) and trash.
BackupOutcome MakeBookBackup(TORZA_Book& book, bool automatic,
                             const std::filesystem::path& targetFolder,
                             const BackupConfig& settings, const BookServices& services);

// Thins out the automatic archives of one book in folder: of the newest
// archive's day only the newest stays, and of the rest only the newest
// keepCount. Headers are matched by the book name as an archive holds it
// (cut to 80 bytes). Answers the file names that were removed.
std::vector<std::string> PruneAutoBackups(FileOps& files, Trash* trash,
                                          const std::filesystem::path& folder,
                                          const std::string& bookName, int keepCount,
                                          bool useTrash);

// At exit: an automatic backup of every book saved during this run, in
// registry order, when automatic backups are on.
void MakeAutomaticBackups(const std::vector<TORZA_Book*>& books,
                          const std::filesystem::path& autoBackupPath,
                          const BackupConfig& settings, const BookServices& services);

// Moves every file of the pattern's folder whose name matches its last part
// ("*" and "?" wildcards, ASCII case ignored) to the wastebasket, without
// asking or reporting. Folders are left alone. True when every match went.
bool MoveToRecycleBin(const FileOps& files, Trash& trash, const std::filesystem::path& pattern);

} // namespace orza
