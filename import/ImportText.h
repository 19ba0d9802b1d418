#pragma once
// Text helpers shared by the statement parsers: reading a statement's lines,
// the CSV and tab splitters, amounts and dates as statements write them.
//
// Statements arrive as CP932 bytes. The splitters work on those bytes (a
// two-byte character is stepped over as one) and hand back UTF-8 fields.
// Nothing here trusts its input: every position is checked, a NUL byte ends a
// line, and a lead byte without its trail byte is kept as an undecodable byte
// instead of swallowing what follows.

#include "core/Amount.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

// A statement's lines: split at CR LF, LF or CR; a final line end adds no
// empty line. Each line ends at its first NUL byte. Lines stay CP932 bytes.
std::vector<std::string> SplitStatementLines(std::string_view bytes);

// The CSV splitter over the CP932 bytes of one line; fields come back UTF-8.
// Empty fields between commas are kept; a comma at the very end adds none;
// a run of tabs separates like one comma.
std::vector<std::string> SplitCsvLine(std::string_view sjisLine);
// The same, fields left as CP932 bytes.
std::vector<std::string> SplitCsvLineSjis(std::string_view sjisLine);

// The splitter for card-reader output: tab-separated, empty fields kept.
// Fields stay CP932 bytes so that byte positions can be taken from them.
std::vector<std::string> SplitTabLineSjis(std::string_view sjisLine);

// Bytes [first, first + count) of a CP932 text, 1-based like the statements'
// descriptions count them; shorter or empty past the end.
std::string_view SjisBytes(std::string_view sjis, std::size_t first, std::size_t count);
// Bytes from position first (1-based) to the end.
std::string_view SjisBytesFrom(std::string_view sjis, std::size_t first);

// Outcome of reading an amount text.
enum class AmountRead {
    Ok,
    NotNumber, // the text is not a number: the parsers read it as 0
    TooLarge,  // a number beyond the Amount range: the record is dropped
};

struct AmountText {
    AmountRead status = AmountRead::NotNumber;
    Amount value = 0; // ten-thousandths, rounded half to even; 0 unless Ok
};

// A decimal number ("-1234.5", " 12 ", "1.5e3") in currency units, times
// 10000 rounded half to even. Thousands separators are not accepted here;
// strip them first where a layout allows them.
AmountText ReadAmountText(std::string_view text);

// The text without any ",".
std::string WithoutCommas(std::string_view text);

// Blanks (bytes up to 0x20) trimmed at both ends.
std::string_view TrimBlanks(std::string_view text);
// Runs of blanks collapsed to one blank.
std::string CollapseBlanks(std::string_view text);

// Day count of a calendar date; nullopt when the date does not exist or does
// not give a positive day count (before 31 December 1899).
std::optional<double> DateOf(int year, int month, int day);
// "2024/3/5": year/month/day with "/"; nullopt when malformed or impossible.
std::optional<double> ParseSlashDate(std::string_view text);
// A non-negative decimal integer of at most 9 digits; nullopt otherwise.
std::optional<int> ParseSmallInt(std::string_view text);
// A day count as statements' keys write it: an integer for a whole day, else
// up to 15 significant digits.
std::string DayCountText(double day);

} // namespace orza
