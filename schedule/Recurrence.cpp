/*
 * Computes when a TORZA_EventType rule recurs. StepOccurrence finds the raw date strictly past a
 * given day in either direction and pairs it with that date moved off days off by AdjustForDayOff.
 * EnumerateOccurrences steps back out of a window, then forward through it, keeping dates inside
 * both the span and the window whose distance from the span's first occurrence fits the rule's
 * interval. Describe turns the same rule fields into Japanese text. The caller supplies the
 * day-off test, which is called for each candidate day.
 */
#include "schedule/Recurrence.h"

#include "core/UOrzaMonth.h"
#include "schedule/DateCalc.h"

#include <cmath>

namespace orza {

namespace {

// A run of days off longer than a year means the calendar marks every day.
constexpr int kMaxDayOffSteps = 366;

bool ValidWeekday(int weekday)
{
    return weekday >= 1 && weekday <= 7;
}

// The day the monthly day rule gives in the month: the month's last day for
// values past 31 or past the month's length.
double MonthlyDay(TYearMonth ym, int targetDay)
{
    const int length = DaysInMonth(ym.year, ym.month);
    // For example, a target of 30 in a 28-day February gives the 28th.
    const int day = targetDay > 31 || targetDay > length ? length : targetDay;
    return MonthDayCount(ym.year, ym.month, day);
}

std::optional<double> MonthlyWeekday(const TORZA_EventType& rule, TYearMonth ym)
{
    return rule.NthDayOfWeekMode()
               ? NthWeekdayOfMonth(ym, rule.TargetWeek(), rule.TargetDayOfWeek())
               : WeekNumberWeekday(ym, rule.TargetWeek(), rule.TargetDayOfWeek());
}

bool NotPassed(double candidate, double from, int direction)
{
    // True while the candidate is not yet strictly past from, so each step lands after from going
    // forward and before it going backward.
    return direction > 0 ? candidate <= from : candidate >= from;
}

} // namespace

std::string Describe(const TORZA_EventType& rule)
{
    std::string text;
    if (rule.TargetMonth() != 0) {
        if (!rule.MonthlyEvent())
            text += "毎年" + std::to_string(rule.TargetMonth()) + "月";
        else if (rule.TargetMonth() == 1)
            text += "毎月";
        else if (rule.TargetMonth() == 2)
            text += "隔月の";
        else
            text += std::to_string(rule.TargetMonth()) + "ヶ月ごとの";
    }
    std::string week;
    std::string weekday;
    if (rule.TargetWeek() != 0) {
        const int n = rule.TargetWeek();
        if (rule.WeeklyEvent())
            week = n == 1 ? "毎週" : n == 2 ? "隔週の" : std::to_string(n) + "週間ごとの";
        else if (rule.NthDayOfWeekMode())
            week = n >= 5 ? "最終" : "第" + std::to_string(n);
        else
            week = n >= 5 ? "最終" : "第" + std::to_string(n) + "週の";
        if (ValidWeekday(rule.TargetDayOfWeek()))
            weekday = std::string(WeekdayNames[rule.TargetDayOfWeek() - 1]) + "曜日";
    }
    std::string day;
    if (rule.TargetDay() != 0) {
        if (rule.DailyEvent())
            day = rule.TargetDay() == 1 ? "毎日" : std::to_string(rule.TargetDay()) + "日に一度";
        else if (rule.TargetDay() <= 31)
            day = " " + std::to_string(rule.TargetDay()) + "日";
        else
            day = "月末";
    }
    // Week text, day and weekday are joined in that order, followed by the shift suffix. A weekly
    // rule with TargetWeek 2 and TargetDayOfWeek 2 gives "隔週の月曜日", and a monthly rule with
    // TargetMonth 1 and TargetDay 25 gives "毎月 25日".
    text += week + day + weekday;
    if (rule.ShiftDirection() < 0)
        text += "（休前振替）";
    else if (rule.ShiftDirection() == 0)
        text += "（休日振替なし）";
    else
        text += "（休後振替）";
    return text;
}

std::optional<double> WeekNumberWeekday(TYearMonth ym, int n, int weekday)
{
    if (!ValidWeekday(weekday) || n < 1 || n > 5)
        return std::nullopt;
    double day = MonthDayCount(ym.year, ym.month, 1) - 1;
    int week = 0;
    // Week 5 of a month whose first Sunday is the 7th ends in the month after;
    // six weeks always reach it.
    for (int step = 0; step < 6 * 7 + 7; ++step) {
        day += 1;
        const int w = WeekdayOfDay(day);
        // Weeks begin on Sunday. Days before the month's first Sunday are week 0 and never match,
        // so when the 1st is a Wednesday, Monday of week 1 is the 6th.
        if (w == 1)
            ++week;
        if (week >= n && w == weekday)
            return day;
    }
    return std::nullopt;
}

std::optional<double> NthWeekdayOfMonth(TYearMonth ym, int n, int weekday)
{
    if (!ValidWeekday(weekday) || n < 1)
        return std::nullopt;
    if (n > 5)
        n = 5;
    const double first = MonthDayCount(ym.year, ym.month, 1);
    const int offset = (weekday - WeekdayOfDay(first) + 7) % 7;
    double day = first + offset + 7.0 * (n - 1);
    // A fifth weekday past the month's end steps back a week. If the first Monday is the 3rd of a
    // 30-day month, n = 5 lands on the 31st, which is outside the month, so the result is the
    // 24th; n above 5 therefore means the last.
    while (YearMonthOfDay(day) != ym)
        day -= 7;
    return day;
}

std::optional<Occurrence> StepOccurrence(const TORZA_EventType& rule, int direction, double from,
                                         const DayOffTest& isDayOff)
{
    direction = direction < 0 ? -1 : 1;
    from = std::floor(from);
    double p = 0;
    // A set TargetDay marks a monthly rule on a day of the month; otherwise a monthly rule goes by
    // weekday. Intervals of several months, weeks or days still step one unit here, and
    // EnumerateOccurrences drops the off-phase dates.
    if (rule.MonthlyEvent() && rule.TargetDay() != 0) {
        if (rule.TargetDay() < 0)
            return std::nullopt;
        TYearMonth ym = YearMonthOfDay(from);
        p = MonthlyDay(ym, rule.TargetDay());
        while (NotPassed(p, from, direction)) {
            // Advances month by month in the direction of travel until that month's day lies past
            // from.
            ym = ym.Plus(direction);
            p = MonthlyDay(ym, rule.TargetDay());
        }
    } else if (rule.MonthlyEvent()) {
        TYearMonth ym = YearMonthOfDay(from);
        std::optional<double> found = MonthlyWeekday(rule, ym);
        // A month without the weekday ends the search.
        if (!found)
            return std::nullopt;
        p = *found;
        while (NotPassed(p, from, direction)) {
            ym = ym.Plus(direction);
            found = MonthlyWeekday(rule, ym);
            if (!found)
                return std::nullopt;
            p = *found;
        }
    } else if (rule.WeeklyEvent()) {
        if (!ValidWeekday(rule.TargetDayOfWeek()))
            return std::nullopt;
        p = from;
        // Finds the nearest target weekday in the direction of travel first, then adds whole weeks
        // until the date is strictly past from.
        while (WeekdayOfDay(p) != rule.TargetDayOfWeek())
            p += direction;
        while (NotPassed(p, from, direction))
            p += 7.0 * direction;
    } else {
        p = from;
        while (NotPassed(p, from, direction))
            p += direction;
    }
    return Occurrence{p, AdjustForDayOff(p, rule.ShiftDirection(), isDayOff)};
}

double AdjustForDayOff(int year, int month, int day, int direction, const DayOffTest& isDayOff)
{
    const int length = DaysInMonth(year, month);
    if (day < 1 || day > length)
        day = length;
    const double start = MonthDayCount(year, month, day);
    if (direction == 0 || !isDayOff)
        return start;
    const double step = direction < 0 ? -1 : 1;
    double moved = start;
    // After kMaxDayOffSteps days off in a row, the original day is kept.
    for (int i = 0; i < kMaxDayOffSteps; ++i) {
        if (!isDayOff(moved))
            return moved;
        moved += step;
    }
    return start;
}

double AdjustForDayOff(double day, int direction, const DayOffTest& isDayOff)
{
    const TYMD d = YMDOf(day);
    // YMDOf floors the day count, so the time of day is dropped before adjusting.
    return AdjustForDayOff(d.year, d.month, d.day, direction, isDayOff);
}

std::vector<Occurrence> EnumerateOccurrences(const TORZA_EventType& rule, const OccurrenceSpan& span,
                                             double lo, double hi, const DayOffTest& isDayOff)
{
    std::vector<Occurrence> result;
    if (lo > hi)
        return result;
    // The first raw occurrence on or after fromDate anchors the interval phase.
    const std::optional<Occurrence> anchorStep = StepOccurrence(rule, 1, span.fromDate - 1, isDayOff);
    if (!anchorStep)
        return result;
    const double anchor = anchorStep->raw;
    const TYearMonth anchorMonth = YearMonthOfDay(anchor);

    // Back until both dates lie before the window, so that an occurrence
    // moved into the window from before it is found.
    Occurrence at{lo, lo};
    while (at.adjusted >= lo || at.raw >= lo) {
        // Steps back from the earlier of raw and adjusted, so the walk also gets past an
        // occurrence shifted back before its raw date.
        if (at.raw > at.adjusted)
            at.raw = at.adjusted;
        const std::optional<Occurrence> previous = StepOccurrence(rule, -1, at.raw, isDayOff);
        if (!previous)
            return result;
        at = *previous;
    }

    // Continues while either date may still fall in the window; occurrences that are skipped still
    // advance at.
    while (at.adjusted <= hi || at.raw <= hi) {
        const std::optional<Occurrence> next = StepOccurrence(rule, 1, at.raw, isDayOff);
        if (!next)
            break;
        at = *next;
        if (span.toDate != 0 && at.adjusted > span.toDate)
            continue;
        if (at.adjusted < lo || at.adjusted > hi)
            continue;
        if (at.adjusted < span.fromDate || at.adjusted <= span.doneDate)
            continue;
        // The phase is measured from the anchor. Every 3 months from a January anchor keeps April
        // (3 % 3 = 0) and drops February. Fortnightly keeps raw dates 14 days on and drops those 7
        // days on. Every 3 days keeps 0, 3 and 6 days on.
        long long phase = 0;
        const long long days = std::llround(at.raw - anchor);
        if (rule.MonthlyEvent()) {
            if (rule.TargetMonth() > 1)
                phase = (YearMonthOfDay(at.raw).Index() - anchorMonth.Index()) % rule.TargetMonth();
        } else if (rule.WeeklyEvent()) {
            if (rule.TargetWeek() > 1)
                phase = (days / 7) % rule.TargetWeek();
        } else if (rule.TargetDay() > 1) {
            phase = days % rule.TargetDay();
        }
        if (phase == 0)
            result.push_back(at);
    }
    return result;
}

} // namespace orza
