/*
 * Builds the date helpers on the day-count primitives of core/UOrzaMonth.h (MonthDayCount,
 * DaysInMonth, SplitDayCount). They convert between TYMD and day counts, compare year-months and
 * dates, give weekdays, format Japanese text and parse stamp and slash dates. Both parsers check
 * the assembled date with IsValidYMD before turning it into a day count.
 */
#include "schedule/DateCalc.h"

#include "core/UOrzaMonth.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orza {

const char* const WeekdayNames[7] = {"日", "月", "火", "水", "木", "金", "土"};

namespace {

int Compare3(long long a, long long b)
{
    return a > b ? 0 : a == b ? 1 : 2;
}

bool ParsePart(std::string_view text, std::size_t from, std::size_t length, int& value)
{
    // A slice that runs past the end fails, so a short stamp leaves its later parts at their
    // fallbacks. from_chars must consume the whole slice, so " 5" or "5x" fails too.
    if (text.size() < from + length)
        return false;
    const std::string_view part = text.substr(from, length);
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return error == std::errc() && end == part.data() + part.size();
}

} // namespace

TYearMonth NextYearMonth(TYearMonth ym)
{
    return ym.Next();
}

TYearMonth PrevYearMonth(TYearMonth ym)
{
    return ym.Previous();
}

int CompareYearMonth(TYearMonth a, TYearMonth b)
{
    return Compare3(a.Index(), b.Index());
}

int CompareYMD(const TYMD& a, const TYMD& b)
{
    return Compare3(static_cast<long long>(DayOf(a)), static_cast<long long>(DayOf(b)));
}

double FirstDayOf(TYearMonth ym)
{
    return MonthDayCount(ym.year, ym.month, 1);
}

double LastDayOf(TYearMonth ym)
{
    return MonthDayCount(ym.year, ym.month, DaysInMonth(ym.year, ym.month));
}

TYMD YMDOf(double day)
{
    // Flooring first means a fractional time of day never moves the date.
    const DateTimeParts parts = SplitDayCount(std::floor(day));
    return {parts.year, parts.month, parts.day};
}

double DayOf(const TYMD& date)
{
    return MonthDayCount(date.year, date.month, date.day);
}

int WeekdayOfDay(double day)
{
    // Day 0, 1899-12-30, was a Saturday.
    const long long whole = static_cast<long long>(std::floor(day));
    // Day 1 gives 7 % 7 + 1 = 1, Sunday. The outer + 7 keeps negative days in range, so day -1
    // gives 6, Friday.
    return static_cast<int>(((whole + 6) % 7 + 7) % 7) + 1;
}

std::string FormatYearMonthJP(TYearMonth ym, bool spaced)
{
    return std::to_string(ym.year) + "年" + (spaced ? " " : "") + std::to_string(ym.month) + "月";
}

std::string FormatYearMonthKey(TYearMonth ym)
{
    char text[32];
    // %.2d pads the month to two digits: 2024 and 1 give "202401".
    std::snprintf(text, sizeof text, "%d%.2d", ym.year, ym.month);
    return text;
}

std::string FormatDateJP(double day, bool slashes, bool weekday)
{
    const TYMD d = YMDOf(day);
    std::string text = slashes ? std::to_string(d.year) + "/" + std::to_string(d.month) + "/" +
                                     std::to_string(d.day)
                               : std::to_string(d.year) + "年" + std::to_string(d.month) + "月" +
                                     std::to_string(d.day) + "日";
    if (weekday)
        text += std::string("(") + WeekdayNames[WeekdayOfDay(day) - 1] + ")";
    return text;
}

bool IsValidYMD(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= DaysInMonth(year, month);
}

double ParseStampDate(std::string_view text, double today)
{
    const TYMD now = YMDOf(today);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ParsePart(text, 0, 4, year))
        year = now.year;
    if (!ParsePart(text, 4, 2, month))
        month = now.month;
    if (!ParsePart(text, 6, 2, day))
        day = now.day;
    if (!ParsePart(text, 8, 2, hour))
        hour = 0;
    if (!ParsePart(text, 10, 2, minute))
        minute = 0;
    if (!ParsePart(text, 12, 2, second))
        second = 0;
    // An impossible combined date discards both the parsed parts and the time, giving the start of
    // today.
    if (!IsValidYMD(year, month, day))
        return std::floor(today);
    // The time becomes a fraction of a day: 12:30:00 adds 45000 / 86400 ≈ 0.5208.
    return MonthDayCount(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

bool ParseSlashDate(std::string_view text, double& day)
{
    int parts[3] = {};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // The first two pieces end at a slash and the third at the end of the text. An extra slash
        // in the third piece makes from_chars stop early, so the parse fails.
        const std::size_t end = i < 2 ? text.find('/', at) : text.size();
        if (end == std::string_view::npos || end == at)
            return false;
        const std::string_view piece = text.substr(at, end - at);
        const auto [stop, error] = std::from_chars(piece.data(), piece.data() + piece.size(), parts[i]);
        if (error != std::errc() || stop != piece.data() + piece.size())
            return false;
        at = end + 1;
    }
    if (!IsValidYMD(parts[0], parts[1], parts[2]))
        return false;
    // day is written only on success.
    day = MonthDayCount(parts[0], parts[1], parts[2]);
    return true;
}

} // namespace orza
