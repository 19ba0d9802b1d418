/*
 * Tests the CP932 layer: FromSjis decodes bytes to UTF-8, ToSjis encodes back and exposes the
 * bytes, Cp932Length predicts the encoded size from UTF-8, FitToCp932 replaces what cannot be
 * stored, and TruncateCp932 cuts by encoded size. The main property is that any byte string loaded
 * and saved comes back unchanged. The cases show how that holds: an undecodable byte travels as
 * U+F700 plus the byte, and the second CP932 code of a duplicated character travels as U+F0000
 * plus its two bytes.
 */
#include "core/text/Sjis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orza {
namespace {

// Going through unsigned char keeps values above 127 well-defined where char is signed.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(static_cast<unsigned char>(v)));
    return s;
}

TEST(SjisTest, EveryByteAndEveryPairSurviveALoadAndSave)
{
    // All 65,792 inputs are checked, but only the first nine mismatches are reported, so a broken
    // decoder cannot flood the output.
    int failures = 0;
    for (int first = 0; first < 256; ++first) {
        const std::string single = Bytes({first});
        if (ToSjis(FromSjis(single)).bytes() != single && ++failures < 10)
            ADD_FAILURE() << "byte " << std::hex << first;
        for (int second = 0; second < 256; ++second) {
            const std::string pair = Bytes({first, second});
            if (ToSjis(FromSjis(pair)).bytes() != pair && ++failures < 10)
                ADD_FAILURE() << "pair " << std::hex << first << ' ' << second;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(SjisTest, RandomByteStringsSurviveALoadAndSave)
{
    // The fixed seed makes a failing string the same on every run, and ASSERT stops at the first
    // one.
    std::mt19937 random(932);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 5000; ++i) {
        std::string bytes;
        for (int n = length(random); n > 0; --n)
            bytes.push_back(static_cast<char>(static_cast<unsigned char>(byte(random))));
        ASSERT_EQ(ToSjis(FromSjis(bytes)).bytes(), bytes);
    }
}

TEST(SjisTest, DecodesCharactersAndKeepsUndecodableBytesApart)
{
    const struct {
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"abc\\~", "abc\\~"},
        {Bytes({0x82, 0xA0, 0x8A, 0xBF}), "あ漢"},
        {Bytes({0xB1, 0xDF}), "ｱﾟ"},
        {Bytes({0x81, 0x60, 0x81, 0x7C, 0x81, 0x5C}), "～－―"},
        {Bytes({0xF0, 0x40}), "\uE000"},                         // user-defined area
        {Bytes({0x80, 0xA0, 0xFD, 0xFF}), "\uF780\uF7A0\uF7FD\uF7FF"},
        {Bytes({0x82}), "\uF782"},                               // lead byte at the end
        {Bytes({0x82, 0x20}), "\uF782 "},                        // trail byte out of range
        {Bytes({0x85, 0x40}), "\uF785@"},                        // unassigned row
        {Bytes({0x81, 0xE0}), "≒"},
        {Bytes({0x87, 0x90}), "\U000F8790"},                     // ≒ again, NEC row 13
        {Bytes({0xFA, 0x40}), "ⅰ"},
        {Bytes({0xEE, 0xEF}), "\U000FEEEF"},                     // ⅰ again, NEC-selected
    };
    // Each row is checked three ways: decoding, encoding back, and the byte count predicted from
    // the UTF-8 text.
    for (const auto& c : cases) {
        EXPECT_EQ(FromSjis(c.sjis), c.utf8) << c.utf8;
        EXPECT_EQ(ToSjis(c.utf8).bytes(), c.sjis) << c.utf8;
        EXPECT_EQ(Cp932Length(c.utf8), c.sjis.size()) << c.utf8;
    }
}

// Each character CP932 cannot hold becomes one '?' byte, and malformed UTF-8 gives one '?' for
// each bad byte: the cut-short sequence gives two, the surrogate three.
TEST(SjisTest, WhatCp932CannotHoldBecomesAQuestionMark)
{
    const struct {
        std::string utf8;
        std::string sjis;
    } cases[] = {
        {"é😀", "??"},
        {"\U000F8141", "?"},          // not a second code of any character
        {"\uF741", "?"},              // raw-byte range, but an ASCII byte
        {"a\xFF" "b", "a?b"},         // malformed UTF-8: one "?" per bad byte
        {"\xE3\x81", "??"},           // cut short
        {"\xC0\xAF", "??"},           // overlong
        {"\xED\xA0\x80", "???"},      // surrogate
        {"\xF4\x90\x80\x80", "????"}, // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToSjis(c.utf8).bytes(), c.sjis);
        // The predicted length must match the saved bytes, even when replacements happen.
        EXPECT_EQ(Cp932Length(c.utf8), c.sjis.size());
    }
}

// FitToCp932 swaps look-alike characters for the ones CP932 holds and replaces the rest with '?',
// so the result is what the text would look like after saving and reloading. Two raw bytes side by
// side become a real pair: U+F782 then U+F7A0 saves as 0x82 0xA0, which reads back as あ.
TEST(SjisTest, FittingMapsLookAlikesAndMatchesASaveAndReload)
{
    const struct {
        const char* typed;
        const char* fitted;
    } cases[] = {
        {"1〜2", "1～2"},
        {"‖", "∥"},
        {"−5", "－5"},
        {"¢£¬¦", "￠￡￢￤"},
        {"—", "―"},
        {"¥100", "\\100"},
        {"café", "caf?"},
        {"あ😀ｱ", "あ?ｱ"},
        {"\xFF", "?"},
        {"\uF782\uF7A0", "あ"}, // raw lead and trail bytes meet in the file
        {"\uF782", "\uF782"},
    };
    for (const auto& c : cases) {
        const std::string fitted = FitToCp932(c.typed);
        EXPECT_EQ(fitted, c.fitted) << c.typed;
        // Fitting must be stable: saving and reloading the fitted text changes nothing.
        EXPECT_EQ(FromSjis(ToSjis(fitted)), fitted) << c.typed;
    }
}

TEST(SjisTest, TruncationNeverSplitsACharacter)
{
    // 😀 counts as one byte because it is saved as '?'.
    const std::string text = "aあｱい😀b"; // 1 + 2 + 1 + 2 + 1 ("?") + 1 bytes
    ASSERT_EQ(Cp932Length(text), 8u);
    const struct {
        std::size_t maxBytes;
        std::string expected;
    } cases[] = {
        {0, ""}, {1, "a"}, {2, "a"}, {3, "aあ"}, {4, "aあｱ"}, {5, "aあｱ"},
        {6, "aあｱい"}, {7, "aあｱい😀"}, {8, text}, {100, text},
    };
    // The cut lands on the last whole character within maxBytes: at 2, the two-byte あ after "a"
    // does not fit, so only "a" remains.
    for (const auto& c : cases)
        EXPECT_EQ(TruncateCp932(text, c.maxBytes), c.expected) << c.maxBytes;
}

} // namespace
} // namespace orza
