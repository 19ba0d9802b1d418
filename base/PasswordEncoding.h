#pragma once

#include <string>
#include <string_view>

namespace orza {

// The form in which a book keeps its password: blanks and control characters
// trimmed at both ends, then for each CP932 byte from the last to the first
// the complement (255 - byte) in lower-case hexadecimal, two characters wide
// with a leading blank below 16 ("abc" gives "9c9d9e"). Stored books compare
// against this text, so it must stay byte for byte as it is.
std::string EncodePassword(std::string_view utf8);
// The inverse of EncodePassword (UTF-8); empty when encoded is not in its form.
std::string DecodePassword(std::string_view encoded);

} // namespace orza
