// orza-cli's backup commands run as a program: a book's round trip through
// backup, verify, restore and books; the sample archive restored and read;
// damaged archives refused without touching the data folder.

#include "resource/SampleBook.h"
#include "app/CliRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::RunResult;
using test::TempDir;
using test::WriteFileBytes;

// Name of the fixture book copied into the data folder; restore and books report the book under
// this name.
const char* const kBookName = "小さな家計簿";
// Name under which the embedded sample archive's book is restored and listed.
const char* const kSampleName = "家計簿の入力サンプル";

// Every file under root with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> found;
    // A missing root gives an empty map, so comparing snapshots also shows whether a folder came
    // into being.
    if (!fs::exists(root))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        // Folders get a marker instead of bytes, so an added or removed empty folder still changes
        // the snapshot. Keys are relative, so snapshots of different roots compare by layout.
        found[relative] = entry.is_directory() ? "<folder>" : ReadFileBytes(entry.path());
    }
    return found;
}

class CliBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = test::CliProgram();
        // Every test runs the built program, so a missing binary stops the test here and reports
        // its path.
        ASSERT_TRUE(fs::exists(m_program)) << m_program;
        fs::create_directories(m_temp / "data");
        // Each test starts from its own copy of the fixture book in a fresh data folder.
        fs::copy(test::FixturesDir() / "cli" / kBookName, m_temp / "data" / kBookName,
                 fs::copy_options::recursive);
    }

    RunResult Run(const std::vector<std::string>& args) { return test::RunCli(args, m_temp.path()); }

    // The entries of every month the book has, as the entries command lists
    // them.
    std::string AllEntries(const fs::path& book)
    {
        const RunResult months = Run({"months", book.string()});
        EXPECT_EQ(months.exitCode, 0) << months.err;
        std::string all;
        std::size_t at = 0;
        while (at < months.out.size()) {
            // Takes the first six characters of each line of the months output as the month, for
            // example 202401, and lists that month's entries under it.
            const std::string month = months.out.substr(at, 6);
            const RunResult entries = Run({"entries", book.string(), month});
            EXPECT_EQ(entries.exitCode, 0) << entries.err;
            all += month + "\n" + entries.out;
            // Steps past the next newline; output without a final newline still ends the loop at
            // its end.
            at = months.out.find('\n', at);
            at = at == std::string::npos ? months.out.size() : at + 1;
        }
        return all;
    }

    fs::path Book() const { return m_temp / "data" / kBookName; }

    TempDir m_temp;
    fs::path m_program;
};

TEST_F(CliBackupTest, BackupVerifyRestoreAndBooksRoundTripABook)
{
    // --today fixes the date, so the archive name is known: 2024/03/05 gives Orza20240305-000000_
    // before the book name and .ozk after it.
    const RunResult backup = Run({"--today", "2024/03/05", "backup", Book().string(),
                                  (m_temp / "archives").string()});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    const std::string name = std::string("Orza20240305-000000_") + kBookName + ".ozk";
    EXPECT_EQ(backup.out, name + "\n");
    const fs::path archive = m_temp / "archives" / name;
    ASSERT_TRUE(fs::exists(archive));

    const RunResult verify = Run({"verify", archive.string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.err;
    // verify lists the header first, then one line per stored file with its size, which must equal
    // that file's size in the source book.
    EXPECT_EQ(verify.out,
              std::string("header\t") + kBookName + "\t593\t202401\t202402\t2024/03/05 00:00:00\t5\n" +
                  "file\t202401.oza\t" + std::to_string(fs::file_size(Book() / "202401.oza")) + "\n" +
                  "file\t202402.oza\t" + std::to_string(fs::file_size(Book() / "202402.oza")) + "\n" +
                  "file\tDescriptionList.oza\t" +
                  std::to_string(fs::file_size(Book() / "DescriptionList.oza")) + "\n" +
                  "file\tPreferences.oza\t" + std::to_string(fs::file_size(Book() / "Preferences.oza")) +
                  "\n" + "file\tShopList.oza\t" + std::to_string(fs::file_size(Book() / "ShopList.oza")) +
                  "\n");

    // Into another data folder, which does not exist yet: a new book, asked
    // for by nobody, is registered at the top.
    const fs::path other = m_temp / "other";
    // The restore prints only the book name, and books then lists that book with its first and
    // last month.
    const RunResult restored = Run({"restore", archive.string(), other.string()});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.out, std::string(kBookName) + "\n");
    EXPECT_EQ(Run({"books", other.string()}).out, std::string(kBookName) + "\t202401\t202402\n");
    // Three of the stored files must come back byte for byte, and every month's entries must list
    // the same.
    for (const char* file : {"202401.oza", "202402.oza", "Preferences.oza"})
        EXPECT_EQ(ReadFileBytes(other / kBookName / file), ReadFileBytes(Book() / file)) << file;
    EXPECT_EQ(AllEntries(other / kBookName), AllEntries(Book()));

    // The book is registered now: replacing it needs --yes.
    const std::string added = (other / kBookName).string();
    // Adding an entry makes the restored book differ from the archive, so a later replacement is
    // visible.
    ASSERT_EQ(Run({"add", added, "2024/02/28", "店", "品", "0", "100"}).exitCode, 0);
    const auto changed = Snapshot(other);
    // Without --yes the restore fails with exit code 1, names --yes in its error and leaves every
    // file in the folder as it was.
    const RunResult refused = Run({"restore", archive.string(), other.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
    EXPECT_EQ(Snapshot(other), changed);

    // With --yes the entries equal the archive's again, the added entry gone, and books still
    // lists a single book.
    const RunResult replaced = Run({"restore", archive.string(), other.string(), "--yes"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(AllEntries(other / kBookName), AllEntries(Book()));
    EXPECT_EQ(Run({"books", other.string()}).out, std::string(kBookName) + "\t202401\t202402\n");
}

TEST_F(CliBackupTest, SampleArchiveRestoresBesideAnotherBook)
{
    const fs::path sample = m_temp / "sample.ozk";
    // The sample archive is embedded in the test binary and written out as a file.
    WriteFileBytes(sample, std::string(resource::SampleBook()));
    const RunResult verify = Run({"verify", sample.string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.err;
    // Only the header line is compared; the file lines after it are not checked.
    EXPECT_EQ(verify.out.substr(0, verify.out.find('\n')),
              std::string("header\t") + kSampleName + "\t508\t200701\t200808\t2008/08/31 00:00:00\t24");

    // A data folder with a registered book: the sample joins at the top.
    const fs::path data = m_temp / "data";
    const fs::path archive = m_temp / "archives";
    // Backup prints the archive's file name and a newline, which is cut off before the name is
    // joined to the folder.
    const RunResult backup = Run({"backup", Book().string(), archive.string()});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    ASSERT_EQ(Run({"restore", (archive / backup.out.substr(0, backup.out.size() - 1)).string(),
                   data.string()})
                  .exitCode,
              0);
    const RunResult restored = Run({"restore", sample.string(), data.string()});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    // The newly restored sample is listed before the book that was already registered.
    EXPECT_EQ(Run({"books", data.string()}).out, std::string(kSampleName) + "\t200701\t200808\n" +
                                                      kBookName + "\t202401\t202402\n");

    // Every month holds entries, and a backup of the restored book holds the
    // same entries again.
    const fs::path book = data / kSampleName;
    const RunResult months = Run({"months", book.string()});
    EXPECT_EQ(std::count(months.out.begin(), months.out.end(), '\n'), 20) << months.out;
    const std::string before = AllEntries(book);
    // A second round trip of the restored sample, through backup and then restore into a new
    // folder, must keep its entries.
    const RunResult again = Run({"--today", "2008/09/01", "backup", book.string(), archive.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const fs::path elsewhere = m_temp / "elsewhere";
    ASSERT_EQ(Run({"restore", (archive / again.out.substr(0, again.out.size() - 1)).string(),
                   elsewhere.string()})
                  .exitCode,
              0);
    EXPECT_EQ(AllEntries(elsewhere / kSampleName), before);
}

TEST_F(CliBackupTest, DamagedArchivesAreRefusedAndChangeNothing)
{
    const RunResult backup = Run({"--today", "2024/03/05", "backup", Book().string(),
                                  (m_temp / "archives").string()});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    const std::string good =
        ReadFileBytes(m_temp / "archives" / backup.out.substr(0, backup.out.size() - 1));
    // The archive must be longer than every offset and length the damaged cases below use.
    ASSERT_GT(good.size(), 300u);

    // The data folder already registers the book, so a restore would replace
    // it; none of these may.
    ASSERT_EQ(Run({"restore", (m_temp / "archives" / backup.out.substr(0, backup.out.size() - 1))
                                  .string(),
                   (m_temp / "data").string()})
                  .exitCode,
              0);
    // Every failed verify and restore below is checked against this snapshot.
    const auto before = Snapshot(m_temp / "data");

    std::string badMagic = good;
    // Each of these overwrites a single byte at a fixed offset; the case names say which part is
    // damaged.
    badMagic[120] = 'x';
    std::string badRecord = good;
    badRecord[136 + 40] = 'x';
    struct Case {
        const char* name;
        std::string bytes;
        bool headerListed;
    };
    // headerListed says whether verify still prints the header line before it refuses the file:
    // truncated, record-damaged and header-only archives do, the other two do not.
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() - 10), true},
        {"wrong header magic", badMagic, false},
        {"wrong record magic", badRecord, true},
        {"header only", good.substr(0, 136), true},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        const fs::path file = m_temp / "damaged.ozk";
        WriteFileBytes(file, c.bytes);
        const RunResult verify = Run({"verify", file.string()});
        // Each damaged archive fails verify with exit code 1 and a message on standard error.
        EXPECT_EQ(verify.exitCode, 1) << c.name;
        EXPECT_NE(verify.err, "") << c.name;
        EXPECT_EQ(verify.out.rfind("header\t", 0) == 0, c.headerListed) << c.name << verify.out;
        // Each restore runs once without and once with --yes, so --yes never makes a damaged
        // archive acceptable.
        for (const char* yes : {"", "--yes"}) {
            std::vector<std::string> args = {"restore", file.string(), (m_temp / "data").string()};
            if (*yes)
                args.push_back(yes);
            const RunResult restore = Run(args);
            EXPECT_EQ(restore.exitCode, 1) << c.name << " " << yes;
            EXPECT_EQ(Snapshot(m_temp / "data"), before) << c.name << " " << yes;
        }
    }
    // A damaged archive makes no data folder either.
    const fs::path file = m_temp / "damaged.ozk";
    // The file still holds the bytes of the last case in the list; restoring it into a folder that
    // does not exist fails and leaves that folder uncreated.
    EXPECT_EQ(Run({"restore", file.string(), (m_temp / "new").string()}).exitCode, 1);
    EXPECT_FALSE(fs::exists(m_temp / "new"));
    // A missing archive exits with 2, apart from the 1 that a damaged one gives.
    EXPECT_EQ(Run({"verify", (m_temp / "missing.ozk").string()}).exitCode, 2);
}

} // namespace
} // namespace orza
