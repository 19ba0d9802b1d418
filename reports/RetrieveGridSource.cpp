/*
 * Serves prebuilt search-result rows to a grid. SetRows replaces the rows and notifies the grid;
 * Cell, EntryAt and the link handlers then read them by row index.
 */
#include "reports/RetrieveGridSource.h"


namespace orza {

void RetrieveGridSource::SetRows(std::vector<RetrieveRow> rows, bool cardChosen)
{
    m_rows = std::move(rows);
    m_cardChosen = cardChosen;
    NotifyChanged();
}

TORZA_Item* RetrieveGridSource::EntryAt(int row) const
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)].entry;
}

GridCell RetrieveGridSource::Cell(int row, int column) const
{
    GridCell cell;
    if (row < 0 || row >= RowCount() || column < 0 || column >= kRetColumnCount)
        return cell;
    const RetrieveRow& r = m_rows[static_cast<std::size_t>(row)];
    cell.html = r.cells[column];
    // A negative stored background means the grid's default.
    if (r.background[column] >= 0)
        cell.background = static_cast<std::uint32_t>(r.background[column]);
    switch (column) {
    case kRetIncome:
    case kRetExpense:
    case kRetBalance:
    case kRetCardBalance:
    case kRetRevolvingBalance:
        cell.alignment = GridAlign::Right;
        break;
    default:
        break;
    }
    // Only what was worked out when the table was filled: the entries may
    // be gone while a message of a bulk operation is on screen.
    if (column == kRetContent)
        cell.hint = r.hint;
    return cell;
}

int RetrieveGridSource::ColumnWidth(int column) const
{
    // One width per column; an index outside the range gives 0.
    static const int kWidths[kRetColumnCount] = {80, 120, 220, 80, 80, 90, 90, 90, 80, 80};
    return column >= 0 && column < kRetColumnCount ? kWidths[column] : 0;
}

void RetrieveGridSource::LinkClicked(int row, int, const std::string& href)
{
    const std::string prefix = "タグメニューを表示:";
    // rfind at position 0 tests for the prefix. The tag is the text after the prefix, and nothing
    // happens when no handler is set.
    if (href.rfind(prefix, 0) == 0 && OnTagClicked)
        OnTagClicked(row, href.substr(prefix.size()));
}

std::string RetrieveGridSource::LinkHint(int, int, const std::string& href) const
{
    const std::string prefix = "タグメニューを表示:";
    // Tag links get a tag caption; any other link shows its raw href.
    return href.rfind(prefix, 0) == 0 ? "タグ「" + href.substr(prefix.size()) + "」" : href;
}

} // namespace orza
