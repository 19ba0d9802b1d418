/*
 * Formatting and parsing helpers shared by the commands. Output records are single lines of
 * tab-separated fields on standard output, and fields are escaped so that no text can split a
 * record. Integers, dates and months are parsed strictly: the whole text must match, and anything
 * else gives an empty optional.
 */
#include "app/cli/CliOutput.h"

#include "core/OrzaMoney.h"
#include "core/UOrzaMonth.h"

#include <charconv>
#include <cstdio>

namespace orza::cli {

std::string FormatYearMonth(TYearMonth ym)
{
    char text[24];
    // Four-digit year and two-digit month with no separator, e.g. {2008, 8} becomes "200808"; the
    // 24-byte buffer holds any two ints.
    std::snprintf(text, sizeof text, "%04d%02d", ym.year, ym.month);
    return text;
}

std::string FormatAmountText(Amount amount)
{
    return FormatAmount(amount);
}

std::string EscapeField(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\t': result += "\\t"; break;
        case '\r': result += "\\r"; break;
        case '\n': result += "\\n"; break;
        default: result += c;
        }
    }
    return result;
}

void PrintRecord(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += fields[i];
    }
    line += '\n';
    // The write result is not checked here; commands that must detect output failure write through
    // their own path.
    std::fwrite(line.data(), 1, line.size(), stdout);
}

std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Rejects empty text, out-of-range values and any trailing text, e.g. "12a" or " 12";
    // from_chars also refuses a leading '+', while a leading '-' parses.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> ParseDate(std::string_view text)
{
    // Exactly "yyyy/mm/dd". The year must be 1900 or later and the day must fit the month, so
    // "2009/02/30" gives nothing.
    if (text.size() != 10 || text[4] != '/' || text[7] != '/')
        return std::nullopt;
    const std::optional<int> year = ParseInt(text.substr(0, 4));
    const std::optional<int> month = ParseInt(text.substr(5, 2));
    const std::optional<int> day = ParseInt(text.substr(8, 2));
    if (!year || !month || !day || *year < 1900 || *month < 1 || *month > 12 || *day < 1 ||
        *day > DaysInMonth(*year, *month))
        return std::nullopt;
    return MonthDayCount(*year, *month, *day);
}

std::optional<TYearMonth> ParseYearMonth(std::string_view text)
{
    // Exactly six characters "yyyymm", e.g. "200808" gives {2008, 8}; the year must be 1900 or
    // later and the month 1 to 12.
    if (text.size() != 6)
        return std::nullopt;
    const std::optional<int> year = ParseInt(text.substr(0, 4));
    const std::optional<int> month = ParseInt(text.substr(4, 2));
    if (!year || !month || *year < 1900 || *month < 1 || *month > 12)
        return std::nullopt;
    return TYearMonth{*year, *month};
}

} // namespace orza::cli
