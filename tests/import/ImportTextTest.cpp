// The line splitters and the amount reader that every statement parser
// shares, over ordinary and hostile lines.

#include "core/text/Sjis.h"
#include "import/ImportText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orza {
namespace {

using Fields = std::vector<std::string>;

std::string S(std::string_view utf8)
{
    return ToSjis(utf8).bytes();
}

TEST(CsvSplitTest, FieldsAsTheStatementsWriteThem)
{
    struct Case {
        std::string line;
        Fields fields;
    };
    const std::vector<Case> cases = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b"}},                          // a final comma adds nothing
        {"  \t a,b", {"a", "b"}},                      // blanks before the first field go
        {"a , b", {"a ", " b"}},                       // other blanks stay
        {"\"x,y\",\"say \"\"hi\"\"\"", {"x,y", "say \"hi\""}},
        {"a\t\t\tb", {"a", "b"}},                      // a run of tabs is one separator
        {"\"unterminated,rest", {"unterminated,rest"}},
        {"", {}},
        {S("日付,お店,表示"), {"日付", "お店", "表示"}}, // 表 and 示 end in 0x5C/0x8E
        {S("ソ,能"), {"ソ", "能"}},                     // trail byte 0x5C is no escape
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCsvLine(c.line), c.fields) << c.line;
}

TEST(CsvSplitTest, HostileBytesNeverReadPastTheLine)
{
    // A NUL ends the line: a UTF-16 file gives a few fields, not thousands.
    std::string utf16;
    for (char c : std::string("a,b,c,d,e,f,g,h"))
        utf16 += std::string{c, '\0'};
    EXPECT_EQ(SplitCsvLine(utf16), (Fields{"a"}));
    EXPECT_EQ(SplitCsvLine(std::string("x,y\0,z,w", 8)), (Fields{"x", "y"}));

    // A lead byte at the end of the line, or before a byte that cannot
    // follow it, stands alone and swallows nothing.
    const std::string lead = "ab\x82";
    const Fields alone = SplitCsvLine(lead);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(ToSjis(alone[0]).bytes(), lead);
    EXPECT_EQ(SplitCsvLineSjis("\x82,b"), (Fields{"\x82", "b"}));
    EXPECT_EQ(SplitCsvLineSjis("\"\x82"), (Fields{"\x82"}));
}

TEST(TabSplitTest, EmptyTabFieldsAreKept)
{
    EXPECT_EQ(SplitTabLineSjis("a\tb\tc"), (Fields{"a", "b", "c"}));
    EXPECT_EQ(SplitTabLineSjis("a\t\tc"), (Fields{"a", "", "c"}));
    EXPECT_EQ(SplitTabLineSjis("a\t\t\td"), (Fields{"a", "", "", "d"}));
    EXPECT_EQ(SplitTabLineSjis("a\t=?=\tb"), (Fields{"a", "", "b"}));
}

TEST(StatementLinesTest, LineEndsAndNul)
{
    EXPECT_EQ(SplitStatementLines("a\r\nb\nc\rd\r\n"), (Fields{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitStatementLines(std::string("a\0b\r\nc", 6)), (Fields{"a", "c"}));
    EXPECT_TRUE(SplitStatementLines("").empty());
}

TEST(AmountTextTest, DecimalTextsToAmounts)
{
    struct Case {
        std::string text;
        AmountRead status;
        Amount value;
    };
    const std::vector<Case> cases = {
        {"1234", AmountRead::Ok, 12340000},
        {" -12.5 ", AmountRead::Ok, -125000},
        {"+0.00005", AmountRead::Ok, 0},        // half to even
        {"0.00015", AmountRead::Ok, 2},
        {"0.000051", AmountRead::Ok, 1},
        {"1.5e3", AmountRead::Ok, 15000000},
        {"922337203685477.5807", AmountRead::Ok, 9223372036854775807},
        {"922337203685477.5808", AmountRead::TooLarge, 0},
        {"1e20", AmountRead::TooLarge, 0},
        {"-1e20", AmountRead::TooLarge, 0},
        {"99999999999999999999999999999999", AmountRead::TooLarge, 0},
        {"1e-999999999999", AmountRead::Ok, 0},
        {"", AmountRead::NotNumber, 0},
        {"1,000", AmountRead::NotNumber, 0},
        {"abc", AmountRead::NotNumber, 0},
        {"1e", AmountRead::NotNumber, 0},
        {".", AmountRead::NotNumber, 0},
    };
    for (const Case& c : cases) {
        const AmountText read = ReadAmountText(c.text);
        EXPECT_EQ(read.status, c.status) << c.text;
        EXPECT_EQ(read.value, c.value) << c.text;
    }
}

TEST(StatementDateTest, SlashDates)
{
    EXPECT_EQ(ParseSlashDate("2024/3/5"), DateOf(2024, 3, 5));
    EXPECT_EQ(ParseSlashDate(" 2024/03/05 "), DateOf(2024, 3, 5));
    EXPECT_FALSE(ParseSlashDate("2024/2/30"));
    EXPECT_FALSE(ParseSlashDate("2024/13/1"));
    EXPECT_FALSE(ParseSlashDate("2024/3"));
    EXPECT_FALSE(ParseSlashDate("2024/3/5/1"));
    EXPECT_FALSE(ParseSlashDate("99999999999/1/1"));
    // Day counts start after 30 December 1899; 0 marks "no date".
    EXPECT_FALSE(ParseSlashDate("1899/12/30"));
    EXPECT_FALSE(ParseSlashDate("1/1/1"));
    EXPECT_TRUE(ParseSlashDate("1899/12/31"));
}

} // namespace
} // namespace orza
