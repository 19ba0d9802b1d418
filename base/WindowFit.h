#pragma once
// Keeping a window on the screen: used when a window is created at a
// remembered position that may lie on a monitor no longer attached. And
// sizing windows to the font they run with: the fixed pixel sizes of the
// windows were made for a narrow interface font and grow with a wider one.

#include <algorithm>
#include <cmath>
#include <vector>

namespace orza {

// A rectangle of whole pixels. right() and bottom() are the last pixel inside
// (inclusive), as the work area of the screen is reported.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width - 1; }
    constexpr int bottom() const { return top + height - 1; }

    friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Moves (and if need be narrows) the window into the work area. A window that
// had to be corrected along an axis is centred along that axis; a window that
// already fits is left alone. The function is header-only so that the Qt
// helper in platform/qt can use it without linking the model.
constexpr ScreenRect FitFormToWorkArea(ScreenRect window, const ScreenRect& area)
{
    bool horizontal = false;
    bool vertical = false;
    if (window.left < area.left) {
        window.left = area.left;
        horizontal = true;
    }
    if (window.top < area.top) {
        window.top = area.top;
        vertical = true;
    }
    if (window.right() > area.right()) {
        window.left = area.left;
        horizontal = true;
    }
    if (window.bottom() > area.bottom()) {
        window.top = area.top;
        vertical = true;
    }
    if (window.right() > area.right()) {
        window.width = area.width;
        horizontal = true;
    }
    if (window.bottom() > area.bottom()) {
        window.height = area.height;
        vertical = true;
    }
    if (horizontal)
        window.left = area.left + (area.width - window.width) / 2;
    if (vertical)
        window.top = area.top + (area.height - window.height) / 2;
    return window;
}

// ---- sizes that follow the font ---------------------------------------------------

// The font the fixed sizes were made for: digits 6 and kana 12 pixels wide at
// 9 points, both in proportion to the point size.
inline constexpr double kReferencePointSize = 9.0;
inline constexpr double kReferenceDigitWidth = 6.0;
inline constexpr double kReferenceKanaWidth = 12.0;

// What a running font measures: its point size and the advance of its widest
// digit and of a kana, in pixels.
struct FontWidths {
    double pointSize = kReferencePointSize;
    double digit = kReferenceDigitWidth;
    double kana = kReferenceKanaWidth;
};

// How much wider the font is than the reference at the same point size: the
// larger of the digit and kana ratios, never below 1 (a narrower font keeps
// the sizes). A font that measures nothing (no size, no advances) gives 1.
inline double FontScale(const FontWidths& font)
{
    const double points = font.pointSize > 0 ? font.pointSize : kReferencePointSize;
    const double digitRatio = font.digit / (kReferenceDigitWidth * points / kReferencePointSize);
    const double kanaRatio = font.kana / (kReferenceKanaWidth * points / kReferencePointSize);
    const double ratio = std::max(digitRatio, kanaRatio);
    return std::isfinite(ratio) && ratio > 1.0 ? ratio : 1.0;
}

// A fixed size for a font of the given scale: rounded up, never below the
// size itself.
inline int ScaledSize(int pixels, double scale)
{
    if (!(scale > 1.0))
        return pixels;
    // A hair below the product first, so that 64 x 1.25 stays 80 and does not
    // round up on the last bit of a double.
    const double scaled = std::ceil(pixels * scale - 1e-9);
    return std::max(pixels, static_cast<int>(scaled));
}

inline std::vector<int> ScaledSizes(std::vector<int> pixels, double scale)
{
    for (int& size : pixels)
        size = ScaledSize(size, scale);
    return pixels;
}

// Column widths that show their content whole: each column takes at least the
// width its content needs (0 or a missing entry: no need); a column already
// wide enough keeps its width.
inline std::vector<int> GrowToContent(std::vector<int> widths, const std::vector<int>& needed)
{
    for (std::size_t i = 0; i < widths.size() && i < needed.size(); ++i)
        widths[i] = std::max(widths[i], needed[i]);
    return widths;
}

} // namespace orza
