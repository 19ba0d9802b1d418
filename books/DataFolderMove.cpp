/*
 * Moves or switches the data folder and the automatic-backup folder, reaching files only through
 * FileOps and the registry only through TORZA_Books. Folder texts are compared through Normal,
 * which makes them absolute, resolves links where the folder exists and normalizes lexically, so
 * "data/" and a link to it count as one place. MoveFolderContents copies entry by entry, checks
 * the copies with SameContents and deletes the originals only after the whole check passed.
 * ChangeDataFolder and ChangeAutoBackupFolder switch the registered path only after that move
 * returned Done, and write the path information only when the registry does not block saving.
 */
#include "books/DataFolderMove.h"

#include "books/OrzaBooks.h"
#include "platform/FileOps.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace orza {

namespace {

namespace fs = std::filesystem;

// Appends one '/' unless the text is empty or already ends in one; an empty text stays empty
// instead of becoming the root.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Strips every trailing '/' but keeps a lone "/", so the root stays the root; "a//" becomes "a".
std::string WithoutSeparator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Never fails: each step that reports an error falls back to the less resolved form of the path
// before it.
fs::path Normal(const std::string& folder)
{
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(WithoutSeparator(folder)), ec);
    if (ec)
        path = fs::path(WithoutSeparator(folder));
    // Symbolic links resolved where the folder exists, so that two names for
    // one place count as one.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    return (ec ? path : resolved).lexically_normal();
}

// Whether every file below `from` has a copy of the same bytes below `to`.
// Bounded by the depth a data folder has in practice; anything deeper fails
// the check rather than passing unchecked.
bool SameContents(const FileOps& files, const fs::path& from, const fs::path& to, int depth = 0)
{
    // Depth 0 is `from` itself, so recursion gives up below 32 nested levels and the move then
    // ends as CopyFailed.
    if (depth > 32)
        return false;
    for (const FolderEntry& entry : files.ListFolder(from)) {
        const fs::path source = from / entry.name;
        const fs::path copy = to / entry.name;
        if (entry.isFolder) {
            // A missing copy folder fails at once; an existing one is compared recursively. Files
            // in `to` that have no original are not looked at.
            if (!files.FolderExists(copy) || !SameContents(files, source, copy, depth + 1))
                return false;
            continue;
        }
        // An original that cannot be read counts as a mismatch, just like different bytes, so its
        // move is refused.
        const std::optional<std::string> original = files.ReadAll(source);
        const std::optional<std::string> copied = files.ReadAll(copy);
        if (!original || !copied || *original != *copied)
            return false;
    }
    return true;
}

// Deletes from `to` only the names listed in entries, and a folder entry with everything below it.
void RemoveCopies(FileOps& files, const fs::path& to, const std::vector<FolderEntry>& entries)
{
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder)
            files.DeleteTree(to / entry.name);
        else
            files.DeleteFile(to / entry.name);
    }
}

} // namespace

// Purely textual, unlike Normal: "Data/" and "data" match, but "./data" and "data" do not. Only A
// to Z are folded, so any other character must match exactly.
bool SameFolderText(const std::string& a, const std::string& b)
{
    const std::string x = WithoutSeparator(a);
    const std::string y = WithoutSeparator(b);
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        char c = x[i];
        char d = y[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (d >= 'A' && d <= 'Z')
            d = static_cast<char>(d - 'A' + 'a');
        if (c != d)
            return false;
    }
    return true;
}

// Steps through outer's components and needs the same component at each position of inner: inner
// "/a/b/c" with outer "/a/b" is true, inner "/a/bc" with outer "/a/b" is false because "bc" is not
// "b". Equal paths give true.
bool FolderWithin(const std::string& inner, const std::string& outer)
{
    const fs::path in = Normal(inner);
    const fs::path out = Normal(outer);
    auto i = in.begin();
    for (auto o = out.begin(); o != out.end(); ++o, ++i) {
        if (o->empty())
            continue; // a trailing separator
        if (i == in.end() || *i != *o)
            return false;
    }
    return true;
}

FolderMoveResult MoveFolderContents(FileOps& files, const std::string& fromText,
                                    const std::string& toText, bool namesMustBeFree)
{
    // The plain paths are used for file access; only the comparisons go through Normal.
    const fs::path from = fs::path(WithoutSeparator(fromText));
    const fs::path to = fs::path(WithoutSeparator(toText));
    if (Normal(fromText) == Normal(toText))
        return FolderMoveResult::SameFolder;
    // A target below the source would be copied into itself.
    if (FolderWithin(toText, fromText))
        return FolderMoveResult::TargetInsideCurrent;

    // The list is taken once, and the copy, the check and the deletion all use it, so entries that
    // appear in `from` later are neither moved nor removed.
    const std::vector<FolderEntry> entries = files.ListFolder(from);
    if (namesMustBeFree) {
        for (const FolderEntry& entry : entries) {
            if (files.FileExists(to / entry.name) || files.FolderExists(to / entry.name))
                return FolderMoveResult::TargetHoldsData;
        }
    }
    if (!files.CreateFolders(to))
        return FolderMoveResult::CannotCreate;

    // Copy one entry at a time so that a failure knows exactly what to take
    // back.
    std::vector<FolderEntry> copied;
    for (const FolderEntry& entry : entries) {
        // Recorded before its copy, so that a partly copied entry is taken back too when CopyInto
        // fails.
        copied.push_back(entry);
        if (!files.CopyInto({from / entry.name}, to)) {
            RemoveCopies(files, to, copied);
            return FolderMoveResult::CopyFailed;
        }
    }
    // A second full pass reads both trees; the originals are touched only after it passes.
    if (!SameContents(files, from, to)) {
        RemoveCopies(files, to, copied);
        return FolderMoveResult::CopyFailed;
    }

    // The results of these deletions are not looked at; the copies are already verified and the
    // result stays Done.
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder)
            files.DeleteTree(from / entry.name);
        else
            files.DeleteFile(from / entry.name);
    }
    // `from` goes only when the deletions left it empty.
    files.RemoveFolderIfEmpty(from);
    return FolderMoveResult::Done;
}

FolderMoveResult ChangeDataFolder(TORZA_Books& books, FileOps& files, const std::string& targetText,
                                  bool moveFiles)
{
    // The stored data path keeps its trailing '/', because book folders are made by plain
    // concatenation of the path and the book name.
    const std::string target = WithSeparator(targetText);
    const std::string current = books.DataPathText();
    if (Normal(target) == Normal(current))
        return FolderMoveResult::SameFolder;

    if (moveFiles) {
        if (FolderWithin(target, current))
            return FolderMoveResult::TargetInsideCurrent;
        // Checks the whole target for book data, beyond the free-name check that
        // MoveFolderContents makes.
        if (books.HoldsBookData(target))
            return FolderMoveResult::TargetHoldsData;
        // With no current folder there is nothing to move, so the target is only made.
        if (!files.FolderExists(current)) {
            if (!files.CreateFolders(target))
                return FolderMoveResult::CannotCreate;
        } else {
            const FolderMoveResult moved = MoveFolderContents(files, current, target, true);
            if (moved != FolderMoveResult::Done)
                return moved;
        }
        books.SetDataPath(target);
        // Each registered book is moved below the target, e.g. target "/home/u/data/" and book
        // name "Sample" give "/home/u/data/Sample".
        for (int i = 0; i < books.Count(); ++i)
            books.Book(i)->SetFolder(fs::path(target + books.Book(i)->BookName()));
        if (!books.SavingBlocked())
            books.WritePathInformation();
        return FolderMoveResult::Done;
    }

    // Without moving, the registry is emptied and read again from the target. The new path is kept
    // even when that list cannot be read, and ListUnreadable is then returned.
    books.SetDataPath(target);
    books.ClearBooks();
    const TORZA_Books::LoadResult loaded = books.LoadEntries();
    for (int i = 0; i < books.Count(); ++i)
        books.Book(i)->SetFolder(fs::path(target + books.Book(i)->BookName()));
    if (!books.SavingBlocked())
        books.WritePathInformation();
    return loaded == TORZA_Books::LoadResult::Loaded ? FolderMoveResult::Done
                                                     : FolderMoveResult::ListUnreadable;
}

FolderMoveResult ChangeAutoBackupFolder(TORZA_Books& books, FileOps& files,
                                        const std::string& targetText, bool moveFiles)
{
    const std::string target = WithSeparator(targetText);
    const std::string current = books.AutoBackupPath();
    if (Normal(target) == Normal(current))
        return FolderMoveResult::SameFolder;
    // When moveFiles is set but the current folder does not exist, the else branch only makes the
    // target, just as for a switch without moving.
    if (moveFiles && files.FolderExists(current)) {
        const FolderMoveResult moved = MoveFolderContents(files, current, target, true);
        if (moved != FolderMoveResult::Done)
            return moved;
    } else if (!files.CreateFolders(target)) {
        return FolderMoveResult::CannotCreate;
    }
    books.SetAutoBackupPath(target);
    if (!books.SavingBlocked())
        books.WritePathInformation();
    return FolderMoveResult::Done;
}

} // namespace orza
