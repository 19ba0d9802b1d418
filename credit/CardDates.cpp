/*
 * Works out credit card billing-cycle boundaries and payment days as day counts, and formats a day
 * count as a Japanese date. CardCycleClose and CardCycleStart share one rule: a day past the
 * card's closing day belongs to next month's cycle. CardPaymentDay hands the book's business-day
 * test to CardPaymentDate.
 */
#include "credit/CardDates.h"

#include "base/DayCount.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCardDates.h"
#include "core/OrzaCreditCard.h"
#include "core/UOrzaMonth.h"
#include "core/YearMonth.h"

#include <cmath>
#include <cstdio>

namespace orza {

namespace {

// The closing day of a month, clamped to its length.
double CloseOfMonth(const TORZA_CreditCard& card, TYearMonth ym)
{
    const int last = DaysInMonth(ym.year, ym.month);
    const int closeDay = card.CloseDay();
    // A close day of zero or less, or one past the month's end, means the last day; e.g. close day
    // 31 in a 28-day February gives the 28th.
    return MonthDayCount(ym.year, ym.month, closeDay <= 0 || closeDay > last ? last : closeDay);
}

} // namespace

double CardCycleClose(const TORZA_CreditCard& card, double day)
{
    const TYearMonth ym = YearMonthOfDay(day);
    // With close day 15, the 20th closes on the 15th of next month, while the 15th itself closes
    // this month. A close day of zero or less always closes at this month's end.
    if (card.CloseDay() > 0 && card.CloseDay() < DayOfMonth(day))
        return CloseOfMonth(card, ym.Next());
    return CloseOfMonth(card, ym);
}

double CardCycleStart(const TORZA_CreditCard& card, double day)
{
    const TYearMonth ym = YearMonthOfDay(day);
    // The start is the day after the previous close; e.g. with close day 15, the 20th starts on
    // the 16th of this month.
    if (card.CloseDay() > 0 && card.CloseDay() < DayOfMonth(day))
        return CloseOfMonth(card, ym) + 1;
    return CloseOfMonth(card, ym.Previous()) + 1;
}

double CardPaymentDay(const TORZA_Book& book, const TORZA_CreditCard& card, double day, int shiftMonths)
{
    return CardPaymentDate(card, day, shiftMonths, [&book](double d) { return book.IsBusinessDay(d); });
}

std::string JapaneseDate(double day, bool slashes, bool weekday)
{
    static constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    // floor drops any fraction of the day before splitting.
    const DateTimeParts parts = SplitDayCount(std::floor(day));
    char text[64];
    if (slashes)
        std::snprintf(text, sizeof text, "%d/%d/%d", parts.year, parts.month, parts.day);
    else
        std::snprintf(text, sizeof text, "%d年%d月%d日", parts.year, parts.month, parts.day);
    std::string result = text;
    // Index 0 is Sunday in kWeekdays; an index outside 0-6 leaves the suffix off.
    if (weekday && parts.weekday >= 0 && parts.weekday < 7)
        result += std::string("(") + kWeekdays[parts.weekday] + ")";
    return result;
}

} // namespace orza
