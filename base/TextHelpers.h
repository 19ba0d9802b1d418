#pragma once
// Small clean-up routines for texts that windows show, store or compare.
// Text is UTF-8; "blank" in the trimming sense means a byte 0x00-0x20
// (space and control characters), as everywhere else in the program.

#include <string>
#include <string_view>
#include <vector>

namespace orza {

// Drops the leading run of ASCII digits, then trims: "0123 振込" gives "振込".
std::string RemoveLeadingDigits(std::string_view text);

// Whether text ends with suffix, ignoring the case of ASCII letters.
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// Every CR becomes LF; then each run from "<" through the next ">" goes.
// A "<" with no ">" after it stays.
std::string StripTags(std::string_view text);

// Every ASCII control character (below 32) becomes a blank.
void ControlCharsToBlanks(std::string& text);

// Removes every line that is empty after trimming.
void DropBlankLines(std::vector<std::string>& lines);

// The lines joined with ", ".
std::string JoinWithCommas(const std::vector<std::string>& lines);

// Every "、", full-width blank and blank becomes ",".
std::string SeparatorsToCommas(std::string_view text);

// For each trimmed non-empty line, its first character is the mark and the
// trimmed rest the text. Highlighted: the mark in the accent colour followed
// by the text and a line break; otherwise a link to the text shown as the
// mark.
std::string BuildMarkedList(std::string_view text, bool highlight);

// The last three characters read as a decimal integer; 125 when they are not
// one.
int VersionFromLine(std::string_view text);

} // namespace orza
