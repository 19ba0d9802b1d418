#pragma once
// Base64 of raw bytes as the book files store texts: standard alphabet, "="
// padding, no line breaks. Decoding takes groups of four characters and drops
// an incomplete trailing group; characters outside the alphabet ("=" too)
// count as 64; of each group the first byte is always kept, the second and
// third only when non-zero.

#include <string>
#include <string_view>

namespace orza {

std::string EncodeBase64(std::string_view bytes);
std::string DecodeBase64(std::string_view text);

} // namespace orza
