#include "core/text/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orza {
namespace {

using namespace std::string_literals;

TEST(Base64Test, EncodesWithPadding)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"\x82\xA0", "gqA="},
        {"\xFB\xFF\xBF", "+/+/"},
        {"\x8A\xBF\x8E\x9A\x82\xA0", "ir+OmoKg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeBase64(c.bytes), c.text);
        EXPECT_EQ(DecodeBase64(c.text), c.bytes);
    }
}

TEST(Base64Test, DecodingQuirks)
{
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"YWJjYQ", "abc"},           // incomplete trailing group ignored
        {"YWJ", ""},
        {"YQ==YWI=", "aab"},         // padding inside the text
        {"AAAA", "\0"s},
        {"AGEA", "\0a"s},            // first byte kept even when zero, zero third dropped
        {"YQBh", "aa"},              // zero second byte dropped, third kept
        {"Y*==", "`"},               // foreign character reads as zero bits
        {"gq\xA0=", "\x82\xA0"},     // non-ASCII byte as well
        {"====", "\0"s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
}

TEST(Base64Test, TextsWithoutZeroBytesRoundTrip)
{
    std::mt19937 random(64);
    std::uniform_int_distribution<int> length(0, 50);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes;
        for (int n = length(random); n > 0; --n)
            bytes.push_back(static_cast<char>(static_cast<unsigned char>(byte(random))));
        ASSERT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
    }
}

} // namespace
} // namespace orza
