#pragma once
// Calendar arithmetic on Julian Day Numbers: the civil calendar with the
// Julian-to-Gregorian switch of October 1582, weekdays, leap years and the
// days of the two equinoxes.

#include <stdexcept>
#include <string>

namespace orza {

// A date in the ten days that the 1582 calendar reform skipped.
class EJuliusError : public std::runtime_error {
public:
    EJuliusError();
};

// The Julian Day Number of a civil date: Gregorian after 1582-10-14, Julian
// up to 1582-10-04 (1 January 2000 is 2451545). Throws EJuliusError for the
// days in between.
int JulianDayOf(int year, int month, int day);

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The inverse of JulianDayOf.
CivilDate DateOfJulianDay(int julianDay);

// 1 Sunday .. 7 Saturday.
int WeekdayOf(int julianDay);

bool IsLeapYear(int year);

// The day of the vernal and of the autumnal equinox of a year, by an
// astronomical approximation good for the years around 2000.
CivilDate VernalEquinoxDay(int year);
CivilDate AutumnalEquinoxDay(int year);

// Day counts (days since 1899-12-30) and Julian Day Numbers.
inline constexpr int kJulianDayOfDayCountZero = 2415019;
int JulianDayOfDayCount(double dayCount);
double DayCountOfJulianDay(int julianDay);

} // namespace orza
