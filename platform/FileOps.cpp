#include "platform/FileOps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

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

int LocalFileOps::RenameOver(const fs::path& from, const fs::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

FileResult LocalFileOps::WriteFileAtomic(const fs::path& path, std::string_view bytes)
{
    return WriteFromSource(path, bytes, -1);
}

// Writes either `bytes` or, with sourceFd >= 0, everything read from sourceFd.
FileResult LocalFileOps::WriteFromSource(const fs::path& requested, std::string_view bytes,
                                         int sourceFd)
{
    fs::path path = requested;
    if (!path.has_filename())
        return FileResult::Fail("not a file name: " + path.string());
    std::error_code ec;
    // Writing through a link replaces what it points to and keeps the link.
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            path = resolved;
    }
    if (IsFolder(path))
        return FileResult::Fail(ErrorText("cannot write", path, EISDIR));

    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";

    // Permissions: a replaced file keeps its own, a copy takes its source's,
    // a new file gets the usual ones (0666 less the umask, applied by open).
    mode_t mode = 0;
    struct stat st {};
    if (sourceFd >= 0 && ::fstat(sourceFd, &st) == 0)
        mode = st.st_mode & 07777;
    else if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;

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

// --- FailingFileOps ---

bool FailingFileOps::Applies(const fs::path& path) const
{
    return m_onlyFor.empty() || path.string().find(m_onlyFor) != std::string::npos;
}

bool FailingFileOps::FailOther(const fs::path& path)
{
    if (!m_failOthers || !Applies(path))
        return false;
    ++m_failures;
    return true;
}

int FailingFileOps::OpenTemporary(const fs::path& target, const fs::path& tempPath, int& fd)
{
    m_currentApplies = Applies(target);
    if (m_currentApplies && m_failStep == Step::Open) {
        ++m_failures;
        fd = -1;
        return EACCES;
    }
    return LocalFileOps::OpenTemporary(target, tempPath, fd);
}

int FailingFileOps::WriteBytes(int fd, const char* data, std::size_t size)
{
    if (m_currentApplies && m_failStep == Step::Write) {
        ++m_failures;
        LocalFileOps::WriteBytes(fd, data, size / 2);
        return ENOSPC;
    }
    return LocalFileOps::WriteBytes(fd, data, size);
}

int FailingFileOps::SyncFile(int fd)
{
    if (m_currentApplies && m_failStep == Step::Sync) {
        ++m_failures;
        return EIO;
    }
    return LocalFileOps::SyncFile(fd);
}

int FailingFileOps::RenameOver(const fs::path& from, const fs::path& to)
{
    if (m_currentApplies && m_failStep == Step::Rename) {
        ++m_failures;
        return EXDEV;
    }
    return LocalFileOps::RenameOver(from, to);
}

FileResult FailingFileOps::CreateFolders(const fs::path& path)
{
    if (FailOther(path))
        return FileResult::Fail(ErrorText("cannot create", path, EACCES));
    return LocalFileOps::CreateFolders(path);
}

FileResult FailingFileOps::DeleteFile(const fs::path& path)
{
    if (FailOther(path))
        return FileResult::Fail(ErrorText("cannot delete", path, EACCES));
    return LocalFileOps::DeleteFile(path);
}

FileResult FailingFileOps::DeleteTree(const fs::path& path)
{
    if (FailOther(path))
        return FileResult::Fail(ErrorText("cannot delete", path, EACCES));
    return LocalFileOps::DeleteTree(path);
}

bool FailingFileOps::RemoveFolderIfEmpty(const fs::path& path)
{
    if (FailOther(path))
        return false;
    return LocalFileOps::RemoveFolderIfEmpty(path);
}

FileResult FailingFileOps::CopyInto(const std::vector<fs::path>& sources, const fs::path& targetFolder)
{
    if (FailOther(targetFolder))
        return FileResult::Fail(ErrorText("cannot copy into", targetFolder, EACCES));
    return LocalFileOps::CopyInto(sources, targetFolder);
}

FileResult FailingFileOps::MoveInto(const std::vector<fs::path>& sources, const fs::path& targetFolder)
{
    if (FailOther(targetFolder))
        return FileResult::Fail(ErrorText("cannot move into", targetFolder, EACCES));
    return LocalFileOps::MoveInto(sources, targetFolder);
}

} // namespace orza
