#pragma once
// The rows of the displayed month as plain texts, for the simple read-only
// ledger table the main window shows until the full ledger grid takes its
// place. Rows are counted from 0 (the header is not a row here).
//
// Rows follow the month's order. One blank row separates the entries up to
// today from the later ones (when entries before today lead up to them), and
// six blank rows follow the last entry: the grid's layout, so the cursor
// rules of the window already hold.

#include "core/Amount.h"

#include <array>
#include <string>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_Item;
class TORZA_Month;

inline constexpr std::array<const char*, 8> kEntryListHeaders{
    "日付", "お店", "内容", "収入", "支出", "費目", "口座", "残高"};
inline constexpr int kTrailingBlankRows = 6;

struct TEntryRow {
    const TORZA_Item* entry = nullptr; // null for a blank row
    double date = 0;                   // 0 for a blank row
    std::array<std::string, 8> cells;
};

// "1,234" / "-1,234.5": a whole-unit amount with thousands separators and
// the fraction only when there is one.
std::string FormatMoneyForList(Amount amount);

std::vector<TEntryRow> BuildEntryRows(TORZA_Book& book, const TORZA_Month& month);

// The first blank row directly below a dated row, scanning up from the
// bottom; with second, the second such row (the separator row when there are
// later entries), else the first. 0 when there is none.
int FirstFreeRow(const std::vector<TEntryRow>& rows, bool second);
// The first blank row from the top: where the cursor goes in today's month.
int FirstBlankRow(const std::vector<TEntryRow>& rows);
// The row that shows a day: the first entry of that day, or else the row just
// above the first entry after it; -1 when neither exists.
int RowForDate(const std::vector<TEntryRow>& rows, double day);
// The day of the nearest dated row at or above `row`; 1 when there is none.
int ProposedDayAt(const std::vector<TEntryRow>& rows, int row);
// The row of an entry; -1 when it is not shown.
int RowOfEntry(const std::vector<TEntryRow>& rows, const TORZA_Item* entry);

} // namespace orza
