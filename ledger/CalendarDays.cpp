/*
 * Answers the calendar's per-day questions from the book. The day-off kind picks the colour of a
 * day's number, a day count becomes a year-month-day text without zero padding, and jumps are
 * allowed up to the book's today. The description and the six-day-cycle name come back empty.
 */
#include "ledger/CalendarDays.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/YearMonth.h"
#include "ledger/DayMemo.h"

namespace orza {

int CalendarDayColour(const TORZA_Book& book, double day)
{
    const DayOffKind kind = BookDayOff(book, day);
    if (kind.sunday || kind.holiday)
        return 0x0000FF;
    if (kind.saturday)
        return 0xFF0000;
    return -1;
}

std::string CalendarDayDescription(const TORZA_Book&, double)
{
    return {};
}

std::string CalendarRokuyo(const TORZA_Book&, double)
{
    return {};
}

std::string CalendarDateText(double day)
{
    const DateTimeParts parts = SplitDayCount(day);
    return std::to_string(parts.year) + "年" + std::to_string(parts.month) + "月" + std::to_string(parts.day) + "日";
}

bool CalendarCanJump(const TORZA_Book& book, double day)
{
    return day <= book.Today();
}

} // namespace orza
