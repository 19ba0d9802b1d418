// holidays and oldcal: the holiday calendar of a book (or the built-in one)
// and the old calendar with its rokuyō.

#include "app/cli/CliOutput.h"
#include "app/cli/CliSession.h"

#include "core/UOrzaMonth.h"
#include "schedule/BinaryDayList.h"
#include "schedule/CalendarMath.h"
#include "schedule/OldCalendar.h"

#include <cstdio>
#include <memory>

namespace orza::cli {

namespace {

// Prints at least two lowercase hex digits: 5 gives "05" and 300 gives "12c".
std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

} // namespace

int RunHolidays(CliSession& session, const Args& args)
{
    std::string_view bookFolder;
    std::optional<int> year;
    bool wrong = false;
    // "--book" is taken as the option only while a value follows it and no folder is set yet. Any
    // other argument is tried as the year until one parses. After a year has been read, any
    // further argument makes the call wrong.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--book" && i + 1 < args.size() && bookFolder.empty())
            bookFolder = args[++i];
        else if (!year)
            year = ParseInt(args[i]);
        else
            wrong = true;
    }
    if (wrong || !year || *year < 1 || *year > 9999) {
        Complain("usage: holidays [--book BOOK] YEAR");
        return kExitFailure;
    }
    // The built-in list serves unless --book is given. A book calendar that is not a THolidayList
    // ends the command with a failure.
    const THolidayList builtIn;
    const THolidayList* list = &builtIn;
    if (!bookFolder.empty()) {
        if (!session.OpenBook(bookFolder, false))
            return kExitFailure;
        list = dynamic_cast<const THolidayList*>(session.Book().Calendar());
        if (!list)
            return kExitFailure;
    }
    // Day numbers 1 to 366 count from January 1. In a common year, day 366 lands on the next
    // January 1, which fails the year check and ends the loop; e.g. for 2023, day 366 is
    // 2024/01/01.
    for (int day = 1; day <= 366; ++day) {
        const double count = MonthDayCount(*year, 1, day);
        const CivilDate date = DateOfJulianDay(JulianDayOfDayCount(count));
        if (date.year != *year)
            break;
        const unsigned flags = list->DayOffFlags(date.year, date.month, date.day);
        // Only days flagged as listed or substitute holidays are printed.
        if (!(flags & (kDayOffListed | kDayOffSubstitute)))
            continue;
        const int rule = list->FirstMatch(date.year, date.month, date.day);
        // Each record holds the date, the hex flags, and the name of the first matching rule, or
        // an empty field when no rule matches.
        PrintRecord({FormatDate(count), Hex(flags), rule >= 0 ? EscapeField((*list)[rule].Name) : ""});
    }
    return kExitOk;
}

int RunOldCalendar(CliSession& session, const Args& args)
{
    (void)session;
    std::optional<double> from;
    std::optional<double> to;
    if (args.size() == 1 || args.size() == 2) {
        from = ParseDate(args[0]);
        to = args.size() == 2 ? ParseDate(args[1]) : from;
    }
    // A single date serves as both ends. The span may be at most 366*200 = 73200 days.
    if (!from || !to || *to < *from || *to - *from > 366 * 200) {
        Complain("usage: oldcal FROM [TO] (dates yyyy/mm/dd, FROM not after TO)");
        return kExitFailure;
    }
    // Both ends are included. The old-calendar month, leap mark ("1" or "0") and day are empty for
    // a day that OldCalendarDateOfDay does not map; the rokuyō is always printed.
    for (double day = *from; day <= *to; day += 1) {
        const std::optional<OldDate> old = OldCalendarDateOfDay(day);
        PrintRecord({FormatDate(day), old ? std::to_string(old->month) : "",
                     old ? (old->leap ? "1" : "0") : "", old ? std::to_string(old->day) : "",
                     RokuyoName(RokuyoOfDay(day))});
    }
    return kExitOk;
}

} // namespace orza::cli
