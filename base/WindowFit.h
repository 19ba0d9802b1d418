#pragma once
// Keeping a window on the screen: used when a window is created at a
// remembered position that may lie on a monitor no longer attached.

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

} // namespace orza
