/*
 * Parses, edits and writes the settings file while keeping every unread or unchanged line. Parse
 * splits the text into sections whose lines are either decoded values or raw text. Get, Set and
 * Erase work on that list, and Serialize rebuilds the text, re-encoding values and copying
 * everything else verbatim. The first section has no header and holds the lines before any header;
 * m_damaged counts the lines kept only as raw text.
 */
#include "platform/IniDocument.h"

#include <cstdio>

namespace orza {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The lead byte and all its continuation bytes must fit, so a two-byte lead at the last
        // position fails here.
        if (i + extra >= s.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (t & 0x3Fu);
        }
        // Rejects overlong forms and, for three bytes, UTF-16 surrogates; for example, E0 80 80
        // decodes to 0 and fails the 0x800 test.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ValidName(std::string_view name, bool section)
{
    // Blanks at either end would be lost on reading, since Parse trims names.
    if (name.empty() || Trim(name).size() != name.size())
        return false;
    for (char c : name) {
        if (c == '\n' || c == '\r' || c == '\0')
            return false;
        if (section ? c == ']' : c == '=')
            return false;
    }
    // A value name starting with one of these would read back as a header or a comment.
    if (!section && (name.front() == '[' || name.front() == ';' || name.front() == '#'))
        return false;
    return IsValidUtf8(name);
}

} // namespace

std::string IniDocument::EncodeValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    for (char c : value) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Other control bytes and DEL become \xHH with two upper-case digits, so byte 0x01
            // becomes "\x01"; bytes from 0x80 up pass unchanged.
            if (u < 0x20 || u == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned int>(u));
                out += hex;
            } else {
                out += c;
            }
        }
    }
    // Tabs are already escaped, so only spaces need the quotes: " a" is written quoted so that its
    // space survives DecodeValue's Trim. A leading double quote is quoted too, since a value such
    // as "x" would otherwise lose its quotes when read.
    bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ' || value.front() == '"');
    return quote ? "\"" + out + "\"" : out;
}

std::string IniDocument::DecodeValue(std::string_view stored)
{
    stored = Trim(stored);
    // Quotes are removed only after trimming and only as a pair at both ends; escapes inside them
    // are still decoded.
    if (stored.size() >= 2 && stored.front() == '"' && stored.back() == '"')
        stored = stored.substr(1, stored.size() - 2);
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        // A lone backslash at the end, or one before any other character, is kept as written.
        if (c != '\\' || i + 1 >= stored.size()) {
            out += c;
            continue;
        }
        char next = stored[i + 1];
        switch (next) {
        case '\\': out += '\\'; ++i; break;
        case 'n': out += '\n'; ++i; break;
        case 'r': out += '\r'; ++i; break;
        case 't': out += '\t'; ++i; break;
        case 'x': {
            // "\x4" and "\xG1" are not escapes: the backslash stays and the rest is copied as
            // plain text.
            int hi = i + 2 < stored.size() ? HexDigit(stored[i + 2]) : -1;
            int lo = i + 3 < stored.size() ? HexDigit(stored[i + 3]) : -1;
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
            } else {
                out += c; // not an escape: keep the backslash as written
            }
            break;
        }
        default:
            out += c;
        }
    }
    return out;
}

IniDocument IniDocument::Parse(std::string_view text)
{
    IniDocument doc;
    // A UTF-8 byte order mark is dropped, and Serialize never writes one back.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A final "\n" ends the loop rather than adding an empty line, and a CR before it is
        // dropped, so CR LF files are written back with LF only.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);

        Line line;
        line.raw = std::string(raw);
        std::string_view t = Trim(raw);
        // The reference is taken before any header is pushed; the header branch leaves through
        // continue, so the reference is never used after m_sections grows.
        Section& current = doc.m_sections.back();
        if (!IsValidUtf8(raw)) {
            ++doc.m_damaged;
        } else if (t.empty() || t.front() == ';' || t.front() == '#') {
            // comment or blank line
        } else if (t.front() == '[') {
            // "[]" and "[x" are counted as damaged and kept in the current section as raw text.
            if (t.back() == ']' && t.size() > 2) {
                Section section;
                section.name = std::string(Trim(t.substr(1, t.size() - 2)));
                section.hasHeader = true;
                section.header = std::string(raw);
                doc.m_sections.push_back(std::move(section));
                continue;
            }
            ++doc.m_damaged;
        } else if (auto eq = t.find('='); eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
            line.isValue = true;
            line.name = std::string(Trim(t.substr(0, eq)));
            line.value = DecodeValue(t.substr(eq + 1));
        } else {
            ++doc.m_damaged;
        }
        current.lines.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::Serialize() const
{
    std::string out;
    for (const auto& section : m_sections) {
        if (section.hasHeader)
            out += (section.header.empty() ? "[" + section.name + "]" : section.header) + "\n";
        for (const auto& line : section.lines) {
            if (line.isValue)
                out += line.name + "=" + EncodeValue(line.value) + "\n";
            else
                out += line.raw + "\n";
        }
    }
    return out;
}

// Sections are matched case-insensitively and in order, so with duplicate sections or names the
// first value found wins. An empty section name matches the headerless first section.
std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view name) const
{
    for (const auto& s : m_sections) {
        if (!SameName(s.name, section))
            continue;
        for (const auto& line : s.lines) {
            if (line.isValue && SameName(line.name, name))
                return line.value;
        }
    }
    return std::nullopt;
}

bool IniDocument::HasSection(std::string_view section) const
{
    for (const auto& s : m_sections) {
        if (s.hasHeader && SameName(s.name, section))
            return true;
    }
    return false;
}

bool IniDocument::Set(std::string_view section, std::string_view name, std::string_view value)
{
    if (!ValidName(section, true) || !ValidName(name, false))
        return false;
    // Only sections with a header take part, and an existing value is overwritten in place,
    // keeping its position.
    Section* first = nullptr;
    for (auto& s : m_sections) {
        if (!s.hasHeader || !SameName(s.name, section))
            continue;
        if (!first)
            first = &s;
        for (auto& line : s.lines) {
            if (line.isValue && SameName(line.name, name)) {
                line.value = std::string(value);
                return true;
            }
        }
    }
    if (!first) {
        // A blank line between sections, for whoever reads the file.
        Section& last = m_sections.back();
        // A default Line has isValue false and an empty raw text, so it serializes as an empty
        // line. None is added to an empty document or after an existing blank line.
        bool hasContent = m_sections.size() > 1 || !last.lines.empty();
        bool endsBlank = !last.lines.empty() && !last.lines.back().isValue &&
                         Trim(last.lines.back().raw).empty();
        if (hasContent && !endsBlank)
            last.lines.push_back({});
        Section added;
        added.name = std::string(section);
        added.hasHeader = true;
        m_sections.push_back(std::move(added));
        first = &m_sections.back();
    }
    Line line;
    line.isValue = true;
    line.name = std::string(name);
    line.value = std::string(value);
    // New values go after the section's last value, ahead of the blank lines
    // and comments that lead to the next section.
    std::size_t pos = 0;
    // With the lines a=1, a blank line and ";note", the new value goes at index 1, between a=1 and
    // the blank line; with no values it goes first.
    for (std::size_t i = 0; i < first->lines.size(); ++i) {
        if (first->lines[i].isValue)
            pos = i + 1;
    }
    first->lines.insert(first->lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
    return true;
}

bool IniDocument::Erase(std::string_view section, std::string_view name)
{
    bool erased = false;
    for (auto& s : m_sections) {
        // Removes every matching value in every section of that name, not just the first; the
        // empty lines and comments around it stay.
        if (!SameName(s.name, section))
            continue;
        for (auto it = s.lines.begin(); it != s.lines.end();) {
            if (it->isValue && SameName(it->name, name)) {
                it = s.lines.erase(it);
                erased = true;
            } else {
                ++it;
            }
        }
    }
    return erased;
}

} // namespace orza
