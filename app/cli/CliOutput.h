#pragma once
// The stable text forms of orza-cli: tab-separated records, one a line, in
// UTF-8; dates yyyy/mm/dd, months yyyymm, amounts as the book files write
// them.

#include "base/DayCount.h"
#include "core/Amount.h"
#include "core/YearMonth.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza::cli {

// "202403".
std::string FormatYearMonth(TYearMonth ym);
// "1234", "12.5", "-3".
std::string FormatAmountText(Amount amount);

// A field with the characters that would break a record escaped:
// backslash, tab, CR and LF become \\, \t, \r and \n.
std::string EscapeField(std::string_view text);

// Writes the fields joined by tabs and a newline to stdout; texts must be
// escaped already.
void PrintRecord(const std::vector<std::string>& fields);

// "yyyy/mm/dd" (a real date) to a day count.
std::optional<double> ParseDate(std::string_view text);
// "yyyymm".
std::optional<TYearMonth> ParseYearMonth(std::string_view text);
// A non-negative or negative decimal integer.
std::optional<int> ParseInt(std::string_view text);

} // namespace orza::cli
