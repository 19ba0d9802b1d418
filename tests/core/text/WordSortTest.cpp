/*
 * Tests CompareWordSort and its comparator WordSortLess, the order used to sort keys and words.
 * Shuffled lists must sort back into the expected order, and the comparison must stay a consistent
 * order even on broken input.
 */
#include "core/text/WordSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace orza {
namespace {

// A fixed seed gives the same shuffle on each run, so a failure can be repeated.
std::vector<std::string> Shuffled(std::vector<std::string> items)
{
    std::mt19937 random(7);
    std::shuffle(items.begin(), items.end(), random);
    return items;
}

std::vector<std::string> Sorted(std::vector<std::string> items)
{
    // std::sort needs a strict weak ordering, so the consistency test below guards this use.
    std::sort(items.begin(), items.end(), WordSortLess());
    return items;
}

TEST(WordSortTest, BalanceKeysOrder)
{
    // Digits compare as text and the minus sign only breaks ties: "10", "-10" and "-1000000001"
    // all come before "2", and each plain number comes before its negative.
    const std::vector<std::string> expected = {"0", "1", "-1", "10", "-10", "-1000000001", "2", "-2", "3", "-3"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sorted(Shuffled(expected)), expected);
}

TEST(WordSortTest, IgnoresCaseAndHyphensButKeepsHyphenatedKeysApart)
{
    EXPECT_EQ(CompareWordSort("abc", "ABC"), 0);
    // Full-width letters are also compared without case.
    EXPECT_EQ(CompareWordSort("Ａｂｃ", "ＡＢＣ"), 0);
    EXPECT_LT(CompareWordSort("abc", "ABD"), 0);
    EXPECT_LT(CompareWordSort("1", "-1"), 0);
    EXPECT_GT(CompareWordSort("-1", "1"), 0);
    // The two words are equal once hyphens are ignored, so the hyphen breaks the tie and the plain
    // form goes first.
    EXPECT_LT(CompareWordSort("coop", "co-op"), 0);

    // A hyphenated word sorts beside its plain form, not among "co..." words.
    const std::vector<std::string> expected = {"coa", "Coop", "co-op", "coopa", "cop"};
    EXPECT_EQ(Sorted(Shuffled(expected)), expected);
}

TEST(WordSortTest, JapaneseOrder)
{
    // Latin letters come before kana, each hiragana comes before its katakana, voiced comes after
    // unvoiced, and kanji come last.
    const std::vector<std::string> expected = {"abc", "あ", "ア", "い", "イ", "か", "が", "日本"};
    EXPECT_EQ(Sorted(Shuffled(expected)), expected);
    // Hiragana and katakana differ only in a tie-break; they never compare equal.
    EXPECT_NE(CompareWordSort("あ", "ア"), 0);
}

TEST(WordSortTest, IsAConsistentOrderOnAwkwardInput)
{
    // Covers empty text, hyphen-only text, invalid and cut-short UTF-8, a control byte, and
    // half-width and full-width katakana.
    const std::vector<std::string> items = {"", "-", "--", "a", "A", "-a", "a-", "\xFF", "a\xFF", "\xE3\x81", "\x01", "ｱ", "ア"};
    for (const std::string& a : items) {
        EXPECT_EQ(CompareWordSort(a, a), 0);
        for (const std::string& b : items) {
            const int ab = CompareWordSort(a, b);
            const int ba = CompareWordSort(b, a);
            // Swapping the two sides must flip the sign, and equality must hold both ways.
            EXPECT_EQ(ab < 0, ba > 0) << a << " / " << b;
            EXPECT_EQ(ab == 0, ba == 0) << a << " / " << b;
        }
    }
}

} // namespace
} // namespace orza
