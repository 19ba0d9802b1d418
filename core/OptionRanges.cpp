/*
 * Checks each book option against its allowed range and repairs it in place, collecting one note
 * per change. Repairs holds the notes. Its Default helper resets an out-of-range integer to the
 * option's default, while Clamp moves it to the nearest bound. TaxRate, a double, is handled
 * separately after the integer options.
 */
#include "core/OptionRanges.h"

#include "core/OrzaBookOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orza {

namespace {

struct Repairs {
    std::vector<std::string> notes;

    void Note(const char* name, const std::string& was, const std::string& now)
    {
        notes.push_back(std::string(name) + " " + was + " → " + now);
    }

    // Out of range: the default, for values whose nearest bound means
    // something else (a font of 8 points for a damaged 0).
    void Default(const char* name, int& value, int low, int high, int fallback)
    {
        if (value >= low && value <= high)
            return;
        Note(name, std::to_string(value), std::to_string(fallback));
        value = fallback;
    }

    // Clamp suits values whose bound still means something. PrintSize 150 becomes 100, CloseShift
    // 5 becomes 1, and a value already in range leaves no note.
    void Clamp(const char* name, int& value, int low, int high)
    {
        const int clamped = std::clamp(value, low, high);
        if (clamped == value)
            return;
        Note(name, std::to_string(value), std::to_string(clamped));
        value = clamped;
    }
};

// %g keeps notes short: 12.5 prints as "12.5" and 1e300 as "1e+300".
std::string NumberText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::vector<std::string> ClampBookOptions(TORZA_BookOptions& options)
{
    // A default-constructed options object supplies each fallback, and the notes come out in the
    // order of these calls.
    const TORZA_BookOptions defaults;
    Repairs r;
    r.Default("FontSize", options.FontSize, kMinFontSize, kMaxFontSize, defaults.FontSize);
    r.Default("FontSizeQS", options.FontSizeQS, kMinFontSize, kMaxFontSize, defaults.FontSizeQS);
    r.Default("ShowStatus", options.ShowStatus, 0, 2, defaults.ShowStatus);
    r.Clamp("PrintSize", options.PrintSize, kMinPrintSize, kMaxPrintSize);
    r.Default("CloseDay", options.CloseDay, 0, 31, defaults.CloseDay);
    r.Clamp("CloseShift", options.CloseShift, -1, 1);
    r.Default("CloseWhen", options.CloseWhen, 0, 1, defaults.CloseWhen);
    r.Default("FYStart", options.FYStart, 1, 12, defaults.FYStart);
    r.Clamp("OffsetTop", options.OffsetTop, -kMaxPrintOffset, kMaxPrintOffset);
    r.Clamp("OffsetBottom", options.OffsetBottom, -kMaxPrintOffset, kMaxPrintOffset);
    r.Clamp("OffsetLeft", options.OffsetLeft, -kMaxPrintOffset, kMaxPrintOffset);
    r.Clamp("OffsetRight", options.OffsetRight, -kMaxPrintOffset, kMaxPrintOffset);

    // 0 to 100; a value that is not a number takes the default.
    const double rate = options.TaxRate;
    // NaN and both infinities take the default rather than a bound; a finite 150 clamps to 100 and
    // -5 to 0.
    const double fixedRate =
        std::isfinite(rate) ? std::clamp(rate, 0.0, kMaxTaxRate) : defaults.TaxRate;
    // A NaN rate equals nothing, so this test always gives it a note and a replacement.
    if (!(fixedRate == rate)) {
        r.Note("TaxRate", NumberText(rate), NumberText(fixedRate));
        options.TaxRate = fixedRate;
    }
    return r.notes;
}

} // namespace orza
