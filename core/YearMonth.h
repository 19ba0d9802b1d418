#pragma once
// A calendar month of a book, and the month arithmetic every part of the
// model needs (ranges, previous and next month, month loops).

#include <compare>

namespace orza {

struct TYearMonth {
    int year = 0;
    int month = 0; // 1-12; 0 marks "no month"

    bool IsSet() const { return month != 0; }
    auto operator<=>(const TYearMonth&) const = default;

    // Months since year 0, so that differences and loops are plain integers.
    int Index() const { return year * 12 + (month - 1); }
    static TYearMonth FromIndex(int index)
    {
        const int year = index >= 0 ? index / 12 : -((-index + 11) / 12);
        return {year, index - year * 12 + 1};
    }
    TYearMonth Plus(int months) const { return FromIndex(Index() + months); }
    TYearMonth Next() const { return Plus(1); }
    TYearMonth Previous() const { return Plus(-1); }
};

// The month a day count falls in.
TYearMonth YearMonthOfDay(double day);

} // namespace orza
