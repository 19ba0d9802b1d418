#pragma once
// The small helpers every test of entries needs: days and amounts written as
// a person reads them.

#include "base/DayCount.h"
#include "core/Amount.h"

namespace orza::test {

// The day count of a calendar date.
inline double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

// A day of March 2024, the month most ledger tests show.
inline double March2024(int day)
{
    return MonthDayCount(2024, 3, day);
}

// Whole currency units as an Amount.
constexpr Amount Yen(Amount units)
{
    return units * kAmountScale;
}

} // namespace orza::test
