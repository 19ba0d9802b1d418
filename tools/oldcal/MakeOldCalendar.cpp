// Writes the table of old-calendar month starts ("julianDay,month" lines,
// month + 100 for a leap month) from true new moons and the sun's longitude,
// in Japan Standard Time, for the months from December 1899 to December 2100.
//
//   make-oldcal > resources/embedded/JDOLDCAL.txt
//
// The positions come from libnova: VSOP87 for the sun, ELP 2000-82B for the
// moon. Both are referred to the mean equinox of J2000, so the sun's
// longitude is carried to the equinox of date with the general precession in
// longitude and then made apparent with nutation and aberration. A new moon
// is the moment the moon's longitude equals the sun's apparent longitude,
// both in the same frame.
//
// Rules of the modern old calendar: a month begins on the day (JST) of a new
// moon; the month holding the winter solstice is the 11th. When thirteen
// months lie between one such month and the next, the first of them that
// holds no principal term (a multiple of 30 degrees of solar longitude) is a
// leap month and repeats the number of the month before it; otherwise the
// months are numbered in order. In 2033 the terms fall so that the older
// rules disagree; this numbering gives the leap 11th month starting on
// 22 December 2033, the answer commonly published for it.

#include <libnova/libnova.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kJstOffsetDays = 9.0 / 24.0;

double Normalize(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double Signed(double degrees)
{
    degrees = Normalize(degrees);
    return degrees > 180.0 ? degrees - 360.0 : degrees;
}

// ΔT = TT - UT in seconds, by the polynomials of Espenak and Meeus (NASA's
// eclipse canon). The library's own values drift from the observed ΔT after
// 2000 (134 s for 2024 against the observed 69 s), enough to move a new moon
// near midnight across the day boundary.
double DeltaT(double year)
{
    double t;
    if (year < 1920) {
        t = year - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * t * t * t * t;
    }
    if (year < 1941) {
        t = year - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (year < 1961) {
        t = year - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (year < 1986) {
        t = year - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (year < 2005) {
        t = year - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (year < 2050) {
        t = year - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (year - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - year);
}

double YearOf(double jd)
{
    return 2000.0 + (jd - kJ2000) / 365.25;
}

double UtToTt(double jdUt)
{
    return jdUt + DeltaT(YearOf(jdUt)) / 86400.0;
}

// Apparent longitude of the sun, ecliptic and equinox of date.
double SunApparentOfDate(double jde)
{
    ln_helio_posn sun;
    ln_get_solar_geom_coords(jde, &sun);
    const double t = (jde - kJ2000) / 36525.0;
    const double precession = (5028.796195 * t + 1.1054348 * t * t) / 3600.0;
    ln_nutation nutation;
    ln_get_nutation(jde, &nutation);
    const double aberration = -20.4898 / 3600.0 / sun.R;
    return Normalize(sun.L + precession + nutation.longitude + aberration);
}

// Moon minus apparent sun, both referred to J2000.
double Elongation(double jde)
{
    ln_helio_posn sun;
    ln_get_solar_geom_coords(jde, &sun);
    ln_lnlat_posn moon;
    ln_get_lunar_ecl_coords(jde, &moon, 0);
    return Signed(moon.lng - (sun.L - 20.4898 / 3600.0 / sun.R));
}

// The UT moment near guess (JD) where f(TT) is zero, f growing by rate
// degrees a day: Newton steps, each good to a second after the third.
template <typename F>
double Solve(double guess, double rate, F f)
{
    double jd = guess;
    for (int i = 0; i < 8; ++i) {
        const double step = -f(UtToTt(jd)) / rate;
        jd += step;
        if (std::fabs(step) < 1e-6)
            break;
    }
    return jd;
}

// The civil day (as a Julian Day Number) in Japan of a UT moment.
int JstDay(double jdUt)
{
    return static_cast<int>(std::floor(jdUt + 0.5 + kJstOffsetDays));
}

struct Term {
    int day;
    int index; // longitude / 30
};

} // namespace

int main()
{
    // From autumn 1899 to autumn 2102, so that the first and the last
    // winter solstice months are known.
    const double first = 2414900.5; // 1899-08-26
    const double last = 2489100.5;  // 2102-10-28

    // New moons from the mean lunation, each solved for the true moment.
    std::vector<int> newMoons;
    constexpr double kLunation = 29.530588861;
    constexpr double kNewMoon2000 = 2451550.09766; // mean new moon of 6 January 2000
    for (double k = std::floor((first - kNewMoon2000) / kLunation); ; k += 1) {
        const double mean = kNewMoon2000 + k * kLunation;
        if (mean > last)
            break;
        if (mean < first)
            continue;
        newMoons.push_back(JstDay(Solve(mean, 12.19, Elongation)));
    }

    // Principal terms: every 30 degrees of the sun's apparent longitude.
    std::vector<Term> principal;
    const double start = SunApparentOfDate(UtToTt(first));
    for (int n = static_cast<int>(std::ceil(start / 30.0));; ++n) {
        const double target = n * 30.0;
        const double guess = first + (target - start) / 0.9856;
        if (guess > last)
            break;
        const double moment = Solve(guess, 0.9856, [target](double jde) {
            return Signed(SunApparentOfDate(jde) - target);
        });
        principal.push_back({JstDay(moment), n % 12});
    }

    // Which principal terms each month holds.
    const std::size_t months = newMoons.size() - 1;
    std::vector<int> heldTerm(months, -1);
    std::vector<int> termCount(months, 0);
    for (const Term& term : principal) {
        for (std::size_t i = 0; i < months; ++i) {
            if (term.day >= newMoons[i] && term.day < newMoons[i + 1]) {
                if (heldTerm[i] < 0)
                    heldTerm[i] = term.index;
                ++termCount[i];
            }
        }
    }
    std::vector<std::size_t> solsticeMonths;
    for (std::size_t i = 0; i < months; ++i) {
        for (const Term& term : principal) {
            if (term.index == 9 && term.day >= newMoons[i] && term.day < newMoons[i + 1])
                solsticeMonths.push_back(i);
        }
    }

    std::vector<int> number(months, 0);
    for (std::size_t s = 0; s + 1 < solsticeMonths.size(); ++s) {
        const std::size_t from = solsticeMonths[s];
        const std::size_t to = solsticeMonths[s + 1];
        const bool leapYear = to - from == 13;
        bool leapTaken = false;
        int month = 11;
        number[from] = 11;
        for (std::size_t i = from + 1; i < to; ++i) {
            if (leapYear && !leapTaken && termCount[i] == 0) {
                number[i] = month + 100;
                leapTaken = true;
                continue;
            }
            month = month % 12 + 1;
            number[i] = month;
        }
    }

    // December 1899 to December 2100, and the start of the month after as
    // the table's end.
    const int tableFirst = 2415020 - 31; // months beginning on or after 1899-11-30
    const int tableLast = 2488434;       // 2100-12-31
    for (std::size_t i = 0; i < months; ++i) {
        if (newMoons[i] < tableFirst || number[i] == 0)
            continue;
        std::printf("%d,%d\r\n", newMoons[i], number[i]);
        if (newMoons[i] > tableLast)
            break;
    }
    return 0;
}
