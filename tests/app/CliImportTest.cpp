// orza-cli import: what it prints, what it adds, and its exit codes.

#include "CliRunner.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orza::test {
namespace {

// Each test gets a fresh data folder holding a new book whose only entry is from January, so March
// stays empty until an import adds to it.
class CliImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder does not exist yet; the add in SetUp creates the book at this path.
        m_book = (m_data.path() / "家計簿").string();
        // A new book with one entry, made by the command line itself.
        ASSERT_EQ(Run({"add", m_book, "2024/01/05", "店", "最初", "0", "100"}).exitCode, 0);
    }

    RunResult Run(std::vector<std::string> args)
    {
        // The options go before the command word, and pinning today keeps every run independent of
        // the real clock.
        args.insert(args.begin(), {"--today", "2024/03/20"});
        // RunCli writes error output to stderr.txt in the same data folder that holds the book.
        return RunCli(args, m_data.path());
    }

    std::string Fixture(const char* name) { return (FixturesDir() / "import" / name).string(); }

    TempDir m_data;
    std::string m_book;
};

TEST_F(CliImportTest, DryRunThenImportThenDuplicates)
{
    // The count line reads rows, new, duplicate: here both rows are new, so it is 2, 2, 0, and the
    // dry run stores nothing.
    const RunResult dry = Run({"import", m_book, Fixture("ufj.csv"), "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "format\tufj\n"
              "2024/03/06\tテスト商事\t振込\t5000\t0\t-1\tnew\n"
              "2024/03/06\tテストストア\tカード\t0\t2000\t-1\tnew\n"
              "count\t2\t2\t0\n");
    EXPECT_EQ(Run({"entries", m_book, "202403"}).out, "");

    const RunResult added = Run({"import", m_book, Fixture("ufj.csv")});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const RunResult entries = Run({"entries", m_book, "202403"});
    EXPECT_NE(entries.out.find("テスト商事"), std::string::npos);
    EXPECT_NE(entries.out.find("テストストア"), std::string::npos);

    // Importing the same file again marks both rows as duplicates, giving count 2, 0, 2, and
    // "auto" behaves like no --format at all.
    const RunResult again = Run({"import", m_book, Fixture("ufj.csv"), "--format", "auto"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("\tduplicate\n"), std::string::npos);
    EXPECT_NE(again.out.find("count\t2\t0\t2\n"), std::string::npos);
}

TEST_F(CliImportTest, FormatAndAccountOptions)
{
    const RunResult forced = Run({"import", m_book, Fixture("bank_sgml.ofx"), "--format", "ofx", "--account", "0",
                                  "--dry-run"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    // Eleven characters are exactly "format", a tab, "ofx" and the newline, so the forced format
    // is what the first line reports.
    EXPECT_EQ(forced.out.substr(0, 11), "format\tofx\n");
    // The shop field is empty and the decimal income keeps its half unit.
    EXPECT_NE(forced.out.find("2024/03/05\t\t給与\t250000.5\t0\t"), std::string::npos);
}

TEST_F(CliImportTest, ExitCodes)
{
    const std::string unknown = (m_data.path() / "unknown.csv").string();
    WriteFileBytes(unknown, "a,b,c\r\n");
    const std::string empty = (m_data.path() / "empty.csv").string();
    WriteFileBytes(empty, "");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // Exit 1 is for files that were read but gave no records: unknown layout, empty, or a format
    // that does not match. Exit 2 is for missing files or book, bad or conflicting options, and a
    // missing argument.
    const std::vector<Case> cases = {
        {{"import", m_book, unknown}, 1},
        {{"import", m_book, empty}, 1},
        {{"import", m_book, Fixture("ufj.csv"), "--format", "ofx"}, 1},
        {{"import", m_book, (m_data.path() / "missing.csv").string()}, 2},
        {{"import", (m_data.path() / "no book").string(), Fixture("ufj.csv")}, 2},
        {{"import", m_book, Fixture("ufj.csv"), "--account", "99"}, 2},
        {{"import", m_book, Fixture("ufj.csv"), "--card", "7"}, 2},
        {{"import", m_book, Fixture("ufj.csv"), "--format", "nosuch"}, 2},
        {{"import", m_book, Fixture("ufj.csv"), "--account", "0", "--card", "1"}, 2},
        {{"import", m_book}, 2},
    };
    for (const Case& c : cases) {
        const RunResult result = Run(c.args);
        // The last argument is enough to tell the cases apart in a failure message.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << " " << result.err;
        if (c.exitCode == 1) {
            // A failure with exit 1 writes exactly one line of error and nothing to standard
            // output.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_TRUE(result.out.empty());
        }
    }
    // Nothing was written by the failures.
    EXPECT_EQ(Run({"entries", m_book, "202403"}).out, "");
}

} // namespace
} // namespace orza::test
