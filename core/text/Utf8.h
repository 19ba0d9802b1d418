#pragma once
// Stepping through UTF-8 one code point at a time, for the text layer's own
// loops. Malformed input never stops a loop: each byte that does not start a
// well-formed sequence is reported on its own as kBadUtf8.

#include <cstddef>
#include <string>
#include <string_view>

namespace orza {

inline constexpr char32_t kBadUtf8 = 0xFFFFFFFFu;

struct Utf8Step {
    char32_t cp;      // kBadUtf8 for a malformed byte
    std::size_t size; // bytes consumed, at least 1
};

// Decodes the code point at pos (pos < text.size()). Overlong forms,
// surrogates and values beyond U+10FFFF count as malformed.
Utf8Step DecodeUtf8(std::string_view text, std::size_t pos);

void AppendUtf8(std::string& out, char32_t cp);

} // namespace orza
