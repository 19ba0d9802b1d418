#pragma once
// Byte-level helpers shared by the XML element and document code. All of
// them walk CP932 text one character at a time, so a search never matches
// at the second byte of a double-byte character.
//
// The walking helpers are inline: the reader calls them for every byte of a
// book, and a call per character costs more than the work it does.

#include "core/text/Sjis.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace orza::xml_detail {

// Byte length of the character starting at pos (1 or 2; 1 for a lead byte
// that ends the text).
inline std::size_t CharLength(std::string_view text, std::size_t pos)
{
    if (IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size())
        return 2;
    return 1;
}

// First occurrence of pattern starting at a character boundary at or after
// from (from must itself be a boundary); npos when none.
inline std::size_t Find(std::string_view text, std::size_t from, std::string_view pattern)
{
    if (pattern.empty())
        return from <= text.size() ? from : std::string_view::npos;
    const char* data = text.data();
    const std::size_t size = text.size();
    const char first = pattern.front();
    std::size_t i = from;
    while (i < size) {
        const void* hit = std::memchr(data + i, first, size - i);
        if (!hit)
            return std::string_view::npos;
        const auto p = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        // A byte after one that is no lead byte always starts a character.
        // After a lead byte it may be the second byte of one: walk there.
        if (p > i && IsSjisLeadByte(static_cast<unsigned char>(data[p - 1]))) {
            std::size_t j = i;
            while (j < p)
                j += CharLength(text, j);
            if (j != p) {
                i = j;
                continue;
            }
        }
        if (text.compare(p, pattern.size(), pattern) == 0)
            return p;
        i = p + CharLength(text, p);
    }
    return std::string_view::npos;
}

inline char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Names compare with ASCII letters folded; double-byte characters compare
// exactly.
inline bool SameName(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        const char ca = a[i];
        const char cb = b[i];
        if (IsSjisLeadByte(static_cast<unsigned char>(ca)) && i + 1 < size) {
            // Both bytes of a double-byte character compare exactly.
            if (ca != cb || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (ca != cb && FoldAscii(ca) != FoldAscii(cb)) {
            return false;
        }
    }
    return true;
}

// The name with the letters SameName ignores folded, as a hash key.
std::string FoldName(std::string_view name);

// Entity escaping of the plain-text form (only single-byte characters).
std::string Escape(std::string_view raw);
// The same, appended to out.
void AppendEscaped(std::string& out, std::string_view raw);
// The reverse, in one pass: "&amp;quot;" gives "&quot;", not a quote.
std::string Unescape(std::string_view text);

inline bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

inline std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlankOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace orza::xml_detail
