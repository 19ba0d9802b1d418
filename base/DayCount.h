#pragma once
// Day counts: the program's dates, counted in days since 30 December 1899
// (1 January 2007 is 39083), with the time of day as the fraction. One home
// for turning them into calendar dates and back, weekdays, month lengths and
// the "yyyy/mm/dd" form of files, lists and messages. The calendar is the
// proleptic Gregorian one.

#include <string>

namespace orza {

// The day count of a calendar date; a day past the month's end runs on into
// the next month (day 0 is the last day of the month before).
double MonthDayCount(int year, int month, int day);

// Days of a month (0 for a month number outside 1-12).
int DaysInMonth(int year, int month);

// A day count with its fraction as calendar date and time of day, to the
// second (a fraction that rounds up to midnight counts as the next day).
struct DateTimeParts {
    int year, month, day, hour, minute, second;
    int weekday; // 0 Sunday .. 6 Saturday
};
DateTimeParts SplitDayCount(double dayCount);

// Day of the month (1-31) of a day count.
int DayOfMonth(double day);
// 0 Sunday .. 6 Saturday.
int WeekdayIndex(double day);

// "yyyy/mm/dd".
std::string FormatDate(int year, int month, int day);
std::string FormatDate(double day);
// "yyyy/mm/dd hh:mm:ss".
std::string FormatDateTime(double dayCount);

} // namespace orza
