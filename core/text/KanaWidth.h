#pragma once
// The Japanese string mappings of the platform the book files come from,
// from the project's own tables. Input and output are UTF-8; results are
// limited to 1024 CP932 bytes.

#include <string>
#include <string_view>

namespace orza {

// Katakana (full and half width) to hiragana; everything else unchanged.
// Full width: ァ..ヶ (ヴ ヵ ヶ to ゔ ゕ ゖ); ヷ..ヺ, ヽ, ヾ, ー and ・ have no
// hiragana and stay. Half width: a letter with a following ﾞ or ﾟ becomes the
// voiced hiragana (ｶﾞ to が) when there is one, otherwise the mark stays as
// it is (ｱﾞ to あﾞ); ｰ and the punctuation stay half width.
std::string ToHiragana(std::string_view utf8);

// Full-width ASCII (＼ too), the ideographic blank, katakana (with voiced
// marks split into base + mark: ガ to ｶﾞ, ヴ to ｳﾞ) and the Japanese
// punctuation 。「」、・ー゛゜ to their half-width forms; ￥ becomes "\" (the
// yen of CP932 files); ‘ ’ become ' and “ ” become ". Katakana without a
// half-width form (ヵ ヶ ヮ ヰ ヱ) and hiragana stay.
std::string ToHalfWidth(std::string_view utf8);

} // namespace orza
