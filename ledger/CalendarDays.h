#pragma once
// What the calendars beside the ledger know about a day, without widgets:
// whether it is a day off and of which kind, its description (holiday
// names), its six-day-cycle name, and the texts of the calendar window.

#include <string>

namespace orza {

class TORZA_Book;

inline constexpr const char* kCalendarCaption = "Ctrl+Eでサイズ切り替え";
inline constexpr const char* kCalendarHint = "Enterキーでジャンプ、Ctrl+Kで切り替え";
inline constexpr const char* kCalendarLabelHint = "ここをクリックするとカレンダーの大きさが切り替わります";
inline constexpr const char* kCalendarStayOnTop = "カレンダーを常に全面に表示";

// 0xBBGGRR colour of a day's number: red for Sundays and holidays, blue for
// Saturdays, -1 for working days.
int CalendarDayColour(const TORZA_Book& book, double day);
// The names of the day's holidays joined by commas; empty for other days.
std::string CalendarDayDescription(const TORZA_Book& book, double day);
// The six-day-cycle name of a day; empty while the old calendar is not
// available.
std::string CalendarRokuyo(const TORZA_Book& book, double day);

// "2024年3月15日".
std::string CalendarDateText(double day);

// Whether a click on the day may move the ledger: not to days after today.
bool CalendarCanJump(const TORZA_Book& book, double day);

} // namespace orza
