// orza-cli report and search on a small book made here.

#include "app/CliRunner.h"
#include "core/OrzaClassification.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza::test {
namespace {

// The book is built in memory, saved, and then read by the program from its folder. It has one
// category, the classifications 食費 (1) with child 外食 (2) and income 給料 (3), a dollar account, five
// entries and a yen budget.
class CliReportTest : public ::testing::Test {
protected:
    CliReportTest() : tb(MonthDayCount(2024, 6, 30), "集計")
    {
        TORZA_Book& book = *tb.book;
        TORZA_Classifications& table = book.Classifications();
        // Clearing first means that ids 1 to 3 passed to CreateAt are the only classifications,
        // the same ids the entries use.
        table.Clear();
        TORZA_Category& living = table.Categories().Add("生活費", "");
        TORZA_Classification& food = table.CreateAt("食費", 1, PlaceMode::LastChild, nullptr);
        food.SetCategory(&living);
        table.CreateAt("外食", 2, PlaceMode::LastChild, &food);
        table.CreateAt("給料", 3, PlaceMode::LastChild, nullptr).SetIsIncome(true);
        table.RecomputeLevels();
        const TORZA_Currency* usd = tb.currencies.FindByCode("USD");
        TORZA_Account& dollars = book.Accounts().AddNew("ドル", usd);

        Add(MonthDayCount(2024, 4, 5), "スーパー", "野菜", 0, 3000 * kAmountScale, 1);
        Add(MonthDayCount(2024, 4, 20), "食堂", "定食", 0, 800 * kAmountScale, 2);
        Add(MonthDayCount(2024, 4, 25), "会社", "給与", 200000 * kAmountScale, 0, 3);
        // Classification -1 leaves the entry unclassified; it shows up in the May "unclassified"
        // row.
        Add(MonthDayCount(2024, 5, 3), "駅", "切符", 0, 500 * kAmountScale, -1);
        // This is 4.5 dollars in the amount scale, and the dollar report prints it as 4.5.
        Add(MonthDayCount(2024, 5, 9), "Cafe", "Coffee", 0, 4 * kAmountScale + 5000, 2, &dollars);
        // This is a yen budget of 30000 for classification 1; it shows in every column, so two
        // months total 60000.
        book.Budgets().Common().Amounts().Get(1).SetSlot(TORZA_Currencies::kYen, 30000 * kAmountScale, 0);
        // If the save fails, the constructor throws, so no run sees a half-made book.
        if (book.Save(false) != Mr::Yes)
            throw std::runtime_error("the book was not saved");
        folder = book.Folder().string();
    }

    void Add(double date, const std::string& shop, const std::string& content, Amount income, Amount expense,
             int classificationId, TORZA_Account* account = nullptr)
    {
        auto item = std::make_unique<TORZA_Item>(&tb.currencies);
        item->SetDate(date);
        item->SetShop(shop);
        item->SetContent(content);
        item->SetIncomeAmount(income);
        item->SetExpenseAmount(expense);
        item->SetClassificationId(classificationId);
        item->SetAccount(account ? account : tb.book->Accounts().First());
        tb.book->Insert(nullptr, std::move(item));
    }

    RunResult Run(const std::vector<std::string>& args) { return RunCli(args, scratch.path()); }

    TestBook tb;
    TempDir scratch;
    std::string folder;
};

// 食費 includes its child: 3000 + 800 = 3800. The dollar coffee is left out of the yen report, so
// May 食費 is 0. The last line sums all columns: income 200000, expense 3800 + 500 = 4300, budget
// -60000.
TEST_F(CliReportTest, MonthlyReportGolden)
{
    const RunResult result =
        Run({"report", folder, "--mode", "monthly", "--from", "2024/04/01", "--columns", "2", "--level", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "category:生活費\t2024/04/01\t0\t3800\t30000\n"
              "unclassified\t2024/04/01\t0\t0\t0\n"
              "食費\t2024/04/01\t0\t3800\t30000\n"
              "食費/外食\t2024/04/01\t0\t800\t0\n"
              "給料\t2024/04/01\t200000\t0\t0\n"
              "category:生活費\t2024/05/01\t0\t0\t30000\n"
              "unclassified\t2024/05/01\t0\t500\t0\n"
              "食費\t2024/05/01\t0\t0\t30000\n"
              "食費/外食\t2024/05/01\t0\t0\t0\n"
              "給料\t2024/05/01\t0\t0\t0\n"
              "category:生活費\ttotal\t0\t3800\t60000\n"
              "unclassified\ttotal\t0\t500\t0\n"
              "食費\ttotal\t0\t3800\t60000\n"
              "食費/外食\ttotal\t0\t800\t0\n"
              "給料\ttotal\t200000\t0\t0\n"
              "total\t2024/04/01\t200000\t4300\t-60000\n");

    const RunResult dollars =
        Run({"report", folder, "--mode", "yearly", "--from", "2024/01/01", "--columns", "1", "--currency", "USD"});
    ASSERT_EQ(dollars.exitCode, 0) << dollars.err;
    // With --currency USD, only the dollar entry counts, and it rolls up into its parent 食費.
    EXPECT_NE(dollars.out.find("食費\t2024/01/01\t0\t4.5\t0\n"), std::string::npos) << dollars.out;
    EXPECT_NE(dollars.out.find("total\t2024/01/01\t0\t4.5\t0\n"), std::string::npos) << dollars.out;
}

TEST_F(CliReportTest, SearchListsHitsAndTotals)
{
    // The full-width lowercase term finds "Coffee", and "or" joins two terms.
    const RunResult result = Run({"search", folder, "--text", "ｃｏｆｆｅｅ or 切符"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    // The last field is the yen balance after this entry: 200000 − 3000 − 800 − 500 = 195700.
    EXPECT_EQ(out.substr(0, out.find('\n')), "2024/05/03\t駅\t切符\t0\t500\t-1\t\t0\t\t0\t0\t\t195700");
    EXPECT_NE(out.find("2024/05/09\tCafe\tCoffee\t0\t4.5\t2\t食費/外食\t"), std::string::npos) << out;
    // Totals are printed once per currency.
    EXPECT_NE(out.find("total\tJPY\t0\t500\n"), std::string::npos) << out;
    EXPECT_NE(out.find("total\tUSD\t0\t4.5\n"), std::string::npos) << out;

    // Class 1 takes in its child 外食, and the start date drops the April 5 野菜 entry.
    const RunResult byClass = Run({"search", folder, "--class", "1", "--from", "2024/04/10"});
    // rfind with position 0 is a starts-with test, so the 食堂 entry must be the first hit.
    EXPECT_EQ(byClass.out.rfind("2024/04/20\t食堂\t定食\t", 0), 0u) << "the classification and its children from the 10th";
    EXPECT_NE(byClass.out.find("2024/05/09\tCafe"), std::string::npos);
    EXPECT_EQ(byClass.out.find("野菜"), std::string::npos);

    // Every one of these must exit 2: account and card together, February 30, an unknown mode,
    // zero columns, and an unknown currency.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"search", folder, "--account", "0", "--card", "1"},
          {"search", folder, "--from", "2024/02/30"},
          {"report", folder, "--mode", "hourly", "--from", "2024/01/01", "--columns", "1"},
          {"report", folder, "--mode", "daily", "--from", "2024/01/01", "--columns", "0"},
          {"report", folder, "--mode", "daily", "--from", "2024/01/01", "--columns", "3", "--currency", "XXX"}}) {
        EXPECT_EQ(Run(bad).exitCode, 2) << bad[1] << " " << bad.back();
    }
}

} // namespace
} // namespace orza::test
