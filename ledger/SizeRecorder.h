#pragma once
// Per-book memory of window bounds and grid column widths. The values live
// in the book's "SizeRec" element, one child element per key, so they travel
// with the book's settings file.

#include "base/WindowFit.h"

#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TORZA_Book;
class TXMLItem;

// A window's outer position, inner size and state as the windows hand them
// over; the Qt side converts from and to its widgets.
struct WindowBounds {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;

    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

class TORZA_SizeRecorder {
public:
    explicit TORZA_SizeRecorder(TORZA_Book& book) : m_book(book) {}

    // Writes the bounds under the key; true when anything stored changed
    // (the caller then marks the book modified). The element and the
    // book's "SizeRec" are created when missing.
    bool StoreWindow(const WindowBounds& window, std::string_view key);
    // Overwrites the bounds with the stored values (a value that is missing
    // or unreadable keeps the one passed in); false, bounds untouched, when
    // nothing is stored under the key. Fitting onto the screen is the
    // caller's (FitToWorkAreas).
    bool RestoreWindow(WindowBounds& window, std::string_view key) const;

    // columnNames: comma-separated, one name per column in column order; a
    // name may be empty for a column that is not remembered.
    bool StoreColumns(const std::vector<int>& widths, std::string_view key,
                      std::string_view columnNames);
    // Sets the width of each column whose name has a stored value; the
    // others keep theirs. False when nothing is stored under the key.
    bool RestoreColumns(std::vector<int>& widths, std::string_view key,
                        std::string_view columnNames) const;

    static std::vector<std::string> SplitColumnNames(std::string_view columnNames);

private:
    const TXMLItem* Find(std::string_view key) const;
    // The key's element, created (and the book's "SizeRec" with it) when
    // missing; created tells which.
    TXMLItem& Obtain(std::string_view key, bool& created);

    TORZA_Book& m_book;
};

// Where a restored window goes: onto the work area it overlaps most, or the
// primary one (index 0) when it overlaps none, as when it was stored on a
// monitor that is gone; FitFormToWorkArea then moves and narrows it fully
// onto that area. With no areas the window is returned as it is.
ScreenRect FitToWorkAreas(const ScreenRect& window, const std::vector<ScreenRect>& workAreas);

} // namespace orza
