/*
 * Reads the two downloaded notice documents and turns the list into HTML lines. TextAfterMarkers
 * cuts out the text between markers, and ParseNoticeIndex reads numbers at fixed line positions.
 * BuildNoticePage rewraps the list text into a whole XML document, refuses scrambled ones, loads
 * the document and walks the orzanotice root with PageWriter, which recurses into categories. Text
 * taken from the document goes through EscapeHtml, and a URL becomes a link only when IsWebLink
 * accepts it. The helpers in the anonymous namespace trim text, read numbers that fit their type,
 * and match prefixes ignoring ASCII case.
 */
#include "online/Notices.h"

#include "base/DayCount.h"
#include "core/OrzaXml.h"
#include "core/YearMonth.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace orza {

namespace {

// Counts every child walked, categories and notices alike, so the eleventh child and any after it
// are dropped.
constexpr std::size_t kNoticesPerElement = 10;
// Categories nest in the list to any depth in principle; a downloaded list
// nested deeper than anyone writes by hand is cut here rather than allowed to
// exhaust the stack.
constexpr int kMaxCategoryDepth = 16;
// Day counts of 1 January 1 and 31 December 9999.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

std::string_view Trimmed(std::string_view text)
{
    // Only spaces and tabs are cut, not CR or LF.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<int> ReadInt(std::string_view line)
{
    // Narrowed only when it fits an int: 3000000000 gives nullopt rather than a wrapped value.
    const std::optional<std::int64_t> value = ParseXmlInteger(Trimmed(line));
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<double> ReadNumber(std::string_view line)
{
    const std::optional<double> value = ParseXmlNumber(Trimmed(line));
    // NaN and infinities are refused, as well as unreadable text.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string FormatNoticeDate(double day)
{
    // A missing, NaN or out-of-range date gives an empty cell instead of reaching FormatDate.
    if (!std::isfinite(day) || day < kFirstDay || day > kLastDay)
        return {};
    return FormatDate(day);
}

bool IsScrambled(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        std::string_view trimmed = line;
        // Leading bytes up to 0x20 (spaces, tabs and control characters) are skipped, so an
        // indented element on any line is found.
        while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 0x20)
            trimmed.remove_prefix(1);
        if (StartsWithNoCase(trimmed, "<encrypteddata"))
            return true;
    }
    return false;
}

class PageWriter {
public:
    explicit PageWriter(std::vector<std::string>& lines) : m_lines(lines) {}

    // depth: the indentation step; nesting: how many categories deep the
    // element lies, named or not.
    void Contents(const TXMLItem& element, int depth, int nesting = 0)
    {
        // The margin grows by 15 per step: depth 0 gives 15, depth 1 gives 30.
        const std::string margin = std::to_string(depth * 15 + 15);
        // The table is opened at the first child that is not a category, and every notice of this
        // element then goes into it.
        bool tableOpen = false;
        std::size_t walked = 0;
        for (const TXMLItem& child : element.Children()) {
            if (walked++ == kNoticesPerElement)
                break;
            if (!child.IsNamed("category")) {
                if (!tableOpen) {
                    m_lines.push_back("<div style=\"margin-left:" + margin + ";\">");
                    m_lines.push_back("<table style=\"font-size: 12px;\">");
                    tableOpen = true;
                }
                Notice(child);
                continue;
            }
            // Categories past the depth limit are skipped whole, but they still count toward the
            // ten children.
            if (nesting >= kMaxCategoryDepth)
                continue;
            const std::string name = child.GetAttrText("name");
            // An unnamed category adds no heading and no indentation, but nesting still rises so
            // that the depth limit still holds.
            if (name.empty()) {
                Contents(child, depth, nesting + 1);
                continue;
            }
            m_lines.push_back("<div style=\"text-decoration: italic; margin: 5 0 5 " + margin +
                              ";\">");
            m_lines.push_back(EscapeHtml(name) + "</div>");
            Contents(child, depth + 1, nesting + 1);
        }
        if (tableOpen)
            m_lines.push_back("</table></div>");
        m_lines.push_back("</div>");
    }

private:
    void Notice(const TXMLItem& notice)
    {
        const std::string url = notice.GetAttrText("url");
        // The title is escaped before "..." is appended, and the ellipsis is always added.
        const std::string title = EscapeHtml(notice.GetAttrText("title")) + "...";
        m_lines.push_back("<tr>");
        // Any other scheme, such as file: or javascript:, leaves the title as plain text.
        if (IsWebLink(url)) {
            m_lines.push_back("<td valign=top><a href=\"" + EscapeHtml(url) +
                              "\" target=\"_OrzaMoneyBook\">" + title + "</a></td>");
        } else {
            m_lines.push_back("<td valign=top>" + title + "</td>");
        }
        m_lines.push_back("<td valign=top>" + FormatNoticeDate(notice.GetAttrNumber("date")) +
                          "</td>");
        m_lines.push_back("</tr>");
    }

    std::vector<std::string>& m_lines;
};

} // namespace

std::optional<std::string> TextAfterMarkers(std::string_view content, std::string_view start,
                                            std::string_view begin, std::string_view end)
{
    // `begin` is looked for only after `start`, and `end` only after `begin`;
    // "<html>x<notice>\n5\n</notice>" gives "\n5\n". An end marker right after the begin marker
    // gives an empty string.
    const std::size_t startAt = content.find(start);
    if (startAt == std::string_view::npos)
        return std::nullopt;
    const std::size_t beginAt = content.find(begin, startAt + start.size());
    if (beginAt == std::string_view::npos)
        return std::nullopt;
    const std::size_t from = beginAt + begin.size();
    const std::size_t endAt = content.find(end, from);
    if (endAt == std::string_view::npos)
        return std::nullopt;
    return std::string(content.substr(from, endAt - from));
}

std::optional<NoticeIndex> ParseNoticeIndex(std::string_view text)
{
    std::vector<std::string> lines = TXMLProject::SplitLines(text);
    // More than six lines are needed before the leading empty line, usually the line break after
    // the begin marker, is dropped; seven must remain after that.
    if (lines.size() <= 6)
        return std::nullopt;
    if (lines.front().empty())
        lines.erase(lines.begin());
    if (lines.size() < 7)
        return std::nullopt;

    NoticeIndex index;
    const std::optional<int> number = ReadInt(lines[0]);
    const std::optional<double> version = ReadNumber(lines[1]);
    const std::optional<int> build = ReadInt(lines[3]);
    const std::optional<double> betaVersion = ReadNumber(lines[4]);
    const std::optional<int> betaBuild = ReadInt(lines[6]);
    if (!number || !version || !build || !betaVersion || !betaBuild)
        return std::nullopt;
    index.noticeNumber = *number;
    index.version = *version;
    // Both revision lines are kept as written, without trimming.
    index.revision = lines[2];
    index.build = *build;
    index.betaVersion = *betaVersion;
    index.betaRevision = lines[5];
    index.betaBuild = *betaBuild;
    return index;
}

std::string EscapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

bool IsWebLink(std::string_view url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::optional<std::vector<std::string>> BuildNoticePage(std::string_view listText)
{
    // Puts back the markers that TextAfterMarkers cut off, so the loader sees a whole document.
    std::string document = std::string(kListStartMarker) + "\r\n" + kListBeginMarker;
    document.append(listText);
    document += kListEndMarker;
    const std::vector<std::string> lines = TXMLProject::SplitLines(document);
    // Checked on the raw lines, so a scrambled document is never loaded.
    if (IsScrambled(lines))
        return std::nullopt;

    TXMLProject project; // no prompts: nothing here ever asks the user
    project.LoadFromLines(lines);
    const TXMLItem* root = project.FindElement("orzanotice");
    if (!root)
        return std::nullopt;

    std::vector<std::string> page{"<html>", "<body style=\"font-size: 14px;\">"};
    PageWriter writer(page);
    // Each child of the root becomes a section with a bold heading from its escaped name, which is
    // empty when the name attribute is missing, and its contents start at depth 0.
    for (const TXMLItem& section : root->Children()) {
        page.push_back("<p><div style=\"margin-bottom: 5; font-weight: bold;\">" +
                       EscapeHtml(section.GetAttrText("name")) + "</div>");
        writer.Contents(section, 0);
        page.push_back("</p>");
    }
    page.push_back("</body>");
    page.push_back("</html>");
    return page;
}

std::string NoticeAlertText(bool noticeViewed, bool versionViewed)
{
    std::string text;
    // With both flags set the result stays empty, and Finish then shows no alert.
    if (!noticeViewed)
        text = "★<a href=\"info\">Orza家計簿に関する新しいお知らせがあります。</a>";
    if (!versionViewed) {
        if (!text.empty())
            text += "<br>";
        text += "★<a href=\"info\">Orza家計簿の新しいバージョンが公開されています。</a>";
    }
    return text;
}

int ProgramBuildFromVersion(std::string_view version)
{
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t dot = version.find('.', from);
        parts.push_back(version.substr(from, dot == std::string_view::npos ? dot : dot - from));
        if (dot == std::string_view::npos)
            break;
        from = dot + 1;
    }
    if (parts.size() != 4)
        return 0;
    return ReadInt(parts[3]).value_or(0);
}

} // namespace orza
