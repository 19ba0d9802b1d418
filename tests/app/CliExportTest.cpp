// orza-cli export: the journal read by hledger gives the balances that
// orza-cli balances reports, whole or from a later month on; the month CSV
// goes to standard output or to a file, which a failed write never leaves
// half-written.

#include "app/CliRunner.h"
#include "support/JournalTestBook.h"
#include "support/TestSupport.h"

#include "base/CsvText.h"
#include "core/OrzaMoney.h"
#include "core/text/Sjis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;
using test::RunResult;

// Balance per "account\tcurrency"; an account's balance includes its
// sub-accounts, as a card's key includes its revolving debt.
using Balances = std::map<std::string, Amount>;

bool HaveHledger()
{
    return std::system("hledger --version >/dev/null 2>&1") == 0;
}

class CliExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_book.tb.book->Save(false), Mr::Yes);
        m_folder = (m_book.tb.data / m_book.tb.book->BookName()).string();
    }

    RunResult Run(const std::vector<std::string>& args) { return test::RunCli(args, m_scratch.path()); }

    // hledger's flat balances of the journal, summed up into every parent.
    Balances Hledger(const std::string& journal)
    {
        const fs::path file = m_scratch / "book.journal";
        test::WriteFileBytes(file, journal);
        const std::string command = "hledger -f " + test::ShellQuote(file.string()) +
                                    " balance --flat --no-elide -E --layout=bare -O csv 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                out.append(buffer, n);
            EXPECT_EQ(pclose(pipe), 0) << out;
        }
        Balances balances;
        const auto records = SplitCsv(out);
        for (std::size_t i = 1; i < records.size(); ++i) {
            const auto& r = records[i];
            if (r.size() != 3 || r[0] == "total")
                continue;
            const std::optional<Amount> amount = ParseAmount(r[2]);
            EXPECT_TRUE(amount) << r[2];
            // Every parent account gets the amount too.
            for (std::size_t colon = 0; colon != std::string::npos;) {
                colon = r[0].find(':', colon + 1);
                const std::string account = r[0].substr(0, colon);
                balances[account + "\t" + r[1]] += amount.value_or(0);
            }
        }
        return balances;
    }

    // orza-cli balances of the month, under the journal's account names.
    Balances Book(const std::string& month)
    {
        const int card = m_book.card->CardId();
        const std::map<int, std::string> names = {
            {m_book.cash->AccountId(), "assets:現金"},
            {m_book.bank->AccountId(), "assets:銀行： 本店"},
            {m_book.dollars->AccountId(), "assets:米ドル"},
            {CardKey(card), "liabilities:Visa；1"},
            {RevolvingKey(card), "liabilities:Visa；1:リボ"},
        };
        const RunResult result = Run({"balances", m_folder, month});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        Balances balances;
        std::istringstream lines(result.out);
        std::string line;
        while (std::getline(lines, line)) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '\t');)
                f.push_back(field);
            EXPECT_EQ(f.size(), 5u) << line;
            const auto name = names.find(std::stoi(f[0]));
            EXPECT_NE(name, names.end()) << line;
            if (name != names.end() && f.size() == 5)
                balances[name->second + "\t" + f[1]] = ParseAmount(f[4]).value_or(-1);
        }
        return balances;
    }

    // The book's balances are among the journal's, equal.
    void ExpectSameBalances(const Balances& book, const Balances& journal)
    {
        ASSERT_FALSE(book.empty());
        for (const auto& [key, amount] : book) {
            const auto it = journal.find(key);
            const Amount found = it == journal.end() ? 0 : it->second;
            EXPECT_EQ(found, amount) << key;
        }
        // And every asset or liability the journal has is one of the book's.
        for (const auto& [key, amount] : journal) {
            if ((key.starts_with("assets:") || key.starts_with("liabilities:")) && amount != 0) {
                EXPECT_TRUE(book.count(key)) << key;
            }
        }
    }

    test::JournalTestBook m_book;
    test::TempDir m_scratch;
    std::string m_folder;
};

TEST_F(CliExportTest, JournalReadByHledgerHasTheBooksBalances)
{
    if (!HaveHledger())
        GTEST_SKIP() << "hledger is not installed (scripts/setup.sh installs it for the test build)";

    const RunResult whole = Run({"export", m_folder, "--format", "ledger"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const Balances journal = Hledger(whole.out);
    ExpectSameBalances(Book("202403"), journal);
    // The fee and the receipt's lines reach their expense accounts.
    EXPECT_EQ(journal.at("expenses:カード手数料:Visa；1\tJPY"), 500 * kAmountScale);
    EXPECT_EQ(journal.at("expenses:食費\tJPY"), (1234 + 5000 + 20000 + 200) * kAmountScale);
    EXPECT_EQ(journal.at("equity:振替\tJPY"), 0);

    // From a later month on, the opening balances carry the earlier ones.
    const RunResult march =
        Run({"export", m_folder, "--format", "ledger", "--from", "202403", "--to", "202403"});
    ASSERT_EQ(march.exitCode, 0) << march.err;
    EXPECT_EQ(march.out.find("2024/02/"), std::string::npos);
    ExpectSameBalances(Book("202403"), Hledger(march.out));

    // Up to an earlier month: that month's balances.
    const RunResult february = Run({"export", m_folder, "--format", "ledger", "--to", "202402"});
    ASSERT_EQ(february.exitCode, 0) << february.err;
    ExpectSameBalances(Book("202402"), Hledger(february.out));
}

TEST_F(CliExportTest, MonthCsvToStandardOutputOrAFileWrittenWholeOrNotAtAll)
{
    const RunResult out = Run({"export", m_folder, "--format", "csv", "202403"});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_TRUE(out.out.starts_with(ToSjis("\"仕訳帳\",\"2024年3月\"\r\n\r\n").bytes())) << out.out;
    const auto records = SplitCsv(FromSjis(out.out));
    ASSERT_GE(records.size(), 8u);
    EXPECT_EQ(records.back()[2], "リボ自動返済");

    const fs::path file = m_scratch / "march.csv";
    const RunResult saved = Run({"export", m_folder, "--format", "csv", "202403", "--output", file.string()});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(test::ReadFileBytes(file), out.out);

    // A folder that is not there: the failure is reported and nothing is left.
    const fs::path nowhere = m_scratch / "missing" / "march.csv";
    const RunResult failed =
        Run({"export", m_folder, "--format", "csv", "202403", "--output", nowhere.string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("could not be written"), std::string::npos) << failed.err;
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));

    struct Case {
        std::vector<std::string> args;
    };
    const Case wrong[] = {
        {{"export", m_folder}},
        {{"export", m_folder, "--format", "csv"}},
        {{"export", m_folder, "--format", "csv", "2024-03"}},
        {{"export", m_folder, "--format", "pdf"}},
        {{"export", m_folder, "--format", "ledger", "--from", "202405", "--to", "202403"}},
        {{"export", m_folder, "--format", "csv", "203001"}},
    };
    for (const Case& c : wrong) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.args.back();
        EXPECT_EQ(result.out, "") << c.args.back();
    }
}

} // namespace
} // namespace orza
