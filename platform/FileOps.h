#pragma once
// The file system as the model sees it. Every write goes through
// WriteFileAtomic so that a crash, a full disk or a failing device leaves the
// previous file whole; ordinary I/O errors come back as a FileResult, never as
// an exception.
//
// Paths are UTF-8 byte strings; folders may carry a trailing "/".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

// Outcome of one operation: an empty error means success. The error text is
// for logs and diagnostics; what the user sees is chosen by the caller.
struct FileResult {
    std::string error;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }

    static FileResult Ok() { return {}; }
    static FileResult Fail(std::string text) { return {text.empty() ? "error" : std::move(text)}; }
};

// One file of a batch written by FileOps::WriteFilesAtomic: its new bytes, or
// its removal.
struct FileWrite {
    std::filesystem::path path;
    std::string bytes;
    bool remove = false; // the file goes; a file already gone is fine

    static FileWrite Replace(std::filesystem::path path, std::string bytes)
    {
        return {std::move(path), std::move(bytes), false};
    }
    static FileWrite Remove(std::filesystem::path path) { return {std::move(path), {}, true}; }
};

struct FolderEntry {
    std::string name; // file name only, UTF-8
    bool isFolder = false;
    std::uintmax_t size = 0; // bytes; 0 for folders
};

class FileOps {
public:
    virtual ~FileOps() = default;

    // The whole file as bytes.
    virtual FileResult ReadFile(const std::filesystem::path& path, std::string& bytes) const = 0;

    virtual bool FileExists(const std::filesystem::path& path) const = 0;
    virtual bool FolderExists(const std::filesystem::path& path) const = 0;

    // Writes to a temporary file in the target's folder, flushes it to disk and
    // renames it over the target. On failure the target is untouched and the
    // temporary file is gone.
    virtual FileResult WriteFileAtomic(const std::filesystem::path& path,
                                       std::string_view bytes) = 0;

    // Writes or removes several files as one change: every new file is
    // written to a temporary file and made durable first; only when all of
    // them are whole are they renamed over their targets (and the removed
    // files taken away), and each folder is synced once. A failure at any
    // step before the end puts back what was already renamed and removes
    // every temporary file, so all the files stay as they were.
    // Existing files are swapped with their temporary files so that they can
    // be swapped back; where the file system cannot swap names (some network
    // and FAT file systems) a file replaced before a failing rename stays new.
    // A crash can only interrupt the renames: every file is then wholly old
    // or wholly new, and temporary files may be left behind under names no
    // data file has. The same path may appear only once.
    virtual FileResult WriteFilesAtomic(const std::vector<FileWrite>& files) = 0;

    // Creates the folder and any missing parents; an existing folder is fine.
    virtual FileResult CreateFolders(const std::filesystem::path& path) = 0;

    // Removes one file; a file that is already gone counts as removed.
    virtual FileResult DeleteFile(const std::filesystem::path& path) = 0;

    // Removes a folder with everything in it; a missing folder counts as removed.
    virtual FileResult DeleteTree(const std::filesystem::path& path) = 0;

    // Removes the folder only when it holds nothing. True when it was removed.
    virtual bool RemoveFolderIfEmpty(const std::filesystem::path& path) = 0;

    // Copies files and folders (with their contents) into targetFolder,
    // replacing what is there under the same names; each file lands
    // atomically. Stops at the first failure and names it; what was copied
    // before stays.
    virtual FileResult CopyInto(const std::vector<std::filesystem::path>& sources,
                                const std::filesystem::path& targetFolder) = 0;

    // Moves files and folders into targetFolder, replacing files of the same
    // name and merging into folders of the same name; works across file
    // systems. Stops at the first failure and names it; what was moved before
    // stays moved, and nothing is deleted from a source that was not copied
    // whole.
    virtual FileResult MoveInto(const std::vector<std::filesystem::path>& sources,
                                const std::filesystem::path& targetFolder) = 0;

    // The folder's entries (without "." and ".."), sorted by name byte for
    // byte so that every run sees the same order. Empty when it cannot be read.
    virtual std::vector<FolderEntry> ListFolder(const std::filesystem::path& path) const = 0;

    // Convenience: the bytes, or nullopt when the file cannot be read.
    std::optional<std::string> ReadAll(const std::filesystem::path& path) const
    {
        std::string bytes;
        if (!ReadFile(path, bytes))
            return std::nullopt;
        return bytes;
    }
};

// The real file system through std::filesystem and POSIX calls.
class LocalFileOps : public FileOps {
public:
    FileResult ReadFile(const std::filesystem::path& path, std::string& bytes) const override;
    bool FileExists(const std::filesystem::path& path) const override;
    bool FolderExists(const std::filesystem::path& path) const override;
    FileResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) override;
    FileResult WriteFilesAtomic(const std::vector<FileWrite>& files) override;
    FileResult CreateFolders(const std::filesystem::path& path) override;
    FileResult DeleteFile(const std::filesystem::path& path) override;
    FileResult DeleteTree(const std::filesystem::path& path) override;
    bool RemoveFolderIfEmpty(const std::filesystem::path& path) override;
    FileResult CopyInto(const std::vector<std::filesystem::path>& sources,
                        const std::filesystem::path& targetFolder) override;
    FileResult MoveInto(const std::vector<std::filesystem::path>& sources,
                        const std::filesystem::path& targetFolder) override;
    std::vector<FolderEntry> ListFolder(const std::filesystem::path& path) const override;

protected:
    // The steps of writing one file, one call each, so that a test double can
    // make any of them fail the way a full disk or a broken device would.
    // Each returns 0 or an errno value.
    virtual int OpenTemporary(const std::filesystem::path& target,
                              const std::filesystem::path& tempPath, int& fd);
    virtual int WriteBytes(int fd, const char* data, std::size_t size);
    virtual int SyncFile(int fd);
    // Makes the files of a batch durable; on failure `failed` is the index of
    // the file at fault.
    virtual int SyncFiles(const std::vector<int>& fds, std::size_t& failed);
    virtual int RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
    // Swaps two existing names in one step (ENOTSUP where the file system
    // cannot); a batch uses it so that a later failure can swap back.
    virtual int ExchangeNames(const std::filesystem::path& a, const std::filesystem::path& b);

private:
    FileResult WriteFromSource(const std::filesystem::path& path, std::string_view bytes,
                               int sourceFd);
    FileResult CopyEntry(const std::filesystem::path& source, const std::filesystem::path& target);
    FileResult MoveEntry(const std::filesystem::path& source, const std::filesystem::path& target);
};

} // namespace orza
