/*
 * Checks ToHiragana and ToHalfWidth against hand-written cases, then checks ToHalfWidth on every
 * katakana letter from U+30A1 to U+30FC against ICU's Fullwidth-Halfwidth transliterator, and
 * finally checks that both conversions cut their result at 1024 bytes as Cp932Length counts them.
 * Every case compares UTF-8 strings and prints the input when it fails.
 */
#include "core/text/KanaWidth.h"

#include "core/text/Sjis.h"

#include <gtest/gtest.h>
#include <unicode/utrans.h>
#include <unicode/ustring.h>

#include <string>

namespace orza {
namespace {

// Full-width and half-width katakana both become hiragana, and a half-width voiced mark after a
// letter folds into one voiced hiragana; letters without a hiragana form, and marks that have
// nothing to fold into, are left as they were.
TEST(KanaWidthTest, ToHiragana)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"カタカナとひらがなABC", "かたかなとひらがなABC"},
        {"ァヴヵヶン", "ぁゔゕゖん"},
        {"ヷヺヽー・", "ヷヺヽー・"},       // no hiragana counterpart
        {"ｶﾞｷﾞﾊﾟﾎﾟｳﾞｦｧｯﾝ", "がぎぱぽゔをぁっん"}, // half width, marks folded in
        {"ｱﾞﾜﾞｶﾟ", "あﾞわﾞかﾟ"},            // marks that fold into nothing stay
        {"ｰ｡｢ﾞ", "ｰ｡｢ﾞ"},
        {"漢字１", "漢字１"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToHiragana(c.text), c.expected) << c.text;
}

// A voiced katakana splits into a base letter plus a separate mark, so one input letter can give
// two output characters; the yen sign and the full-width backslash both become a backslash, and
// curly quotes become straight ones.
TEST(KanaWidthTest, ToHalfWidth)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"ＡＢＣｘｙｚ０１９！＠～", "ABCxyz019!@~"},
        {"a　b", "a b"},
        {"アイウエオンッャ", "ｱｲｳｴｵﾝｯｬ"},
        {"ガギパポヴヷヺ", "ｶﾞｷﾞﾊﾟﾎﾟｳﾞﾜﾞｦﾞ"},
        {"ヵヶヰヱヮヽ", "ヵヶヰヱヮヽ"},     // no half-width form
        {"。「」、・ー゛゜", "｡｢｣､･ｰﾞﾟ"},
        {"￥＼", "\\\\"},
        {"‘’“”", "''\"\""},
        {"ひらがな漢字ｶﾅ", "ひらがな漢字ｶﾅ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToHalfWidth(c.text), c.expected) << c.text;
}

// The katakana table against ICU's transliterator: wherever ICU gives a
// half-width form, ours must be the same; elsewhere the letter stays.
TEST(KanaWidthTest, KatakanaAgreeWithIcuWhereverIcuHasAHalfWidthForm)
{
    UErrorCode status = U_ZERO_ERROR;
    // A length of -1 tells ICU the ID is NUL-terminated, and no filter rules are passed.
    UTransliterator* trans = utrans_openU(u"Fullwidth-Halfwidth", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (char16_t cp = 0x30A1; cp <= 0x30FC; ++cp) {
        // Eight units leave room for ICU to turn one letter into a base letter and a voiced mark,
        // and the unused elements start as zero.
        char16_t buffer[8] = {cp};
        int32_t length = 1;
        int32_t limit = 1;
        // length goes in as the text length and comes back as the new one, 8 is the capacity, and
        // limit marks the end of the part to transliterate.
        utrans_transUChars(trans, buffer, &length, 8, 0, &limit, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        // ICU's output counts as a half-width form only if every unit lies in U+FF61..U+FF9F;
        // otherwise the expected text is the letter itself.
        bool halfWidth = true;
        for (int32_t i = 0; i < length; ++i)
            halfWidth = halfWidth && buffer[i] >= 0xFF61 && buffer[i] <= 0xFF9F;
        char utf8[32];
        char16_t source[1] = {cp};
        int32_t n = 0;
        u_strToUTF8(utf8, sizeof utf8, &n, halfWidth ? buffer : source, halfWidth ? length : 1, &status);
        char original[8];
        int32_t m = 0;
        u_strToUTF8(original, sizeof original, &m, source, 1, &status);
        EXPECT_EQ(ToHalfWidth(std::string(original, static_cast<std::size_t>(m))),
                  std::string(utf8, static_cast<std::size_t>(n)))
            << std::hex << static_cast<int>(cp);
    }
    utrans_close(trans);
}

TEST(KanaWidthTest, ResultsStopAt1024Cp932Bytes)
{
    // At two CP932 bytes each, 600 letters make 1200 bytes, which is more than the 1024-byte
    // limit.
    std::string katakana;
    for (int i = 0; i < 600; ++i)
        katakana += "ガ";
    const std::string hiragana = ToHiragana(katakana);
    // 512 hiragana letters at two bytes each fill exactly 1024 bytes.
    EXPECT_EQ(Cp932Length(hiragana), 1024u);
    // が takes three UTF-8 bytes, so six bytes are two whole letters.
    EXPECT_EQ(hiragana.substr(0, 6), "がが");

    const std::string half = ToHalfWidth(katakana); // ｶﾞ pairs, one byte each
    EXPECT_EQ(Cp932Length(half), 1024u);
    // Each letter gives a two-byte pair, so 512 pairs fit, and the last six UTF-8 bytes must be a
    // complete ｶﾞ with no stray base letter.
    EXPECT_EQ(half.substr(half.size() - 6), "ｶﾞ");
}

} // namespace
} // namespace orza
