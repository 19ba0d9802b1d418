#pragma once
// Comma-separated text as spreadsheets read and write it: a field holding a
// comma, a double quote or a line break stands between double quotes, with
// every double quote inside it doubled.

#include <string>
#include <string_view>
#include <vector>

namespace orza {

// The field between double quotes, inner double quotes doubled.
std::string QuoteCsvField(std::string_view text);

// The field as it stands when it needs no quotes, else QuoteCsvField.
std::string CsvField(std::string_view text);

// Splits the text into records of fields. Records end at CR LF, LF or CR
// outside quotes; a quoted field keeps its line breaks and reads "" as one
// double quote. A final line break does not start another record; an empty
// line is a record with one empty field. A quote that is never closed runs
// to the end of the text.
std::vector<std::vector<std::string>> SplitCsv(std::string_view text);

} // namespace orza
