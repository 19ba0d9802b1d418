#pragma once
// The ranges the options dialog allows. A damaged or hand-edited settings
// file can hold anything; ClampBookOptions brings such values back into
// range (or to their default) as the book reads its settings, so that no
// window shows or acts on them, and names each repair.

#include <string>
#include <vector>

namespace orza {

class TORZA_BookOptions;

inline constexpr int kMinFontSize = 8;
inline constexpr int kMaxFontSize = 16;
inline constexpr int kMinPrintSize = 20;
inline constexpr int kMaxPrintSize = 100;
inline constexpr int kMaxPrintOffset = 1000; // millimetres either way
inline constexpr double kMaxTaxRate = 100.0;

// Answers one line per value changed: "FontSize 40 → 11".
std::vector<std::string> ClampBookOptions(TORZA_BookOptions& options);

} // namespace orza
