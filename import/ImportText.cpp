/*
 * Reads bank statement text in Shift JIS (CP932). It splits a file into lines and a line into CSV
 * or tab fields without cutting double-byte characters, picks 1-based byte ranges, and parses
 * amounts, small integers and slash-separated dates. Lines and fields are cut at their first NUL
 * byte before any other rule applies. SplitTabLineSjis reuses the CSV splitter, which already
 * treats control bytes such as tab as separators, and SplitCsvLine decodes each field afterwards.
 * Amounts are read exactly from decimal text into ten-thousandths with half-to-even rounding, and
 * dates become day counts through DateOf.
 */
#include "import/ImportText.h"

#include "core/OrzaXml.h"
#include "core/UOrzaMonth.h"
#include "core/text/Sjis.h"

#include <algorithm>
#include <cstdint>

namespace orza {

namespace {

constexpr bool IsTrailByte(unsigned char b)
{
    // These are the bytes that may follow a Shift JIS lead byte: 0x40–0x7E and 0x80–0xFC.
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Length of the CP932 character at pos: 2 for a lead byte followed by a valid
// trail byte, else 1 (a lead byte at the end of the line or before a byte
// that cannot follow it stands alone).
std::size_t CharLengthAt(std::string_view text, std::size_t pos)
{
    const auto b = static_cast<unsigned char>(text[pos]);
    if (IsSjisLeadByte(b) && pos + 1 < text.size()
        && IsTrailByte(static_cast<unsigned char>(text[pos + 1])))
        return 2;
    return 1;
}

std::string_view UpToNul(std::string_view text)
{
    // Anything after the first NUL byte is dropped.
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// CR, LF and CRLF each end a line, so "a\r\nb" gives "a" and "b". A terminator at the very end
// adds no empty line, but a blank line between two terminators does.
std::vector<std::string> SplitStatementLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    while (start < n) {
        std::size_t end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.emplace_back(UpToNul(bytes.substr(start, end - start)));
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// Leading blanks and control bytes are skipped. A quoted field may hold commas and writes a
// doubled quote as one quote, and an unquoted field keeps spaces but ends at a comma or at any
// control byte such as tab.
std::vector<std::string> SplitCsvLineSjis(std::string_view sjisLine)
{
    const std::string_view line = UpToNul(sjisLine);
    const std::size_t n = line.size();
    auto byteAt = [&line](std::size_t pos) { return static_cast<unsigned char>(line[pos]); };
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < n && byteAt(pos) >= 1 && byteAt(pos) <= 32)
        ++pos;
    while (pos < n) {
        const std::size_t before = pos;
        std::string field;
        if (line[pos] == '"') {
            ++pos;
            while (pos < n) {
                if (line[pos] == '"') {
                    if (pos + 1 < n && line[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                // Double-byte characters are copied as one unit, so a lead byte is never split
                // from its trail byte.
                const std::size_t len = CharLengthAt(line, pos);
                field.append(line.substr(pos, len));
                pos += len;
            }
        } else {
            // Bytes below 32 end the field, which is how tabs act as separators for
            // SplitTabLineSjis.
            while (pos < n && byteAt(pos) >= 32 && line[pos] != ',') {
                const std::size_t len = CharLengthAt(line, pos);
                field.append(line.substr(pos, len));
                pos += len;
            }
        }
        fields.push_back(std::move(field));
        // Control bytes after a field and after its comma are skipped, so a run of tabs merges
        // into one separator. A comma at the end of the line yields no trailing empty field: "a,"
        // gives only "a".
        while (pos < n && byteAt(pos) >= 1 && byteAt(pos) <= 31)
            ++pos;
        if (pos < n && line[pos] == ',') {
            ++pos;
            while (pos < n && byteAt(pos) >= 1 && byteAt(pos) <= 31)
                ++pos;
        }
        if (pos == before)
            break; // cannot happen with the rules above; never loop in place
    }
    return fields;
}

std::vector<std::string> SplitCsvLine(std::string_view sjisLine)
{
    std::vector<std::string> fields = SplitCsvLineSjis(sjisLine);
    for (std::string& field : fields)
        field = FromSjis(field);
    return fields;
}

// Consecutive tabs would otherwise merge into one separator and lose the empty fields between
// them, so a marker is put between each pair and turned back into an empty field: "a\t\tb" gives
// "a", "", "b".
std::vector<std::string> SplitTabLineSjis(std::string_view sjisLine)
{
    static constexpr std::string_view kPlaceholder = "=?=";
    const std::string_view line = UpToNul(sjisLine);
    std::string marked;
    marked.reserve(line.size() + 8);
    for (std::size_t i = 0; i < line.size(); ++i) {
        marked += line[i];
        if (line[i] == '\t' && i + 1 < line.size() && line[i + 1] == '\t') {
            marked += kPlaceholder;
        }
    }
    std::vector<std::string> fields = SplitCsvLineSjis(marked);
    for (std::string& field : fields) {
        if (field == kPlaceholder)
            field.clear();
    }
    return fields;
}

// Byte positions are 1-based. A first of 0 or past the end gives an empty view, and a count past
// the end is cut short: ("ABCDE", 2, 3) gives "BCD".
std::string_view SjisBytes(std::string_view sjis, std::size_t first, std::size_t count)
{
    if (first == 0 || first > sjis.size())
        return {};
    return sjis.substr(first - 1, count);
}

std::string_view SjisBytesFrom(std::string_view sjis, std::size_t first)
{
    if (first == 0 || first > sjis.size())
        return {};
    return sjis.substr(first - 1);
}

std::string_view TrimBlanks(std::string_view text)
{
    // Every byte up to 0x20, control bytes included, counts as a blank.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

std::string CollapseBlanks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Only runs of plain spaces shrink to one space; tabs and other blanks are kept.
        if (c == ' ' && !result.empty() && result.back() == ' ')
            continue;
        result += c;
    }
    return result;
}

std::string WithoutCommas(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != ',')
            result += c;
    }
    return result;
}

// Reads a signed decimal with an optional fraction and exponent into ten-thousandths, working on
// the digits rather than through floating point. Anything left after the number, such as a
// thousands comma, makes the read fail. Text with no digit, or an exponent with no digits, fails
// too.
AmountText ReadAmountText(std::string_view text)
{
    text = TrimBlanks(text);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The digits without leading zeros, and the power of ten they are scaled by.
    std::string digits;
    long long exponent = 0;
    bool anyDigit = false;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        anyDigit = true;
        // Leading zeros are dropped so they do not count towards the integer length below.
        if (!digits.empty() || text[pos] != '0')
            digits += text[pos];
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
            anyDigit = true;
            --exponent;
            if (!digits.empty() || text[pos] != '0')
                digits += text[pos];
        }
    }
    if (!anyDigit)
        return {};
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos] == '-';
            ++pos;
        }
        if (pos >= text.size() || !IsDigit(text[pos]))
            return {};
        long long value = 0;
        for (; pos < text.size() && IsDigit(text[pos]); ++pos)
            value = std::min<long long>(value * 10 + (text[pos] - '0'), 1000000);
        exponent += negativeExponent ? -value : value;
    }
    if (pos != text.size())
        return {};
    // All-zero input, including "-0" and "0.000", reads as 0.
    if (digits.empty())
        return {AmountRead::Ok, 0};

    // Scale by 10000 and split at the decimal point of the result.
    const long long integerDigits = static_cast<long long>(digits.size()) + exponent + 4;
    // integerDigits counts the digits left of the point after scaling by 10000. For "12.345678"
    // there are 8 digits and the exponent is -6, which gives 6, so whole becomes 123456 with 7 as
    // the rounding digit.
    if (integerDigits > 19)
        return {AmountRead::TooLarge, 0};
    // At most 19 digits: fits unsigned 64 bits, with room for the rounding.
    unsigned long long whole = 0;
    int roundDigit = 0;
    bool sticky = false;
    for (long long i = 0; i < std::max<long long>(integerDigits, 0); ++i) {
        const int d = i < static_cast<long long>(digits.size()) ? digits[static_cast<std::size_t>(i)] - '0' : 0;
        whole = whole * 10 + static_cast<unsigned long long>(d);
    }
    if (integerDigits >= 0) {
        const auto at = static_cast<std::size_t>(integerDigits);
        if (at < digits.size()) {
            roundDigit = digits[at] - '0';
            sticky = digits.find_first_not_of('0', at + 1) != std::string::npos;
        }
    } else {
        // Every digit lies below the rounding position: the result is 0.
        roundDigit = 0;
    }
    // Rounds half to even. The rounding digit 7 above lifts 123456 to 123457, while "0.00005" has
    // rounding digit 5, nothing after it and an even 0, so it stays 0.
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || whole % 2 != 0)))
        whole += 1;
    // Nineteen digits can still exceed kAmountMax, so the rounded value is checked again.
    if (whole > static_cast<unsigned long long>(kAmountMax))
        return {AmountRead::TooLarge, 0};
    const auto value = static_cast<Amount>(whole);
    return {AmountRead::Ok, negative ? -value : value};
}

// Rejects years outside 1–9999, months outside 1–12 and days past the month's length, such as a
// 30th of February.
std::optional<double> DateOf(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > DaysInMonth(year, month))
        return std::nullopt;
    const double day0 = MonthDayCount(year, month, day);
    // Day counts from 1 on: 0 marks an entry without a date, and nothing in a
    // statement is older than the calendar the book counts from.
    if (day0 <= 0)
        return std::nullopt;
    return day0;
}

std::optional<int> ParseSmallInt(std::string_view text)
{
    text = TrimBlanks(text);
    // At most nine digits keeps the value within int. Signs and inner blanks are rejected.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Accepts exactly two slashes in year/month/day order. Each part must be a plain number, with
// blanks around it allowed, and the result is checked through DateOf.
std::optional<double> ParseSlashDate(std::string_view text)
{
    text = TrimBlanks(text);
    const auto first = text.find('/');
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto second = text.find('/', first + 1);
    if (second == std::string_view::npos || text.find('/', second + 1) != std::string_view::npos)
        return std::nullopt;
    const auto year = ParseSmallInt(text.substr(0, first));
    const auto month = ParseSmallInt(text.substr(first + 1, second - first - 1));
    const auto day = ParseSmallInt(text.substr(second + 1));
    if (!year || !month || !day)
        return std::nullopt;
    return DateOf(*year, *month, *day);
}

std::string DayCountText(double day)
{
    return FormatXmlNumber(day);
}

} // namespace orza
