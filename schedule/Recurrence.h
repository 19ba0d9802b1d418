#pragma once
// The dates of a recurrence rule: its Japanese description, the weekday of a
// week or the n-th weekday of a month, the step from one occurrence to the
// next, the move of a date off a day off, and the occurrences inside a
// window of days.

#include "core/OrzaEventType.h"
#include "core/YearMonth.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orza {

// Whether a day count is a day off (Saturday, Sunday, holiday, substitute).
using DayOffTest = std::function<bool(double day)>;

// "毎月 1日（休日振替なし）".
std::string Describe(const TORZA_EventType& rule);

// The weekday (1 Sunday .. 7 Saturday) of week n of the month, weeks counted
// from the month's first Sunday; a week past the month's Sundays runs into
// the next month. None for a weekday or week out of range.
std::optional<double> WeekNumberWeekday(TYearMonth ym, int n, int weekday);
// The n-th such weekday of the month; 5 and more give the last one. None for
// a weekday or order out of range.
std::optional<double> NthWeekdayOfMonth(TYearMonth ym, int n, int weekday);

struct Occurrence {
    double raw = 0;      // where the rule puts it
    double adjusted = 0; // moved off days off as the rule asks
    friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

// The first occurrence strictly after (direction +1) or before (-1) from.
// None when the rule's values name no day (a weekday or week out of range).
std::optional<Occurrence> StepOccurrence(const TORZA_EventType& rule, int direction, double from,
                                         const DayOffTest& isDayOff);

// A day of 0 or past the month's end becomes the month's last day; then,
// with a direction, the date moves one day at a time (back for -1, forward
// otherwise) until it is no day off. After a year of days off the date is
// answered unmoved.
double AdjustForDayOff(int year, int month, int day, int direction, const DayOffTest& isDayOff);
double AdjustForDayOff(double day, int direction, const DayOffTest& isDayOff);

// What the enumeration needs of a template.
struct OccurrenceSpan {
    double fromDate = 0;
    double toDate = 0;   // 0: no end
    double doneDate = 0; // nothing at or before it
};

// The template's occurrences whose adjusted date lies in [lo, hi], in
// increasing order, with its every-N interval applied.
std::vector<Occurrence> EnumerateOccurrences(const TORZA_EventType& rule, const OccurrenceSpan& span,
                                             double lo, double hi, const DayOffTest& isDayOff);

} // namespace orza
