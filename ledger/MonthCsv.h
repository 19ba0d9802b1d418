#pragma once
// The month as a CSV file: the book name and month, the opening and closing
// balance of every account in each of its currencies, then every entry of the
// month. Written in Shift-JIS with CR LF line ends.

#include "core/YearMonth.h"
#include "platform/FileOps.h"

#include <filesystem>
#include <string>

namespace orza {

class TORZA_Book;
class TORZA_Month;

// "200701.csv".
std::string MonthCsvFileName(TYearMonth ym);

// "2007年1月のデータをCSV形式で保存", the title of the save dialog.
std::string MonthCsvDialogTitle(TYearMonth ym);

// The file's text in UTF-8. The month must be prepared (its balances
// current). Texts stand between double quotes with inner quotes doubled, so
// that every field reads back as it was.
std::string MonthCsvText(const TORZA_Book& book, const TORZA_Month& month);

// Writes MonthCsvText as Shift-JIS through the atomic file layer: on failure
// the target is untouched and no partial file is left.
FileResult SaveMonthCsv(const TORZA_Book& book, const TORZA_Month& month,
                        const std::filesystem::path& path, FileOps& files);

} // namespace orza
