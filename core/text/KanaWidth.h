#pragma once
// The Japanese string mappings of the platform the book files come from,
// from the project's own tables. Input and output are UTF-8; results are
// limited to 1024 CP932 bytes.

#include <string>
#include <string_view>

namespace orza {

// Katakana (full and half width) to hiragana; everything else unchanged.
std::string ToHiragana(std::string_view utf8);

// Full-width ASCII, the ideographic blank, katakana (with voiced marks split
// into base + mark) and the Japanese punctuation to their half-width forms.
std::string ToHalfWidth(std::string_view utf8);

} // namespace orza
