/*
 * Converts bytes to padded Base64 and back, using a decode table built at compile time. Encoding
 * turns every three bytes into four characters and pads the last group with "=". Decoding reads
 * four characters at a time and ignores any shorter group left at the end.
 */
#include "core/text/Base64.h"

#include <array>
#include <cstdint>

namespace orza {

namespace {

// The index of a character in this alphabet is the 6-bit value it encodes.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Marks bytes outside the alphabet, "=" among them. It is one above the largest valid value, 63.
constexpr std::uint8_t kNotInAlphabet = 64;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table)
        v = kNotInAlphabet;
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

} // namespace

std::string EncodeBase64(std::string_view bytes)
{
    std::string out;
    // Every started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out.push_back(kAlphabet[n >> 18]);
        out.push_back(kAlphabet[(n >> 12) & 0x3F]);
        out.push_back(kAlphabet[(n >> 6) & 0x3F]);
        out.push_back(kAlphabet[n & 0x3F]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte gives two characters and "==", two give three characters and "=". For
        // "M" (0x4D), n is 0x4D0000, whose top two 6-bit fields are 19 and 16, which gives "TQ==".
        const std::uint32_t n = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
        out.push_back(kAlphabet[n >> 18]);
        out.push_back(kAlphabet[(n >> 12) & 0x3F]);
        out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

std::string DecodeBase64(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    // Characters after the last full group of four are ignored, and no whitespace is skipped.
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
        // 64 has none of the six bits a character carries, so "=" and
        // foreign characters read as zero bits; the zero bytes they leave in
        // the second and third place are dropped below.
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k)
            n = n << 6 | (kDecode[static_cast<unsigned char>(text[i + k])] & 0x3Fu);
        const auto b0 = static_cast<char>(static_cast<unsigned char>(n >> 16));
        const auto b1 = static_cast<char>(static_cast<unsigned char>((n >> 8) & 0xFF));
        const auto b2 = static_cast<char>(static_cast<unsigned char>(n & 0xFF));
        out.push_back(b0);
        if (b1 != 0)
            out.push_back(b1);
        if (b2 != 0)
            out.push_back(b2);
    }
    return out;
}

} // namespace orza
