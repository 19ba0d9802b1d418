/*
 * Reads and writes single UTF-8 code points for the text layer's loops. DecodeUtf8 reports each
 * bad byte as a one-byte step, so callers always move forward. AppendUtf8 writes whatever value it
 * is given using the shortest form for its range.
 */
#include "core/text/Utf8.h"

namespace orza {

Utf8Step DecodeUtf8(std::string_view text, std::size_t pos)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byteAt(pos);
    if (b0 < 0x80)
        return {b0, 1};

    std::size_t need = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms;
    // continuation bytes and 0xF5-0xFF fall through to the malformed case.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1Fu;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0Fu;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07u;
        minimum = 0x10000;
    } else {
        return {kBadUtf8, 1};
    }
    // need + 1 bytes must remain from pos; e.g. a 0xE3 lead with only two bytes left gives size -
    // pos = 2 <= 2, so it counts as malformed.
    if (text.size() - pos <= need)
        return {kBadUtf8, 1};
    for (std::size_t i = 1; i <= need; ++i) {
        const unsigned char b = byteAt(pos + i);
        if ((b & 0xC0u) != 0x80u)
            return {kBadUtf8, 1};
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // The minimum rejects overlong forms, e.g. E0 80 80 builds 0, which is below 0x800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {kBadUtf8, 1};
    return {cp, need + 1};
}

void AppendUtf8(std::string& out, char32_t cp)
{
    const auto put = [&](char32_t v) { out.push_back(static_cast<char>(static_cast<unsigned char>(v))); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

} // namespace orza
