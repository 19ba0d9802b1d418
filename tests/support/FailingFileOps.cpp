/*
 * Wraps LocalFileOps so that chosen steps of file writing, and other changes to files and folders,
 * fail with fixed error codes. OnlyFor narrows the failures to paths containing a piece of text.
 * OpenTemporary decides which temporary files will fail by recording their descriptors, and the
 * write, sync and rename steps consult that record. Every injected failure adds one to the failure
 * count.
 */
#include "support/FailingFileOps.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace orza {

namespace {

// Builds a message such as "cannot delete <path>: " followed by the standard text for err.
std::string ErrorText(const std::string& what, const fs::path& path, int err)
{
    return what + " " + path.string() + ": " + std::generic_category().message(err);
}

} // namespace

bool FailingFileOps::Applies(const fs::path& path) const
{
    // An empty filter matches every path; otherwise the test is a plain substring match on the
    // path's string form.
    return m_onlyFor.empty() || path.string().find(m_onlyFor) != std::string::npos;
}

bool FailingFileOps::FailOther(const fs::path& path)
{
    // Only the non-writing changes use this check; each failure it grants is counted.
    if (!m_failOthers || !Applies(path))
        return false;
    ++m_failures;
    return true;
}

bool FailingFileOps::FailsFd(int fd) const
{
    // Only descriptors recorded when a matching temporary file was opened fail, so writes to other
    // files pass through.
    return fd >= 0 && std::find(m_failingFds.begin(), m_failingFds.end(), fd) != m_failingFds.end();
}

int FailingFileOps::OpenTemporary(const fs::path& target, const fs::path& tempPath, int& fd)
{
    const bool applies = Applies(target);
    // An open failure never reaches the real open, so no temporary file is created and the caller
    // gets fd -1.
    if (applies && m_failStep == Step::Open) {
        ++m_failures;
        fd = -1;
        return EACCES;
    }
    int err = LocalFileOps::OpenTemporary(target, tempPath, fd);
    if (err == 0) {
        // The number may be one a closed temporary file had.
        std::erase(m_failingFds, fd);
        if (applies)
            m_failingFds.push_back(fd);
    }
    return err;
}

int FailingFileOps::WriteBytes(int fd, const char* data, std::size_t size)
{
    if (FailsFd(fd) && m_failStep == Step::Write) {
        ++m_failures;
        // The result of the partial write is ignored: 5 bytes leave 2 in the file, and ENOSPC is
        // returned either way.
        LocalFileOps::WriteBytes(fd, data, size / 2);
        return ENOSPC;
    }
    return LocalFileOps::WriteBytes(fd, data, size);
}

int FailingFileOps::SyncFile(int fd)
{
    if (FailsFd(fd) && m_failStep == Step::Sync) {
        ++m_failures;
        return EIO;
    }
    return LocalFileOps::SyncFile(fd);
}

int FailingFileOps::SyncFiles(const std::vector<int>& fds, std::size_t& failed)
{
    for (std::size_t i = 0; i < fds.size(); ++i) {
        // The scan stops at the first failing descriptor and reports its index in failed; in that
        // case the real sync of the batch is never called.
        if (FailsFd(fds[i]) && m_failStep == Step::Sync) {
            ++m_failures;
            failed = i;
            return EIO;
        }
    }
    return LocalFileOps::SyncFiles(fds, failed);
}

int FailingFileOps::RenameOver(const fs::path& from, const fs::path& to)
{
    // A match on either name is enough to fail, which covers a temporary source renamed onto a
    // matching target.
    if ((Applies(from) || Applies(to)) && m_failStep == Step::Rename) {
        ++m_failures;
        return EXDEV;
    }
    return LocalFileOps::RenameOver(from, to);
}

int FailingFileOps::ExchangeNames(const fs::path& a, const fs::path& b)
{
    if ((Applies(a) || Applies(b)) && m_failStep == Step::Rename) {
        ++m_failures;
        return EXDEV;
    }
    return LocalFileOps::ExchangeNames(a, b);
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
    // Fails silently, since this call reports only whether the folder went.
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
