/*
 * Keeps window bounds and grid column widths as integer attributes on one child element per key,
 * under the book's "SizeRec" element. It also picks the work area a restored window goes to. The
 * store methods go through Obtain, which creates the root and the child when missing. They compare
 * each value with StoredInt first, so an unchanged value is not rewritten and the returned flag
 * reports only real changes. The restore methods go through Find, which creates nothing, and keep
 * the caller's value for any attribute that is missing or outside the int range.
 */
#include "ledger/SizeRecorder.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaXml.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

namespace orza {

namespace {

constexpr const char* kElementName = "SizeRec";

// Gives nullopt for an absent attribute, an unparsable one, or one outside the 32-bit range:
// "3000000000" gives nullopt instead of a wrapped int.
std::optional<int> StoredInt(const TXMLItem& element, std::string_view name)
{
    if (!element.HasAttr(name))
        return std::nullopt;
    const std::optional<std::int64_t> value = ParseXmlInteger(element.GetAttr(name));
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Writes the value unless the same one is stored; true when written.
bool StoreInt(TXMLItem& element, std::string_view name, int value)
{
    // An empty optional never equals an int, so a missing or unreadable attribute is always
    // written and counts as a change.
    if (StoredInt(element, name) == value)
        return false;
    element.SetAttrInt(name, value);
    return true;
}

// Overlapping area of two rectangles, 0 when they do not meet.
long long Overlap(const ScreenRect& a, const ScreenRect& b)
{
    // Works in long long so that left + width cannot overflow int. For a at left 0, width 100 and
    // b at left 50, width 100: min(100, 150) - 50 = 50.
    const long long width = std::min<long long>(a.left + static_cast<long long>(a.width),
                                                b.left + static_cast<long long>(b.width)) -
                            std::max(a.left, b.left);
    const long long height = std::min<long long>(a.top + static_cast<long long>(a.height),
                                                 b.top + static_cast<long long>(b.height)) -
                             std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

} // namespace

// Splits at every comma and trims only spaces, giving commas + 1 names. "Date, ,Shop" gives
// "Date", "", "Shop"; an empty input or a trailing comma gives an empty name.
std::vector<std::string> TORZA_SizeRecorder::SplitColumnNames(std::string_view columnNames)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = columnNames.find(',', start);
        std::string_view name = columnNames.substr(start, comma == std::string_view::npos
                                                              ? std::string_view::npos
                                                              : comma - start);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        names.emplace_back(name);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return names;
}

const TXMLItem* TORZA_SizeRecorder::Find(std::string_view key) const
{
    const TXMLItem* root = m_book.SizeRec();
    // An empty key or a book without "SizeRec" finds nothing, and nothing is created.
    return root && !key.empty() ? root->FindChild(key) : nullptr;
}

TXMLItem& TORZA_SizeRecorder::Obtain(std::string_view key, bool& created)
{
    created = false;
    if (!m_book.SizeRec())
        m_book.SetSizeRec(std::make_unique<TXMLItem>(kElementName));
    TXMLItem& root = *m_book.SizeRec();
    // Linear search by name; the first matching child wins, and created turns true only when a
    // child is added.
    for (TXMLItem& child : root.Children()) {
        if (child.IsNamed(key))
            return child;
    }
    created = true;
    return root.AddChild(key);
}

bool TORZA_SizeRecorder::StoreWindow(const WindowBounds& window, std::string_view key)
{
    // An empty key stores nothing and does not create the "SizeRec" root either.
    if (key.empty())
        return false;
    bool changed = false;
    TXMLItem& element = Obtain(key, changed);
    // changed already holds whether the element was just created; |= is used instead of || so
    // every StoreInt runs even after a change.
    changed |= StoreInt(element, "T", window.top);
    changed |= StoreInt(element, "L", window.left);
    changed |= StoreInt(element, "W", window.width);
    changed |= StoreInt(element, "H", window.height);
    // The state counts as a change too: the bounds kept are the normal ones,
    // so maximizing alone would otherwise never reach the file.
    if (!element.HasAttr("S") || element.GetAttrBool("S") != window.maximized) {
        element.SetAttrBool("S", window.maximized);
        changed = true;
    }
    return changed;
}

bool TORZA_SizeRecorder::RestoreWindow(WindowBounds& window, std::string_view key) const
{
    // Find instead of Obtain, so a restore never adds elements; that keeps this method const.
    const TXMLItem* element = Find(key);
    if (!element)
        return false;
    // Position values may be zero or negative, as on a monitor left of or above the primary one;
    // only the sizes must be positive.
    window.top = StoredInt(*element, "T").value_or(window.top);
    window.left = StoredInt(*element, "L").value_or(window.left);
    // A damaged file must not give a window no size at all.
    if (const std::optional<int> width = StoredInt(*element, "W"); width && *width > 0)
        window.width = *width;
    if (const std::optional<int> height = StoredInt(*element, "H"); height && *height > 0)
        window.height = *height;
    window.maximized = element->GetAttrBool("S");
    return true;
}

bool TORZA_SizeRecorder::StoreColumns(const std::vector<int>& widths, std::string_view key,
                                      std::string_view columnNames)
{
    if (key.empty())
        return false;
    bool changed = false;
    TXMLItem& element = Obtain(key, changed);
    const std::vector<std::string> names = SplitColumnNames(columnNames);
    // Pairs names and widths by position up to the shorter list; extra widths are not stored and
    // extra names are ignored.
    for (std::size_t i = 0; i < names.size() && i < widths.size(); ++i) {
        if (!names[i].empty())
            changed |= StoreInt(element, names[i], widths[i]);
    }
    // A newly created element counts as a change even when every name was empty and nothing was
    // written.
    return changed;
}

bool TORZA_SizeRecorder::RestoreColumns(std::vector<int>& widths, std::string_view key,
                                        std::string_view columnNames) const
{
    const TXMLItem* element = Find(key);
    // Only a missing element gives false; an element that holds none of the names still returns
    // true.
    if (!element)
        return false;
    const std::vector<std::string> names = SplitColumnNames(columnNames);
    for (std::size_t i = 0; i < names.size() && i < widths.size(); ++i) {
        if (names[i].empty())
            continue;
        // Zero is accepted here, unlike a window's width and height; negative widths are rejected
        // and the column keeps its width.
        if (const std::optional<int> width = StoredInt(*element, names[i]); width && *width >= 0)
            widths[i] = *width;
    }
    return true;
}

ScreenRect FitToWorkAreas(const ScreenRect& window, const std::vector<ScreenRect>& workAreas)
{
    if (workAreas.empty())
        return window;
    const ScreenRect* best = &workAreas.front();
    // bestOverlap starts at 0 and the comparison is strict, so with no overlap the first area
    // stays chosen, and ties keep the earlier area. A window overlapping area 0 by 200 and area 1
    // by 500 goes to area 1.
    long long bestOverlap = 0;
    for (const ScreenRect& area : workAreas) {
        const long long overlap = Overlap(window, area);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &area;
        }
    }
    return FitFormToWorkArea(window, *best);
}

} // namespace orza
