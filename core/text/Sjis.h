#pragma once
// Text inside the program is UTF-8 in std::string. CP932 (Shift-JIS) bytes
// exist only at the boundaries (book files, archives, statements) and are held
// in Sjis so the two can never be mixed up by accident.

#include <cstddef>
#include <string>
#include <string_view>

namespace orza {

class Sjis {
public:
    Sjis() = default;
    explicit Sjis(std::string bytes) : m_bytes(std::move(bytes)) {}

    const std::string& bytes() const { return m_bytes; }
    std::string& bytes() { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }

    friend bool operator==(const Sjis&, const Sjis&) = default;
    // Byte order; no <=> because Qt's moc reads this header too.
    friend bool operator<(const Sjis& a, const Sjis& b) { return a.m_bytes < b.m_bytes; }

private:
    std::string m_bytes;
};

// UTF-8 to CP932. Characters CP932 cannot hold become "?", and so does each
// byte of malformed UTF-8; the look-alikes that FitToCp932 maps are written
// under their CP932 code. The private-use characters that FromSjis produces
// turn back into their bytes, so FromSjis followed by ToSjis gives back the
// original bytes.
Sjis ToSjis(std::string_view utf8);

// CP932 to UTF-8, lossless for any byte sequence. A byte that does not decode
// (0x80, 0xA0, 0xFD-0xFF, a lead byte without a valid trail byte) becomes
// U+F700 + byte (U+F780-U+F7FF). A code that is a second code of a character
// (NEC row 13 and the NEC-selected IBM extensions repeat others) becomes
// U+F0000 + code; the code iconv writes for the character decodes to it.
std::string FromSjis(const Sjis& sjis);
std::string FromSjis(std::string_view sjisBytes);

// The fitting step for text typed into a widget: characters that Linux input
// methods produce but CP932 knows under another code are mapped (U+301C,
// U+2212, U+00A5 ...), characters CP932 cannot hold become "?". The result
// is exactly what a save and reload gives back.
std::string FitToCp932(std::string_view utf8);

// Length of the text in CP932 bytes.
std::size_t Cp932Length(std::string_view utf8);

// The longest prefix of the text that takes at most maxBytes CP932 bytes,
// never splitting a character.
std::string TruncateCp932(std::string_view utf8, std::size_t maxBytes);

// True when the byte starts a two-byte CP932 character.
constexpr bool IsSjisLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace orza
