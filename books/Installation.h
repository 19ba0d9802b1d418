#pragma once
// Installing the programs for the current user and removing them again.
//
// Installing copies the programs and their companion files from the folder
// the distribution was unpacked into to the install folder (by default
// "OrzaMoney" in the user's data folder), adds the applications-menu entry
// with its icon and, when asked, a desktop shortcut, and records the removal
// command in the settings store. Every file it creates is listed in a
// manifest in the install folder, and removal deletes exactly those files
// (never anything outside the folders installation writes to), then the
// folders it made when they are empty. Book data, the data folder, the
// backups and the settings stay.

#include <functional>
#include <string>
#include <vector>

namespace orza {

class Clock;
class FileOps;
class FixedFolders;
class SettingsStore;

inline constexpr const char* kInstallFolderName = "OrzaMoney";
inline constexpr const char* kMenuEntryFile = "orza-kakeibo.desktop";
inline constexpr const char* kIconFile = "orza-kakeibo.png";
inline constexpr const char* kInstallManifest = "InstalledFiles.txt";
inline constexpr const char* kUninstallSection = "uninstall";
inline constexpr const char* kUninstallDisplayName = "Orza家計簿の削除(アンインストール)";
inline constexpr double kInstallerVersion = 5.93;

// Where installation writes, all without trailing separator.
struct InstallLocations {
    std::string programFiles;  // the base of the default install folder
    std::string applications;  // the applications menu
    std::string icons;         // the icon theme folder of 256-pixel application icons
    std::string desktop;
    std::string autostart;
    std::string sampleBookFolder;
    std::string installStampFile;
};
InstallLocations MakeInstallLocations(const FixedFolders& folders);

// The install folders to offer, best first: the folder of an earlier
// installation recorded in the settings, the program folder the main program
// recorded, and always the default. Without trailing separator, no repeats.
std::vector<std::string> InstallFolderCandidates(const SettingsStore* settings,
                                                 const InstallLocations& where);

// Whether an earlier installation was found (the first candidate is then not
// the default).
bool EarlierInstallationFound(const SettingsStore* settings);

// The files of the distribution folder that are installed: the two programs
// and the command-line program, every "*.txt" file and the icon.
std::vector<std::string> DistributionFiles(const FileOps& files, const std::string& sourceFolder);

enum class InstallFailure {
    None,
    SampleFolder,  // "サンプルデータフォルダを作成できませんでした。\r" + folder
    ProgramFolder, // "プログラムフォルダを作成できませんでした。"
    Files,         // "ファイルの移動中にエラーが発生しました"
};

struct InstallOutcome {
    InstallFailure failure = InstallFailure::None;
    bool shortcutFailed = false;      // menu entry or desktop shortcut
    std::vector<std::string> created; // every file made, as in the manifest
};

struct InstallRequest {
    std::string sourceFolder;  // the distribution
    std::string installFolder; // where the programs go
    bool desktopShortcut = true;
};

// The status texts of the installation window, in the order they come.
using InstallStatus = std::function<void(const std::string& text)>;

InstallOutcome RunInstallation(FileOps& files, SettingsStore* settings, const Clock& clock,
                               const InstallLocations& where, const InstallRequest& request,
                               const InstallStatus& status = {});

struct UninstallOutcome {
    int removed = 0;  // files deleted
    int refused = 0;  // manifest lines outside the folders installation writes to
    bool recordFound = false;
};

// Removes what the installation recorded for programFolder (the install
// folder of the running program, or the one in the settings when empty) and
// the removal record. The tray program must have been stopped before.
UninstallOutcome RunRemoval(FileOps& files, SettingsStore* settings, const InstallLocations& where,
                            const std::string& programFolder);

} // namespace orza
