/*
 * Tests LocalFileOps against a real temporary folder: single atomic writes, batches of
 * replacements and removals that land together or not at all, and the read, delete, folder, move
 * and copy calls. FailingFileOps injects one failure at a chosen step of a write (Open, Write,
 * Sync or Rename), can limit it to one file name, and counts how often it fired, so failing cases
 * also check that exactly one failure happened. TempDir gives each test a fresh folder, and
 * FileBatchTest fills it with three files that its Batch replaces, adds to and removes from.
 * FileResult converts to bool and carries an error string.
 */
#include "platform/FileOps.h"

#include "support/TestSupport.h"
#include "support/FailingFileOps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orza {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

std::vector<std::string> Names(const FileOps& files, const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : files.ListFolder(folder))
        names.push_back(e.name);
    return names;
}

TEST(FileOpsTest, AtomicWriteCreatesAndReplacesKeepingPermissions)
{
    TempDir dir;
    LocalFileOps files;
    fs::path target = dir / "200701.oza";

    // The length constructor keeps all 9 bytes, "first" plus CR, LF, NUL and "x"; without the 9
    // the literal would stop at the NUL.
    ASSERT_TRUE(files.WriteFileAtomic(target, std::string("first\r\n\0x", 9)));
    EXPECT_EQ(ReadFileBytes(target), std::string("first\r\n\0x", 9));

    ::chmod(target.c_str(), 0640);
    // The replacement must keep the 0640 mode set on the old file and leave no temporary file next
    // to it.
    ASSERT_TRUE(files.WriteFileAtomic(target, "second"));
    EXPECT_EQ(files.ReadAll(target), "second");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(files, dir.path()), std::vector<std::string>{"200701.oza"});
}

TEST(FileOpsTest, AtomicWriteThroughLinkKeepsTheLink)
{
    TempDir dir;
    LocalFileOps files;
    WriteFileBytes(dir / "real.oza", "old");
    fs::create_symlink(dir / "real.oza", dir / "link.oza");

    // Writing through the link changes the file it points to and leaves the link itself in place.
    ASSERT_TRUE(files.WriteFileAtomic(dir / "link.oza", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.oza"));
    EXPECT_EQ(ReadFileBytes(dir / "real.oza"), "new");
}

// A failure at any step of the write leaves the old file whole and no
// temporary file behind.
TEST(FileOpsTest, FailedWriteKeepsOldFileAtEveryStep)
{
    using Step = FailingFileOps::Step;
    // Each step fails once in a fresh folder; SCOPED_TRACE reports the step's integer value with
    // any failed expectation.
    for (Step step : {Step::Open, Step::Write, Step::Sync, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        TempDir dir;
        FailingFileOps files;
        fs::path target = dir / "Preferences.oza";
        WriteFileBytes(target, "old content");
        files.FailWritesAt(step);

        FileResult result = files.WriteFileAtomic(target, std::string(1000, 'n'));

        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(ReadFileBytes(target), "old content");
        // Only the original name remains, so no temporary file survives the failure.
        EXPECT_EQ(Names(files, dir.path()), std::vector<std::string>{"Preferences.oza"});
        // Exactly one injected failure fired, so the write stopped at the first error.
        EXPECT_EQ(files.failures(), 1);
    }
}

TEST(FileOpsTest, FailureCanBeLimitedToOnePath)
{
    TempDir dir;
    FailingFileOps files;
    files.FailWritesAt(FailingFileOps::Step::Rename);
    // Only writes to OrzaEntries.oza fail, so PathInformation.oza is written normally.
    files.OnlyFor("OrzaEntries.oza");

    EXPECT_TRUE(files.WriteFileAtomic(dir / "PathInformation.oza", "a"));
    EXPECT_FALSE(files.WriteFileAtomic(dir / "OrzaEntries.oza", "b"));
    // The rename failed, so the new file never appears under its final name.
    EXPECT_FALSE(files.FileExists(dir / "OrzaEntries.oza"));
}

// A book folder with three files, and a batch that replaces two of them,
// adds one and removes one.
class FileBatchTest : public ::testing::Test {
protected:
    // The 0640 mode on 200701.oza is checked later to survive its replacement.
    void SetUp() override
    {
        WriteFileBytes(m_dir / "Preferences.oza", "old settings");
        WriteFileBytes(m_dir / "200701.oza", "old january");
        WriteFileBytes(m_dir / "200702.oza", "old february");
        ::chmod((m_dir / "200701.oza").c_str(), 0640);
    }

    std::vector<FileWrite> Batch() const
    {
        // Two replacements of existing files, one new file (200703) and one removal (200702).
        return {FileWrite::Replace(m_dir / "Preferences.oza", "new settings"),
                FileWrite::Replace(m_dir / "200701.oza", "new january"),
                FileWrite::Replace(m_dir / "200703.oza", "new march"),
                FileWrite::Remove(m_dir / "200702.oza")};
    }

    void ExpectAllOld() const
    {
        EXPECT_EQ(ReadFileBytes(m_dir / "Preferences.oza"), "old settings");
        EXPECT_EQ(ReadFileBytes(m_dir / "200701.oza"), "old january");
        EXPECT_EQ(ReadFileBytes(m_dir / "200702.oza"), "old february");
        LocalFileOps files;
        // The listing must be exactly the three original names: 200703 absent and 200702 still
        // present.
        EXPECT_EQ(Names(files, m_dir.path()),
                  (std::vector<std::string>{"200701.oza", "200702.oza", "Preferences.oza"}))
            << "no new file and no temporary file is left";
    }

    // gtest builds a new fixture for each test, so each test gets its own folder.
    TempDir m_dir;
};

TEST_F(FileBatchTest, WritesReplacesAndRemovesTogether)
{
    LocalFileOps files;
    ASSERT_TRUE(files.WriteFilesAtomic(Batch()));

    EXPECT_EQ(ReadFileBytes(m_dir / "Preferences.oza"), "new settings");
    EXPECT_EQ(ReadFileBytes(m_dir / "200701.oza"), "new january");
    EXPECT_EQ(ReadFileBytes(m_dir / "200703.oza"), "new march");
    // 200702 is gone and 200703 added; no temporary file shows in the listing.
    EXPECT_EQ(Names(files, m_dir.path()),
              (std::vector<std::string>{"200701.oza", "200703.oza", "Preferences.oza"}));
    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "200701.oza").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";

    // Removing what is already gone, and an empty batch, are no errors.
    EXPECT_TRUE(files.WriteFilesAtomic({FileWrite::Remove(m_dir / "200702.oza")}));
    EXPECT_TRUE(files.WriteFilesAtomic({}));
}

// A whole book's batch: the old files of hundreds of replaced and removed
// files go several at a time, and every one of them is gone on return.
TEST(FileOpsTest, BookSizedBatchLeavesExactlyItsNewFiles)
{
    TempDir dir;
    // Zero-padded month names sort by date: i = 0 gives "199001.oza", i = 13 gives "199102.oza".
    auto name = [](int i) {
        const int month = i % 12 + 1;
        return std::to_string(1990 + i / 12) + (month < 10 ? "0" : "") + std::to_string(month) + ".oza";
    };
    // 330 old files; the first 30 are removed, the other 300 replaced, and 20 more (i = 330 to
    // 349) are added, so 320 files remain.
    constexpr int kOld = 330;
    constexpr int kRemoved = 30;
    constexpr int kAdded = 20;
    for (int i = 0; i < kOld; ++i)
        WriteFileBytes(dir / name(i), "old " + std::to_string(i));
    std::vector<FileWrite> batch;
    std::vector<std::string> expected;
    for (int i = 0; i < kOld + kAdded; ++i) {
        if (i < kRemoved) {
            batch.push_back(FileWrite::Remove(dir / name(i)));
            continue;
        }
        batch.push_back(FileWrite::Replace(dir / name(i), "new " + std::to_string(i)));
        // Names are pushed in ascending order, which is the order ListFolder returns them in.
        expected.push_back(name(i));
    }

    LocalFileOps files;
    ASSERT_TRUE(files.WriteFilesAtomic(batch));
    EXPECT_EQ(Names(files, dir.path()), expected);
    for (int i = kRemoved; i < kOld + kAdded; ++i)
        EXPECT_EQ(ReadFileBytes(dir / name(i)), "new " + std::to_string(i)) << name(i);
}

// Whichever file fails at whichever step, before or after others got past
// it, every file stays as it was.
TEST_F(FileBatchTest, AnyFailureLeavesEveryFileOld)
{
    using Step = FailingFileOps::Step;
    // One culprit for each file the batch touches, giving 4 steps × 5 culprits minus the 3 skipped
    // removal cases, 17 runs.
    const std::vector<std::string> culprits{"", "Preferences", "200701", "200703", "200702"};
    for (Step step : {Step::Open, Step::Write, Step::Sync, Step::Rename}) {
        for (const std::string& culprit : culprits) {
            // Removals meet no open, write or sync.
            if (culprit == "200702" && step != Step::Rename)
                continue;
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " " + culprit);
            FailingFileOps files;
            files.FailWritesAt(step);
            files.OnlyFor(culprit);

            FileResult result = files.WriteFilesAtomic(Batch());

            EXPECT_FALSE(result);
            // Exactly one injected failure, whether the failing file comes early or late in the
            // batch.
            EXPECT_EQ(files.failures(), 1);
            // Even files that got past the failing step earlier stay old, and the new and removed
            // files are as before.
            ExpectAllOld();
        }
    }
}

TEST_F(FileBatchTest, RefusesABatchThatNamesAFileTwiceOrAFolder)
{
    LocalFileOps files;
    // The "." path names the same file as the first entry, so the batch counts as naming it twice.
    EXPECT_FALSE(files.WriteFilesAtomic({FileWrite::Replace(m_dir / "200701.oza", "a"),
                                         FileWrite::Remove(m_dir / "." / "200701.oza")}));
    std::filesystem::create_directory(m_dir / "sub");
    // A folder as the target of a replacement refuses the whole batch.
    EXPECT_FALSE(files.WriteFilesAtomic({FileWrite::Replace(m_dir / "200701.oza", "a"),
                                         FileWrite::Replace(m_dir / "sub", "b")}));
    // A target in a missing folder refuses the batch as well, leaving 200701.oza untouched.
    EXPECT_FALSE(files.WriteFilesAtomic({FileWrite::Replace(m_dir / "200701.oza", "a"),
                                         FileWrite::Replace(m_dir / "none" / "x.oza", "b")}));
    // The sub folder is removed so the listing in ExpectAllOld sees only the three original files.
    std::filesystem::remove(m_dir / "sub");
    ExpectAllOld();
}

TEST(FileOpsTest, WriteIntoReadOnlyFolderFailsAndKeepsOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    LocalFileOps files;
    fs::path target = dir / "ro" / "book.oza";
    fs::create_directory(dir / "ro");
    WriteFileBytes(target, "old");
    ::chmod((dir / "ro").c_str(), 0555);

    // Nothing can be created inside a 0555 folder, so the write fails before the old file is
    // touched.
    EXPECT_FALSE(files.WriteFileAtomic(target, "new"));
    ::chmod((dir / "ro").c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(target), "old");
}

TEST(FileOpsTest, ErrorsComeBackAsResults)
{
    TempDir dir;
    LocalFileOps files;
    std::string bytes = "stale";
    // A failed read clears the output string; it does not keep the old "stale" content.
    EXPECT_FALSE(files.ReadFile(dir / "missing.oza", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(files.ReadAll(dir.path())); // a folder is not a file
    // Missing parent folders are not created by a write, and a folder cannot be a write target.
    EXPECT_FALSE(files.WriteFileAtomic(dir / "no" / "such" / "folder.oza", "x"));
    EXPECT_FALSE(files.WriteFileAtomic(dir.path(), "x"));

    // Deleting what is not there is not an error; deleting a folder as a file is.
    EXPECT_TRUE(files.DeleteFile(dir / "missing.oza"));
    EXPECT_TRUE(files.DeleteTree(dir / "missing"));
    EXPECT_FALSE(files.DeleteFile(dir.path()));
}

TEST(FileOpsTest, FoldersAreCreatedListedAndRemoved)
{
    TempDir dir;
    LocalFileOps files;
    // The trailing slash and non-ASCII name are accepted; the intermediate "data" folder is
    // created too.
    fs::path book = dir / "data" / "家計簿の入力サンプル/";
    ASSERT_TRUE(files.CreateFolders(book));
    // Creating a folder that already exists succeeds.
    EXPECT_TRUE(files.CreateFolders(book)); // already there
    EXPECT_TRUE(files.FolderExists(book));
    WriteFileBytes(book / "b.oza", "12345");
    WriteFileBytes(book / "a.oza", "");
    fs::create_directory(book / "sub");

    // Entries come sorted by name, with the size in bytes ("12345" gives 5) and a folder flag.
    auto entries = files.ListFolder(book);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.oza");
    EXPECT_EQ(entries[1].name, "b.oza");
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_TRUE(entries[2].isFolder);

    // RemoveFolderIfEmpty returns false for a folder that still holds files.
    EXPECT_FALSE(files.RemoveFolderIfEmpty(book));
    EXPECT_TRUE(files.DeleteTree(dir / "data"));
    EXPECT_FALSE(files.FolderExists(dir / "data"));
    // Listing a folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(files.ListFolder(dir / "data").empty());
}

TEST(FileOpsTest, MoveIntoMergesFoldersAndReplacesFiles)
{
    TempDir dir;
    LocalFileOps files;
    fs::path from = dir / "old";
    fs::path to = dir / "new";
    fs::create_directories(from / "家計簿");
    fs::create_directories(to / "家計簿");
    WriteFileBytes(from / "OrzaEntries.oza", "entries");
    WriteFileBytes(from / "家計簿" / "200701.oza", "month");
    WriteFileBytes(to / "家計簿" / "200701.oza", "older month");
    WriteFileBytes(to / "家計簿" / "other.oza", "kept");

    std::vector<fs::path> sources;
    for (const auto& e : files.ListFolder(from))
        sources.push_back(from / e.name);
    // The source 家計簿 folder merges into the existing one: its 200701.oza replaces the older copy
    // while other.oza stays.
    ASSERT_TRUE(files.MoveInto(sources, to));

    EXPECT_TRUE(files.ListFolder(from).empty());
    EXPECT_EQ(ReadFileBytes(to / "OrzaEntries.oza"), "entries");
    EXPECT_EQ(ReadFileBytes(to / "家計簿" / "200701.oza"), "month");
    EXPECT_EQ(ReadFileBytes(to / "家計簿" / "other.oza"), "kept");
}

TEST(FileOpsTest, CopyAndMoveStopAtTheFirstFailureAndNameIt)
{
    TempDir dir;
    LocalFileOps files;
    fs::create_directory(dir / "target");
    WriteFileBytes(dir / "a.exe", "a");
    WriteFileBytes(dir / "c.exe", "c");
    // b.exe does not exist, so it is the first source to fail in both calls.
    std::vector<fs::path> sources{dir / "a.exe", dir / "b.exe", dir / "c.exe"};

    // a.exe is copied before b.exe fails; the error names b.exe and c.exe is never reached.
    FileResult copied = files.CopyInto(sources, dir / "target");
    EXPECT_FALSE(copied);
    EXPECT_NE(copied.error.find("b.exe"), std::string::npos);
    EXPECT_EQ(Names(files, dir / "target"), std::vector<std::string>{"a.exe"});

    // a.exe is moved over its copy in target before b.exe fails, so c.exe stays where it was.
    FileResult moved = files.MoveInto(sources, dir / "target");
    EXPECT_FALSE(moved);
    EXPECT_FALSE(files.FileExists(dir / "a.exe"));
    EXPECT_TRUE(files.FileExists(dir / "c.exe"));

    // A folder never goes into itself.
    fs::create_directory(dir / "target" / "inner");
    // Copying or moving a folder into its own subfolder is refused, and target keeps its contents.
    EXPECT_FALSE(files.CopyInto({dir / "target"}, dir / "target" / "inner"));
    EXPECT_FALSE(files.MoveInto({dir / "target"}, dir / "target" / "inner"));
    EXPECT_TRUE(files.FileExists(dir / "target" / "a.exe"));
}

TEST(FileOpsTest, CopyIntoCopiesFoldersAndKeepsExecutableBits)
{
    TempDir dir;
    LocalFileOps files;
    fs::create_directories(dir / "dist" / "help");
    WriteFileBytes(dir / "dist" / "orza", "binary");
    ::chmod((dir / "dist" / "orza").c_str(), 0755);
    WriteFileBytes(dir / "dist" / "help" / "index.html", "<html>");
    fs::create_directory(dir / "install");
    WriteFileBytes(dir / "install" / "orza", "old binary");

    // The trailing slash on help/ still copies the folder under the name help; the existing orza
    // in install is replaced.
    ASSERT_TRUE(files.CopyInto({dir / "dist" / "orza", dir / "dist" / "help/"}, dir / "install"));

    EXPECT_EQ(ReadFileBytes(dir / "install" / "orza"), "binary");
    EXPECT_EQ(ReadFileBytes(dir / "install" / "help" / "index.html"), "<html>");
    // Copying leaves the source in place.
    EXPECT_EQ(ReadFileBytes(dir / "dist" / "orza"), "binary");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "install" / "orza").c_str(), &st), 0);
    // The copy keeps the 0755 mode of the source.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

} // namespace
} // namespace orza
