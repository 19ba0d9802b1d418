/*
 * Reads a table of old-calendar month starts, one "julianDay,month" line each, into a vector kept
 * in strictly rising day order, and answers date queries by binary search over it. The built-in
 * table is parsed from an embedded resource on first use and then reused. The free functions go
 * through it, and the rokuyō follows from the old month and day.
 */
#include "schedule/OldCalendar.h"

#include "EmbeddedResources.h"
#include "schedule/CalendarMath.h"

#include <algorithm>
#include <charconv>

namespace orza {

namespace {

constexpr const char* kRokuyoNames[] = {"不明", "先勝", "友引", "先負", "仏滅", "大安", "赤口"};

bool ParseInt(std::string_view text, int& value)
{
    // Leading and trailing blanks and a trailing carriage return are dropped, so CRLF text parses;
    // an empty field fails.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

} // namespace

OldCalendarTable OldCalendarTable::FromText(std::string_view text)
{
    OldCalendarTable table;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            continue;
        MonthStart entry;
        if (!ParseInt(line.substr(0, comma), entry.julianDay) || !ParseInt(line.substr(comma + 1), entry.month))
            continue;
        // A leap month is stored as month + 100. Either form must name a month 1..12, so 113 or 0
        // is skipped.
        const int month = entry.month > 100 ? entry.month - 100 : entry.month;
        if (month < 1 || month > 12)
            continue;
        // Keeps days strictly rising, which the upper_bound search in DateOf relies on; a repeated
        // or earlier day is skipped.
        if (!table.m_starts.empty() && entry.julianDay <= table.m_starts.back().julianDay)
            continue;
        table.m_starts.push_back(entry);
    }
    return table;
}

const OldCalendarTable& OldCalendarTable::BuiltIn()
{
    static const OldCalendarTable table = FromText(resource::JDOLDCAL());
    return table;
}

std::optional<OldDate> OldCalendarTable::DateOf(int julianDay) const
{
    // The last line only closes the table: its own day has no date.
    if (m_starts.size() < 2 || julianDay < m_starts.front().julianDay ||
        julianDay >= m_starts.back().julianDay)
        return std::nullopt;
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), julianDay,
                                        [](int day, const MonthStart& s) { return day < s.julianDay; });
    // upper_bound finds the first start after the day, so the start before it begins the day's
    // month. With starts 100 and 130, day 135 is day 6 of the month starting at 130.
    const MonthStart& start = *(after - 1);
    OldDate date;
    date.leap = start.month > 100;
    date.month = date.leap ? start.month - 100 : start.month;
    date.day = julianDay - start.julianDay + 1;
    return date;
}

std::optional<OldDate> OldCalendarDate(int julianDay)
{
    return OldCalendarTable::BuiltIn().DateOf(julianDay);
}

int RokuyoOf(int julianDay)
{
    const std::optional<OldDate> date = OldCalendarDate(julianDay);
    if (!date)
        return 0;
    // Month and day advance the cycle together: 1/1 gives 1 (先勝), 1/2 gives 2, and 2/1 also gives
    // 2. A leap month counts as its plain month.
    return (date->month + date->day - 2) % 6 + 1;
}

const char* RokuyoName(int rokuyo)
{
    return rokuyo >= 0 && rokuyo <= 6 ? kRokuyoNames[rokuyo] : kRokuyoNames[0];
}

std::optional<OldDate> OldCalendarDateOfDay(double day)
{
    return OldCalendarDate(JulianDayOfDayCount(day));
}

int RokuyoOfDay(double day)
{
    return RokuyoOf(JulianDayOfDayCount(day));
}

} // namespace orza
