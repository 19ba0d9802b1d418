#pragma once
// The calendar helpers every schedule computation uses: year-months and
// dates as day counts (days since 1899-12-30), their comparison and their
// Japanese forms.

#include "core/YearMonth.h"

#include <string>
#include <string_view>

namespace orza {

struct TYMD {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const TYMD&, const TYMD&) = default;
};

// "日" .. "土", index 0 Sunday.
extern const char* const WeekdayNames[7];

// Stateless; the book owns one so that callers reach the helpers through it.
class TORZA_DateCalc {};

TYearMonth NextYearMonth(TYearMonth ym);
TYearMonth PrevYearMonth(TYearMonth ym);
// 0 when a is later than b, 1 when equal, 2 when a is earlier.
int CompareYearMonth(TYearMonth a, TYearMonth b);
int CompareYMD(const TYMD& a, const TYMD& b);

double FirstDayOf(TYearMonth ym);
double LastDayOf(TYearMonth ym);
TYMD YMDOf(double day);
double DayOf(const TYMD& date);
// 1 Sunday .. 7 Saturday.
int WeekdayOfDay(double day);

// "2024年1月" ("2024年 1月" spaced).
std::string FormatYearMonthJP(TYearMonth ym, bool spaced);
// "202401".
std::string FormatYearMonthKey(TYearMonth ym);
// "2024/1/5" with slashes, else "2024年1月5日"; "(金)" appended with the weekday.
std::string FormatDateJP(double day, bool slashes, bool weekday);

bool IsValidYMD(int year, int month, int day);
// Characters 1-4, 5-6, 7-8, 9-10, 11-12, 13-14 as year, month, day, hour,
// minute, second; a date part that is not a number falls back to today's,
// a time part to 0.
double ParseStampDate(std::string_view text, double today);
// A "yyyy/mm/dd" date (one or two digit month and day); false when it is no
// valid date.
bool ParseSlashDate(std::string_view text, double& day);

} // namespace orza
