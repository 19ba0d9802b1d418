/*
 * Checks how XdgFixedFolders turns environment variables, the user-dirs.dirs file under the config
 * folder and the executable path into special folders. It also checks how MakeFolderPaths and
 * InitFolderPaths build the program's fixed paths on top of those folders. Each folders object
 * reads variables only through the callback made by Env, so no test depends on the real
 * environment.
 */
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace orza {
namespace {

using test::TempDir;
using test::WriteFileBytes;

// Builds the variable lookup from a map captured by value, so the lambda stays valid after the map
// argument is gone.
XdgFixedFolders::GetEnv Env(std::map<std::string, std::string> vars)
{
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        // An absent name is nullopt, not an empty string, so these tests never set a variable to
        // an empty value.
        if (it == vars.end())
            return std::nullopt;
        return it->second;
    };
}

TEST(FixedFoldersTest, DefaultsUnderHome)
{
    // The trailing slash on HOME is dropped: "/home/taro/" gives "/home/taro/.local/share", not a
    // doubled separator.
    XdgFixedFolders folders(Env({{"HOME", "/home/taro/"}}), "/opt/orza/bin/orza");

    EXPECT_EQ(folders.SpecialFolder(FolderKind::UserAppData), "/home/taro/.local/share");
    // With no XDG variables, the common folders fall back to the same folders as the user ones.
    EXPECT_EQ(folders.SpecialFolder(FolderKind::CommonAppData), "/home/taro/.local/share");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Config), "/home/taro/.config");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Documents), "/home/taro/Documents");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::CommonDocuments), "/home/taro/Documents");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Desktop), "/home/taro/Desktop");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Autostart), "/home/taro/.config/autostart");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Applications),
              "/home/taro/.local/share/applications");
    // No TMPDIR is given, so Temp is the fixed "/tmp".
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Temp), "/tmp");
    // ProgramFolder is the executable path with its last component removed: "/opt/orza/bin/orza"
    // gives "/opt/orza/bin".
    EXPECT_EQ(folders.SpecialFolder(FolderKind::ProgramFolder), "/opt/orza/bin");
}

TEST(FixedFoldersTest, XdgVariablesAndUserDirsWin)
{
    TempDir dir;
    std::string config = (dir / "cfg").string();
    std::filesystem::create_directories(config);
    // The file has a comment line, $HOME in values, and a relative XDG_DOCUMENTS_DIR followed by
    // an absolute one. The expectations below show that the relative line is skipped and the
    // absolute one is used with its trailing slash removed.
    WriteFileBytes(dir / "cfg" / "user-dirs.dirs",
                   "# written by xdg-user-dirs-update\n"
                   "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"
                   "XDG_DOCUMENTS_DIR=\"relative/ignored\"\n"
                   "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント/\"\n");

    // XDG_CONFIG_HOME points at the temp folder, so user-dirs.dirs is read from there rather than
    // from HOME/.config.
    XdgFixedFolders folders(Env({{"HOME", "/home/taro"},
                                 {"XDG_CONFIG_HOME", config},
                                 {"XDG_DATA_HOME", "/data/taro/"},
                                 {"TMPDIR", "/var/tmp"}}),
                            "/usr/bin/orza");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Config), config);
    // The trailing slash of XDG_DATA_HOME is stripped, as with HOME.
    EXPECT_EQ(folders.SpecialFolder(FolderKind::UserAppData), "/data/taro");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Documents), "/home/taro/ドキュメント");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Desktop), "/home/taro/デスクトップ");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Temp), "/var/tmp");

    // A variable set in the environment comes before the file; relative
    // values are not folders at all.
    XdgFixedFolders overridden(Env({{"HOME", "/home/taro"},
                                    {"XDG_CONFIG_HOME", config},
                                    {"XDG_DATA_HOME", "share"},
                                    {"XDG_DOCUMENTS_DIR", "/mnt/docs"}}),
                               "/usr/bin/orza");
    EXPECT_EQ(overridden.SpecialFolder(FolderKind::Documents), "/mnt/docs");
    // The relative XDG_DATA_HOME "share" is rejected, so UserAppData falls back to
    // HOME/.local/share.
    EXPECT_EQ(overridden.SpecialFolder(FolderKind::UserAppData), "/home/taro/.local/share");
}

TEST(FixedFoldersTest, UnknownHomeLeavesFoldersUnknown)
{
    // With no HOME and an empty executable path, every folder that depends on them stays empty
    // instead of being built from the root.
    XdgFixedFolders folders(Env({}), "");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::Documents), "");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::UserAppData), "");
    EXPECT_EQ(folders.SpecialFolder(FolderKind::ProgramFolder), "");

    // MakeFolderPaths keeps the derived paths empty when their base folder is unknown.
    FixedFolderPaths paths = MakeFolderPaths(folders);
    EXPECT_EQ(paths.userAppDataFolder, "");
    EXPECT_EQ(paths.commonDataFolder, "");
    EXPECT_EQ(paths.sampleBookFolder, "");
    EXPECT_EQ(paths.installStampFile, "");
    EXPECT_EQ(paths.settingsFile, "");
    // Temp does not depend on HOME, so its path is still built, with a trailing separator.
    EXPECT_EQ(paths.tempFolder, "/tmp/");
}

TEST(FixedFoldersTest, FolderPathsBuildOnTheSpecialFolders)
{
    XdgFixedFolders folders(Env({{"HOME", "/home/taro"}}), "/opt/orza/orza");
    // InitFolderPaths returns a reference to the paths it stores; the final check reads them back
    // through FolderPaths().
    const FixedFolderPaths& paths = InitFolderPaths(folders);

    EXPECT_EQ(paths.tempFolder, "/tmp/");
    // Folder paths end with a separator, while the special folders above do not.
    EXPECT_EQ(paths.userDocumentsFolder, "/home/taro/Documents/");
    EXPECT_EQ(paths.commonDocumentsFolder, "/home/taro/Documents/");
    EXPECT_EQ(paths.userAppDataFolder, "/home/taro/.local/share/");
    EXPECT_EQ(paths.userLocalAppDataFolder, "/home/taro/.local/share/");
    EXPECT_EQ(paths.commonAppDataFolder, "/home/taro/.local/share/");
    EXPECT_EQ(paths.commonDataFolder, "/home/taro/.local/share/Orza家計簿/data/");
    EXPECT_EQ(paths.sampleBookFolder, "/home/taro/.local/share/Orza家計簿/data/家計簿の入力サンプル");
    EXPECT_EQ(paths.installStampFile,
              "/home/taro/.local/share/Orza家計簿/data/家計簿の入力サンプル/InstallDateTime.oza");
    // programFilesFolder comes from UserAppData without a trailing separator, not from the
    // executable's folder.
    EXPECT_EQ(paths.programFilesFolder, "/home/taro/.local/share");
    EXPECT_EQ(paths.settingsFile, "/home/taro/.config/Orza家計簿/kakeibo.ini");
    // FolderPaths() returns what InitFolderPaths stored, so InitFolderPaths has to run before any
    // code reads FolderPaths().
    EXPECT_EQ(FolderPaths().sampleBookFolder, paths.sampleBookFolder);
}

} // namespace
} // namespace orza
