/*
 * Free helpers that turn the book and the displayed month into what the month view shows: weekday
 * and month titles, the window title, the balance caption, the maintenance ranges, the jump
 * dialog's quick picks and key steps, and the ledger's column widths. None of them keeps state;
 * each reads only the book or its arguments.
 */
#include "ledger/MonthView.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/UOrzaMonth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <tuple>

namespace orza {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays{"日", "月", "火", "水", "木", "金", "土"};

} // namespace

std::string_view WeekdayName(double day)
{
    // WeekdayIndex chooses the entry; index 0 is 日.
    return kWeekdays[static_cast<std::size_t>(WeekdayIndex(day))];
}

std::string DateWithWeekday(double day)
{
    return FormatDate(day) + "(" + std::string(WeekdayName(day)) + ")";
}

std::string MonthTitleText(TYearMonth ym)
{
    return std::to_string(ym.year) + "年" + std::to_string(ym.month) + "月";
}

std::string MonthPanelText(TYearMonth ym)
{
    return std::to_string(ym.year) + "年 " + std::to_string(ym.month) + "月";
}

TYearMonth OpeningMonth(const TORZA_Book& book)
{
    // A sample book opens on 2007/1; any other book opens on today's month.
    if (book.IsSample())
        return {2007, 1};
    return YearMonthOfDay(book.Today());
}

bool CanShowPreviousMonth(TYearMonth displayed)
{
    // An unset month allows moving in neither direction.
    return displayed.IsSet() && displayed > kFirstShowableMonth;
}

bool CanShowNextMonth(TYearMonth displayed)
{
    return displayed.IsSet() && displayed < kLastShowableMonth;
}

bool IsMonthBeforeFirst(const TORZA_Book& book, TYearMonth displayed)
{
    const TYearMonth first = book.RecordedStart();
    // True for exactly the month before the recorded start: start 2007/3 gives 2007/2. Always
    // false when no start is set.
    return first.IsSet() && displayed == first.Previous();
}

std::string MainWindowTitle(const TORZA_Book* book)
{
    if (!book)
        return kAppTitle;
    std::string title = std::string(kAppTitle) + "  -" + book->BookName() + " " +
                        MonthTitleText(book->CurrentMonth()) + "-";
    const TYearMonth first = book->RecordedStart();
    const TYearMonth last = book->RecordedEnd();
    // The recorded range is appended only when a start is set.
    if (first.IsSet()) {
        title += " （入力済み：" + std::to_string(first.year) + "/" + std::to_string(first.month) +
                 "～" + std::to_string(last.year) + "/" + std::to_string(last.month) + "）";
    }
    return title;
}

int DatePanelColour(const TORZA_Book& book)
{
    // Today's month is drawn red, any other month navy.
    return book.CurrentMonth() == YearMonthOfDay(book.Today()) ? kColourRed : kColourNavy;
}

std::string BalanceCaption(const TORZA_Book& book)
{
    const TYearMonth ym = book.CurrentMonth();
    double start = 0;
    double end = 0;
    // With the option set the caption spans the calendar month, first to last day; otherwise it
    // spans the book's accounting period for the month.
    if (book.Options().BalanceAbsMonth) {
        start = MonthDayCount(ym.year, ym.month, 1);
        end = MonthDayCount(ym.year, ym.month, DaysInMonth(ym.year, ym.month));
    } else {
        std::tie(start, end) = book.AccountingPeriod(ym);
    }
    return "<b><font color=\"#ffffff\">" + DateWithWeekday(start) + "～" + DateWithWeekday(end) +
           "の各口座の残高</font></b>";
}

std::string MonthRangeText(TYearMonth first, TYearMonth last)
{
    // Empty when either end is unset, so nothing follows the "=" of that range.
    if (!first.IsSet() || !last.IsSet())
        return {};
    return MonthPanelText(first) + "～" + MonthPanelText(last);
}

std::string MaintenanceRangesText(const TORZA_Book& book)
{
    return "家計簿記入期間 A=" + MonthRangeText(book.RecordedStart(), book.RecordedEnd()) +
           "\r家計簿記入期間 B=" + MonthRangeText(book.WorkingStart(), book.WorkingEnd());
}

std::string JumpQuickPickHtml()
{
    std::string html = "ｸｲｯｸピック: ";
    for (std::size_t i = 0; i < kJumpQuickPicks.size(); ++i) {
        if (i > 0)
            html += " ";
        html += std::string("<a href=\"") + kJumpQuickPicks[i].link + "\">" +
                kJumpQuickPicks[i].caption + "</a>";
    }
    return html;
}

const JumpQuickPick* FindJumpQuickPick(std::string_view link)
{
    for (const JumpQuickPick& pick : kJumpQuickPicks) {
        // The first pick whose link matches exactly; null when none does.
        if (link == pick.link)
            return &pick;
    }
    return nullptr;
}

double JumpStartDate(TYearMonth displayed, int proposedDay)
{
    const int last = DaysInMonth(displayed.year, displayed.month);
    // The day is clamped into the month: 31 in February 2007 gives 28 February, and 0 gives the
    // 1st.
    return MonthDayCount(displayed.year, displayed.month, std::clamp(proposedDay, 1, last));
}

int JumpKeyDays(JumpKey key, bool ctrl)
{
    switch (key) {
    case JumpKey::Up:
        // Ctrl makes each step coarser: a week becomes 365 days and a day becomes 30.
        return ctrl ? -365 : -7;
    case JumpKey::Down:
        return ctrl ? 365 : 7;
    case JumpKey::Left:
        return ctrl ? -30 : -1;
    case JumpKey::Right:
        return ctrl ? 30 : 1;
    }
    return 0;
}

std::vector<int> ClampLedgerWidths(std::vector<int> widths)
{
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(widths[i], i == kDescriptionColumn ? 60 : 30);
    return widths;
}

int LedgerFormWidth(const std::vector<int>& widths, int leftPaneAndBorders)
{
    // The sum of the column widths, plus one per column, plus the caller's pane and border width,
    // plus a fixed margin.
    return std::accumulate(widths.begin(), widths.end(), 0) + kLedgerColumns +
           leftPaneAndBorders + 24;
}

} // namespace orza
