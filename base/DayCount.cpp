/*
 * Converts day counts to and from calendar dates with integer civil-calendar arithmetic, shifting
 * to days since 1970 for the conversion core. Each reader of a double first passes it through
 * WholeDays, which floors it and maps NaN or far-out input to day 0, so what is left over is the
 * time of day. SplitDayCount rounds that fraction to milliseconds and carries a full day into the
 * date.
 */
#include "base/DayCount.h"

#include <cmath>
#include <cstdio>

namespace orza {

namespace {

// Day counts far outside any book (and NaN) are taken as the origin, so that
// damaged input cannot overflow the integer arithmetic below.
long long WholeDays(double day)
{
    constexpr double kLimit = 1e9;
    // Written as a negated range test so that NaN, which fails every comparison, also lands on 0.
    if (!(day > -kLimit && day < kLimit))
        return 0;
    return static_cast<long long>(std::floor(day));
}

bool IsLeap(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 to the civil date, and back (Hinnant's algorithms).
constexpr long long kUnixDayOfDayCountZero = -25569;

struct Civil {
    long long year;
    int month;
    int day;
};

Civil CivilFromDays(long long z)
{
    z += 719468;
    // Floor division for negative day numbers, so each 400-year era starts on a multiple of 146097
    // days.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), static_cast<int>(m), static_cast<int>(d)};
}

} // namespace

double MonthDayCount(int year, int month, int day)
{
    // The year is taken to start in March, so the leap day comes last. January maps to month 10 of
    // the shifted year, (153 * 10 + 2) / 5 = 306 days after 1 March.
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long m = month;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<double>(era * 146097 + doe - 719468 - kUnixDayOfDayCountZero);
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

DateTimeParts SplitDayCount(double dayCount)
{
    long long whole = WholeDays(dayCount);
    const double fraction = dayCount - static_cast<double>(whole);
    // floor leaves the fraction in [0, 1) for normal input, so -0.25 becomes day -1 at 18:00. When
    // WholeDays clamped the input, the fraction is out of range and the time is 00:00:00.
    long long ms = fraction >= 0 && fraction < 1 ? std::llround(fraction * 86400000.0) : 0;
    // 0.9999999999 of a day rounds to 86400000 ms, so it becomes 00:00:00 of the next day.
    if (ms >= 86400000LL) {
        whole += 1;
        ms -= 86400000LL;
    }
    const Civil civil = CivilFromDays(whole + kUnixDayOfDayCountZero);
    const long long seconds = ms / 1000;
    // Day 0 (30 December 1899) was a Saturday.
    const long long weekday = ((whole + 6) % 7 + 7) % 7;
    return {static_cast<int>(civil.year),
            civil.month,
            civil.day,
            static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60),
            static_cast<int>(weekday)};
}

int DayOfMonth(double day)
{
    return CivilFromDays(WholeDays(day) + kUnixDayOfDayCountZero).day;
}

int WeekdayIndex(double day)
{
    return static_cast<int>(((WholeDays(day) + 6) % 7 + 7) % 7);
}

std::string FormatDate(int year, int month, int day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
    return text;
}

std::string FormatDate(double day)
{
    const Civil civil = CivilFromDays(WholeDays(day) + kUnixDayOfDayCountZero);
    return FormatDate(static_cast<int>(civil.year), civil.month, civil.day);
}

std::string FormatDateTime(double dayCount)
{
    const DateTimeParts p = SplitDayCount(dayCount);
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return text;
}

} // namespace orza
