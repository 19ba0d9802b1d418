/*
 * Tests for the built-in currency table TORZA_Currencies. They check the row count, the code order
 * and per-row invariants, selected rows, lookups by code, number and pointer, and the strings
 * DisplayList builds. Totals of digit kinds and symbols pin down the whole table, not just the
 * spot rows.
 */
#include "core/OrzaCurrency.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orza {
namespace {

TEST(CurrencyTableTest, HasEveryRowOnceInCodeOrder)
{
    TORZA_Currencies table;
    // The table always has 161 rows. Indexes used below, such as 70 for JPY, depend on this order.
    ASSERT_EQ(table.Count(), 161u);

    std::set<int> numericCodes;
    int zeroDigits = 0;
    int threeDigits = 0;
    int dollars = 0;
    for (std::size_t i = 0; i < table.Count(); ++i) {
        const TORZA_Currency& c = table.At(i);
        if (i > 0) {
            // Strictly increasing codes prove the table is sorted and no code appears twice.
            EXPECT_LT(table.At(i - 1).Code(), c.Code()) << "row " << i;
        }
        // set::insert reports false for a number already seen, so each numeric code must be
        // unique.
        EXPECT_TRUE(numericCodes.insert(c.NumericCode()).second) << c.Code();
        EXPECT_EQ(c.Code().size(), 3u);
        EXPECT_FALSE(c.Name().empty()) << c.Code();
        EXPECT_FALSE(c.Country().empty()) << c.Code();
        zeroDigits += c.Digits() == 0 ? 1 : 0;
        threeDigits += c.Digits() == 3 ? 1 : 0;
        dollars += c.Symbol() == "$" ? 1 : 0;
        EXPECT_TRUE(c.Digits() == 0 || c.Digits() == 2 || c.Digits() == 3) << c.Code();
    }
    // These counts catch a changed digit or symbol in rows the spot test does not cover.
    EXPECT_EQ(zeroDigits, 15);
    EXPECT_EQ(threeDigits, 7);
    EXPECT_EQ(dollars, 23);
    EXPECT_STREQ(TORZA_Currencies::Edition(), "2007-03-08");
}

TEST(CurrencyTableTest, SpotRows)
{
    struct Row {
        const char* code;
        int numeric;
        int digits;
        const char* symbol;
        const char* name;
        const char* country;
    };
    // JPY's symbol is a single backslash, escaped in the literal. EUR, CNY and KRW carry an empty
    // symbol.
    const Row rows[] = {
        {"JPY", 392, 0, "\\", "日本円", "日本"},
        {"USD", 840, 2, "$", "米ドル", "アメリカ合衆国"},
        {"EUR", 978, 2, "", "ユーロ", "ヨーロッパ連合"},
        {"GBP", 826, 2, "￡", "UKポンド", "イギリス"},
        {"CNY", 156, 2, "", "人民幣", "中国"},
        {"KRW", 410, 0, "", "ウォン", "韓国"},
    };
    TORZA_Currencies table;
    for (const Row& row : rows) {
        const TORZA_Currency* c = table.FindByCode(row.code);
        ASSERT_NE(c, nullptr) << row.code;
        EXPECT_EQ(c->NumericCode(), row.numeric) << row.code;
        EXPECT_EQ(c->Digits(), row.digits) << row.code;
        EXPECT_EQ(c->Symbol(), row.symbol) << row.code;
        EXPECT_EQ(c->Name(), row.name) << row.code;
        EXPECT_EQ(c->Country(), row.country) << row.code;
    }
    // Digits that other tables disagree on.
    EXPECT_EQ(table.FindByCode("CLF")->Digits(), 0);
    EXPECT_EQ(table.FindByCode("ISK")->Digits(), 0);
    EXPECT_EQ(table.FindByCode("IDR")->Digits(), 2);
    EXPECT_EQ(table.FindByCode("KWD")->Digits(), 3);
    // Numeric codes are compared as integers, so ALL's code has no leading zeros.
    EXPECT_EQ(table.FindByCode("ALL")->NumericCode(), 8);
}

TEST(CurrencyTableTest, Lookups)
{
    TORZA_Currencies table;
    // FindByCode ignores case, and the row it returns keeps the upper-case code.
    const TORZA_Currency* yen = table.FindByCode("jPy");
    ASSERT_NE(yen, nullptr);
    EXPECT_EQ(yen->Code(), "JPY");
    EXPECT_EQ(table.FindByNumeric(392), yen);
    // IndexOf gives the row's position in code order, which matches At.
    EXPECT_EQ(table.IndexOf(yen), 70);
    EXPECT_EQ(&table.At(70), yen);

    // An unknown code, an empty code, numeric 0 and negative numbers all give nullptr.
    EXPECT_EQ(table.FindByCode("XXX"), nullptr);
    EXPECT_EQ(table.FindByCode(""), nullptr);
    EXPECT_EQ(table.FindByNumeric(0), nullptr);
    EXPECT_EQ(table.FindByNumeric(-1), nullptr);
    EXPECT_EQ(table.IndexOf(nullptr), -1);

    TORZA_Currencies other;
    // IndexOf compares pointers, so a row from another table instance is not found, even for the
    // same code.
    EXPECT_EQ(table.IndexOf(other.FindByCode("JPY")), -1);
}

TEST(CurrencyTableTest, DisplayList)
{
    TORZA_Currencies table;
    // The first flag adds the name in parentheses. The second adds the country after " - ", but
    // only together with the name.
    auto codes = table.DisplayList(false, false);
    auto named = table.DisplayList(true, false);
    auto full = table.DisplayList(true, true);
    ASSERT_EQ(full.size(), 161u);
    EXPECT_EQ(codes[70], "JPY");
    EXPECT_EQ(named[70], "JPY (日本円)");
    EXPECT_EQ(full[70], "JPY (日本円 - 日本)");
    // AED is first because the list follows the table's code order.
    EXPECT_EQ(full[0], "AED (UAEディルハム - アラブ首長国連邦)");
    // The country only ever comes with the name.
    EXPECT_EQ(table.DisplayList(false, true)[70], "JPY");
}

} // namespace
} // namespace orza
