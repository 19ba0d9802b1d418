// Installing for the user into XDG folders and removing exactly that again.

#include "books/Installation.h"

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/MemorySettingsStore.h"
#include "support/StaticFixedFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;

class InstallationTest : public ::testing::Test {
protected:
    // The members are initialised in declaration order: m_root, then m_folders built from its
    // path, then m_where built from m_folders. Moving one of these declarations would hand an
    // unconstructed member to the next.
    InstallationTest() : m_folders(m_root.path().string()), m_where(MakeInstallLocations(m_folders))
    {
        // The unpacked distribution.
        for (const char* name : {"orza", "OrzaKakeiboReminder", "ReadMe.txt", "Thanks.txt",
                                 "orza-kakeibo.png", "notes.md"})
            Put(Dist() / name, name);
        // An empty subfolder in the distribution; the install test expects it not to show up in
        // the target.
        fs::create_directories(Dist() / "sub");
        // Things of the user that removal must not touch.
        Put(fs::path(m_where.desktop) / "mine.desktop", "x");
        // Files of the user in folders that installation writes to. Snapshot includes them, so the
        // removal tests fail if either goes missing.
        Put(fs::path(m_where.applications) / "other.desktop", "x");
    }

    // Creates any missing parent folders first, so the fixture can drop files at any depth under
    // the root.
    static void Put(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        test::WriteFileBytes(path, bytes);
    }
    fs::path Dist() const { return m_root.path() / "unpacked"; }
    // Built as a string with "/", not with fs::path, so it matches the strings the installation
    // code is given and records.
    std::string Target() const { return m_where.programFiles + "/" + kInstallFolderName; }

    // Collects the relative path of every file and folder under the temporary root. Only names are
    // compared, not contents, so a rewritten file counts as unchanged.
    std::set<std::string> Snapshot() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_root.path()))
            names.insert(fs::relative(entry.path(), m_root.path()).string());
        return names;
    }

    test::TempDir m_root;
    StaticFixedFolders m_folders;
    InstallLocations m_where;
    LocalFileOps m_files;
    MemorySettingsStore m_settings;
    // The stamp file written by installation holds this value, expected as "46000.5\r\n".
    FixedClock m_clock{46000.5};
};

TEST_F(InstallationTest, InstallPlacesProgramsMenuEntryIconAndRemovalRecord)
{
    // Every status text goes through the callback in order, so the first and last entries show
    // where installation starts and where it ends.
    std::vector<std::string> status;
    const InstallOutcome outcome =
        RunInstallation(m_files, &m_settings, m_clock, m_where, {Dist().string(), Target(), true},
                        [&status](const std::string& text) { status.push_back(text); });
    EXPECT_EQ(outcome.failure, InstallFailure::None);
    EXPECT_FALSE(outcome.shortcutFailed);

    const fs::path program = fs::path(Target()) / "orza";
    EXPECT_EQ(test::ReadFileBytes(program), "orza");
    // Both programs must carry the owner execute bit after copying, not just their bytes.
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_NE(fs::status(fs::path(Target()) / "OrzaKakeiboReminder").permissions() &
                  fs::perms::owner_exec,
              fs::perms::none);
    // Thanks.txt arrives, while notes.md and the empty sub folder stay behind even though they sit
    // in the distribution.
    EXPECT_TRUE(fs::exists(fs::path(Target()) / "Thanks.txt"));
    EXPECT_FALSE(fs::exists(fs::path(Target()) / "notes.md"));
    EXPECT_FALSE(fs::exists(fs::path(Target()) / "sub"));

    const std::string entry =
        test::ReadFileBytes(fs::path(m_where.applications) / kMenuEntryFile);
    // Each key is searched with its trailing newline, so a longer value on the same line would not
    // match.
    EXPECT_NE(entry.find("Name=Orza家計簿\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=" + program.string() + "\n"), std::string::npos);
    EXPECT_NE(entry.find("Icon=" + m_where.icons + "/orza-kakeibo.png\n"), std::string::npos);
    // Passing true for the third install option also writes a desktop shortcut, byte for byte the
    // same as the menu entry.
    EXPECT_EQ(test::ReadFileBytes(fs::path(m_where.desktop) / kMenuEntryFile), entry);
    EXPECT_TRUE(fs::exists(fs::path(m_where.icons) / kIconFile));

    EXPECT_EQ(m_settings.ReadString(kUninstallSection, "DisplayName", ""),
              "Orza家計簿の削除(アンインストール)");
    EXPECT_EQ(m_settings.ReadString(kUninstallSection, "UninstallString", ""),
              program.string() + " -uninstall");
    // The stamp is the clock value followed by a CRLF line end.
    EXPECT_EQ(test::ReadFileBytes(m_where.installStampFile), "46000.5\r\n");
    EXPECT_EQ(status.front(), "*.exeファイルをコピーしています...");
    EXPECT_EQ(status.back(), "インストール完了！");

    // A second installation offers the first one's folder first.
    EXPECT_TRUE(EarlierInstallationFound(&m_settings));
    // The folder recorded by the first installation heads the candidate list.
    EXPECT_EQ(InstallFolderCandidates(&m_settings, m_where).front(), Target());
}

TEST_F(InstallationTest, RemovalLeavesNothingOfTheInstallationBehind)
{
    // Both runs share one fixture, so the second install starts from whatever the first removal
    // left.
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "with desktop shortcut" : "without");
        // The stamp file exists before the snapshot, so it counts as already there. Removal must
        // leave a file by that name, though Snapshot does not compare what it holds.
        fs::create_directories(fs::path(m_where.installStampFile).parent_path());
        test::WriteFileBytes(m_where.installStampFile, "stamp");
        const std::set<std::string> before = Snapshot();
        ASSERT_EQ(RunInstallation(m_files, &m_settings, m_clock, m_where,
                                  {Dist().string(), Target(), desktop})
                      .failure,
                  InstallFailure::None);
        // Removal must find the record written by the install, refuse no listed path, and delete
        // the UninstallString value.
        const UninstallOutcome removed = RunRemoval(m_files, &m_settings, m_where, Target());
        EXPECT_TRUE(removed.recordFound);
        EXPECT_EQ(removed.refused, 0);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(m_settings.ValueExists(kUninstallSection, "UninstallString"));
    }
}

TEST_F(InstallationTest, RemovalDeletesNothingOutsideTheFoldersInstallationWritesTo)
{
    ASSERT_EQ(RunInstallation(m_files, &m_settings, m_clock, m_where,
                              {Dist().string(), Target(), false})
                  .failure,
              InstallFailure::None);
    // A manifest altered to name the user's own files.
    const fs::path precious = m_root.path() / "documents/家計簿メモ.txt";
    Put(precious, "keep");
    const fs::path manifest = fs::path(Target()) / kInstallManifest;
    // Three lines are appended to the manifest: an absolute path outside every install folder, a
    // path that climbs out of the target with "..", and a user file inside the applications
    // folder.
    test::WriteFileBytes(manifest, test::ReadFileBytes(manifest) + precious.string() + "\n" +
                                       Target() + "/../../documents/家計簿メモ.txt\n" +
                                       m_where.applications + "/other.desktop\n");
    // Even with an empty folder argument, the test expects the target to be gone afterwards. The
    // two paths outside the install folders are refused and the user's note keeps its bytes.
    const UninstallOutcome removed = RunRemoval(m_files, &m_settings, m_where, "");
    EXPECT_EQ(removed.refused, 2);
    EXPECT_EQ(test::ReadFileBytes(precious), "keep");
    // The applications folder is one installation writes to; an entry listed
    // there goes, as recorded.
    EXPECT_FALSE(fs::exists(fs::path(m_where.applications) / "other.desktop"));
    EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(InstallationTest, FailuresStopTheInstallationAndShortcutsOnlyChangeTheOutcome)
{
    // The install folder cannot be made: a file stands in its way.
    Put(m_root.path() / "blocked", "file");
    InstallOutcome outcome = RunInstallation(m_files, &m_settings, m_clock, m_where,
                                             {Dist().string(), (m_root.path() / "blocked/x").string(), true});
    EXPECT_EQ(outcome.failure, InstallFailure::ProgramFolder);
    // A failed installation writes no removal record.
    EXPECT_FALSE(m_settings.ValueExists(kUninstallSection, "UninstallString"));

    // Without the main program in the distribution there is no menu entry.
    fs::remove(Dist() / "orza");
    // Without the main program the installation still counts as done. Only shortcutFailed is set,
    // and no menu entry is written.
    outcome = RunInstallation(m_files, &m_settings, m_clock, m_where, {Dist().string(), Target(), false});
    EXPECT_EQ(outcome.failure, InstallFailure::None);
    EXPECT_TRUE(outcome.shortcutFailed);
    EXPECT_FALSE(fs::exists(fs::path(m_where.applications) / kMenuEntryFile));
}

} // namespace
} // namespace orza
