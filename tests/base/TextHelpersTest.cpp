#include "base/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orza {
namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(TextHelpers, RemoveLeadingDigits)
{
    const Case cases[] = {
        {"0123 振込", "振込"},
        {"12ab 34", "ab 34"},
        {"１２３振込", "１２３振込"}, // full-width digits are not in the run
        {"  12", "12"},              // a blank stops the run before trimming
        {"123", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveLeadingDigits(c.in), c.out) << c.in;
}

TEST(TextHelpers, StripTags)
{
    const Case cases[] = {
        {"<b>A</b>\rB", "A\nB"},
        {"a\r\nb", "a\n\nb"},
        {"<font color=\"#FF0000\">赤</font>字", "赤字"},
        {"1 < 2", "1 < 2"},     // no ">" after it: stays
        {"a<b<c>d", "ad"},      // the run starts at the first "<"
        {"x > y", "x > y"},
        {"<>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripTags(c.in), c.out) << c.in;
}

TEST(TextHelpers, ControlCharsToBlanksKeepsMultiByteCharacters)
{
    std::string text = "a\tb\r\n振\x1f込\x7f";
    ControlCharsToBlanks(text);
    EXPECT_EQ(text, "a b  振 込\x7f");
}

TEST(TextHelpers, LinesAndSeparators)
{
    std::vector<std::string> lines = {"a", "", "  ", "\t", "b ", "　"};
    DropBlankLines(lines);
    // The full-width blank is a character, not a blank.
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b ", "　"}));

    EXPECT_EQ(JoinWithCommas({"食費", "外食", "雑費"}), "食費, 外食, 雑費");
    EXPECT_EQ(JoinWithCommas({}), "");
    EXPECT_EQ(JoinWithCommas({"one"}), "one");

    EXPECT_EQ(SeparatorsToCommas("食費、外食　雑費 日用品"), "食費,外食,雑費,日用品");
    EXPECT_EQ(SeparatorsToCommas("a,b"), "a,b");
}

TEST(TextHelpers, BuildMarkedList)
{
    const std::string text = "★ 新機能\r\n\r\n  ●お知らせ  \n";
    EXPECT_EQ(BuildMarkedList(text, true),
              "<font color=\"#FFCC00\">★</font> 新機能<br>"
              "<font color=\"#FFCC00\">●</font> お知らせ<br>");
    EXPECT_EQ(BuildMarkedList(text, false),
              "<a href=\"新機能\">★</a><a href=\"お知らせ\">●</a>");
    // A single-byte mark and a lone CR as the line break.
    EXPECT_EQ(BuildMarkedList("*abc\r-x", false), "<a href=\"abc\">*</a><a href=\"x\">-</a>");
    EXPECT_EQ(BuildMarkedList("\r\n \r\n", true), "");
}

TEST(TextHelpers, VersionFromLine)
{
    struct VersionCase {
        std::string line;
        int version;
    };
    const VersionCase cases[] = {
        {"Orza家計簿 version 593", 593},
        {"574", 574},
        {"ver 5.93", 125},
        {"build 07", 7},    // " 07": a leading blank is allowed
        {"59", 59},
        {"", 125},
        {"あ12", 125},
        {"abc", 125},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionFromLine(c.line), c.version) << c.line;
}

} // namespace
} // namespace orza
