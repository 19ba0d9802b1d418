/*
 * Builds the program's fixed paths from a FixedFolders and keeps one process-wide copy.
 * MakeFolderPaths appends "/" to each special folder and derives the data, sample and settings
 * paths from those, so an empty base leaves everything built on it empty. Current is a
 * function-local static: FolderPaths returns all-empty paths until InitFolderPaths has run.
 */
#include "platform/FolderPaths.h"

namespace orza {

namespace {

std::string WithSeparator(const std::string& folder)
{
    if (folder.empty())
        return {};
    return folder.back() == '/' ? folder : folder + "/";
}

std::string Under(const std::string& folder, const std::string& rest)
{
    return folder.empty() ? std::string() : folder + rest;
}

FixedFolderPaths& Current()
{
    static FixedFolderPaths paths;
    return paths;
}

} // namespace

FixedFolderPaths MakeFolderPaths(const FixedFolders& folders)
{
    FixedFolderPaths p;
    p.tempFolder = WithSeparator(folders.SpecialFolder(FolderKind::Temp));
    p.commonDocumentsFolder = WithSeparator(folders.SpecialFolder(FolderKind::CommonDocuments));
    p.userDocumentsFolder = WithSeparator(folders.SpecialFolder(FolderKind::Documents));
    p.commonAppDataFolder = WithSeparator(folders.SpecialFolder(FolderKind::CommonAppData));
    p.userAppDataFolder = WithSeparator(folders.SpecialFolder(FolderKind::UserAppData));
    p.userLocalAppDataFolder = WithSeparator(folders.SpecialFolder(FolderKind::UserLocalAppData));
    // With a data folder "/home/u/.local/share/" this gives "/home/u/.local/share/" +
    // kAppFolderName + "/data/".
    p.commonDataFolder = Under(p.commonAppDataFolder, std::string(kAppFolderName) + "/data/");
    p.sampleBookFolder = Under(p.commonDataFolder, kSampleBookName);
    p.installStampFile = Under(p.sampleBookFolder, std::string("/") + kInstallStampName);
    // Programs a user installs without administrator rights live under the
    // user's data folder.
    p.programFilesFolder = folders.SpecialFolder(FolderKind::UserAppData);
    p.settingsFile = Under(WithSeparator(folders.SpecialFolder(FolderKind::Config)),
                           std::string(kAppFolderName) + "/kakeibo.ini");
    return p;
}

const FixedFolderPaths& InitFolderPaths(const FixedFolders& folders)
{
    Current() = MakeFolderPaths(folders);
    return Current();
}

const FixedFolderPaths& FolderPaths()
{
    return Current();
}

} // namespace orza
