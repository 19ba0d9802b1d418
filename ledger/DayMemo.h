#pragma once
// The day memos of a book without widgets: the days-off test the memo list
// and the summary colour by, the rows of the memo window's day list, the
// editing session of one day (load, save, delete, month steps), the memo
// search and the CSV export of the day memos.

#include "core/YearMonth.h"
#include "platform/GridSource.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_Month;

inline constexpr int kMemoHelpContext = 30;
inline constexpr const char* kMemoDeleteQuestion = "本当にこの日のメモを削除してもよろしいですか？";
inline constexpr const char* kMemoExportQuestion =
    "エクスポート対象を選んでください：\r[はい]＝全期間のメモをエクスポート\r[いいえ]＝今開いている月のメモだけをエクスポート";
inline constexpr const char* kMemoNothingToExport = "エクスポートするメモがありません。";
inline constexpr const char* kMemoExported = "メモのエクスポートを行いました。";
inline constexpr const char* kMemoNotFound = "検索文字が見つかりませんでした";

// ---- days off -------------------------------------------------------------------

struct DayOffKind {
    bool saturday = false;
    bool sunday = false;
    bool holiday = false;
    bool Off() const { return saturday || sunday || holiday; }
};
// What kind of day it is in the book's calendar. Until the book's holiday
// calendar is reachable from here only weekends count.
DayOffKind BookDayOff(const TORZA_Book& book, double day);

// "日" … "土".
std::string_view ShortWeekday(double day);

// ---- the day list of the memo window ---------------------------------------------

// Column 0 of a day: " 5日(金)" with one more blank for days 1 to 9,
// followed by "   s" on a Saturday that is no holiday and "   *" on any
// other day off.
std::string MemoDayLabel(const TORZA_Book& book, int year, int month, int day);
// The first non-empty line of a memo.
std::string FirstMemoLine(std::string_view memo);
// The memo's first line with the mark links of the merged memos in front:
// the pre-memo's (when merged) before the post-memo's (when merged).
std::string MemoHeadline(std::string_view memo, std::string_view before, std::string_view after,
                         bool beforeSeparate, bool afterSeparate, bool firstLineOnly = false);

struct MemoListRow {
    std::array<std::string, 4> cells; // date, pre-memo, headline, post-memo
};
std::vector<MemoListRow> BuildMemoList(const TORZA_Book& book, const TORZA_Month& month,
                                       bool beforeSeparate, bool afterSeparate);

// The day list as the grid widget asks for it: one header row outside the
// body, then one row per day.
class MemoListSource final : public GridSource {
public:
    void SetRows(std::vector<MemoListRow> rows);
    const std::vector<MemoListRow>& Rows() const { return m_rows; }
    // Told the day (1-based) of a row whose mark link was clicked.
    void SetLinkHandler(std::function<void(int day)> handler) { m_onLink = std::move(handler); }

    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const override { return 4; }
    GridCell Cell(int row, int column) const override;
    std::string HeaderHtml(int column) const override;
    void LinkClicked(int row, int column, const std::string& href) override;

private:
    std::vector<MemoListRow> m_rows;
    std::function<void(int)> m_onLink;
};

// The texts of one day.
struct DayTexts {
    std::string memo;
    std::string before;
    std::string after;
    bool operator==(const DayTexts&) const = default;
};

// The memo window's hold on a month and day. Texts come from and go to the
// month; a save marks the month for writing.
class DayMemoSession {
public:
    explicit DayMemoSession(TORZA_Book& book) : m_book(book) {}

    // Shows a month the book holds, at the day (clamped to the month);
    // false when the book does not hold it.
    bool ShowMonth(TYearMonth ym, int day);
    TYearMonth Month() const { return m_ym; }
    int Day() const { return m_day; }
    TORZA_Month* CurrentMonth() const;
    void SelectDay(int day);

    DayTexts Load() const;
    // Writes the day's texts into the month; false when nothing changed.
    bool Save(const DayTexts& texts);
    // The month before or after that the book holds, at its first day with a
    // memo (day 1 when none); false when there is none.
    bool Step(int months);

private:
    TORZA_Book& m_book;
    TYearMonth m_ym;
    int m_day = 1;
};

// The first day of a month with a non-empty day memo; 1 when none.
int FirstDayWithMemo(const TORZA_Month& month);

// ---- search ------------------------------------------------------------------------

struct MemoSearchHit {
    TYearMonth ym;
    int day = 0;
};
// The day-note search: walks the months that the book holds between from and
// to, day by day in the direction, for the first day memo containing the
// text, starting after (or before, backwards) a previous hit.
class MemoSearch {
public:
    MemoSearch(TORZA_Book& book, std::string text, TYearMonth from, TYearMonth to, bool forwards);
    std::optional<MemoSearchHit> Next();

private:
    TORZA_Book& m_book;
    std::string m_text;
    TYearMonth m_from;
    TYearMonth m_to;
    bool m_forwards;
    TORZA_Month* m_month = nullptr;
    int m_day = 0; // 0: no position in the month yet
    bool m_started = false;
};

// ---- export --------------------------------------------------------------------------

// One CSV record per day with a memo, in month and day order, each ended
// with CR LF: the date and the memo, both quoted, quotes inside doubled.
// Every month from the start of the book's working range up to the first
// month it does not hold, or only the displayed month. UTF-8.
std::string MemoCsv(TORZA_Book& book, bool allMonths, TYearMonth displayed);
// "Orza家計簿メモ_200701_20070315.csv" or, for every month,
// "Orza家計簿メモ_200604-200703_20070315.csv".
std::string MemoExportFileName(const TORZA_Book& book, bool allMonths, TYearMonth displayed);

} // namespace orza
