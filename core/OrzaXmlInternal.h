#pragma once
// Byte-level helpers shared by the XML element and document code. All of
// them walk CP932 text one character at a time, so a search never matches
// at the second byte of a double-byte character.

#include <cstddef>
#include <string>
#include <string_view>

namespace orza::xml_detail {

// Byte length of the character starting at pos (1 or 2; 1 for a lead byte
// that ends the text).
std::size_t CharLength(std::string_view text, std::size_t pos);

// First occurrence of pattern starting at a character boundary at or after
// from (from must itself be a boundary); npos when none.
std::size_t Find(std::string_view text, std::size_t from, std::string_view pattern);

// Names compare with ASCII letters folded; double-byte characters compare
// exactly.
bool SameName(std::string_view a, std::string_view b);
// The name with the letters SameName ignores folded, as a hash key.
std::string FoldName(std::string_view name);

// Entity escaping of the plain-text form (only single-byte characters).
std::string Escape(std::string_view raw);
// The reverse, in one pass: "&amp;quot;" gives "&quot;", not a quote.
std::string Unescape(std::string_view text);

bool IsBlankOrTab(char c);
std::string_view TrimBlanks(std::string_view text);

} // namespace orza::xml_detail
