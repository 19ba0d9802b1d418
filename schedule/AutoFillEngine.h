#pragma once
// Writing automatic entries: a template's entries go into a month the first
// time that month is prepared after they fell due; the template remembers up
// to which day it has written.

#include "core/OrzaBook/BookExtensions.h"
#include "core/YearMonth.h"
#include "schedule/Recurrence.h"

#include <memory>
#include <string>

namespace orza {

class TORZA_AutoFill;
class TORZA_Book;
class TORZA_Month;

// The sample book stops writing automatic entries from this month on.
inline constexpr TYearMonth kSampleBookFillEnd{2008, 7};

// The book's day-off answer as the recurrence rules take it.
DayOffTest DayOffTestOf(const TORZA_Book& book);

// Whether any template still has entries to write in the month (testOnly)
// or writes them; true when a template was due.
bool FillMonth(TORZA_Book& book, TORZA_Month& month, bool testOnly);
bool FillMonthDue(TORZA_Book& book, TYearMonth ym);

// Writes the template's occurrences in [lo, hi] into the month, skipping a
// date that already holds an entry of the template, and sets its DoneDate to hi.
void GenerateForTemplate(TORZA_Book& book, TORZA_AutoFill& autoFill, TORZA_Month& month, double lo,
                         double hi);

// "(2024年1月分)" for a monthly template, "(2024年1月15日分)" in the day form.
std::string BuildPeriodSuffix(const TORZA_AutoFill& autoFill, double raw);

// Deletes the entries the template wrote: all of them, or those dated today
// or later; the template then writes them again from that day on.
void ClearGenerated(TORZA_Book& book, TORZA_AutoFill& autoFill, bool fromTodayOnly);

// Prepares every month of the book in order, so that every template writes
// what is due.
void ReapplyAll(TORZA_Book& book);

// The generator the engine runs for automatic entries.
class AutoFillGenerator final : public MonthGenerator {
public:
    bool HasDue(TORZA_Book& book, TYearMonth ym) override;
    void Generate(TORZA_Book& book, TORZA_Month& month) override;
};

// Everything the schedule adds to a book: the holiday calendar and the
// automatic entries. Books made with it know their days off.
void RegisterSchedule(BookExtensions& extensions);

} // namespace orza
