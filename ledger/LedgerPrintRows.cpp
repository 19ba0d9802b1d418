/*
 * Derives the printed month from the ledger rows. The row count is found by scanning up from the
 * bottom for the last dated entry. The title joins the book name with the year and month. Each
 * cell's border bits narrow on receipt member rows.
 */
#include "ledger/LedgerPrintRows.h"

#include "core/OrzaItem.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"

namespace orza {

int LedgerPrintedRowCount(const LedgerRows& rows)
{
    // Placeholders and undated rows give no entry, so trailing blank rows are never printed.
    for (int row = rows.Count() - 1; row >= 0; --row) {
        const TORZA_Item* entry = rows.Entry(row);
        if (entry && entry->Date() > 0)
            return row + 1;
    }
    return 0;
}

std::string LedgerPrintTitle(std::string_view bookName, TYearMonth ym)
{
    return "【" + std::string(bookName) + "】" + std::to_string(ym.year) + "年 " +
           std::to_string(ym.month) + "月";
}

std::uint8_t LedgerPrintBorders(const LedgerRows& rows, int row, int column)
{
    std::uint8_t sides = kBorderAll;
    const TORZA_Item* entry = rows.Object(row);
    if (entry && entry->IsGroupMember()) {
        if (column == kColDate || column == kColAccount)
            sides = kBorderLeft;
        else if (column == kColShop || column == kColBalance)
            sides = kBorderRight;
    }
    // For example, a member row's shop cell gives kBorderRight (4); below a receipt header, 4 | 2
    // gives 6.
    const TORZA_Item* above = row > 0 ? rows.Object(row - 1) : nullptr;
    if (above && above->IsGroupHeader())
        sides |= kBorderTop;
    return sides;
}

} // namespace orza
