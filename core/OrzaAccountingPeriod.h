#pragma once
// Accounting periods: with a closing day set in the book options, a month's
// figures run from its closing day to the day before the next month's.

#include "core/YearMonth.h"

#include <functional>
#include <utility>

namespace orza {

class TORZA_BookOptions;

// Whether a day count is a business day.
using BusinessDayTest = std::function<bool(double day)>;

// Monday to Friday; holidays are not known here.
bool WeekdayIsBusinessDay(double day);

// First and last day of the month's accounting period. The start is the
// closing day of the month (of the previous month when CloseWhen > 0;
// CloseDay 0 or past the month's end is its last day), moved off days that
// are not business days when CloseShift asks for it: -1 earlier, any other
// non-zero value later. The period ends the day before the next month's
// period starts. An empty isBusinessDay means WeekdayIsBusinessDay.
std::pair<double, double> AccountingPeriod(const TORZA_BookOptions& options, int year, int month,
                                           const BusinessDayTest& isBusinessDay);

// The month whose accounting period contains the day. Should odd options or an
// odd calendar leave the day in no period, its calendar month is answered.
TYearMonth PeriodOf(const TORZA_BookOptions& options, double day,
                    const BusinessDayTest& isBusinessDay);

} // namespace orza
