/*
 * Turns a book's day memos into what the memo window shows and writes out. MemoDayLabel,
 * MemoHeadline and BuildMemoList make a month's day list, and MemoListSource serves it to the
 * grid, colouring each row by the marker the day label ends with. DayMemoSession keeps the shown
 * month and day and passes texts to and from that month. MemoSearch keeps its position between
 * calls, so each Next resumes after the previous hit. MemoCsv and MemoExportFileName give the
 * export text and its file name.
 */
#include "ledger/DayMemo.h"

#include "base/TextHelpers.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/UOrzaMonth.h"
#include "core/text/Sjis.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace orza {

namespace {

// Sunday comes first, so the table is indexed directly by the weekday value, where 0 is Sunday and
// 6 is Saturday.
constexpr std::array<std::string_view, 7> kWeekdays{"日", "月", "火", "水", "木", "金", "土"};

// Only spaces and tabs count as blanks; any other whitespace is kept.
std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// For example, year 2007 and month 1 give "200701".
std::string YearMonthDigits(TYearMonth ym)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d", ym.year, ym.month);
    return text;
}

} // namespace

// ---- days off -------------------------------------------------------------------

DayOffKind BookDayOff(const TORZA_Book&, double day)
{
    // The holiday flag is left false here, so Off() is true only on weekends.
    DayOffKind kind;
    const int weekday = SplitDayCount(day).weekday;
    kind.saturday = weekday == 6;
    kind.sunday = weekday == 0;
    return kind;
}

std::string_view ShortWeekday(double day)
{
    return kWeekdays[static_cast<std::size_t>(SplitDayCount(day).weekday)];
}

// ---- the day list ------------------------------------------------------------------

std::string MemoDayLabel(const TORZA_Book& book, int year, int month, int day)
{
    const double date = MonthDayCount(year, month, day);
    char number[64];
    // "%2d" already pads single digits, so day 5 becomes "  5" after the extra blank is added.
    std::snprintf(number, sizeof number, "%2d", day);
    std::string label = day < 10 ? " " : "";
    label += number;
    label += "日(";
    label += ShortWeekday(date);
    label += ")";
    const DayOffKind kind = BookDayOff(book, date);
    // MemoListSource::Cell colours a row by this suffix, so the two markers must stay distinct and
    // stay at the end of the label.
    if (kind.saturday && !kind.holiday)
        label += "   s";
    else if (kind.Off())
        label += "   *";
    return label;
}

std::string FirstMemoLine(std::string_view memo)
{
    std::size_t pos = 0;
    while (pos < memo.size()) {
        // A CR LF pair leaves an empty piece between the two characters, and that piece is skipped
        // like any blank line.
        std::size_t end = memo.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = memo.size();
        const std::string_view line = memo.substr(pos, end - pos);
        if (!TrimBlanks(line).empty())
            return std::string(line);
        pos = end + 1;
    }
    return {};
}

std::string MemoHeadline(std::string_view memo, std::string_view before, std::string_view after,
                         bool beforeSeparate, bool afterSeparate, bool firstLineOnly)
{
    std::string headline;
    // With firstLineOnly the raw first line is used even when it is blank, while the other branch
    // skips to the first line with text.
    if (firstLineOnly)
        headline = std::string(memo.substr(0, memo.find_first_of("\r\n")));
    else
        headline = FirstMemoLine(memo);
    // The post-memo links are prepended first, so the pre-memo links end up at the very front.
    if (!afterSeparate)
        headline = BuildMarkedList(after, false) + headline;
    if (!beforeSeparate)
        headline = BuildMarkedList(before, false) + headline;
    return headline;
}

std::vector<MemoListRow> BuildMemoList(const TORZA_Book& book, const TORZA_Month& month,
                                       bool beforeSeparate, bool afterSeparate)
{
    std::vector<MemoListRow> rows;
    const int days = DaysInMonth(month.Year(), month.Month());
    for (int day = 1; day <= days; ++day) {
        MemoListRow row;
        row.cells[0] = MemoDayLabel(book, month.Year(), month.Month(), day);
        row.cells[1] = BuildMarkedList(month.DayNoteBefore(day), false);
        // firstLineOnly keeps its default here, so the headline is the first line that has text.
        row.cells[2] = MemoHeadline(month.DayNote(day), month.DayNoteBefore(day), month.DayNoteAfter(day),
                                    beforeSeparate, afterSeparate);
        row.cells[3] = BuildMarkedList(month.DayNoteAfter(day), false);
        rows.push_back(std::move(row));
    }
    return rows;
}

void MemoListSource::SetRows(std::vector<MemoListRow> rows)
{
    m_rows = std::move(rows);
    NotifyChanged();
}

GridCell MemoListSource::Cell(int row, int column) const
{
    GridCell cell;
    // An out-of-range row or column gives a default cell instead of reading past m_rows.
    if (row < 0 || row >= RowCount() || column < 0 || column >= 4)
        return cell;
    const MemoListRow& line = m_rows[static_cast<std::size_t>(row)];
    cell.html = line.cells[static_cast<std::size_t>(column)];
    // The headline column is tinted only when it has text, and it never takes the day-off
    // colouring.
    if (column == 2) {
        if (!cell.html.empty()) {
            cell.background = GridColourFromBgr(0xEEEEFF);
            cell.fontColour = 0x000000;
        }
        return cell;
    }
    const std::string& date = line.cells[0];
    // The "*" suffix is tested first, so a Sunday or holiday takes that colour.
    if (date.ends_with("*"))
        cell.fontColour = GridColourFromBgr(0x0000FF);
    else if (date.ends_with("s"))
        cell.fontColour = GridColourFromBgr(0xFF0000);
    return cell;
}

std::string MemoListSource::HeaderHtml(int column) const
{
    switch (column) {
    case 0:
        return "日付";
    case 2:
        return "先頭行の内容";
    default:
        return {};
    }
}

void MemoListSource::LinkClicked(int row, int, const std::string&)
{
    // Rows run from day 1 at index 0, so the day is the row plus one.
    if (m_onLink && row >= 0 && row < RowCount())
        m_onLink(row + 1);
}

int FirstDayWithMemo(const TORZA_Month& month)
{
    const int days = DaysInMonth(month.Year(), month.Month());
    for (int day = 1; day <= days; ++day) {
        if (!month.DayNote(day).empty())
            return day;
    }
    return 1;
}

// ---- the session ----------------------------------------------------------------------

TORZA_Month* DayMemoSession::CurrentMonth() const
{
    return m_ym.IsSet() ? m_book.GetMonth(m_ym, false, true) : nullptr;
}

bool DayMemoSession::ShowMonth(TYearMonth ym, int day)
{
    // A month the book cannot supply leaves the current month and day unchanged.
    if (!ym.IsSet() || !m_book.GetMonth(ym, false, true))
        return false;
    m_ym = ym;
    SelectDay(day);
    return true;
}

void DayMemoSession::SelectDay(int day)
{
    // For example, asking for day 31 while February 2024 is shown gives day 29.
    m_day = m_ym.IsSet() ? std::clamp(day, 1, DaysInMonth(m_ym.year, m_ym.month)) : 1;
}

DayTexts DayMemoSession::Load() const
{
    DayTexts texts;
    if (const TORZA_Month* month = CurrentMonth()) {
        texts.memo = month->DayNote(m_day);
        texts.before = month->DayNoteBefore(m_day);
        texts.after = month->DayNoteAfter(m_day);
    }
    return texts;
}

bool DayMemoSession::Save(const DayTexts& typed)
{
    // Kept as the month file will hold it, as typed text is in the ledger:
    // what is shown after saving is what a reload gives.
    const DayTexts texts{FitToCp932(typed.memo), FitToCp932(typed.before), FitToCp932(typed.after)};
    TORZA_Month* month = CurrentMonth();
    // The texts are compared after the CP932 fitting, so retyping the same text reports no change
    // and marks nothing.
    if (!month || texts == Load())
        return false;
    month->SetDayNote(m_day, texts.memo);
    month->SetDayNoteBefore(m_day, texts.before);
    month->SetDayNoteAfter(m_day, texts.after);
    // The month is flagged for writing only when the book tracks changes, while the book itself is
    // always marked as changed.
    if (m_book.TrackChanges())
        month->SetModified(true);
    m_book.MarkChanged();
    return true;
}

bool DayMemoSession::Step(int months)
{
    const TYearMonth target = m_ym.Plus(months);
    const TORZA_Month* month = m_book.GetMonth(target, false, true);
    if (!month)
        return false;
    m_ym = target;
    // After a step, the selected day is the first day that has a memo, not the day selected
    // before.
    m_day = FirstDayWithMemo(*month);
    return true;
}

// ---- search ---------------------------------------------------------------------------

MemoSearch::MemoSearch(TORZA_Book& book, std::string text, TYearMonth from, TYearMonth to, bool forwards)
    : m_book(book), m_text(std::move(text)), m_from(from), m_to(to), m_forwards(forwards)
{
}

std::optional<MemoSearchHit> MemoSearch::Next()
{
    // An empty search text would match every memo, so it finds nothing.
    if (m_text.empty())
        return std::nullopt;
    if (!m_started) {
        m_started = true;
        // Start just outside the span so that the first month with an object
        // inside it is the first one searched.
        const TYearMonth outside = m_forwards ? m_from.Previous() : m_to.Next();
        m_month = m_forwards ? m_book.NextMonthWithObject(outside) : m_book.PreviousMonthWithObject(outside);
        m_day = 0;
    }
    while (m_month) {
        const TYearMonth ym{m_month->Year(), m_month->Month()};
        // Once a month past the end of the span is reached, m_month is kept, so later calls also
        // return nothing.
        if (m_forwards ? ym > m_to : ym < m_from)
            return std::nullopt;
        TORZA_Month* month = m_book.GetMonth(ym, false, true);
        if (month) {
            const int days = DaysInMonth(ym.year, ym.month);
            // When m_day is 0, the scan starts just outside the month: forwards at 0, which the
            // step makes day 1, and backwards at days + 1, which becomes the last day. Otherwise
            // it starts one day beyond the last hit.
            int day = m_day == 0 ? (m_forwards ? 0 : days + 1) : m_day;
            while (true) {
                day += m_forwards ? 1 : -1;
                if (day < 1 || day > days)
                    break;
                // This is a plain byte-wise substring test, so the match is case- and
                // width-sensitive.
                if (month->DayNote(day).find(m_text) != std::string::npos) {
                    m_day = day;
                    return MemoSearchHit{ym, day};
                }
            }
        }
        // m_day is reset to 0 so that the next month is scanned from its edge.
        m_month = m_forwards ? m_book.NextMonthWithObject(ym) : m_book.PreviousMonthWithObject(ym);
        m_day = 0;
    }
    return std::nullopt;
}

// ---- export ---------------------------------------------------------------------------

std::string MemoCsv(TORZA_Book& book, bool allMonths, TYearMonth displayed)
{
    std::string csv;
    auto addMonth = [&csv](const TORZA_Month& month) {
        const int days = DaysInMonth(month.Year(), month.Month());
        for (int day = 1; day <= days; ++day) {
            const std::string& memo = month.DayNote(day);
            if (memo.empty())
                continue;
            char date[64];
            std::snprintf(date, sizeof date, "%04d/%02d/%02d", month.Year(), month.Month(), day);
            // Quotes inside the memo are doubled: every field is quoted, so
            // commas and line breaks need nothing more.
            std::string field;
            // For example, the memo a"b becomes the field "a""b".
            for (char c : memo) {
                field += c;
                if (c == '"')
                    field += '"';
            }
            csv += "\"" + std::string(date) + "\",\"" + field + "\"\r\n";
        }
    };
    if (!allMonths) {
        if (const TORZA_Month* month = book.GetMonth(displayed, false, true))
            addMonth(*month);
        return csv;
    }
    // Without a working start there is nothing to walk, so the result is empty text.
    if (!book.WorkingStart().IsSet())
        return csv;
    for (TYearMonth ym = book.WorkingStart();; ym = ym.Next()) {
        const TORZA_Month* month = book.GetMonth(ym, false, true);
        // The walk stops at the first month the book cannot give, even if later months exist.
        if (!month)
            break;
        addMonth(*month);
    }
    return csv;
}

std::string MemoExportFileName(const TORZA_Book& book, bool allMonths, TYearMonth displayed)
{
    std::string period = YearMonthDigits(displayed);
    if (allMonths)
        period = YearMonthDigits(book.WorkingStart()) + "-" + YearMonthDigits(book.WorkingEnd());
    // The date stamp comes from the book's own today, not from the system clock.
    const DateTimeParts today = SplitDayCount(book.Today());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", today.year, today.month, today.day);
    return "Orza家計簿メモ_" + period + "_" + stamp + ".csv";
}

} // namespace orza
