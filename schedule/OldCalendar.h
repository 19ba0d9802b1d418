#pragma once
// The old Japanese lunisolar calendar and its six-day cycle (rokuyō), from
// the built-in table of the days on which old-calendar months begin.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

struct OldDate {
    int month = 0; // 1..12
    int day = 0;   // 1..30
    bool leap = false;
    friend bool operator==(const OldDate&, const OldDate&) = default;
};

// The old-calendar date of a Julian Day Number; none outside the table.
std::optional<OldDate> OldCalendarDate(int julianDay);
// 1 先勝 .. 6 赤口; 0 without an old date.
int RokuyoOf(int julianDay);
// "不明", "先勝", "友引", "先負", "仏滅", "大安", "赤口" by value; "不明" out of range.
const char* RokuyoName(int rokuyo);

// The same for a day count (days since 1899-12-30).
std::optional<OldDate> OldCalendarDateOfDay(double day);
int RokuyoOfDay(double day);

// A table of month starts: lines "julianDay,month" (month + 100 for a leap
// month). The program's own is built in; tests and tools read others.
class OldCalendarTable {
public:
    struct MonthStart {
        int julianDay = 0;
        int month = 0; // as stored: above 100 for a leap month
    };

    // Lines that cannot be read and lines out of day order are left out.
    static OldCalendarTable FromText(std::string_view text);
    // The built-in table, read once.
    static const OldCalendarTable& BuiltIn();

    std::optional<OldDate> DateOf(int julianDay) const;
    const std::vector<MonthStart>& Starts() const { return m_starts; }

private:
    std::vector<MonthStart> m_starts;
};

} // namespace orza
