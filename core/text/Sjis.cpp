#include "core/text/Sjis.h"

#include "core/text/Utf8.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orza {

namespace {

// Bytes that do not decode (0x80, 0xA0, 0xFD-0xFF, a lead byte without a
// valid trail) become U+F700 + byte, i.e. U+F780-U+F7FF. CP932's own
// user-defined area decodes to U+E000-U+E757, so the two never meet.
constexpr char32_t kRawByteBase = 0xF700;

// Some characters have more than one CP932 code (NEC row 13, the NEC-selected
// IBM extensions and the IBM extensions overlap). The code iconv writes for
// the character decodes to the character itself; every other code of it
// decodes to U+F0000 + code, so that saving gives back the very bytes read.
constexpr char32_t kDuplicateCodeBase = 0xF0000;

constexpr std::uint16_t kNoCode = 0;

struct Cp932Tables {
    // Indexed by lead << 8 | trail; 0 where the pair does not decode.
    std::vector<char32_t> decodeDouble = std::vector<char32_t>(0x10000, 0);
    // Bytes 0x80-0xFF; 0 where the byte does not decode on its own.
    std::array<char32_t, 256> decodeSingle{};
    // BMP code point to its CP932 code (below 0x100: one byte); kNoCode when
    // CP932 has none. ASCII is handled before this table.
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, kNoCode);
};

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenIconv(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
        return nullptr;
    return IconvHandle(static_cast<void*>(cd));
}

// Runs one complete conversion; false when iconv rejects any of the input.
bool Convert(void* cd, const std::string& in, std::string& out)
{
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    std::string src = in;
    char buffer[32];
    char* inPtr = src.data();
    std::size_t inLeft = src.size();
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(static_cast<iconv_t>(cd), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return false;
    if (iconv(static_cast<iconv_t>(cd), nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return false;
    out.assign(buffer, static_cast<std::size_t>(outPtr - buffer));
    return inLeft == 0;
}

// One code point from the bytes of a single CP932 character; 0 when iconv
// rejects them or yields anything but exactly one code point.
char32_t DecodeWithIconv(void* toUtf32, const std::string& bytes)
{
    std::string out;
    if (!Convert(toUtf32, bytes, out) || out.size() != 4)
        return 0;
    const auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(out[i])); };
    return at(0) | (at(1) << 8) | (at(2) << 16) | (at(3) << 24);
}

std::uint16_t EncodeWithIconv(void* fromUtf32, char32_t cp)
{
    std::string in(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        in[i] = static_cast<char>(static_cast<unsigned char>((cp >> (8 * i)) & 0xFF));
    std::string out;
    if (!Convert(fromUtf32, in, out))
        return kNoCode;
    if (out.size() == 1)
        return static_cast<unsigned char>(out[0]);
    if (out.size() == 2)
        return static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
    return kNoCode;
}

bool IsTrailByte(unsigned int b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Built once from iconv; afterwards the conversions never call iconv and the
// tables are read-only, so any thread may use them.
Cp932Tables BuildTables()
{
    Cp932Tables t;
    IconvHandle toUtf32 = OpenIconv("UTF-32LE", "CP932");
    IconvHandle fromUtf32 = OpenIconv("CP932", "UTF-32LE");
    if (!toUtf32 || !fromUtf32)
        return t; // no CP932 in this C library: every non-ASCII byte stays raw

    std::vector<std::uint16_t> decodedCodes; // every code that decodes
    for (unsigned int b = 0x80; b <= 0xFF; ++b) {
        if (IsSjisLeadByte(static_cast<unsigned char>(b)))
            continue;
        const char32_t cp = DecodeWithIconv(toUtf32.get(), std::string(1, static_cast<char>(b)));
        if (cp >= 0x80 && cp <= 0xFFFF) {
            t.decodeSingle[b] = cp;
            decodedCodes.push_back(static_cast<std::uint16_t>(b));
        }
    }
    for (unsigned int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsSjisLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (unsigned int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsTrailByte(trail))
                continue;
            std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const char32_t cp = DecodeWithIconv(toUtf32.get(), pair);
            if (cp >= 0x80 && cp <= 0xFFFF) {
                const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
                t.decodeDouble[code] = cp;
                decodedCodes.push_back(code);
            }
        }
    }

    const auto decodedAs = [&](std::uint16_t code) {
        return code < 0x100 ? t.decodeSingle[code] : t.decodeDouble[code];
    };
    for (const std::uint16_t code : decodedCodes) {
        const char32_t cp = decodedAs(code);
        std::uint16_t& canonical = t.encode[cp];
        if (canonical == kNoCode) {
            const std::uint16_t preferred = EncodeWithIconv(fromUtf32.get(), cp);
            // Should iconv prefer a code that reads back differently, the
            // first code found stands for the character instead.
            canonical = (preferred != kNoCode && decodedAs(preferred) == cp) ? preferred : code;
        }
    }
    for (const std::uint16_t code : decodedCodes) {
        if (t.encode[decodedAs(code)] == code)
            continue;
        if (code < 0x100)
            t.decodeSingle[code] = 0; // not expected from CP932; stays a raw byte
        else
            t.decodeDouble[code] = kDuplicateCodeBase + code;
    }
    return t;
}

const Cp932Tables& Tables()
{
    static const Cp932Tables tables = BuildTables();
    return tables;
}

// Characters that Linux input methods and other Unicode sources produce where
// CP932 has a look-alike under another code point.
char32_t FitCodePoint(char32_t cp)
{
    switch (cp) {
    case 0x301C: return 0xFF5E; // WAVE DASH -> FULLWIDTH TILDE
    case 0x2016: return 0x2225; // DOUBLE VERTICAL LINE -> PARALLEL TO
    case 0x2212: return 0xFF0D; // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
    case 0x00A2: return 0xFFE0; // CENT SIGN
    case 0x00A3: return 0xFFE1; // POUND SIGN
    case 0x00AC: return 0xFFE2; // NOT SIGN
    case 0x00A6: return 0xFFE4; // BROKEN BAR
    case 0x2014: return 0x2015; // EM DASH -> HORIZONTAL BAR
    case 0x00A5: return 0x5C;   // the yen key of CP932 files is byte 0x5C
    default: return cp;
    }
}

// The CP932 code of a code point (below 0x100: one byte), or kNoCode.
std::uint16_t CodeOf(const Cp932Tables& t, char32_t cp)
{
    if (cp == kBadUtf8)
        return '?';
    cp = FitCodePoint(cp);
    if (cp < 0x80)
        return static_cast<std::uint16_t>(cp);
    if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF)
        return static_cast<std::uint16_t>(cp - kRawByteBase);
    if (cp <= 0xFFFF) {
        const std::uint16_t code = t.encode[cp];
        return code != kNoCode ? code : '?';
    }
    if (cp >= kDuplicateCodeBase + 0x8100 && cp <= kDuplicateCodeBase + 0xFCFC) {
        const auto code = static_cast<std::uint16_t>(cp - kDuplicateCodeBase);
        if (t.decodeDouble[code] == cp)
            return code;
    }
    return '?';
}

std::size_t CodeLength(std::uint16_t code)
{
    return code < 0x100 ? 1 : 2;
}

} // namespace

Sjis ToSjis(std::string_view utf8)
{
    const Cp932Tables& t = Tables();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++pos;
            continue;
        }
        const Utf8Step step = DecodeUtf8(utf8, pos);
        pos += step.size;
        const std::uint16_t code = CodeOf(t, step.cp);
        if (code >= 0x100)
            out.push_back(static_cast<char>(static_cast<unsigned char>(code >> 8)));
        out.push_back(static_cast<char>(static_cast<unsigned char>(code & 0xFF)));
    }
    return Sjis(std::move(out));
}

std::string FromSjis(const Sjis& sjis)
{
    return FromSjis(std::string_view(sjis.bytes()));
}

std::string FromSjis(std::string_view bytes)
{
    const Cp932Tables& t = Tables();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes[pos]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++pos;
            continue;
        }
        char32_t cp = 0;
        if (IsSjisLeadByte(b) && pos + 1 < bytes.size()) {
            const unsigned char trail = static_cast<unsigned char>(bytes[pos + 1]);
            cp = t.decodeDouble[static_cast<std::size_t>(b) << 8 | trail];
            if (cp != 0) {
                AppendUtf8(out, cp);
                pos += 2;
                continue;
            }
        } else {
            cp = t.decodeSingle[b];
        }
        AppendUtf8(out, cp != 0 ? cp : kRawByteBase + b);
        ++pos;
    }
    return out;
}

std::string FitToCp932(std::string_view utf8)
{
    // Literally a save and a reload, so the promise holds by construction
    // (a raw lead byte followed by a trail character, for one, merges).
    return FromSjis(ToSjis(utf8));
}

std::size_t Cp932Length(std::string_view utf8)
{
    const Cp932Tables& t = Tables();
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = DecodeUtf8(utf8, pos);
        pos += step.size;
        length += step.cp < 0x80 ? 1 : CodeLength(CodeOf(t, step.cp));
    }
    return length;
}

std::string TruncateCp932(std::string_view utf8, std::size_t maxBytes)
{
    const Cp932Tables& t = Tables();
    std::size_t length = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const Utf8Step step = DecodeUtf8(utf8, pos);
        length += step.cp < 0x80 ? 1 : CodeLength(CodeOf(t, step.cp));
        if (length > maxBytes)
            break;
        pos += step.size;
    }
    return std::string(utf8.substr(0, pos));
}

} // namespace orza
