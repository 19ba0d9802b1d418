/*
 * Byte-level text utilities over UTF-8. Trim, IsBlank and CharLength are the shared private
 * helpers. Trimming treats each byte up to 0x20 as blank, and CharLength reads a UTF-8 lead byte
 * so that a mark is never cut in half. ControlCharsToBlanks and DropBlankLines change their
 * argument in place; the other public routines return new strings.
 */
#include "base/TextHelpers.h"

#include <algorithm>
#include <cstddef>

namespace orza {

namespace {

bool IsBlank(char c)
{
    // The cast makes bytes 0x80 and above, which belong to multi-byte characters, count as not
    // blank.
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Length in bytes of the UTF-8 character that starts with this byte. A stray
// continuation byte counts as one so that damaged text still advances.
std::size_t CharLength(char lead)
{
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that contains from is not
    // scanned again.
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

} // namespace

std::string RemoveLeadingDigits(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return std::string(Trim(text.substr(i)));
}

std::string StripTags(std::string_view text)
{
    // CR becomes LF one for one, so CR LF ends up as two LFs.
    std::string lf(text);
    for (char& c : lf) {
        if (c == '\r')
            c = '\n';
    }
    std::string result;
    result.reserve(lf.size());
    std::size_t pos = 0;
    while (pos < lf.size()) {
        const std::size_t open = lf.find('<', pos);
        if (open == std::string::npos)
            break;
        // Tags do not nest: in <a<b>c only c stays, because the run goes from the first < to the
        // first >.
        const std::size_t close = lf.find('>', open + 1);
        if (close == std::string::npos)
            break;
        result.append(lf, pos, open - pos);
        pos = close + 1;
    }
    result.append(lf, pos, std::string::npos);
    return result;
}

void ControlCharsToBlanks(std::string& text)
{
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so a
    // byte-wise pass never touches part of a character.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
}

void DropBlankLines(std::vector<std::string>& lines)
{
    std::erase_if(lines, [](const std::string& line) { return Trim(line).empty(); });
}

std::string JoinWithCommas(const std::vector<std::string>& lines)
{
    std::string result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += ", ";
        result += lines[i];
    }
    return result;
}

std::string SeparatorsToCommas(std::string_view text)
{
    std::string result(text);
    // Each separator becomes its own comma, so adjacent separators give empty fields: a, then a
    // blank and 、, then b gives a,,b.
    ReplaceAll(result, "、", ",");
    ReplaceAll(result, "\u3000", ",");
    ReplaceAll(result, " ", ",");
    return result;
}

std::string BuildMarkedList(std::string_view text, bool highlight)
{
    std::string result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at CR LF, a lone CR or a lone LF.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        // For the last line end equals text.size(), so pos moves past the end and the loop stops.
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++pos;
        if (line.empty())
            continue;

        // The min keeps the lead byte of a truncated character from reading past the line.
        // Example: ★ 振込 gives the mark ★ and the text 振込.
        const std::size_t markLength = std::min(CharLength(line.front()), line.size());
        const std::string_view mark = line.substr(0, markLength);
        const std::string_view rest = Trim(line.substr(markLength));
        if (highlight) {
            result += "<font color=\"#FFCC00\">";
            result += mark;
            result += "</font> ";
            result += rest;
            result += "<br>";
        } else {
            result += "<a href=\"";
            result += rest;
            result += "\">";
            result += mark;
            result += "</a>";
        }
    }
    return result;
}

int VersionFromLine(std::string_view text)
{
    // Count back three characters, not bytes: "あ12" must not read as "12"
    // from the middle of a character.
    std::size_t start = text.size();
    // A text of fewer than three characters is read whole.
    for (int chars = 0; chars < 3 && start > 0; ++chars) {
        --start;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
    }
    std::string_view tail = text.substr(start);
    // Only spaces are skipped, and only in front. A line ending in 12 followed by a blank
    // therefore fails the digit check and gives 125.
    while (!tail.empty() && tail.front() == ' ')
        tail.remove_prefix(1);
    bool negative = false;
    if (!tail.empty() && (tail.front() == '+' || tail.front() == '-')) {
        negative = tail.front() == '-';
        tail.remove_prefix(1);
    }
    if (tail.empty())
        return 125;
    int value = 0;
    for (char c : tail) {
        if (c < '0' || c > '9')
            return 125;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // An empty suffix always matches.
    if (text.size() < suffix.size())
        return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        // Only ASCII letters are folded; other bytes, including UTF-8 ones, must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(a) == lower(b);
    });
}

} // namespace orza
