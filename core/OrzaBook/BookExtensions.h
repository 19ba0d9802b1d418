#pragma once
// What the subsystems above the engine add to every book: the entries they
// write when a month is prepared (card settlements, automatic entries) and
// the holiday calendar that decides which days are days off. The engine only
// knows these interfaces; whoever creates a book hands the implementations in
// through BookServices::extensions.

#include "core/YearMonth.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class Prompts;
class TORZA_Book;
class TORZA_Month;

// Writes entries of its own into months as they are prepared.
class MonthGenerator {
public:
    virtual ~MonthGenerator() = default;
    // Whether the month still has entries to write. A month before the one
    // being prepared is prepared first when a generator has work in it.
    virtual bool HasDue(TORZA_Book& book, TYearMonth ym) = 0;
    // Writes what falls due in the month.
    virtual void Generate(TORZA_Book& book, TORZA_Month& month) = 0;
};

// Generators run in this order within a month: card payments first, so that
// an automatic entry paid by card finds its settlement month prepared.
enum class GeneratorStage { Settlements = 0, AutoFills = 1 };

// The days off of one book, from the holiday rules kept in its settings.
class DayOffCalendar {
public:
    virtual ~DayOffCalendar() = default;
    // Bits: 0x01 Sunday, 0x02 Saturday, 0x04 listed holiday, 0x08
    // substitute holiday, 0x10 any of them; 0 for a working day.
    virtual unsigned DayOffFlags(double day) const = 0;
    // Replaces the rules from the stored text (CR LF separated lines). Each
    // line that cannot be read is left out and described in dropped.
    virtual void ReadText(std::string_view text, std::vector<std::string>& dropped) = 0;
    // The stored text of the rules.
    virtual std::string Text() const = 0;
    // The one-time questions that bring rules kept under an older holiday
    // law up to date; true when the rules changed.
    virtual bool UpdateRules(Prompts* prompts) = 0;
};

// The registered implementations, shared by every book made with them.
class BookExtensions {
public:
    void AddGenerator(GeneratorStage stage, std::shared_ptr<MonthGenerator> generator);
    // In stage order, then in the order added.
    const std::vector<std::shared_ptr<MonthGenerator>>& Generators() const { return m_generators; }

    using CalendarFactory = std::function<std::unique_ptr<DayOffCalendar>()>;
    void SetCalendarFactory(CalendarFactory factory) { m_calendarFactory = std::move(factory); }
    // Null when no calendar is registered.
    std::unique_ptr<DayOffCalendar> MakeCalendar() const;

private:
    std::vector<std::pair<GeneratorStage, std::shared_ptr<MonthGenerator>>> m_staged;
    std::vector<std::shared_ptr<MonthGenerator>> m_generators;
    CalendarFactory m_calendarFactory;
};

} // namespace orza
