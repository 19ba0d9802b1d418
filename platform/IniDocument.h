#pragma once
// The text form of the per-user settings: "[section]" headers and
// "name=value" lines, UTF-8, names compared without regard to ASCII case.
//
// Reading never fails: lines that are neither comments, headers nor values
// (or are not UTF-8) are kept as they are and written back unchanged, so that
// a hand-edited or damaged file loses nothing but what is changed.
//
// Values are stored so that any text comes back byte for byte: "\" , CR, LF,
// tab and other control characters are escaped ("\\", "\r", "\n", "\t",
// "\xHH"), and a value with blanks at either end or a leading double quote is
// written between double quotes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class IniDocument {
public:
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    std::optional<std::string> Get(std::string_view section, std::string_view name) const;
    // False when the section or value name cannot be stored (empty, with a
    // line break, "=" in a value name, "]" in a section name, blanks at an end).
    bool Set(std::string_view section, std::string_view name, std::string_view value);
    // True when the value was there.
    bool Erase(std::string_view section, std::string_view name);
    bool HasSection(std::string_view section) const;

    // Lines that could not be read as a header or a value.
    int damagedLines() const { return m_damaged; }

    static std::string EncodeValue(std::string_view value);
    static std::string DecodeValue(std::string_view stored);

private:
    struct Line {
        bool isValue = false;
        std::string name;
        std::string value;
        std::string raw; // the line as read, for lines that are not values
    };
    struct Section {
        std::string name;
        bool hasHeader = false;
        std::string header; // the header line as read
        std::vector<Line> lines;
    };

    std::vector<Section> m_sections{Section{}}; // the first holds lines before any header
    int m_damaged = 0;
};

} // namespace orza
