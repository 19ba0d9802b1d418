#pragma once

#include "platform/FileOps.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orza {

// LocalFileOps with injected failures, for tests of what callers do when the
// disk lets them down.
class FailingFileOps final : public LocalFileOps {
public:
    enum class Step { None, Open, Write, Sync, Rename };

    // Every file written from now on fails at this step; a failing Write
    // first puts half of the bytes into the temporary file, like a disk that
    // fills up. In a batch each file meets the step on its own, so with
    // OnlyFor the files before it in the batch get past it; a failing Rename
    // also stops the removal of a file.
    void FailWritesAt(Step step) { m_failStep = step; }

    // Folder creation, deletion, copies and moves fail as well.
    void FailOtherChanges(bool fail) { m_failOthers = fail; }

    // Limits the failures to paths that contain this text (empty: all paths).
    void OnlyFor(std::string pathPart) { m_onlyFor = std::move(pathPart); }

    int failures() const { return m_failures; }

    FileResult CreateFolders(const std::filesystem::path& path) override;
    FileResult DeleteFile(const std::filesystem::path& path) override;
    FileResult DeleteTree(const std::filesystem::path& path) override;
    bool RemoveFolderIfEmpty(const std::filesystem::path& path) override;
    FileResult CopyInto(const std::vector<std::filesystem::path>& sources,
                        const std::filesystem::path& targetFolder) override;
    FileResult MoveInto(const std::vector<std::filesystem::path>& sources,
                        const std::filesystem::path& targetFolder) override;

protected:
    int OpenTemporary(const std::filesystem::path& target, const std::filesystem::path& tempPath,
                      int& fd) override;
    int WriteBytes(int fd, const char* data, std::size_t size) override;
    int SyncFile(int fd) override;
    int SyncFiles(const std::vector<int>& fds, std::size_t& failed) override;
    int RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int ExchangeNames(const std::filesystem::path& a, const std::filesystem::path& b) override;

private:
    bool Applies(const std::filesystem::path& path) const;
    bool FailsFd(int fd) const;
    bool FailOther(const std::filesystem::path& path);

    Step m_failStep = Step::None;
    bool m_failOthers = false;
    std::vector<int> m_failingFds; // open temporary files of paths to fail
    std::string m_onlyFor;
    int m_failures = 0;
};

} // namespace orza
