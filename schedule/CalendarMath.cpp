/*
 * Converts civil dates to and from Julian Day Numbers with floor formulas, using Julian rules up
 * to the 1582 reform and Gregorian rules after it. Weekdays, leap years and equinox days are all
 * derived from those numbers. The equinox functions build a fractional Julian day from a yearly
 * rate plus small sine corrections, then hand its whole part to DateOfJulianDay. Day counts and
 * Julian days differ by the fixed offset kJulianDayOfDayCountZero.
 */
#include "schedule/CalendarMath.h"

#include <cmath>
#include <numbers>

namespace orza {

namespace {

// The first Julian Day Number counted in the Gregorian calendar (1582-10-15).
constexpr int kFirstGregorianDay = 2299161;

double SinDegrees(double degrees)
{
    return std::sin(degrees * std::numbers::pi / 180.0);
}

int FloorToInt(double value)
{
    return static_cast<int>(std::floor(value));
}

} // namespace

EJuliusError::EJuliusError() : std::runtime_error("1582/10/5-10/14は存在しません。") {}

int JulianDayOf(int year, int month, int day)
{
    // Packs the date as yyyymmdd so that a single integer comparison places it against the reform
    // gap; 1582-10-05 packs to 15821005.
    const long packed = static_cast<long>(year) * 10000 + month * 100 + day;
    if (packed >= 15821005 && packed <= 15821014)
        throw EJuliusError();
    int y = year;
    int m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    int b = 0;
    if (packed > 15821014) {
        const int a = FloorToInt(y / 100.0);
        b = 2 - a + FloorToInt(a / 4.0);
    }
    // January and February count as months 13 and 14 of the previous year. For 2000-01-01: y =
    // 1999, m = 13, a = 19, b = -13, and 2452653 + 428 + 1 - 13 - 1524 = 2451545.
    return FloorToInt(365.25 * (y + 4716)) + FloorToInt(30.6001 * (m + 1)) + day + b - 1524;
}

CivilDate DateOfJulianDay(int julianDay)
{
    const double z = julianDay;
    double a = z;
    if (julianDay >= kFirstGregorianDay) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::floor(alpha / 4);
    }
    const double b = a + 1524;
    const double c = std::floor((b - 122.1) / 365.25);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.6001);
    CivilDate date;
    date.day = static_cast<int>(b - d - std::floor(30.6001 * e));
    // e is 14 or 15 for January and February, which the forward formula counted in the previous
    // year, so those months also take one more year.
    date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    date.year = static_cast<int>(date.month > 2 ? c - 4716 : c - 4715);
    return date;
}

int WeekdayOf(int julianDay)
{
    // JD 2451545, a Saturday, gives 2451546 % 7 + 1 = 7; the inner + 7 keeps negative numbers in
    // 1..7.
    return ((julianDay + 1) % 7 + 7) % 7 + 1;
}

bool IsLeapYear(int year)
{
    // From 1582 on, years divisible by 4000 are also common. Earlier years are leap every fourth
    // year; adding 4712, a multiple of 4, keeps the remainder non-negative from year -4712 on.
    if (year > 1581) {
        if (year % 4000 == 0)
            return false;
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }
    return (year + 4712) % 4 == 0;
}

CivilDate VernalEquinoxDay(int year)
{
    const double t = year - 2000;
    const double s = 0.002 * (SinDegrees(321 - 30.37 * t) + SinDegrees(249 + 0.19 * t) +
                              SinDegrees(202 - 132.57 * t) + SinDegrees(84 - 90.37 * t)) -
                     0.00004871850323926 * t + 0.001 * SinDegrees(132 - 134.81 * t) +
                     0.005 * SinDegrees(239 - 19.34 * t);
    const double k = 0.0000001 * t * t - s;
    return DateOfJulianDay(static_cast<int>(365.24229 * t + 2451624.683 + k));
}

CivilDate AutumnalEquinoxDay(int year)
{
    const double t = year - 2000;
    const double s = 0.002 * (SinDegrees(485 - 30.37 * t) + SinDegrees(249 + 0.19 * t) +
                              SinDegrees(268.2 - 132.57 * t) + SinDegrees(309.2 - 90.37 * t)) +
                     0.00004871850323926 * t + 0.001 * SinDegrees(244.6 - 134.81 * t) +
                     0.005 * SinDegrees(248.6 - 19.34 * t);
    const double k = 0.0000001 * t * t - s;
    return DateOfJulianDay(static_cast<int>(365.24206 * t + 2451811.096 + k));
}

int JulianDayOfDayCount(double dayCount)
{
    // Flooring drops the time of day: 45000.75 gives 2415019 + 45000.
    return FloorToInt(dayCount) + kJulianDayOfDayCountZero;
}

double DayCountOfJulianDay(int julianDay)
{
    return static_cast<double>(julianDay - kJulianDayOfDayCountZero);
}

} // namespace orza
