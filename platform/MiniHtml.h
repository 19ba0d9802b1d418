#pragma once
// The small HTML subset that grid cells, headers and labels carry:
// <b>, <i>, <u>, <font color=".." size="..">, <a href="..">, <br>, and the
// entities &amp; &lt; &gt; &quot; &apos; &nbsp; &#N; &#xN;. Anything else in
// angle brackets is dropped, so a stray tag never shows as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

struct MiniHtmlRun {
    std::string text;                     // decoded UTF-8; empty for a line break
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<std::uint32_t> colour;  // 0xRRGGBB from <font color>
    int pointSize = 0;                    // from <font size>, in points; 0: the cell's font
    std::string href;                     // target of the enclosing <a href>, else empty
    bool lineBreak = false;               // a <br>

    bool operator==(const MiniHtmlRun&) const = default;
};

// Adjacent text with the same attributes forms one run.
std::vector<MiniHtmlRun> ParseMiniHtml(std::string_view html);

// The text without tags, entities decoded, <br> as "\n".
std::string MiniHtmlPlainText(std::string_view html);

// True when the text has a tag or an entity, that is, when it needs parsing
// at all; plain text can be drawn as it is.
bool HasMiniHtmlMarkup(std::string_view html);

// Escapes "&", "<" and ">" so that any text shows literally in a cell.
std::string EscapeMiniHtml(std::string_view text);

// "#RRGGBB", "#RGB", or a basic colour name (optionally with the "cl" prefix:
// "red", "clRed"). nullopt for anything else.
std::optional<std::uint32_t> ParseMiniHtmlColour(std::string_view text);

} // namespace orza
