#pragma once
// The fixed folders of the program, resolved once at start from the special
// folders. Folder texts end with "/"; a folder whose base is unknown stays
// empty (never a relative path), and so does everything built on it.

#include "platform/FixedFolders.h"

#include <string>

namespace orza {

struct FixedFolderPaths {
    std::string tempFolder;            // the system's temporary folder
    std::string commonDocumentsFolder; // "all users" documents
    std::string userDocumentsFolder;
    std::string commonAppDataFolder;   // "all users" application data
    std::string userAppDataFolder;
    std::string userLocalAppDataFolder;
    std::string commonDataFolder;      // commonAppDataFolder + "Orza家計簿/data/"
    std::string sampleBookFolder;      // commonDataFolder + "家計簿の入力サンプル", no trailing "/"
    std::string installStampFile;      // sampleBookFolder + "/InstallDateTime.oza"
    std::string programFilesFolder;    // where programs are installed, no trailing "/"
    std::string settingsFile;          // the per-user settings file (SettingsStore)
};

inline constexpr const char* kAppFolderName = "Orza家計簿";
inline constexpr const char* kSampleBookName = "家計簿の入力サンプル";
inline constexpr const char* kInstallStampName = "InstallDateTime.oza";

// The fixed folders from the special folders, in the order they build on
// each other.
FixedFolderPaths MakeFolderPaths(const FixedFolders& folders);

// Process-wide copy for code that has no way to be handed one: set once at
// start, read everywhere afterwards.
const FixedFolderPaths& InitFolderPaths(const FixedFolders& folders);
const FixedFolderPaths& FolderPaths();

} // namespace orza
