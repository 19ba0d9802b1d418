/*
 * Runs one contract against both the INI file store and the in-memory store, then tests the INI
 * store alone on damaged files, two writers sharing one file, a failing sync and a path it cannot
 * read. The INI tests read the raw bytes back to show which lines a write keeps, rewrites or
 * appends.
 */
#include "platform/SettingsStore.h"

#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/MemorySettingsStore.h"
#include "support/FailingFileOps.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;

namespace orza {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The same contract for the INI file and the in-memory store.
class SettingsContractTest : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the store: true builds the INI store, false the memory store.
    SettingsContractTest()
    {
        // The INI file's folder does not exist yet, so the writes in the test succeed only if the
        // store creates it.
        if (GetParam())
            m_store = std::make_unique<IniSettingsStore>(m_files, m_dir / "Orza家計簿" / "kakeibo.ini");
        else
            m_store = std::make_unique<MemorySettingsStore>();
    }

    // Declared before m_store, so they are destroyed after it, and the store never outlives the
    // folder or the file operations.
    TempDir m_dir;
    LocalFileOps m_files;
    std::unique_ptr<SettingsStore> m_store;
};

TEST_P(SettingsContractTest, TypedValuesRoundTrip)
{
    SettingsStore& s = *m_store;
    EXPECT_FALSE(s.SectionExists("backup"));
    EXPECT_EQ(s.ReadInteger("backup", "days", 10), 10);
    EXPECT_EQ(s.ReadString("setup", "path", "none"), "none");
    EXPECT_TRUE(s.ReadBool("backup", "trash", true));

    // Leading and trailing spaces, backslashes, quotes, CR LF, a tab and a control byte all have
    // to come back unchanged.
    const std::string awkward = " C:\\Orza家計簿\\ \"quoted\"\r\n\ttab\x01 ";
    ASSERT_TRUE(s.WriteString("setup", "path", "/home/u/Orza家計簿"));
    ASSERT_TRUE(s.WriteString("setup", "odd", awkward));
    ASSERT_TRUE(s.WriteString("setup", "empty", ""));
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    ASSERT_TRUE(s.WriteInteger("backup", "days", -2147483647 - 1));
    ASSERT_TRUE(s.WriteBool("backup", "trash", false));

    // Section and key names match regardless of case: "BACKUP", "Setup" and "PATH" find what was
    // written in lower case.
    EXPECT_TRUE(s.SectionExists("BACKUP"));
    EXPECT_EQ(s.ReadString("Setup", "PATH", ""), "/home/u/Orza家計簿");
    EXPECT_EQ(s.ReadString("setup", "odd", ""), awkward);
    EXPECT_EQ(s.ReadString("setup", "empty", "x"), "");
    EXPECT_EQ(s.ReadInteger("backup", "days", 10), -2147483647 - 1);
    EXPECT_FALSE(s.ReadBool("backup", "trash", true));

    // A value of another type reads as the default.
    EXPECT_EQ(s.ReadInteger("setup", "path", 7), 7);
    // "/home/u/..." is neither an integer nor a boolean, so both reads return their defaults.
    EXPECT_TRUE(s.ReadBool("setup", "path", true));

    ASSERT_TRUE(s.WriteInteger("backup", "days", 30));
    EXPECT_EQ(s.ReadInteger("backup", "days", 10), 30);
    // DeleteValue returns true only when a value was there: the second call finds nothing.
    EXPECT_TRUE(s.DeleteValue("backup", "days"));
    EXPECT_FALSE(s.DeleteValue("backup", "days"));
    EXPECT_EQ(s.ReadInteger("backup", "days", 10), 10);

    // Names that could not be read back are refused rather than stored.
    EXPECT_FALSE(s.WriteString("setup", "a=b", "x"));
    // A name containing "=" or "]", or an empty key, would not parse back from the file, so the
    // write returns false.
    EXPECT_FALSE(s.WriteString("se]tup", "a", "x"));
    EXPECT_FALSE(s.WriteString("setup", "", "x"));
}

// The name generator labels the two runs IniFile and Memory.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsContractTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "IniFile" : "Memory"; });

// A hand-edited file with a BOM, a section header without its closing bracket, lines without "=",
// bytes that are not valid UTF-8, an empty key and no final newline.
TEST(IniSettingsStoreTest, DamagedFileReadsWhatItCanAndKeepsTheRest)
{
    TempDir dir;
    LocalFileOps files;
    fs::path file = dir / "kakeibo.ini";
    WriteFileBytes(file, "\xEF\xBB\xBF; written by hand\r\n"
                         "[backup\r\n"
                         "garbage line\r\n"
                         "[backup]\r\n"
                         "days = 5 \r\n"
                         "trash=yes\r\n"
                         "bad\xFF\xFE=1\r\n"
                         "=no name\r\n"
                         "\r\n"
                         "[size]\r\n"
                         "day=abc\r\n"
                         "place=80");
    IniSettingsStore store(files, file);

    // Spaces around the key and value are trimmed ("days = 5 " reads as 5), and "yes" reads as
    // true.
    EXPECT_EQ(store.ReadInteger("backup", "days", 10), 5);
    EXPECT_TRUE(store.ReadBool("backup", "trash", false));
    // "abc" is not an integer, so the default 50 is returned; the last line, which has no newline,
    // is still read.
    EXPECT_EQ(store.ReadInteger("size", "day", 50), 50);
    EXPECT_EQ(store.ReadInteger("size", "place", 50), 80);

    ASSERT_TRUE(store.WriteInteger("backup", "days", 12));
    ASSERT_TRUE(store.WriteString("setup", "path", "/opt/orza"));
    // After the writes, the BOM is gone, line ends are LF and unparsed lines are kept as they
    // were. Only the changed value is rewritten, as "days=12", and the new section is appended
    // after a blank line.
    EXPECT_EQ(ReadFileBytes(file), "; written by hand\n"
                                   "[backup\n"
                                   "garbage line\n"
                                   "[backup]\n"
                                   "days=12\n"
                                   "trash=yes\n"
                                   "bad\xFF\xFE=1\n"
                                   "=no name\n"
                                   "\n"
                                   "[size]\n"
                                   "day=abc\n"
                                   "place=80\n"
                                   "\n"
                                   "[setup]\n"
                                   "path=/opt/orza\n");
}

// Two stores on one file: each read sees the other's last write, and a write keeps values it did
// not set.
TEST(IniSettingsStoreTest, TwoWritersKeepEachOthersValues)
{
    TempDir dir;
    LocalFileOps files;
    fs::path file = dir / "cfg" / "kakeibo.ini";
    // The "cfg" folder does not exist before the first write.
    IniSettingsStore main(files, file);
    IniSettingsStore reminder(files, file);

    ASSERT_TRUE(main.WriteString("setup", "path", "/opt/orza"));
    EXPECT_EQ(reminder.ReadString("setup", "path", ""), "/opt/orza");
    ASSERT_TRUE(reminder.WriteInteger("reminder", "days", 3));
    ASSERT_TRUE(main.WriteInteger("backup", "days", 10));
    // Values come from the file as it is now, not from what this store wrote itself.
    EXPECT_EQ(main.ReadInteger("reminder", "days", 0), 3);
    EXPECT_EQ(reminder.ReadString("setup", "path", ""), "/opt/orza");
}

// FailingFileOps is told to fail at the sync step of a write.
TEST(IniSettingsStoreTest, FailedWritesLeaveTheFileAsItWas)
{
    TempDir dir;
    FailingFileOps files;
    fs::path file = dir / "kakeibo.ini";
    WriteFileBytes(file, "[backup]\ndays=5\n");
    IniSettingsStore store(files, file);

    files.FailWritesAt(FailingFileOps::Step::Sync);
    // The failed write returns false and leaves a message in lastError.
    EXPECT_FALSE(store.WriteInteger("backup", "days", 20));
    EXPECT_FALSE(store.lastError().empty());
    EXPECT_EQ(store.ReadInteger("backup", "days", 10), 5);
    // Neither the value read back nor the bytes on disk change after the failure.
    EXPECT_EQ(ReadFileBytes(file), "[backup]\ndays=5\n");
}

TEST(IniSettingsStoreTest, UnreadableFileIsNeverReplaced)
{
    TempDir dir;
    LocalFileOps files;
    // A folder where the file should be stands for any file that cannot be read.
    fs::create_directories(dir / "kakeibo.ini" / "keep");
    // A folder at the file's path makes the file unreadable.
    IniSettingsStore store(files, dir / "kakeibo.ini");

    EXPECT_EQ(store.ReadInteger("backup", "days", 10), 10);
    // An unreadable file counts as unknown content, so the write is refused rather than replacing
    // it, and the folder remains.
    EXPECT_FALSE(store.WriteInteger("backup", "days", 3));
    EXPECT_TRUE(fs::is_directory(dir / "kakeibo.ini" / "keep"));
}

} // namespace
} // namespace orza
