/*
 * Converts a password to Shift JIS, trims bytes up to 0x20 from both ends, and writes the rest
 * last byte first, each as two hex digits of 255 minus the byte.
 */
#include "books/PasswordEncoding.h"

#include "core/text/Sjis.h"

namespace orza {

std::string EncodePassword(std::string_view utf8)
{
    const Sjis sjis = ToSjis(utf8);
    const std::string& bytes = sjis.bytes();

    std::size_t begin = 0;
    std::size_t end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
        --end;

    static constexpr char kHex[] = "0123456789abcdef";
    std::string result;
    result.reserve((end - begin) * 2);
    for (std::size_t i = end; i-- > begin;) {
        const unsigned value = 255U - static_cast<unsigned char>(bytes[i]);
        // A value under 16 gets a space as its first digit, so byte 0xF5 gives 10, written " a".
        result += value < 16 ? ' ' : kHex[value >> 4];
        result += kHex[value & 0xFU];
    }
    return result;
}

} // namespace orza
