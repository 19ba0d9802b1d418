// The month CSV: its exact text, its round trip through the CSV splitter,
// and a failed write that leaves the previous file whole.

#include "ledger/MonthCsv.h"

#include "base/CsvText.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"
#include "import/ImportText.h"
#include "support/TestBook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace orza {
namespace {

namespace fs = std::filesystem;

// Every day here falls in March 2024.
double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

class MonthCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TORZA_Book& book = *m_book.book;
        m_cash = book.Accounts().First();
        m_bank = &book.Accounts().AddNew("米ドル口座", m_book.currencies.FindByCode("USD"));
        m_card = &book.CreditCards().AddNew("カード\"A\"", m_cash);
        m_food = book.Classifications().FindOrCreatePath("食費").Id();
        m_salary = book.Classifications().FindOrCreatePath("給与").Id();
    }

    // Expenses are given in hundredths: 123400 becomes 1234 whole units through expense *
    // kAmountScale / 100, and 50 becomes 0.5.
    TORZA_Item* Add(int day, const std::string& shop, const std::string& content, Amount expense,
                    int classification = -1, TORZA_Account* account = nullptr)
    {
        return m_book.AddEntry(D(day), shop, content, expense * kAmountScale / 100, classification,
                               account);
    }

    // Regroup and RecalcMonth run before the month is returned, so receipt totals and balances
    // match the entries added so far. It is called again after each Add.
    const TORZA_Month& Month()
    {
        TORZA_Month* month = m_book.book->GetMonth({2024, 3}, true);
        m_book.book->Regroup(*month);
        m_book.book->RecalcMonth({2024, 3});
        return *month;
    }

    // The book's name holds a comma and quotes, which the header line must escape.
    test::TestBook m_book{MonthDayCount(2024, 3, 31), "家計簿,\"1\""};
    TORZA_Account* m_cash = nullptr;
    TORZA_Account* m_bank = nullptr;
    TORZA_CreditCard* m_card = nullptr;
    int m_food = -1;
    int m_salary = -1;
};

TEST(MonthCsvNames, FileNameAndDialogTitle)
{
    EXPECT_EQ(MonthCsvFileName({2007, 1}), "200701.csv");
    EXPECT_EQ(MonthCsvFileName({2024, 12}), "202412.csv");
    EXPECT_EQ(MonthCsvDialogTitle({2007, 1}), "2007年1月のデータをCSV形式で保存");
}

// Cash ends at 300000 − 1234 − 500 − 2000 = 296266, so the card purchase counts against cash. The
// dollar account ends at −0.5.
TEST_F(MonthCsvTest, MonthWithReceiptCardCurrenciesAndAwkwardTexts)
{
    TORZA_Item* salary = Add(1, "会社", "給与", 0, m_salary);
    salary->SetIncomeAmount(300000 * kAmountScale);
    Add(2, "スーパー", "牛乳, 卵", 123400, m_food); // amounts in hundredths
    // Two entries at the same shop on the same day gain a receipt total row, 1234 + 500 = 1734,
    // placed before them with an empty classification.
    Add(2, "スーパー", "洗剤", 50000);
    TORZA_Item* card = Add(5, "本屋 \"Q\"", "say \"hi\"\r\nnext", 200000, m_food);
    card->SetAccount(nullptr);
    card->SetCard(m_card);
    Add(6, "Web", "API", 50, -1, m_bank); // 0.5 dollars

    const std::string text = MonthCsvText(*m_book.book, Month());
    const std::string expected =
        "\"家計簿,\"\"1\"\"\",\"2024年3月\"\r\n"
        "\r\n"
        "\"口座名\",\"初期残高\",\"最終残高\",\"通貨\"\r\n"
        "\"現金\",0,296266,\"JPY\"\r\n"
        "\"米ドル口座\",0,-0.5,\"USD\"\r\n"
        "\r\n"
        "\"日付\",\"お店\",\"内容\",\"収入\",\"支出\",\"費目\",\"口座\",\"通貨\"\r\n"
        "2024/03/01,\"会社\",\"給与\",300000,,\"給与\",\"現金\",\"JPY\"\r\n"
        "2024/03/02,\"スーパー\",\"レシート合計(2件)\",,1734,\"\",\"現金\",\"JPY\"\r\n"
        "2024/03/02,\"スーパー\",\"牛乳, 卵\",,1234,\"食費\",\"現金\",\"JPY\"\r\n"
        "2024/03/02,\"スーパー\",\"洗剤\",,500,\"\",\"現金\",\"JPY\"\r\n"
        "2024/03/05,\"本屋 \"\"Q\"\"\",\"say \"\"hi\"\"\r\nnext\",,2000,\"食費\",\"★カード\"\"A\"\"\",\"JPY\"\r\n"
        "2024/03/06,\"Web\",\"API\",,0.5,\"\",\"米ドル口座\",\"USD\"\r\n";
    EXPECT_EQ(text, expected);

    // Every field reads back as it was written, line break and quotes included.
    const auto records = SplitCsv(text);
    // The text holds 13 records: name line, blank, account header, two accounts, blank, column
    // header and six entry rows. Every row from the column header on has 8 fields.
    ASSERT_EQ(records.size(), 13u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"家計簿,\"1\"", "2024年3月"}));
    EXPECT_EQ(records[1], std::vector<std::string>{""});
    EXPECT_EQ(records[11], (std::vector<std::string>{"2024/03/05", "本屋 \"Q\"", "say \"hi\"\r\nnext",
                                                     "", "2000", "食費", "★カード\"A\"", "JPY"}));
    for (std::size_t i = 6; i < records.size(); ++i)
        EXPECT_EQ(records[i].size(), 8u) << i;

    // The statement import's own splitter reads the Shift-JIS lines the same.
    const std::vector<std::string> lines = SplitStatementLines(ToSjis(text).bytes());
    EXPECT_EQ(SplitCsvLine(lines[0]), records[0]);
    EXPECT_EQ(SplitCsvLine(lines[9]), records[9]);
    EXPECT_EQ(SplitCsvLine(lines[9])[2], "牛乳, 卵");
}

TEST_F(MonthCsvTest, SavedAsShiftJisAndAFailedWriteLeavesThePreviousFile)
{
    Add(3, "店", "品物", 10000, m_food);
    const TORZA_Month& month = Month();
    const fs::path path = m_book.data / "202403.csv";
    ASSERT_TRUE(SaveMonthCsv(*m_book.book, month, path, m_book.files));
    const std::string bytes = test::ReadFileBytes(path);
    // The saved bytes are the Shift-JIS form of the text, and decoding them gives the text back.
    EXPECT_EQ(bytes, ToSjis(MonthCsvText(*m_book.book, month)).bytes());
    EXPECT_EQ(FromSjis(bytes), MonthCsvText(*m_book.book, month));

    // A full disk: the old file stays whole and no temporary file is left.
    struct FullDisk : LocalFileOps {
        // Every write fails with ENOSPC. Saving must then return false, leave the old bytes in
        // place and add no file to the folder.
        int WriteBytes(int, const char*, std::size_t) override { return ENOSPC; }
    } full;
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_book.data.path()))
            names.push_back(entry.path().filename().string());
        // The names are sorted so the before and after listings compare regardless of directory
        // order.
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    Add(4, "店", "もう一つ", 20000, m_food);
    EXPECT_FALSE(SaveMonthCsv(*m_book.book, Month(), path, full));
    EXPECT_EQ(test::ReadFileBytes(path), bytes);
    EXPECT_EQ(listing(), before);

    // A folder that does not exist.
    EXPECT_FALSE(SaveMonthCsv(*m_book.book, month, m_book.data / "missing" / "x.csv", m_book.files));
}

TEST(CsvSplit, QuotedFieldsLineEndsAndUnclosedQuotes)
{
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> records;
    };
    // Both \r\n and \n end a record, and a trailing blank line yields one empty field. An unclosed
    // quote runs to the end, and empty input yields no records.
    const Case cases[] = {
        {"a,b\r\nc", {{"a", "b"}, {"c"}}},
        {"\"a,b\",\"c\"\"d\"\n", {{"a,b", "c\"d"}}},
        {"\"x\r\ny\",z\r\n\r\n", {{"x\r\ny", "z"}, {""}}},
        {",\n", {{"", ""}}},
        {"\"open,end", {{"open,end"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCsv(c.text), c.records) << c.text;
    EXPECT_EQ(CsvField("plain"), "plain");
    // CsvField quotes only when the text needs it, such as for a comma. QuoteCsvField always
    // quotes and doubles inner quotes.
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(QuoteCsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
}

} // namespace
} // namespace orza
