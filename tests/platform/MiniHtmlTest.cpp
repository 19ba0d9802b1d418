#include "platform/MiniHtml.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

MiniHtmlRun Text(std::string text)
{
    MiniHtmlRun run;
    run.text = std::move(text);
    return run;
}

TEST(MiniHtml, LedgerMarkupBecomesStyledRuns)
{
    // A description cell: label link, card link in a green size-9 font, memo
    // link, plain text with an entity.
    const auto runs = ParseMiniHtml(
        "<font size=\"9\"><a href=\"タグメニューを表示:旅行\">旅行</a></font> "
        "<font size=\"9\" color=\"#00bb00\"><a href=\"詳細\">[リボ自動返済]</a></font>"
        "<b>昼食</b> &amp; <a href=\"OpenMemo\">[メモ]</a>");
    ASSERT_EQ(runs.size(), 6u);

    EXPECT_EQ(runs[0].text, "旅行");
    EXPECT_EQ(runs[0].href, "タグメニューを表示:旅行");
    EXPECT_EQ(runs[0].pointSize, 9);
    EXPECT_FALSE(runs[0].colour);

    EXPECT_EQ(runs[1], Text(" "));  // the font closed before the blank

    EXPECT_EQ(runs[2].text, "[リボ自動返済]");
    EXPECT_EQ(runs[2].colour, 0x00BB00u);
    EXPECT_EQ(runs[2].href, "詳細");

    EXPECT_EQ(runs[3].text, "昼食");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_TRUE(runs[3].href.empty());
    EXPECT_FALSE(runs[3].colour);  // outside every font again

    EXPECT_EQ(runs[4], Text(" & "));
    EXPECT_EQ(runs[5].href, "OpenMemo");
}

TEST(MiniHtml, NestedFontsRestoreTheOuterOne)
{
    const auto runs = ParseMiniHtml("<font color=\"red\">a<font color=\"#00f\" size=\"12\">b</font>c</font>d");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].colour, 0xFF0000u);
    EXPECT_EQ(runs[1].colour, 0x0000FFu);
    EXPECT_EQ(runs[1].pointSize, 12);
    EXPECT_EQ(runs[2].colour, 0xFF0000u);
    EXPECT_EQ(runs[2].pointSize, 0);
    EXPECT_FALSE(runs[3].colour);
}

TEST(MiniHtml, LineBreaksAndMergedRuns)
{
    const auto runs = ParseMiniHtml("一括・分割<BR>リボ<br/>x<br />");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_TRUE(runs[1].lineBreak);
    EXPECT_TRUE(runs[3].lineBreak);
    EXPECT_TRUE(runs[5].lineBreak);
    EXPECT_EQ(runs[2].text, "リボ");

    // Unknown tags vanish and the text around them stays one run.
    const auto merged = ParseMiniHtml("ab<span>cd</span><p>ef");
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].text, "abcdef");
}

TEST(MiniHtml, PlainTextDecodesAndToleratesBrokenMarkup)
{
    struct Case {
        const char* html;
        const char* plain;
    };
    const Case cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"a&nbsp;b", "a\xC2\xA0" "b"},
        {"&#65;&#x3042;", "Aあ"},
        {"&AMP;", "&"},
        // Not entities: kept as typed.
        {"AT&T", "AT&T"},
        {"&bogus;", "&bogus;"},
        {"&#0;&#xD800;&#1114112;", "&#0;&#xD800;&#1114112;"},
        {"&#12a;", "&#12a;"},
        // "<" that opens no tag, and a tag that never closes, are text.
        {"1 < 2", "1 < 2"},
        {"a <b", "a <b"},
        {"x<", "x<"},
        // A ">" inside a quoted attribute does not end the tag.
        {"<a href=\"a>b\">link</a>", "link"},
        {"<!-- note -->z", "z"},
        {"<!-- open", ""},
        {"a<br>b", "a\nb"},
        {"", ""},
        {"plain 日本語", "plain 日本語"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MiniHtmlPlainText(c.html), c.plain) << c.html;
}

TEST(MiniHtml, AttributesInAnyQuotingAndEntitiesInValues)
{
    const auto runs = ParseMiniHtml("<A HREF='x&amp;y'>1</a><a href=plain>2</a><a>3</a><font color=nonsense size=0>4");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].href, "x&y");
    EXPECT_EQ(runs[1].href, "plain");
    // An anchor without a target and a font with nothing valid in it style
    // nothing, so "3" and "4" are one plain run.
    EXPECT_EQ(runs[2], Text("34"));

    // Closing tags without opening ones change nothing.
    const auto stray = ParseMiniHtml("</b></font></a>x");
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_EQ(stray[0], Text("x"));
}

TEST(MiniHtml, Colours)
{
    EXPECT_EQ(ParseMiniHtmlColour("#666666"), 0x666666u);
    EXPECT_EQ(ParseMiniHtmlColour("#0000cc"), 0x0000CCu);
    EXPECT_EQ(ParseMiniHtmlColour(" #ABC "), 0xAABBCCu);
    EXPECT_EQ(ParseMiniHtmlColour("clRed"), 0xFF0000u);
    EXPECT_EQ(ParseMiniHtmlColour("Navy"), 0x000080u);
    EXPECT_FALSE(ParseMiniHtmlColour("#12345"));
    EXPECT_FALSE(ParseMiniHtmlColour("#GGGGGG"));
    EXPECT_FALSE(ParseMiniHtmlColour("cl"));
    EXPECT_FALSE(ParseMiniHtmlColour(""));
}

TEST(MiniHtml, EscapeRoundTripsThroughParsing)
{
    const std::string text = "<b>A&B</b> > 3";
    EXPECT_EQ(EscapeMiniHtml(text), "&lt;b&gt;A&amp;B&lt;/b&gt; &gt; 3");
    EXPECT_EQ(MiniHtmlPlainText(EscapeMiniHtml(text)), text);
    EXPECT_FALSE(HasMiniHtmlMarkup("plain text 123"));
    EXPECT_TRUE(HasMiniHtmlMarkup("a&amp;b"));
}

} // namespace
} // namespace orza
