#include "platform/FileOps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orza {

namespace {

std::string ErrorText(const std::string& what, const fs::path& path, int err)
{
    return what + " " + path.string() + ": " + std::generic_category().message(err);
}

std::string ErrorText(const std::string& what, const fs::path& path, const std::error_code& ec)
{
    return what + " " + path.string() + ": " + ec.message();
}

// A name that no book or archive file can have, so that a temporary file left
// behind by a crash is never taken for data.
fs::path TemporaryName(const fs::path& folder)
{
    static std::atomic<unsigned> counter{0};
    std::string name = ".orza-tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    return folder / name;
}

void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // best effort: some file systems refuse to sync folders
    ::close(fd);
}

bool IsFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A path with a trailing "/" has an empty file name; the entry it names is
// the one before it.
fs::path WithoutTrailingSeparator(const fs::path& path)
{
    if (path.has_filename() || !path.has_parent_path() || path == path.root_path())
        return path;
    return path.parent_path();
}

bool IsInside(const fs::path& inner, const fs::path& outer)
{
    std::error_code ec;
    fs::path a = fs::weakly_canonical(inner, ec);
    if (ec)
        return false;
    fs::path b = fs::weakly_canonical(outer, ec);
    if (ec)
        return false;
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty())
            continue; // trailing separator
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    return true;
}

fs::path FolderOf(const fs::path& path)
{
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The file that writing to `requested` replaces: a link is followed, so
// that the link stays and what it points to gets the new bytes.
FileResult ResolveTarget(const fs::path& requested, fs::path& path)
{
    path = requested;
    if (!path.has_filename())
        return FileResult::Fail("not a file name: " + path.string());
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            path = resolved;
    }
    if (IsFolder(path))
        return FileResult::Fail(ErrorText("cannot write", path, EISDIR));
    return FileResult::Ok();
}

// The permission bits of an existing regular file, 0 when there is none.
mode_t ExistingMode(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return 0;
}

int RawExchange(const fs::path& a, const fs::path& b)
{
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return 0;
    int err = errno;
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP ? ENOTSUP : err;
}

// Removes the files, several at a time when there are many. Freeing a
// file's blocks waits for the disk (a discard, or the journal), and those
// waits overlap: hundreds of old month files go in a small fraction of the
// time they take one after another. Failures are not reported: what is
// left is a file under a name no data file has.
void UnlinkAll(const std::vector<const fs::path*>& paths)
{
    constexpr std::size_t kFilesPerThread = 16;
    constexpr std::size_t kMaxThreads = 16;
    std::atomic<std::size_t> next{0};
    const auto work = [&paths, &next] {
        for (std::size_t i = next++; i < paths.size(); i = next++)
            ::unlink(paths[i]->c_str());
    };
    const std::size_t helpers = std::min(kMaxThreads, paths.size() / kFilesPerThread);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // this thread removes what is left
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
}

// One file of a batch while it is being written.
struct BatchFile {
    enum class Done { Nothing, Exchanged, Renamed, Replaced, Removed };

    fs::path target;
    fs::path temp; // the new bytes; after an exchange or a removal, the old file
    int fd = -1;
    bool remove = false;
    Done done = Done::Nothing;
};

} // namespace

FileResult LocalFileOps::ReadFile(const fs::path& path, std::string& bytes) const
{
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileResult::Fail(ErrorText("cannot open", path, errno));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FileResult::Fail(ErrorText("cannot read", path, EISDIR));
    }
    if (st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            bytes.clear();
            return FileResult::Fail(ErrorText("cannot read", path, err));
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileResult::Ok();
}

bool LocalFileOps::FileExists(const fs::path& path) const
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool LocalFileOps::FolderExists(const fs::path& path) const
{
    return IsFolder(path);
}

int LocalFileOps::OpenTemporary(const fs::path&, const fs::path& tempPath, int& fd)
{
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? errno : 0;
}

int LocalFileOps::WriteBytes(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int LocalFileOps::SyncFile(int fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Each fsync also flushes the device's cache, a few milliseconds apiece,
// which for hundreds of files is most of a save. One syncfs writes every file
// of the file system, commits its journal and flushes the device once; each
// file is then waited for, which is quick because its data is already on
// disk and which reports a write error of that very file (syncfs reports
// errors of the whole file system, and on older kernels none at all).
int LocalFileOps::SyncFiles(const std::vector<int>& fds, std::size_t& failed)
{
    failed = 0;
    if (fds.empty())
        return 0;
    if (fds.size() == 1 || ::syncfs(fds.front()) != 0) {
        // One file, or a file system that cannot sync as a whole (or failed
        // to): file by file, which names the file at fault.
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (int err = SyncFile(fds[i]); err != 0) {
                failed = i;
                return err;
            }
        }
        return 0;
    }
    constexpr unsigned kWaitAll =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (::sync_file_range(fds[i], 0, 0, kWaitAll) != 0) {
            failed = i;
            return errno;
        }
    }
    return 0;
}

int LocalFileOps::RenameOver(const fs::path& from, const fs::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int LocalFileOps::ExchangeNames(const fs::path& a, const fs::path& b)
{
    return RawExchange(a, b);
}

FileResult LocalFileOps::WriteFileAtomic(const fs::path& path, std::string_view bytes)
{
    return WriteFromSource(path, bytes, -1);
}

FileResult LocalFileOps::WriteFilesAtomic(const std::vector<FileWrite>& writes)
{
    std::vector<BatchFile> batch(writes.size());
    std::vector<std::string> names;
    names.reserve(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        BatchFile& file = batch[i];
        file.remove = writes[i].remove;
        if (file.remove) {
            // A link that goes is the link itself, as with DeleteFile.
            file.target = writes[i].path;
            if (!file.target.has_filename() || IsFolder(file.target))
                return FileResult::Fail(ErrorText("cannot delete", file.target, EISDIR));
        } else if (FileResult resolved = ResolveTarget(writes[i].path, file.target); !resolved) {
            return resolved;
        }
        names.push_back(file.target.lexically_normal().string());
    }
    std::sort(names.begin(), names.end());
    if (auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end())
        return FileResult::Fail("the same file twice in one batch: " + *twice);

    // Gives up before the commit is complete: what was renamed is put back
    // (newest first) and every temporary file is removed.
    auto abandon = [&batch](std::string error) {
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
            BatchFile& file = *it;
            int err = 0;
            switch (file.done) {
            case BatchFile::Done::Exchanged:
                err = RawExchange(file.temp, file.target);
                break;
            case BatchFile::Done::Renamed:
                err = ::rename(file.target.c_str(), file.temp.c_str()) == 0 ? 0 : errno;
                break;
            case BatchFile::Done::Removed:
                err = ::rename(file.temp.c_str(), file.target.c_str()) == 0 ? 0 : errno;
                if (err == 0)
                    file.temp.clear();
                break;
            case BatchFile::Done::Replaced: // nothing left to put back
            case BatchFile::Done::Nothing:
                break;
            }
            if (err != 0) {
                error += "; " + ErrorText("cannot put back", file.target, err);
                file.temp.clear(); // it holds the only copy of one side: keep it
            }
        }
        for (BatchFile& file : batch) {
            if (file.fd >= 0)
                ::close(file.fd);
            if (!file.temp.empty())
                ::unlink(file.temp.c_str());
        }
        return FileResult::Fail(std::move(error));
    };

    // Every new file whole in a temporary file first.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        BatchFile& file = batch[i];
        if (file.remove)
            continue;
        const fs::path folder = FolderOf(file.target);
        const mode_t mode = ExistingMode(file.target);
        int err = EEXIST;
        for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
            file.temp = TemporaryName(folder);
            err = OpenTemporary(file.target, file.temp, file.fd);
        }
        if (err != 0) {
            file.temp.clear(); // not ours
            file.fd = -1;
            return abandon(ErrorText("cannot create a temporary file in", folder, err));
        }
        if (mode != 0)
            ::fchmod(file.fd, mode); // keeping the old permissions is not worth failing the save
        const std::string& bytes = writes[i].bytes;
        err = WriteBytes(file.fd, bytes.data(), bytes.size());
        if (err != 0)
            return abandon(ErrorText("cannot write", file.target, err));
    }

    // Durable before anything is renamed, then closed.
    {
        std::vector<int> fds;
        std::vector<std::size_t> owners;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (batch[i].fd >= 0) {
                fds.push_back(batch[i].fd);
                owners.push_back(i);
            }
        }
        std::size_t failed = 0;
        if (int err = SyncFiles(fds, failed); err != 0)
            return abandon(ErrorText("cannot flush", batch[owners[failed]].target, err));
    }
    for (BatchFile& file : batch) {
        if (file.fd < 0)
            continue;
        int closing = ::close(file.fd);
        file.fd = -1;
        if (closing != 0)
            return abandon(ErrorText("cannot close", file.target, errno));
    }

    // The commit: one rename per file. An existing file is swapped with its
    // temporary file rather than replaced, so that a failure further on can
    // swap it back; a removed file is renamed to a temporary name for the
    // same reason.
    for (BatchFile& file : batch) {
        int err = 0;
        if (file.remove) {
            if (!Exists(file.target))
                continue;
            const fs::path folder = FolderOf(file.target);
            do
                file.temp = TemporaryName(folder);
            while (Exists(file.temp));
            err = RenameOver(file.target, file.temp);
            if (err != 0) {
                file.temp.clear();
                return abandon(ErrorText("cannot delete", file.target, err));
            }
            file.done = BatchFile::Done::Removed;
            continue;
        }
        if (Exists(file.target)) {
            err = ExchangeNames(file.temp, file.target);
            if (err == 0) {
                file.done = BatchFile::Done::Exchanged;
                continue;
            }
            // Without swaps (some network and FAT file systems) the old file
            // is replaced outright and cannot be put back.
            if (err == ENOTSUP) {
                err = RenameOver(file.temp, file.target);
                if (err == 0) {
                    file.temp.clear();
                    file.done = BatchFile::Done::Replaced;
                    continue;
                }
            }
        } else {
            err = RenameOver(file.temp, file.target);
            if (err == 0) {
                file.done = BatchFile::Done::Renamed;
                continue;
            }
        }
        return abandon(ErrorText("cannot replace", file.target, err));
    }

    std::vector<fs::path> folders;
    for (const BatchFile& file : batch) {
        fs::path folder = FolderOf(file.target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    for (const fs::path& folder : folders)
        SyncFolder(folder);
    // The old files under temporary names go last; a crash before this only
    // leaves them behind under names no data file has.
    std::vector<const fs::path*> spent;
    for (const BatchFile& file : batch) {
        if (file.done == BatchFile::Done::Exchanged || file.done == BatchFile::Done::Removed)
            spent.push_back(&file.temp);
    }
    UnlinkAll(spent);
    return FileResult::Ok();
}

// Writes either `bytes` or, with sourceFd >= 0, everything read from sourceFd.
FileResult LocalFileOps::WriteFromSource(const fs::path& requested, std::string_view bytes,
                                         int sourceFd)
{
    fs::path path;
    if (FileResult resolved = ResolveTarget(requested, path); !resolved)
        return resolved;
    fs::path folder = FolderOf(path);

    // Permissions: a replaced file keeps its own, a copy takes its source's,
    // a new file gets the usual ones (0666 less the umask, applied by open).
    mode_t mode = 0;
    struct stat st {};
    if (sourceFd >= 0 && ::fstat(sourceFd, &st) == 0)
        mode = st.st_mode & 07777;
    else
        mode = ExistingMode(path);

    fs::path temp;
    int fd = -1;
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        temp = TemporaryName(folder);
        err = OpenTemporary(path, temp, fd);
    }
    if (err != 0)
        return FileResult::Fail(ErrorText("cannot create a temporary file in", folder, err));

    auto abandon = [&](const std::string& what, int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return FileResult::Fail(ErrorText(what, path, code));
    };

    if (mode != 0)
        ::fchmod(fd, mode); // keeping the old permissions is not worth failing the save

    if (sourceFd < 0) {
        err = WriteBytes(fd, bytes.data(), bytes.size());
        if (err != 0)
            return abandon("cannot write", err);
    } else {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(sourceFd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return abandon("cannot read the source of", errno);
            }
            if (n == 0)
                break;
            err = WriteBytes(fd, buffer, static_cast<std::size_t>(n));
            if (err != 0)
                return abandon("cannot write", err);
        }
    }
    err = SyncFile(fd);
    if (err != 0)
        return abandon("cannot flush", err);
    int closing = ::close(fd);
    fd = -1;
    if (closing != 0)
        return abandon("cannot close", errno);
    err = RenameOver(temp, path);
    if (err != 0)
        return abandon("cannot replace", err);
    SyncFolder(folder);
    return FileResult::Ok();
}

FileResult LocalFileOps::CreateFolders(const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories reports some existing folders (a trailing "/") as
    // errors; what counts is whether the folder is there afterwards.
    if (IsFolder(path))
        return FileResult::Ok();
    if (!ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    return FileResult::Fail(ErrorText("cannot create", path, ec));
}

FileResult LocalFileOps::DeleteFile(const fs::path& path)
{
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (!fs::exists(status))
        return FileResult::Ok();
    if (fs::is_directory(status))
        return FileResult::Fail(ErrorText("cannot delete", path, EISDIR));
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return FileResult::Fail(ErrorText("cannot delete", path, errno));
    return FileResult::Ok();
}

FileResult LocalFileOps::DeleteTree(const fs::path& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec && Exists(path))
        return FileResult::Fail(ErrorText("cannot delete", path, ec));
    return FileResult::Ok();
}

bool LocalFileOps::RemoveFolderIfEmpty(const fs::path& path)
{
    return IsFolder(path) && ::rmdir(path.c_str()) == 0;
}

FileResult LocalFileOps::CopyEntry(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    auto status = fs::status(source, ec);
    if (ec || !fs::exists(status))
        return FileResult::Fail(ErrorText("cannot copy", source, ENOENT));
    if (fs::is_directory(status)) {
        if (Exists(target) && !IsFolder(target))
            return FileResult::Fail(ErrorText("cannot copy into", target, ENOTDIR));
        if (auto made = CreateFolders(target); !made)
            return made;
        for (const auto& entry : ListFolder(source)) {
            if (auto copied = CopyEntry(source / entry.name, target / entry.name); !copied)
                return copied;
        }
        return FileResult::Ok();
    }
    int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileResult::Fail(ErrorText("cannot open", source, errno));
    FileResult result = WriteFromSource(target, {}, fd);
    ::close(fd);
    return result;
}

FileResult LocalFileOps::CopyInto(const std::vector<fs::path>& sources, const fs::path& targetFolder)
{
    if (!IsFolder(targetFolder))
        return FileResult::Fail(ErrorText("cannot copy into", targetFolder, ENOENT));
    for (const auto& given : sources) {
        fs::path source = WithoutTrailingSeparator(given);
        if (IsFolder(source) && IsInside(targetFolder, source))
            return FileResult::Fail(ErrorText("cannot copy a folder into itself:", source, EINVAL));
        if (auto copied = CopyEntry(source, targetFolder / source.filename()); !copied)
            return copied;
    }
    return FileResult::Ok();
}

FileResult LocalFileOps::MoveEntry(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    auto sourceStatus = fs::symlink_status(source, ec);
    if (!fs::exists(sourceStatus))
        return FileResult::Fail(ErrorText("cannot move", source, ENOENT));
    if (fs::equivalent(source, target, ec))
        return FileResult::Ok();
    bool sourceIsFolder = fs::is_directory(sourceStatus);
    bool targetIsFolder = IsFolder(target);
    if (targetIsFolder != sourceIsFolder && Exists(target))
        return FileResult::Fail(ErrorText("cannot move", source, sourceIsFolder ? ENOTDIR : EISDIR));

    if (::rename(source.c_str(), target.c_str()) == 0)
        return FileResult::Ok();
    int err = errno;
    bool merge = sourceIsFolder && targetIsFolder && (err == ENOTEMPTY || err == EEXIST);
    if (err != EXDEV && !merge)
        return FileResult::Fail(ErrorText("cannot move", source, err));

    if (sourceIsFolder) {
        if (auto made = CreateFolders(target); !made)
            return made;
        for (const auto& entry : ListFolder(source)) {
            if (auto moved = MoveEntry(source / entry.name, target / entry.name); !moved)
                return moved;
        }
        if (::rmdir(source.c_str()) != 0)
            return FileResult::Fail(ErrorText("cannot remove the moved folder", source, errno));
        return FileResult::Ok();
    }
    // Another file system: the source goes only once its copy is whole.
    if (auto copied = CopyEntry(source, target); !copied)
        return copied;
    if (::unlink(source.c_str()) != 0)
        return FileResult::Fail(ErrorText("copied but cannot remove", source, errno));
    return FileResult::Ok();
}

FileResult LocalFileOps::MoveInto(const std::vector<fs::path>& sources, const fs::path& targetFolder)
{
    if (!IsFolder(targetFolder))
        return FileResult::Fail(ErrorText("cannot move into", targetFolder, ENOENT));
    for (const auto& given : sources) {
        fs::path source = WithoutTrailingSeparator(given);
        if (IsFolder(source) && IsInside(targetFolder, source))
            return FileResult::Fail(ErrorText("cannot move a folder into itself:", source, EINVAL));
        if (auto moved = MoveEntry(source, targetFolder / source.filename()); !moved)
            return moved;
    }
    return FileResult::Ok();
}

std::vector<FolderEntry> LocalFileOps::ListFolder(const fs::path& path) const
{
    std::vector<FolderEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec)
        return entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        FolderEntry entry;
        entry.name = it->path().filename().string();
        std::error_code statError;
        entry.isFolder = it->is_directory(statError);
        if (!entry.isFolder) {
            auto size = it->file_size(statError);
            entry.size = statError ? 0 : size;
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

} // namespace orza
