#pragma once
// The holiday rules of a book and the day-off answer they give for a date:
// Sundays, Saturdays, listed holidays and substitute holidays.

#include "core/OrzaBook/BookExtensions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class Prompts;

// The bits of a day's classification; a date is a day off when any is set.
enum DayOffFlag : unsigned {
    kDayOffSunday = 0x01,
    kDayOffSaturday = 0x02,
    kDayOffListed = 0x04,     // a holiday rule matches
    kDayOffSubstitute = 0x08, // substitute holiday, or a day between two holidays
    kDayOffAny = 0x10,        // set whenever another bit is
};

// One holiday rule. A number is 0 where its condition is absent.
struct TBinaryDayListItem {
    std::int32_t StartYear = 0; // first year it applies; 0 none
    std::int32_t LastYear = 0;  // last year; 0 none; below StartYear: applies outside the gap
    int Month = 0;              // 1..12
    int Day = 0;                // day of month
    int DayOfWeek = 0;          // 1 Sunday .. 7 Saturday
    int Order = 0;              // with DayOfWeek: the n-th such weekday, 1..5
    std::int32_t Extra = 0;     // read from the older line form only
    std::int32_t SpringEquinox = 0; // above 0: the vernal equinox day
    std::int32_t AutumnEquinox = 0; // above 0: the autumnal equinox day
    std::string Name;

    bool IsSpring() const { return SpringEquinox > 0; }
    bool IsAutumn() const { return AutumnEquinox > 0; }
    bool operator==(const TBinaryDayListItem&) const = default;
};

// Whether the rule names the date.
bool Matches(const TBinaryDayListItem& rule, int year, int month, int day);

// A list of rules in the user's order (matching never depends on it).
class TBinaryDayList {
public:
    TBinaryDayList() = default;
    virtual ~TBinaryDayList() = default;
    TBinaryDayList(const TBinaryDayList&) = default;
    TBinaryDayList& operator=(const TBinaryDayList&) = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    const TBinaryDayListItem& operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    TBinaryDayListItem& operator[](int index) { return m_items[static_cast<std::size_t>(index)]; }
    const std::vector<TBinaryDayListItem>& Items() const { return m_items; }

    void Add(TBinaryDayListItem item) { m_items.push_back(std::move(item)); }
    void Insert(int index, TBinaryDayListItem item);
    void Remove(int index);
    void Swap(int a, int b);
    void Clear() { m_items.clear(); }

    // Replaces every rule from the stored line form, in line order. Lines
    // that cannot be read are left out; each is added to dropped (with the
    // reason) when given.
    void FromLines(const std::vector<std::string>& lines,
                   std::vector<std::string>* dropped = nullptr);
    std::vector<std::string> ToLines() const;
    // The lines last read or written.
    const std::vector<std::string>& Lines() const { return m_lines; }

    // Whether any rule matches the date.
    bool IsListed(int year, int month, int day) const;
    // The first rule in list order that matches; -1 when none.
    int FirstMatch(int year, int month, int day) const;

    // The first rule with the same date condition (years not compared); -1
    // when none.
    int FindLikeRule(const TBinaryDayListItem& rule) const;
    // The first rule equal in every field, the name included; -1 when none.
    int IndexOfExact(const TBinaryDayListItem& rule) const;

private:
    std::vector<TBinaryDayListItem> m_items;
    mutable std::vector<std::string> m_lines;
};

// A book's holiday list, preset with the national holidays of Japan under
// today's law.
class THolidayList : public TBinaryDayList, public DayOffCalendar {
public:
    // Starts with the built-in rules.
    THolidayList();

    static std::vector<TBinaryDayListItem> BuiltInRules();

    // The classification of a date (DayOffFlag bits); substitute and bridge
    // holidays only when asked for.
    unsigned DayOffFlags(int year, int month, int day, bool withSubstitutes = true) const;
    unsigned DayOffFlags(double dayCount, bool withSubstitutes) const;

    // The one-time questions that bring a list kept under an older law up to
    // date; true when any was answered yes (the list then changed). Without
    // prompts nothing is asked.
    bool UpdateRules(Prompts* prompts) override;

    // ---- DayOffCalendar ----
    unsigned DayOffFlags(double dayCount) const override { return DayOffFlags(dayCount, true); }
    void ReadText(std::string_view text, std::vector<std::string>& dropped) override;
    std::string Text() const override;
};

// The stored line of a rule and a line read back; false when the line
// cannot be read (the reason in why).
std::string RuleLine(const TBinaryDayListItem& rule);
bool ParseRuleLine(std::string_view line, TBinaryDayListItem& rule, std::string* why = nullptr);

// Splits a line by the comma-text rules: commas and blanks separate,
// double quotes group.
std::vector<std::string> SplitCommaText(std::string_view text);

// The rules as the month calendar takes them: every rule but the equinox
// ones as "StartYear,LastYear,Month,Day,DayOfWeek,Order,Name" with a year of
// 0 written as -2147483648, and whether the list has an equinox rule.
struct CalendarFeedResult {
    std::vector<std::string> lines;
    bool hasEquinoxRules = false;
};
CalendarFeedResult CalendarFeed(const TBinaryDayList& list);


} // namespace orza
