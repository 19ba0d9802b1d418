#pragma once
// What the holiday page and its rule dialog show and check, without windows.

#include "schedule/BinaryDayList.h"

#include <array>
#include <string>
#include <vector>

namespace orza {

// Column 0: "1月1日", "1月 第2月曜日", "3月20日前後".
std::string HolidayDateText(const TBinaryDayListItem& rule);
// Column 2: "2007年以降", "2006年以前", "2016年から2019年まで".
std::string HolidayPeriodText(const TBinaryDayListItem& rule);
// The rows of the page: one per rule (cells of a rule that ended before the
// current year greyed) and an empty one at the end.
std::vector<std::array<std::string, 4>> HolidayGridRows(const TBinaryDayList& list, int currentYear);

// The fields of the rule dialog.
struct HolidayDialogInput {
    enum class Kind { Date, Spring, Autumn };
    std::string name;
    Kind kind = Kind::Date;
    int month = 0;      // 0 none
    int day = 0;        // 0 none
    bool byWeekday = false;
    int order = 0;      // 0 none
    int dayOfWeek = 0;  // 0 none, 1 Sunday
    bool hasStartYear = false;
    int startYear = 0;
    bool hasLastYear = false;
    int lastYear = 0;
};

// The first error in the dialog's order; empty when the input makes a rule.
std::string ValidateHolidayInput(const HolidayDialogInput& input);
TBinaryDayListItem RuleFromInput(const HolidayDialogInput& input);
HolidayDialogInput InputFromRule(const TBinaryDayListItem& rule);

} // namespace orza
