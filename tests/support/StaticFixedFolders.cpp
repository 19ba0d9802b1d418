/*
 * Maps each folder kind to a fixed path in memory. The root constructor places every kind under
 * one base folder. Several kinds share a path, for example all three application-data kinds use
 * base/data. Kinds with no entry give an empty string.
 */
#include "support/StaticFixedFolders.h"

namespace orza {

namespace {

std::string WithoutTrailingSeparators(std::string path)
{
    // Keeps at least one character, so "/x/" becomes "/x" and its kinds become "/x/tmp" and so on;
    // only '/' is stripped.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

StaticFixedFolders::StaticFixedFolders(const std::string& root)
{
    std::string base = WithoutTrailingSeparators(root);
    m_folders[FolderKind::Temp] = base + "/tmp";
    m_folders[FolderKind::UserAppData] = base + "/data";
    m_folders[FolderKind::UserLocalAppData] = base + "/data";
    m_folders[FolderKind::CommonAppData] = base + "/data";
    m_folders[FolderKind::Config] = base + "/config";
    m_folders[FolderKind::Documents] = base + "/documents";
    m_folders[FolderKind::CommonDocuments] = base + "/documents";
    m_folders[FolderKind::Desktop] = base + "/desktop";
    m_folders[FolderKind::Autostart] = base + "/config/autostart";
    m_folders[FolderKind::Applications] = base + "/data/applications";
    m_folders[FolderKind::ProgramFolder] = base + "/program";
}

std::string StaticFixedFolders::SpecialFolder(FolderKind kind) const
{
    auto it = m_folders.find(kind);
    // A default-built instance has no entries, so every kind is empty until Set is called.
    return it == m_folders.end() ? std::string() : it->second;
}

} // namespace orza
