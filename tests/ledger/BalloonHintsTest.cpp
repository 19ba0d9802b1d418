// The hint balloons' text and their bookkeeping per book.

#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"
#include "ledger/BalloonHints.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Breaks on \r and always returns at least one line, so empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1)
        lines.push_back(text.substr(start, cr - start));
    lines.push_back(text.substr(start));
    return lines;
}

TEST(BalloonTextTest, LinesHoldAtMost46BytesWithoutSplittingACharacter)
{
    const std::string a45(45, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // 100 bytes break as 46 + 46 + 8. A two-byte character that starts on byte 46 stays, making a
    // 47-byte line, while one that starts on byte 47 moves down. 23 two-byte characters fill 46
    // bytes exactly. A half-width ｱ counts as one byte.
    const Case cases[] = {
        {"empty", "", {""}},
        {"exactly 46 bytes stays one line", std::string(46, 'x'), {std::string(46, 'x')}},
        {"100 single bytes", std::string(100, 'x'),
         {std::string(46, 'x'), std::string(46, 'x'), std::string(8, 'x')}},
        {"two-byte character on bytes 46 and 47", a45 + "日本", {a45 + "日", "本"}},
        {"two-byte character on bytes 45 and 46", std::string(44, 'a') + "日本b",
         {std::string(44, 'a') + "日", "本b"}},
        {"all two-byte", std::string("同じ日付の入力を連続して行う場合、日付の入力は省略できます。"),
         {"同じ日付の入力を連続して行う場合、日付の入力は", "省略できます。"}},
        {"half-width kana are one byte", std::string(47, 'a').replace(0, 1, "ｱ"),
         {"ｱ" + std::string(45, 'a'), "a"}},
    };
    for (const Case& c : cases) {
        const std::string broken = BreakBalloonText(c.text);
        EXPECT_EQ(Lines(broken), c.lines) << c.what;
        // The bound is 47, not 46, because of the two-byte character kept from byte 46.
        for (const std::string& line : Lines(broken))
            EXPECT_LE(Cp932Length(line), 47U) << c.what;
    }
    // Characters CP932 cannot hold are kept, counted as the one byte of "?".
    const std::string emoji = std::string(45, 'a') + "😀" + "bc";
    // 45 bytes plus the emoji counted as one give 46, and the break follows it.
    EXPECT_EQ(BreakBalloonText(emoji), std::string(45, 'a') + "😀\rbc");
}

TEST(BalloonTextTest, PanelTextCarriesTheLinks)
{
    EXPECT_EQ(BalloonPanelText("説明", 32, "SameDateInput"),
              "\r説明<a href=\"hint:32\">詳しく...</a>　　　　\r\r"
              "<a href=\"SameDateInput\">このヒントを今後表示しない</a>");
    // With context 0 no help link is written, and the text still breaks after 46 bytes.
    EXPECT_EQ(BalloonPanelText(std::string(50, 'x'), 0, "main_bookview_01"),
              "\r" + std::string(46, 'x') + "\rxxxx\r\r"
              "<a href=\"main_bookview_01\">このヒントを今後表示しない</a>");
}

TEST(BalloonTextTest, LinkTargets)
{
    struct Case {
        const char* target;
        BalloonLink::Action action;
        int context;
    };
    // The hint: prefix is case-sensitive. A missing, non-numeric or out-of-range number gives
    // context 0, and any other target disables the hint.
    const Case cases[] = {
        {"hint:32", BalloonLink::Action::OpenHelp, 32},
        {"hint:", BalloonLink::Action::OpenHelp, 0},
        {"hint:abc", BalloonLink::Action::OpenHelp, 0},
        {"hint:99999999999", BalloonLink::Action::OpenHelp, 0},
        {"SameDateInput", BalloonLink::Action::Disable, 0},
        {"Hint:3", BalloonLink::Action::Disable, 0},
    };
    for (const Case& c : cases) {
        const BalloonLink link = ClassifyBalloonLink(c.target);
        EXPECT_EQ(link.action, c.action) << c.target;
        EXPECT_EQ(link.helpContext, c.context) << c.target;
    }
}

// An opened book of its own; reopening reads back only what was saved.
class BalloonHintsTest : public ::testing::Test, protected test::TestBook {
protected:
    BalloonHintsTest() : TestBook(MonthDayCount(2026, 12, 12), "家計簿") {}
};

TEST_F(BalloonHintsTest, SwitchedOffHintsStaySortedAndSurviveReopening)
{
    // As an older file may have left it.
    book->DisabledHints() = {"b", "a", "b"};
    // The list comes back sorted by byte value with duplicates dropped, so the capital S sorts
    // before a.
    EXPECT_TRUE(DisableHint(*book, "SameDateInput"));
    EXPECT_TRUE(book->Changed());
    EXPECT_EQ(book->DisabledHints(), (std::vector<std::string>{"SameDateInput", "a", "b"}));

    ASSERT_EQ(book->Save(false), Mr::Yes);
    // A hint that is already off returns false and does not mark the book changed.
    EXPECT_FALSE(DisableHint(*book, "a"));
    EXPECT_FALSE(book->Changed()) << "already off: nothing to save";
    EXPECT_TRUE(DisableHint(*book, "main_bookview_01"));
    ASSERT_EQ(book->Save(false), Mr::Yes);
    // The reopened book holds what the last Save wrote.
    Reopen();
    EXPECT_EQ(book->DisabledHints(), (std::vector<std::string>{"SameDateInput", "a", "b", "main_bookview_01"}));
    EXPECT_FALSE(MayShowHint(*book, "main_bookview_01"));
    EXPECT_TRUE(MayShowHint(*book, "SameStoreInput"));
}

TEST_F(BalloonHintsTest, ShownHintsBelongToTheirBookAndWindow)
{
    // A second book with the same name, whose shown hints stay separate.
    test::TestBook other(MonthDayCount(2026, 12, 12), "家計簿");
    int first = 0;
    int second = 0;
    // Registration is per book and records the window showing the hint.
    RegisterShownHint(*book, "SameDateInput", &first);
    EXPECT_FALSE(MayShowHint(*book, "SameDateInput"));
    EXPECT_TRUE(MayShowHint(*other.book, "SameDateInput"));
    EXPECT_EQ(ShownHintWindow(*book, "SameDateInput"), &first);

    // A newer balloon of the same ID is not forgotten when the old one goes.
    RegisterShownHint(*book, "SameDateInput", &second);
    // Unregistering with the old window leaves the newer registration in place.
    UnregisterShownHint(*book, "SameDateInput", &first);
    EXPECT_TRUE(IsHintShown(*book, "SameDateInput"));
    UnregisterShownHint(*book, "SameDateInput", &second);
    EXPECT_TRUE(MayShowHint(*book, "SameDateInput"));
    EXPECT_EQ(ShownHintWindow(*book, "SameDateInput"), nullptr);
}

} // namespace
} // namespace orza
