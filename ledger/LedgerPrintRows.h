#pragma once
// What the printed month takes from the ledger rows: how many rows go on
// paper, the title line and which borders each printed cell has.

#include "core/YearMonth.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orza {

class LedgerRows;

// The rows up to and including the last dated one; 0 when no row is dated
// (then nothing is printed).
int LedgerPrintedRowCount(const LedgerRows& rows);

// "【" + book name + "】" + "2024年 3月".
std::string LedgerPrintTitle(std::string_view bookName, TYearMonth ym);

enum LedgerBorder : std::uint8_t {
    kBorderLeft = 1,
    kBorderTop = 2,
    kBorderRight = 4,
    kBorderBottom = 8,
    kBorderAll = 15,
};

// Every side of every cell, except on a receipt's detail rows, whose date
// and shop cells and account and balance cells read as one block: columns 0
// and 6 keep only their left border, columns 1 and 7 only their right one.
// A row right below a receipt's total row always has its top border.
std::uint8_t LedgerPrintBorders(const LedgerRows& rows, int row, int column);

} // namespace orza
