#pragma once
// A calendar month of a book, and the month arithmetic every part of the
// model needs (ranges, previous and next month, month loops).

#include "base/DayCount.h"

namespace orza {

struct TYearMonth {
    int year = 0;
    int month = 0; // 1-12; 0 marks "no month"

    bool IsSet() const { return month != 0; }
    // Spelled out rather than defaulted through <=>: Qt's moc reads this
    // header through the window headers and cannot parse the spaceship.
    friend bool operator==(TYearMonth a, TYearMonth b) { return a.year == b.year && a.month == b.month; }
    friend bool operator!=(TYearMonth a, TYearMonth b) { return !(a == b); }
    friend bool operator<(TYearMonth a, TYearMonth b)
    {
        return a.year != b.year ? a.year < b.year : a.month < b.month;
    }
    friend bool operator>(TYearMonth a, TYearMonth b) { return b < a; }
    friend bool operator<=(TYearMonth a, TYearMonth b) { return !(b < a); }
    friend bool operator>=(TYearMonth a, TYearMonth b) { return !(a < b); }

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
