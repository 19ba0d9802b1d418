/*
 * Turns the small tag subset into styled runs in one pass over the text. ParseMiniHtml gathers
 * literal text and decoded entities in a buffer. At each recognised tag it hands that buffer to
 * RunBuilder and then lets the builder apply the tag. RunBuilder keeps nesting counters for bold,
 * italic and underline, the current link target and a stack of font states, and it merges adjacent
 * text of equal style into one run. Comments and unknown tags leave no trace. The plain-text,
 * markup-test, escape and colour helpers build on the same pieces.
 */
#include "platform/MiniHtml.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace orza {
namespace {

// ASCII only: bytes of multi-byte UTF-8 sequences pass through unchanged, so case-insensitive
// matching never alters Japanese text.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only these characters may follow '<' for it to count as a tag, and they are the only characters
// allowed in tag and attribute names.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Encodes one code point as one to four UTF-8 bytes. For example, 0xE9 takes the second branch:
// 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9. DecodeEntity only passes
// values up to 0x10FFFF outside the surrogates, so four bytes always suffice.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the entity that starts at html[pos] == '&' into out and returns
// the number of bytes it took, or 0 when it is not one (the '&' is then
// literal text).
std::size_t DecodeEntity(std::string_view html, std::size_t pos, std::string& out)
{
    // From '&' to ';' an entity may span at most 12 bytes. An '&' whose next ';' is further away
    // stays literal text.
    constexpr std::size_t kLongest = 12;
    const std::size_t semi = html.find(';', pos + 1);
    if (semi == std::string_view::npos || semi - pos > kLongest)
        return 0;
    const std::string_view name = html.substr(pos + 1, semi - pos - 1);
    // The count covers both the '&' and the ';'. For "&lt;", semi - pos is 3 and 4 bytes are
    // taken.
    const std::size_t taken = semi - pos + 1;
    // A bare "&#;" has a name of length 1, so it skips this branch, matches no named entity and
    // stays literal.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        // The whole digit string must parse; "&#x41;" gives 0x41, that is "A", while "&#12a;" or a
        // value too large for 32 bits leaves the text as it is.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return 0;
        // Zero, values beyond Unicode and surrogate halves are not characters, so such references
        // stay literal instead of producing invalid UTF-8.
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        AppendUtf8(out, cp);
        return taken;
    }
    struct Named {
        std::string_view name;
        std::string_view text;
    };
    // The names match without regard to case, so "&AMP;" decodes too. &nbsp; becomes the UTF-8
    // bytes of U+00A0.
    static constexpr std::array<Named, 6> kNamed{{
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"},
    }};
    for (const Named& n : kNamed) {
        if (EqualsNoCase(name, n.name)) {
            out += n.text;
            return taken;
        }
    }
    return 0;
}

// Decodes entities only. Attribute values use it because '<' inside them has no meaning as a tag.
std::string DecodeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            if (const std::size_t n = DecodeEntity(text, i, out)) {
                i += n;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

struct Tag {
    bool closing = false;
    std::string name;  // lower case
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values decoded

    // The name must already be lower case. When an attribute appears twice, the first one wins.
    const std::string* Attribute(std::string_view attr) const
    {
        for (const auto& [n, v] : attributes)
            if (n == attr)
                return &v;
        return nullptr;
    }
};

// Finds the '>' that ends the tag opened at html[pos] == '<', skipping quoted
// attribute values. npos when the tag is never closed.
std::size_t TagEnd(std::string_view html, std::size_t pos)
{
    // An unmatched quote never closes, so the scan reaches the end and returns npos; the '<' is
    // then kept as text.
    char quote = 0;
    for (std::size_t i = pos + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// Takes the text between '<' and '>'. A leading '/' makes a closing tag. Before each attribute,
// slashes are skipped like spaces, so "<br/>" and "<br />" both give a plain "br".
Tag ParseTag(std::string_view body)
{
    Tag tag;
    std::size_t i = 0;
    while (i < body.size() && IsSpace(body[i]))
        ++i;
    if (i < body.size() && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    while (i < body.size() && IsNameChar(body[i]))
        tag.name += Lower(body[i++]);
    while (i < body.size()) {
        while (i < body.size() && (IsSpace(body[i]) || body[i] == '/'))
            ++i;
        std::string attr;
        while (i < body.size() && IsNameChar(body[i]))
            attr += Lower(body[i++]);
        if (attr.empty()) {
            ++i;  // a stray character: skip it rather than loop
            continue;
        }
        while (i < body.size() && IsSpace(body[i]))
            ++i;
        std::string value;
        // An attribute without '=' is kept with an empty value.
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && IsSpace(body[i]))
                ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i++];
                // An unclosed quote makes the value run to the end of the body; i then passes the
                // size, which ends the loop.
                const std::size_t close = body.find(quote, i);
                const std::size_t end = close == std::string_view::npos ? body.size() : close;
                value = DecodeText(body.substr(i, end - i));
                i = end + 1;
            } else {
                // An unquoted value runs up to the next whitespace.
                const std::size_t start = i;
                while (i < body.size() && !IsSpace(body[i]))
                    ++i;
                value = DecodeText(body.substr(start, i - start));
            }
        }
        tag.attributes.emplace_back(std::move(attr), std::move(value));
    }
    return tag;
}

// No colour and a size of 0 mean that the cell's own colour and font apply.
struct FontState {
    std::optional<std::uint32_t> colour;
    int pointSize = 0;
};

class RunBuilder {
public:
    // The new style takes a copy of the last run's text so that operator== compares only the
    // attributes. If they are equal, the text is appended to that run. A run after a line break
    // always starts fresh.
    void Text(std::string_view decoded)
    {
        if (decoded.empty())
            return;
        MiniHtmlRun style = Current();
        if (!m_runs.empty() && !m_runs.back().lineBreak) {
            MiniHtmlRun& last = m_runs.back();
            style.text = last.text;
            if (style == last) {
                last.text += decoded;
                return;
            }
        }
        style.text = std::string(decoded);
        m_runs.push_back(std::move(style));
    }

    void LineBreak()
    {
        // The break run has default attributes, so the following text starts a run of its own.
        MiniHtmlRun br;
        br.lineBreak = true;
        m_runs.push_back(std::move(br));
    }

    // Tags outside the subset fall through every branch and change nothing. Bold, italic and
    // underline count depth, so in "<b><b>x</b>y</b>" the "y" is still bold.
    void Apply(const Tag& tag)
    {
        const std::string& n = tag.name;
        if (n == "br") {
            LineBreak();
        } else if (n == "b" || n == "strong") {
            Count(m_bold, tag.closing);
        } else if (n == "i" || n == "em") {
            Count(m_italic, tag.closing);
        } else if (n == "u") {
            Count(m_underline, tag.closing);
        } else if (n == "a") {
            // Links do not nest: any closing </a> clears the target, and an <a> without href
            // clears it as well.
            if (tag.closing) {
                m_href.clear();
            } else {
                const std::string* href = tag.Attribute("href");
                m_href = href ? *href : std::string();
            }
        } else if (n == "font") {
            if (tag.closing) {
                // The first, default entry is never popped. An extra </font> therefore leaves the
                // defaults in place, and back() always has an element.
                if (m_fonts.size() > 1)
                    m_fonts.pop_back();
                return;
            }
            // A new font starts from the enclosing one. A colour that does not parse, or a size
            // outside 1 to 200, keeps the inherited value.
            FontState font = m_fonts.back();
            if (const std::string* colour = tag.Attribute("color")) {
                if (auto rgb = ParseMiniHtmlColour(*colour))
                    font.colour = rgb;
            }
            if (const std::string* size = tag.Attribute("size")) {
                int points = 0;
                const auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), points);
                if (error == std::errc() && points > 0 && points <= 200)
                    font.pointSize = points;
            }
            m_fonts.push_back(font);
        }
    }

    std::vector<MiniHtmlRun> Take() { return std::move(m_runs); }

private:
    // A closing tag without a matching opening one stops at zero rather than going negative.
    static void Count(int& depth, bool closing) { depth = closing ? std::max(0, depth - 1) : depth + 1; }

    // A snapshot of the current style with empty text, which Text fills in.
    MiniHtmlRun Current() const
    {
        MiniHtmlRun run;
        run.bold = m_bold > 0;
        run.italic = m_italic > 0;
        run.underline = m_underline > 0;
        run.colour = m_fonts.back().colour;
        run.pointSize = m_fonts.back().pointSize;
        run.href = m_href;
        return run;
    }

    std::vector<MiniHtmlRun> m_runs;
    int m_bold = 0;
    int m_italic = 0;
    int m_underline = 0;
    std::string m_href;
    std::vector<FontState> m_fonts{FontState{}};
};

} // namespace

std::vector<MiniHtmlRun> ParseMiniHtml(std::string_view html)
{
    RunBuilder builder;
    std::string text;
    // Text ignores an empty buffer, so adjacent tags create no empty runs.
    auto flush = [&] {
        builder.Text(text);
        text.clear();
    };
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            if (html.substr(i, 4) == "<!--") {
                const std::size_t close = html.find("-->", i + 4);
                // An unclosed comment swallows the rest of the input.
                i = close == std::string_view::npos ? html.size() : close + 3;
                continue;
            }
            const std::size_t end = TagEnd(html, i);
            // "<" not followed by a name (as in "a < b") or never closed is text.
            const bool looksLikeTag = i + 1 < html.size() && (IsNameChar(html[i + 1]) || html[i + 1] == '/');
            // A well-formed tag such as "<p>" still reaches Apply, which drops it.
            if (end != std::string_view::npos && looksLikeTag) {
                flush();
                builder.Apply(ParseTag(html.substr(i + 1, end - i - 1)));
                i = end + 1;
                continue;
            }
        } else if (c == '&') {
            // Decoded entities go straight into the text buffer, so "&lt;b&gt;" shows as "<b>" and
            // is never parsed as a tag.
            if (const std::size_t n = DecodeEntity(html, i, text)) {
                i += n;
                continue;
            }
        }
        // Literal text includes a '<' that is not a tag and an '&' that is not an entity, as in
        // "AT&T".
        text += c;
        ++i;
    }
    flush();
    return builder.Take();
}

std::string MiniHtmlPlainText(std::string_view html)
{
    // Without '<' or '&' there is nothing to parse, so the input is returned as it stands; a lone
    // '>' is plain text.
    if (!HasMiniHtmlMarkup(html))
        return std::string(html);
    std::string out;
    for (const MiniHtmlRun& run : ParseMiniHtml(html))
        out += run.lineBreak ? std::string("\n") : run.text;
    return out;
}

bool HasMiniHtmlMarkup(std::string_view html)
{
    return html.find_first_of("<&") != std::string_view::npos;
}

// Quotes are left alone because outside a tag they are ordinary text. Parsing the result of a
// non-empty text therefore gives back exactly that text as one unstyled run.
std::string EscapeMiniHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::optional<std::uint32_t> ParseMiniHtmlColour(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    // A hex colour must have exactly 3 or 6 digits, and every character after the '#' must be one.
    if (!text.empty() && text.front() == '#') {
        const std::string_view digits = text.substr(1);
        if (digits.size() != 6 && digits.size() != 3)
            return std::nullopt;
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        // Each short digit is doubled by multiplying by 0x11. For example, "#F80" becomes
        // 0xFF8800.
        if (digits.size() == 3) {
            const std::uint32_t r = (value >> 8) & 0xF, g = (value >> 4) & 0xF, b = value & 0xF;
            value = (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11);
        }
        return value;
    }
    // "cl" is stripped only when more text follows it, so "clRed" becomes "Red" and a lone "cl"
    // matches nothing.
    if (text.size() > 2 && Lower(text[0]) == 'c' && Lower(text[1]) == 'l')
        text.remove_prefix(2);
    struct Named {
        std::string_view name;
        std::uint32_t rgb;
    };
    static constexpr std::array<Named, 16> kNamed{{
        {"black", 0x000000}, {"maroon", 0x800000}, {"green", 0x008000}, {"olive", 0x808000},
        {"navy", 0x000080},  {"purple", 0x800080}, {"teal", 0x008080},  {"gray", 0x808080},
        {"silver", 0xC0C0C0}, {"red", 0xFF0000},   {"lime", 0x00FF00},  {"yellow", 0xFFFF00},
        {"blue", 0x0000FF},  {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF}, {"white", 0xFFFFFF},
    }};
    // Colour names match without regard to case.
    for (const Named& n : kNamed)
        if (EqualsNoCase(text, n.name))
            return n.rgb;
    return std::nullopt;
}

} // namespace orza
