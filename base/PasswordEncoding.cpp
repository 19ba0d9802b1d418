/*
 * Converts a password between UTF-8 and its stored form. The bytes pass through CP932, so the hex
 * digits describe CP932 bytes, not UTF-8 ones.
 */
#include "base/PasswordEncoding.h"

#include "core/text/Sjis.h"

namespace orza {

std::string EncodePassword(std::string_view utf8)
{
    const Sjis sjis = ToSjis(utf8);
    const std::string& bytes = sjis.bytes();

    std::size_t begin = 0;
    std::size_t end = bytes.size();
    // CP932 trail bytes are 0x40 or above, so trimming bytes at or below 0x20 never splits a
    // character.
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
        --end;

    static constexpr char kHex[] = "0123456789abcdef";
    std::string result;
    result.reserve((end - begin) * 2);
    // Counts i down from end - 1 to begin without going below zero on the unsigned index.
    for (std::size_t i = end; i-- > begin;) {
        const unsigned value = 255U - static_cast<unsigned char>(bytes[i]);
        // Example: byte 0xFF gives value 0 and is written as a blank followed by 0.
        result += value < 16 ? ' ' : kHex[value >> 4];
        result += kHex[value & 0xFU];
    }
    return result;
}

std::string DecodePassword(std::string_view encoded)
{
    if (encoded.size() % 2 != 0)
        return {};
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string bytes(encoded.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char high = encoded[2 * i];
        const int h = high == ' ' ? 0 : digit(high);
        const int l = digit(encoded[2 * i + 1]);
        // Upper-case hex digits are rejected, and a blank is accepted only in the high position.
        if (h < 0 || l < 0)
            return {};
        // Stored from the last byte to the first.
        bytes[bytes.size() - 1 - i] = static_cast<char>(255 - (h * 16 + l));
    }
    return FromSjis(bytes);
}

} // namespace orza
