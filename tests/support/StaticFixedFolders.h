#pragma once

#include "platform/FixedFolders.h"

#include <map>
#include <string>

namespace orza {

// Folders set by hand, for tests: every kind not set is empty.
class StaticFixedFolders final : public FixedFolders {
public:
    StaticFixedFolders() = default;
    // Every kind as a sub-folder of root named after it ("root/documents", ...),
    // so that a test's temporary folder stands for the whole desktop.
    explicit StaticFixedFolders(const std::string& root);

    void Set(FolderKind kind, std::string path) { m_folders[kind] = std::move(path); }
    std::string SpecialFolder(FolderKind kind) const override;

private:
    std::map<FolderKind, std::string> m_folders;
};

} // namespace orza
