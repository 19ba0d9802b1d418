/*
 * Tests TORZA_BookOptions against the OPTIONS element of a settings file. Write puts some options
 * as attributes on OPTIONS and the rest as child elements in a fixed order. Read takes values back
 * from a TXMLProject tree and leaves a member as it was when its value is absent or malformed.
 * OptionsLines and ReadSettings wrap TXMLProject so tests can compare text lines or parse
 * hand-written documents. Options from old files (CurrencyMark, PlaceCurrencyMarkBefore) are read
 * but never written. CurrencyFromOldMark, MultiCurrencyNotice and ApplyOldGraphDefaults turn such
 * old settings into current ones.
 */
#include "core/OrzaBookOptions.h"

#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"
#include "core/text/Base64.h"
#include "core/text/Sjis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orza {
namespace {

// The OPTIONS element of a settings file as its lines (the top element of a
// small indented document).
std::vector<std::string> OptionsLines(const TORZA_BookOptions& options)
{
    // Writing into the bare root makes OPTIONS the top element of the document.
    TXMLProject doc;
    options.Write(doc.Root());
    std::vector<std::string> lines = doc.ToLines();
    lines.erase(lines.begin()); // declaration
    return lines;
}

// Parses settings text (lines after the declaration) and reads the options
// from it into a fresh object.
TORZA_BookOptions ReadSettings(const std::vector<std::string>& body)
{
    // The loader is given the declaration line it expects in front of the body. If the text yields
    // no top element, Read is skipped and the defaults come back unchanged.
    std::vector<std::string> lines{"<?xml version=\"1.0\" ?>"};
    lines.insert(lines.end(), body.begin(), body.end());
    TXMLProject doc;
    doc.LoadFromLines(lines);
    TORZA_BookOptions options;
    if (doc.Top() != nullptr)
        options.Read(*doc.Top());
    return options;
}

std::string B64(const std::string& utf8)
{
    // Base64 of the CP932 bytes of the UTF-8 text, which is the form old files use for
    // CurrencyMark.
    return EncodeBase64(ToSjis(utf8).bytes());
}

TEST(BookOptionsTest, DefaultsAreWrittenInStoredOrderAndForm)
{
    struct Child {
        const char* name;
        const char* value; // "" writes an empty element
    };
    const Child children[] = {
        {"AutoSave", "TRUE"}, {"ShowStatus", "1"}, {"TaxRate", "5"},
        {"GraphMinZero", "TRUE"}, {"Gradient", "TRUE"}, {"Graph3D", "TRUE"},
        {"ShowGraphBorder", "FALSE"}, {"PrintSize", "100"}, {"CloseDay", "1"},
        {"CloseShift", "0"}, {"CloseWhen", "0"}, {"NumPlaceCache", "0"},
        {"NumCommentCache", "0"}, {"DefaultBook", "0"}, {"FontSize", "11"},
        {"OffsetLeft", "10"}, {"OffsetTop", "5"}, {"OffsetRight", "0"}, {"OffsetBottom", "0"},
        {"MemoWinLeft", "0"}, {"MemoWinTop", "0"}, {"MemoWinWidth", "0"},
        {"MemoWinHeight", "0"}, {"MemoWinSplit", "0"}, {"Password", ""},
        {"HidePassword", "FALSE"}, {"ShowCalender", "0"}, {"ShowCalenderPosX", "-1"},
        {"ShowCalenderPosY", "-1"}, {"ShowCalenderOnTop", "TRUE"}, {"FrmFutureTop", "0"},
        {"FrmFutureLeft", "0"}, {"FrmFutureWidth", "0"}, {"FrmFutureHeight", "0"},
        {"ShowDivShortcut", "TRUE"}, {"UseDecimalPoint", "FALSE"},
        {"GraphNoGradation", "FALSE"}, {"GraphBackgroundColor", "16777215"},
        {"GraphColorSet", "0"}, {"GraphGradationMode", "0"},
        {"GraphGradationStartColor", "10485760"}, {"GraphGradationMiddleColor", "255"},
        {"GraphGradationEndColor", "16777215"}, {"GraphTwoColorGradation", "TRUE"},
        {"GraphPieDefault", "TRUE"}, {"SkinID", "0"}, {"CommonMemoHeight", "130"},
        {"ClsfWinWidth", "180"}, {"ClsfWinHeight", "300"}, {"BalanceIncludeFuture", "FALSE"},
        {"BalanceAbsMonth", "FALSE"}, {"AutoFillDispYYYYMMDD", "FALSE"},
        {"InsertBelow", "TRUE"}, {"Insert2Lines", "FALSE"}, {"AutoIME", "TRUE"},
    };
    // The first line carries the attribute options on OPTIONS itself. The children follow,
    // indented by two spaces, in the order of the table above.
    std::vector<std::string> expected{
        "<OPTIONS ShowStat=\"TRUE\" ShowCalInStat=\"TRUE\" ssincm=\"TRUE\" ssexpns=\"TRUE\" "
        "sssm1=\"FALSE\" sssm2=\"FALSE\" ssdry=\"TRUE\" sswdth=\"220\" IgnoreAfter=\"\" "
        "ExtraPaintReceipt=\"TRUE\" MemoSM1Sep=\"TRUE\" MemoSM2Sep=\"FALSE\" FontSizeQS=\"9\" "
        "CMIMC=\"FALSE\" CMIMH=\"107\" FRULS=\"FALSE\" FRINCC=\"FALSE\" IANAS=\"FALSE\" "
        "FYStart=\"1\">"};
    for (const Child& c : children) {
        std::string name = c.name;
        // An empty value is written as a self-closing element with a space before the slash. Any
        // other value is written as open tag, text, close tag.
        expected.push_back(*c.value == '\0' ? "  <" + name + " />"
                                             : "  <" + name + ">" + c.value + "</" + name + ">");
    }
    // "帳尻合わせ" and the ten denominations joined by CR, as Base64 of CP932.
    expected.push_back("  <BalanceAdj Comment=\"kqCQS42Hgu2CuQ==\" "
                       "MoneyList=\"MTAwMDANNTAwMA0yMDAwDTEwMDANNTAwDTEwMA01MA0xMA01DTE=\" "
                       "PutDate=\"TRUE\" ClassificationID=\"-1\" />");
    expected.push_back("</OPTIONS>");

    // A default-constructed object must produce exactly these lines, so adding, renaming or
    // reordering any option shows up here.
    EXPECT_EQ(OptionsLines(TORZA_BookOptions{}), expected);
}

TEST(BookOptionsTest, DefaultMembers)
{
    const TORZA_BookOptions o;
    EXPECT_TRUE(o.AutoSave);
    EXPECT_EQ(o.TaxRate, 5.0);
    EXPECT_EQ(o.CloseDay, 1);
    EXPECT_EQ(o.OffsetLeft, 10);
    EXPECT_EQ(o.ShowCalenderPosY, -1);
    EXPECT_EQ(o.GraphGradationStartColor, 10485760);
    EXPECT_TRUE(o.InsertBelow);
    EXPECT_TRUE(o.MemoSM1Sep);
    EXPECT_FALSE(o.MemoSM2Sep);
    EXPECT_EQ(o.sswdth, 220);
    EXPECT_EQ(o.CMIMH, 107);
    EXPECT_EQ(o.FYStart, 1);
    EXPECT_EQ(o.BalanceAdj.Comment, "帳尻合わせ");
    EXPECT_EQ(o.BalanceAdj.ClassificationID, -1);
    EXPECT_EQ(o.CurrencyMark, "");
    EXPECT_TRUE(o.PlaceCurrencyMarkBefore);

    TORZA_BookOptions changed;
    changed.FontSize = 14;
    changed.BalanceAdj.PutDate = false;
    changed.IgnoreAfter = "※";
    // ResetToDefaults must restore a plain member, a nested BalanceAdj member and an attribute
    // option, so the object compares equal to a fresh one.
    changed.ResetToDefaults();
    EXPECT_EQ(changed, o);
}

TEST(BookOptionsTest, WriteReadWriteIsByteIdentical)
{
    TORZA_BookOptions o;
    o.AutoSave = false;
    o.TaxRate = 8.5;
    o.CloseDay = 25;
    o.ShowCalenderPosX = 1200;
    o.Password = "ｐａｓｓ家計";
    o.GraphBackgroundColor = 0;
    o.InsertBelow = false;
    o.BalanceAdj.Comment = "調整：現金";
    // MoneyList uses bare CR separators and IgnoreAfter uses CR LF, so line ends inside values
    // must survive a write and a read without being normalised.
    o.BalanceAdj.MoneyList = "10000\r1000\r100";
    o.BalanceAdj.PutDate = false;
    o.BalanceAdj.ClassificationID = 123;
    o.ShowStat = false;
    o.sswdth = 300;
    o.IgnoreAfter = "※\r\n//";
    o.MemoSM2Sep = true;
    o.FYStart = 4;

    TXMLProject first;
    // The options go under a named top element, as in a real settings file. ToBytes gives the
    // exact file bytes that the second write must match.
    first.Root().AddChild("OrzaMoneyBookSettings");
    o.Write(*first.Top());
    const std::string bytes = first.ToBytes();

    TXMLProject reread;
    reread.LoadFromBytes(bytes);
    ASSERT_NE(reread.Top(), nullptr);
    TORZA_BookOptions back;
    // Reading the parsed bytes must restore every member, including the full-width and Japanese
    // text in Password and Comment.
    back.Read(*reread.Top());
    EXPECT_EQ(back, o);
    EXPECT_EQ(back.BalanceAdj.MoneyList, "10000\r1000\r100"); // CR alone, not CR LF
    EXPECT_EQ(back.IgnoreAfter, "※\r\n//");

    TXMLProject second;
    second.Root().AddChild("OrzaMoneyBookSettings");
    back.Write(*second.Top());
    // Writing what was read reproduces the same bytes, so a read loses nothing that a write puts
    // out.
    EXPECT_EQ(second.ToBytes(), bytes);
}

TEST(BookOptionsTest, MissingOptionsKeepDefaults)
{
    // A file of a version that did not know InsertBelow, or any of the
    // attribute options; one option sits one level deeper and is still found.
    TORZA_BookOptions o = ReadSettings({
        "<OrzaMoneyBookSettings AppVersion=\"574\">",
        "  <OPTIONS>",
        "    <AutoSave>FALSE</AutoSave>",
        "    <Insert2Lines>TRUE</Insert2Lines>",
        "    <Group>",
        "      <FontSize>14</FontSize>",
        "    </Group>",
        "  </OPTIONS>",
        "</OrzaMoneyBookSettings>",
    });
    // The options that are present are taken, and FontSize is found under the extra Group child.
    // InsertBelow and the attribute options, which are absent, keep their defaults.
    EXPECT_FALSE(o.AutoSave);
    EXPECT_TRUE(o.Insert2Lines);
    EXPECT_EQ(o.FontSize, 14);
    EXPECT_TRUE(o.InsertBelow);
    EXPECT_TRUE(o.ShowStat);
    EXPECT_EQ(o.sswdth, 220);
    EXPECT_EQ(o.BalanceAdj, BalanceAdjOptions{});

    // Without OPTIONS nothing at all changes, and absent attributes leave
    // what the object already holds.
    TORZA_BookOptions kept;
    kept.FYStart = 4;
    kept.InsertBelow = false;
    TXMLProject doc;
    doc.LoadFromLines({"<?xml version=\"1.0\" ?>", "<OrzaMoneyBookSettings>",
                       "  <OPTIONS ShowStat=\"FALSE\" />", "</OrzaMoneyBookSettings>"});
    // Only the ShowStat attribute is present. FYStart and InsertBelow keep the values set before
    // Read, not the defaults.
    kept.Read(*doc.Top());
    EXPECT_EQ(kept.FYStart, 4);
    EXPECT_FALSE(kept.InsertBelow);
    EXPECT_FALSE(kept.ShowStat);
}

TEST(BookOptionsTest, LaterSectionsDoNotStandInForMissingOptions)
{
    TORZA_BookOptions o = ReadSettings({
        "<OrzaMoneyBookSettings>",
        "  <OPTIONS>",
        "    <AutoSave>TRUE</AutoSave>",
        "  </OPTIONS>",
        "  <SizeRec>",
        "    <FontSize>30</FontSize>",
        "    <CloseDay>20</CloseDay>",
        "  </SizeRec>",
        "</OrzaMoneyBookSettings>",
    });
    // FontSize and CloseDay inside SizeRec are ignored because only OPTIONS supplies options. Both
    // stay at their defaults of 11 and 1.
    EXPECT_EQ(o.FontSize, 11);
    EXPECT_EQ(o.CloseDay, 1);
}

TEST(BookOptionsTest, MalformedValuesKeepDefaults)
{
    TORZA_BookOptions o = ReadSettings({
        "<OrzaMoneyBookSettings>",
        "  <OPTIONS ShowStat=\"yes\" sswdth=\"wide\" FYStart=\"\" ssdry=\"f\" FontSizeQS=\" 12\">",
        "    <AutoSave />",
        "    <GraphMinZero>1</GraphMinZero>",
        "    <ShowGraphBorder>true</ShowGraphBorder>",
        "    <TaxRate>eight</TaxRate>",
        "    <PrintSize>99999999999</PrintSize>",
        "    <CloseDay>1.5</CloseDay>",
        "    <FontSize>-3</FontSize>",
        "    <BalanceAdj PutDate=\"?\" ClassificationID=\"x\" />",
        "  </OPTIONS>",
        "</OrzaMoneyBookSettings>",
    });
    EXPECT_TRUE(o.AutoSave);
    EXPECT_TRUE(o.GraphMinZero);
    EXPECT_TRUE(o.ShowGraphBorder); // letter case does not matter
    // "eight", the number past int range in PrintSize, "wide", the empty FYStart, and the "?" and
    // "x" BalanceAdj attributes all leave their defaults in place. ssdry accepts "f" as false,
    // FontSizeQS accepts a leading space before 12, and an empty AutoSave element keeps TRUE.
    EXPECT_EQ(o.TaxRate, 5.0);
    EXPECT_EQ(o.PrintSize, 100);
    EXPECT_EQ(o.CloseDay, 1);
    EXPECT_EQ(o.FontSize, -3); // well-formed, if odd: range checks are the windows' job
    EXPECT_TRUE(o.ShowStat);
    EXPECT_EQ(o.sswdth, 220);
    EXPECT_EQ(o.FYStart, 1);
    EXPECT_FALSE(o.ssdry);
    EXPECT_EQ(o.FontSizeQS, 12);
    EXPECT_TRUE(o.BalanceAdj.PutDate);
    EXPECT_EQ(o.BalanceAdj.ClassificationID, -1);
    EXPECT_EQ(o.BalanceAdj.Comment, "帳尻合わせ");
}

TEST(BookOptionsTest, OldOptionsAreReadButNeverWritten)
{
    TORZA_BookOptions o = ReadSettings({
        "<OrzaMoneyBookSettings AppVersion=\"415\">",
        "  <OPTIONS>",
        "    <CurrencyMark>" + B64("US$") + "</CurrencyMark>",
        "    <PlaceCurrencyMarkBefore>FALSE</PlaceCurrencyMarkBefore>",
        "  </OPTIONS>",
        "</OrzaMoneyBookSettings>",
    });
    // The old mark is decoded from Base64 CP932 back into UTF-8 when it is read.
    EXPECT_EQ(o.CurrencyMark, "US$");
    EXPECT_FALSE(o.PlaceCurrencyMarkBefore);

    // No written line may name CurrencyMark, a check that also covers PlaceCurrencyMarkBefore.
    for (const std::string& line : OptionsLines(o)) {
        EXPECT_EQ(line.find("CurrencyMark"), std::string::npos) << line;
    }
}

TEST(BookOptionsTest, CurrencyFromOldMark)
{
    TORZA_Currencies table;
    const TORZA_Currency* eur = table.FindByCode("EUR");
    struct Case {
        const char* mark;
        const char* code; // expected result
    };
    // Symbols, Japanese names and codes map to a currency, and codes match without regard to case,
    // as "chf" shows. The empty mark, unknown words, a mark with an inner space and the half-width
    // pound sign (only the full-width one is recognised) fall back to the EUR passed in.
    const Case cases[] = {
        {"\\", "JPY"},  {"円", "JPY"},   {"JPY", "JPY"}, {"$", "USD"}, {"US$", "USD"},
        {"USD", "USD"}, {"￡", "GBP"},   {"chf", "CHF"}, {"KRW", "KRW"},
        {"", "EUR"},    {"ドル", "EUR"}, {"US $", "EUR"}, {"£", "EUR"},
    };
    for (const Case& c : cases) {
        const TORZA_Currency* got = CurrencyFromOldMark(c.mark, table, eur);
        ASSERT_NE(got, nullptr) << c.mark;
        EXPECT_EQ(got->Code(), c.code) << c.mark;
    }
    // With no fallback given, an unrecognised mark gives nullptr.
    EXPECT_EQ(CurrencyFromOldMark("?", table, nullptr), nullptr);

    // The mark as an old file stores it: CP932 0x5C under Base64.
    TORZA_BookOptions old = ReadSettings({"<S>", "  <OPTIONS>",
                                          "    <CurrencyMark>XA==</CurrencyMark>",
                                          "  </OPTIONS>", "</S>"});
    EXPECT_EQ(CurrencyFromOldMark(old.CurrencyMark, table, eur)->Code(), "JPY");
}

TEST(BookOptionsTest, MultiCurrencyNotice)
{
    TORZA_Currencies table;
    // The notice embeds the book name and the currency's display text, with its two parts joined
    // by a bare CR.
    EXPECT_EQ(MultiCurrencyNotice("我が家", *table.FindByCode("USD")),
              "Orza家計簿はver4.50から同じ家計簿内で複数の通貨を扱えるようになりました。\r"
              "家計簿「我が家」に登録されている口座の通貨は「米ドル(USD; アメリカ合衆国)」"
              "と判断されました。もし異なる場合は「口座設定」画面で正しい通貨に変更してください。");
}

TEST(BookOptionsTest, OldGraphDefaults)
{
    TORZA_BookOptions o;
    o.GraphNoGradation = true;
    o.GraphColorSet = 3;
    o.GraphGradationMode = 2;
    o.GraphTwoColorGradation = false;
    o.FontSize = 14;
    // ApplyOldGraphDefaults overwrites only the graph colour and gradation options; FontSize stays
    // at 14.
    ApplyOldGraphDefaults(o);
    EXPECT_FALSE(o.GraphNoGradation);
    EXPECT_EQ(o.GraphColorSet, 0);
    EXPECT_EQ(o.GraphGradationMode, 0);
    EXPECT_EQ(o.GraphGradationStartColor, 16777215);
    EXPECT_EQ(o.GraphGradationMiddleColor, 16777215);
    EXPECT_EQ(o.GraphGradationEndColor, 65535);
    EXPECT_TRUE(o.GraphTwoColorGradation);
    EXPECT_EQ(o.GraphBackgroundColor, 15658734);
    EXPECT_EQ(o.FontSize, 14);
}

} // namespace
} // namespace orza
