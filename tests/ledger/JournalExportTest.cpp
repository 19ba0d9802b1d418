// The journal text of a small book with every kind of posting, and the
// opening balances of a journal that starts after the book's first month.

#include "ledger/JournalExport.h"

#include "support/JournalTestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Each transaction is a date line with shop and content, followed by postings whose amounts sum to
// zero per currency. A transfer becomes two transactions through the equity transfer accounts,
// labels become comment lines, and a receipt keeps one posting per line with its note.
TEST(JournalExport, EveryKindOfEntryAsTheToolsReadIt)
{
    test::JournalTestBook book;
    const std::string expected = R"(; 仕訳帳

2024/02/01 会社 | 給与
    assets:銀行： 本店  300000 JPY
    income:給与  -300000 JPY

2024/02/03 駅 | 切符
    ; label: 旅行
    assets:現金  -1234 JPY
    expenses:食費:外食  1234 JPY

2024/02/04 引き出し
    assets:銀行： 本店  -10000 JPY
    equity:振替:移動:出  10000 JPY

2024/02/04 引き出し
    assets:現金  10000 JPY
    equity:振替:移動:入  -10000 JPY

2024/02/05 _(NY) | 利息
    assets:米ドル  1.2345 USD
    income:未分類  -1.2345 USD

2024/02/06 Shop | fee
    assets:米ドル  -1.2340 USD
    expenses:未分類  1.2340 USD

2024/02/10 家電店 | 電子レンジ
    liabilities:Visa；1  -5000 JPY
    expenses:食費:外食  5000 JPY

2024/02/12 旅行社 | ツアー
    liabilities:Visa；1:リボ  -20000 JPY
    expenses:食費:外食  20000 JPY

2024/03/02 スーパー | レシート合計(2件)
    assets:現金  -500 JPY
    expenses:食費:外食  200 JPY  ; 牛乳
        ; label: a，b
    expenses:未分類  300 JPY  ; パン： 2個

2024/03/27 Visa；1 | カード引き落とし
    assets:銀行： 本店  -5000 JPY
    liabilities:Visa；1  5000 JPY

2024/03/28 Visa；1 | リボ自動返済
    assets:銀行： 本店  -10500 JPY
    liabilities:Visa；1:リボ  10000 JPY
    expenses:カード手数料:Visa；1  500 JPY

)";
    // The whole text is compared, so any change in order, spacing or digits fails the test.
    EXPECT_EQ(JournalText(*book.tb.book), expected);
}

TEST(JournalExport, LaterStartOpensWithTheCarriedBalances)
{
    test::JournalTestBook book;
    // The range starts and ends with March, so February's entries only feed the opening balances.
    const std::string text = JournalText(*book.tb.book, {{2024, 3}, {2024, 3}});
    // Each balance carries February forward: cash 10000 - 1234 = 8766 and bank 300000 - 10000 =
    // 290000. The equity line offsets the yen sum, 8766 + 290000 - 5000 - 20000 = 273766, and
    // dollars get a separate equity line.
    const std::string opening = R"(; 仕訳帳

2024/03/01 開始残高
    assets:現金  8766 JPY
    assets:銀行： 本店  290000 JPY
    liabilities:Visa；1  -5000 JPY
    liabilities:Visa；1:リボ  -20000 JPY
    assets:米ドル  0.0005 USD
    equity:開始残高  -273766 JPY
    equity:開始残高  -0.0005 USD

)";
    // On failure the whole text is printed.
    EXPECT_TRUE(text.starts_with(opening)) << text;
    EXPECT_EQ(text.find("2024/02/"), std::string::npos);
}

} // namespace
} // namespace orza
