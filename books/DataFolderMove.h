#pragma once
// Moving the data folder and the automatic-backup folder to another place.
//
// A move with the files never leaves a book half in one place: everything is
// copied to the target and compared with the original first; only then does
// the registry switch to the new folder (and the per-user path file is
// written at once, so that a crash cannot leave it naming an emptied
// folder); the old copies are removed last. A failure before the switch
// removes what was copied and changes nothing else.

#include <string>
#include <vector>

namespace orza {

class FileOps;
class TORZA_Books;

enum class FolderMoveResult {
    Done,                // moved (or switched) and registered
    SameFolder,          // the target is the current folder
    TargetInsideCurrent, // the target lies inside the current folder
    TargetHoldsData,     // the target already holds book data or files of the same names
    CannotCreate,        // the target folder cannot be made
    CopyFailed,          // copying or its check failed; nothing changed
    ListUnreadable,      // switched without moving, but the new folder's list is refused
};

// Compares two folder texts the way the window decides whether a choice
// differs from the current folder: trailing separators and ASCII letter case
// ignored.
bool SameFolderText(const std::string& a, const std::string& b);

// Whether `inner` is `outer` itself or lies below it (lexically, after making
// both absolute and normal).
bool FolderWithin(const std::string& inner, const std::string& outer);

// Copies everything in `from` into `to`, checks every copied file byte for
// byte, then removes the originals (and `from` when it ends up empty). On a
// failed copy or check the copies are removed and `from` is untouched; the
// originals are never removed before every copy was found whole.
// namesMustBeFree: refuse when an entry of that name already exists in `to`.
FolderMoveResult MoveFolderContents(FileOps& files, const std::string& from, const std::string& to,
                                    bool namesMustBeFree);

// The data folder window's change: target with or without trailing "/".
// moveFiles: move the data with it (refused onto a folder that holds book
// data or inside the current data folder). Without moving, the registry is
// loaded again from the target. Every registered book then lives below the
// target.
FolderMoveResult ChangeDataFolder(TORZA_Books& books, FileOps& files, const std::string& target,
                                  bool moveFiles);

// The same for the automatic-backup folder; no registry reload.
FolderMoveResult ChangeAutoBackupFolder(TORZA_Books& books, FileOps& files,
                                        const std::string& target, bool moveFiles);

} // namespace orza
