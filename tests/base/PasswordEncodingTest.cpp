#include "base/PasswordEncoding.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

TEST(PasswordEncoding, ComplementedBytesInReverseOrder)
{
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"abc", "9c9d9e"},
        {"  abc \t", "9c9d9e"}, // trimmed before encoding
        {"", ""},
        {"   ", ""},
        {"A", "be"},
        {"1a", "9ece"},
        // CP932 bytes, not UTF-8: あ is 82 A0.
        {"あ", "5f7d"},
        {"aあ", "5f7d9e"},
        // Half-width katakana ｱ is the single byte B1.
        {"ｱ", "4e"},
        // A complement below 16 takes a blank for its leading zero: ⅰ is
        // FA 40, complemented 05 BF, written last byte first.
        {"ⅰ", "bf 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodePassword(c.text), c.encoded) << c.text;
}

} // namespace
} // namespace orza
