// orza-cli run as a program on a small stored book: the read commands against
// their expected outputs, the exit codes of check, and the writing commands.

#include "app/CliRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::RunResult;
using test::TempDir;
using test::WriteFileBytes;

// This fixture book is read in place by read commands and copied for commands that write.
const char* const kBookName = "小さな家計簿";

// Each test copies the fixture book into its own temp folder, so writing commands never touch the
// fixture.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_program is used only to check that the program exists; the runs find it again through
        // RunCli.
        m_program = test::CliProgram();
        ASSERT_TRUE(fs::exists(m_program)) << m_program;
        m_fixture = test::FixturesDir() / "cli";
        // Commands that write work on a copy.
        fs::copy(m_fixture / kBookName, m_temp / kBookName, fs::copy_options::recursive);
    }

    // Error output also lands in m_temp, beside the copied book.
    RunResult Run(const std::vector<std::string>& args) { return test::RunCli(args, m_temp.path()); }

    std::string Fixed() const { return (m_fixture / kBookName).string(); }
    std::string Copy() const { return (m_temp / kBookName).string(); }
    // Expected outputs are read as raw bytes, so line ends and tabs must match exactly.
    std::string Expected(const std::string& name) const
    {
        return ReadFileBytes(m_fixture / "expected" / name);
    }

    TempDir m_temp;
    fs::path m_program;
    fs::path m_fixture;
};

TEST_F(CliTest, ReadCommandsGiveTheExpectedRecords)
{
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"months", Fixed()}, "months.tsv"},
        {{"entries", Fixed(), "202402"}, "entries-202402.tsv"},
        {{"balances", Fixed(), "202402"}, "balances-202402.tsv"},
        {{"--today", "2024/03/01", "balances", Fixed() + "/", "202402"}, "balances-202402.tsv"},
    };
    for (const Case& c : cases) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, 0) << c.expected << ": " << result.err;
        EXPECT_EQ(result.out, Expected(c.expected)) << c.expected;
    }
    // A month the book has no object for holds nothing.
    const RunResult outside = Run({"entries", Fixed(), "203001"});
    EXPECT_EQ(outside.exitCode, 0);
    EXPECT_EQ(outside.out, "");
}

// The cases run in order on one copy and damage accumulates: the settings cases still have the
// altered January. Each one must leave both files unchanged.
TEST_F(CliTest, CheckReportsRepairsWithoutSavingAndRefusesUnreadableBooks)
{
    const fs::path book = Copy();
    const fs::path january = book / "202401.oza";
    const fs::path settings = book / "Preferences.oza";
    struct Case {
        const char* name;
        std::function<void()> damage;
        int exitCode;
        std::string out;
    };
    const std::string januaryBytes = ReadFileBytes(january);
    const std::vector<Case> cases = {
        {"clean", [] {}, 0, ""},
        {"unknown account",
         [&] {
             std::string bytes = januaryBytes;
             // The seven-character attribute is replaced by another of the same length, so the
             // entry then names account 9, which the book does not have.
             const std::size_t at = bytes.find(" AT=\"3\"");
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at, 7, " AT=\"9\"");
             WriteFileBytes(january, bytes);
         },
         1, "202401\tunknown account 9 dropped from 1 entry\n"},
        {"unreadable settings", [&] { WriteFileBytes(settings, "garbage\r\n"); }, 2, ""},
        {"newer settings",
         [&] {
             // This settings file parses as XML but is still refused with exit 2.
             WriteFileBytes(settings, "<?xml version=\"1.0\" ?>\r\n<OrzaMoneyBookSettings "
                                      "AppVersion=\"575\">\r\n</OrzaMoneyBookSettings>\r\n");
         },
         2, ""},
    };
    for (const Case& c : cases) {
        c.damage();
        // The snapshot is taken after the damage, so the comparison tests only what check itself
        // writes.
        const std::string before = ReadFileBytes(january) + ReadFileBytes(settings);
        const RunResult result = Run({"check", book.string()});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.name;
        if (c.exitCode == 2) {
            EXPECT_NE(result.err, "") << c.name << ": the refusal is explained";
        }
        EXPECT_EQ(ReadFileBytes(january) + ReadFileBytes(settings), before)
            << c.name << ": check writes nothing";
    }
    // A book folder that does not exist is refused like an unreadable one.
    EXPECT_EQ(Run({"check", (m_temp / "no such book").string()}).exitCode, 2);
}

// The new entry has the same day, shop and account as the receipt, so it joins it. The header
// total becomes 9478 + 3304 + 1280.5 = 14062.5 over 3 entries, and "1,280.5" with a thousands
// comma is accepted.
TEST_F(CliTest, AddJoinsTheReceiptAndResaveKeepsTheFiles)
{
    // Same day, shop and account as the two entries of the February receipt.
    RunResult added = Run({"--today", "2024/02/23", "add", Copy(), "2024/02/23", "ホームセンター",
                           "電球", "0", "1,280.5", "--account", "1", "--class", "151"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const RunResult entries = Run({"entries", Copy(), "202402"});
    ASSERT_EQ(entries.exitCode, 0);
    // The last field is a running balance: 1160116 − 1280.5 = 1158835.5. The header shows the
    // balance after the whole receipt.
    const std::string receipt =
        "2024/02/23\tホームセンター\tレシート合計(3件)\t0\t14062.5\t-1\t\t1\t\t0\t1\t\t1158835.5\n"
        "2024/02/23\tホームセンター\t洗剤\t0\t9478\t154\t趣味/書籍\t1\t\t0\t-1\t\t1163420\n"
        "2024/02/23\tホームセンター\tパン\t0\t3304\t151\t食費/食料品\t1\t\t0\t-1\t\t1160116\n"
        "2024/02/23\tホームセンター\t電球\t0\t1280.5\t151\t食費/食料品\t1\t\t0\t-1\t\t1158835.5\n";
    EXPECT_NE(entries.out.find(receipt), std::string::npos) << entries.out;

    // Refused arguments write nothing.
    const std::string february = ReadFileBytes(fs::path(Copy()) / "202402.oza");
    // The refused cases are February 30, an amount that is not a number, unknown account 7 and
    // unknown card 9.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"add", Copy(), "2024/02/30", "店", "品", "0", "1"},
          std::vector<std::string>{"add", Copy(), "2024/02/01", "店", "品", "0", "x"},
          std::vector<std::string>{"add", Copy(), "2024/02/01", "店", "品", "0", "1", "--account", "7"},
          std::vector<std::string>{"add", Copy(), "2024/02/01", "店", "品", "0", "1", "--card", "9"}}) {
        // bad[2] is the date and bad.back() the argument that differs, which together name the
        // case.
        EXPECT_EQ(Run(bad).exitCode, 2) << bad[2] << " " << bad.back();
    }
    EXPECT_EQ(ReadFileBytes(fs::path(Copy()) / "202402.oza"), february);

    // Writing everything again changes no byte of the stored months (the
    // settings differ in the usage counters, which are not read back).
    const fs::path fixed = Fixed();
    // Resave works on a fresh copy of the fixture, so the add above does not enter the comparison.
    const fs::path copy = m_temp / "resaved" / kBookName;
    fs::create_directories(copy.parent_path());
    fs::copy(fixed, copy, fs::copy_options::recursive);
    const RunResult resaved = Run({"resave", copy.string()});
    ASSERT_EQ(resaved.exitCode, 0) << resaved.err;
    for (const char* name : {"202401.oza", "202402.oza"})
        EXPECT_EQ(ReadFileBytes(copy / name), ReadFileBytes(fixed / name)) << name;
}

TEST_F(CliTest, AddMakesANewBookAndMonth)
{
    const std::string book = (m_temp / "新しい家計簿").string();
    // Both the book folder and the December month are created by the add. A negative expense is
    // stored as -3, and the balance becomes 3.
    ASSERT_EQ(Run({"add", book, "2025/12/31", "店", "品", "0", "-3"}).exitCode, 0);
    EXPECT_EQ(Run({"months", book}).out, "202512\t1\t0\n");
    EXPECT_EQ(Run({"entries", book, "202512"}).out,
              "2025/12/31\t店\t品\t0\t-3\t-1\t\t0\t\t0\t0\t\t3\n");
}

TEST_F(CliTest, BalancesCarryOverMonthsWithoutEntries)
{
    const std::string book = (m_temp / "空いた月").string();
    ASSERT_EQ(Run({"add", book, "2025/03/10", "店", "品", "0", "300"}).exitCode, 0);
    ASSERT_EQ(Run({"add", book, "2025/05/10", "店", "品", "0", "200"}).exitCode, 0);
    ASSERT_EQ(Run({"add", book, "2025/09/10", "店", "品", "0", "100"}).exitCode, 0);
    // Months with no entries carry the last cumulative expense forward: 300, then 500 through
    // August, then 600 after the September entry.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"202504", "0\tJPY\t0\t300\t-300\n"}, // one month without entries
        {"202505", "0\tJPY\t0\t500\t-500\n"},
        {"202507", "0\tJPY\t0\t500\t-500\n"}, // three of them
        {"202508", "0\tJPY\t0\t500\t-500\n"},
        {"202509", "0\tJPY\t0\t600\t-600\n"},
    };
    for (const auto& [month, out] : expected)
        EXPECT_EQ(Run({"balances", book, month}).out, out) << month;
}

} // namespace
} // namespace orza
