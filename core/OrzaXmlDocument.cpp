// Reading, writing and scrambling whole documents.

#include "core/OrzaXml.h"

#include "core/OrzaXmlInternal.h"
#include "core/text/Sjis.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace orza {

using xml_detail::Find;
using xml_detail::IsBlankOrTab;

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" ?>";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kScrambleOpen[] = {"<EncryptedData>", "<CipherData>", "<CipherValue>"};
constexpr std::string_view kScrambleClose[] = {"</CipherValue>", "</CipherData>",
                                               "</EncryptedData>"};
constexpr std::size_t kScrambleBytesPerLine = 40;
// Indentation stops growing here. Real documents are a handful of levels
// deep; without a cap a hostile deeply nested one would be written with
// output quadratic in its depth. The reader skips leading blanks anyway.
constexpr std::size_t kMaxIndentLevel = 64;
constexpr std::size_t npos = std::string_view::npos;

// ---- one line -----------------------------------------------------------

enum class LineKind { Nothing, Text, Open, Close, Empty, Complete };

struct ParsedLine {
    LineKind kind = LineKind::Nothing;
    std::string name;
    std::vector<TXMLAttr> attrs;
    // Text line: its content; Close: the text before "</"; Open: the start
    // of the value; Complete: the value.
    std::string text;
};

ParsedLine TextLine(std::string_view line)
{
    ParsedLine result;
    result.kind = LineKind::Text;
    result.text = std::string(line);
    return result;
}

// Attribute names seen on one line, so that a repeated name replaces the
// earlier text. Hashed: a hostile line may carry a hundred thousand of them.
class AttrCollector {
public:
    explicit AttrCollector(std::vector<TXMLAttr>& attrs) : m_attrs(attrs) {}

    void Put(std::string name, std::string value)
    {
        auto [it, added] = m_index.emplace(xml_detail::FoldName(name), m_attrs.size());
        if (added)
            m_attrs.push_back({std::move(name), std::move(value)});
        else
            m_attrs[it->second].value = std::move(value);
    }

private:
    std::vector<TXMLAttr>& m_attrs;
    std::unordered_map<std::string, std::size_t> m_index;
};

ParsedLine ClassifyLine(std::string_view line)
{
    std::size_t lt = Find(line, 0, "<");
    if (lt == npos)
        return TextLine(line);

    ParsedLine result;
    bool closing = lt + 1 < line.size() && line[lt + 1] == '/';
    if (lt + 1 < line.size() && line[lt + 1] == '?')
        return result; // a declaration or processing instruction yields nothing

    std::size_t tagEnd = Find(line, lt + 1, ">");
    if (tagEnd == npos)
        return TextLine(line);

    std::size_t nameEnd = lt + 1;
    while (nameEnd < tagEnd && !IsBlankOrTab(line[nameEnd]))
        nameEnd += xml_detail::CharLength(line, nameEnd);
    if (nameEnd > tagEnd)
        nameEnd = tagEnd;
    std::string_view name = line.substr(lt + 1, nameEnd - lt - 1);

    std::size_t pos = nameEnd;
    AttrCollector attrs(result.attrs);
    for (;;) {
        std::size_t eq = Find(line, pos, "=");
        if (eq == npos || eq > tagEnd)
            break;
        std::size_t open = Find(line, eq + 1, "\"");
        if (open == npos)
            return TextLine(line);
        std::size_t close = Find(line, open + 1, "\"");
        if (close == npos)
            return TextLine(line);
        if (close > tagEnd) {
            // The value holds a ">": the tag ends at the first ">" after it.
            tagEnd = Find(line, close + 1, ">");
            if (tagEnd == npos)
                return TextLine(line);
        }
        attrs.Put(std::string(xml_detail::TrimBlanks(line.substr(pos, eq - pos))),
                std::string(line.substr(open + 1, close - open - 1)));
        pos = close + 1;
        while (pos < line.size() && IsBlankOrTab(line[pos]))
            ++pos;
    }

    if (closing) {
        result.kind = LineKind::Close;
        result.name = std::string(name.substr(1));
        result.text = std::string(line.substr(0, lt));
        return result;
    }
    if (!name.empty() && name.back() == '/') {
        name.remove_suffix(1);
        result.kind = LineKind::Empty;
        result.name = std::string(xml_detail::TrimBlanks(name));
        return result;
    }
    result.name = std::string(name);
    if (pos <= tagEnd && Find(line.substr(0, tagEnd + 1), pos, "/>") != npos) {
        result.kind = LineKind::Empty;
        return result;
    }
    std::size_t rest = tagEnd + 1;
    std::size_t endTag = Find(line, rest, "</");
    std::size_t nextGt = Find(line, rest, ">");
    if (endTag != npos && (nextGt == npos || endTag < nextGt)) {
        result.kind = LineKind::Complete;
        result.text = std::string(line.substr(rest, endTag - rest));
    } else {
        result.kind = LineKind::Open;
        result.text = std::string(line.substr(rest));
    }
    return result;
}

// ---- scrambling ---------------------------------------------------------

std::string_view TrimControls(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

// The key stream: byte n (from 0) is combined with key[n % 8] and k, where k
// starts at step and advances by step after every byte.
void ApplyKeyStream(std::string& bytes, const std::array<std::uint8_t, 8>& key, std::uint8_t step)
{
    std::uint8_t k = step;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto b = static_cast<std::uint8_t>(bytes[n]);
        bytes[n] = static_cast<char>(b ^ key[n % 8] ^ k);
        k = static_cast<std::uint8_t>(k + step);
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0; // not a digit: only a damaged file has one, and it reads as garbage
}

bool IsMarker(std::string_view line, std::string_view marker)
{
    return xml_detail::SameName(TrimControls(line), marker);
}

} // namespace

// ---- TXMLProject --------------------------------------------------------

TXMLProject::TXMLProject(Prompts* prompts) : m_prompts(prompts) {}

bool TXMLProject::DeriveKey(std::string_view passwordUtf8, std::array<std::uint8_t, 8>& key,
                            std::uint8_t& step)
{
    Sjis sjis = ToSjis(passwordUtf8);
    std::string_view password = TrimControls(sjis.bytes());
    if (password.size() < 3)
        return false;
    for (std::size_t i = 0; i < 8; ++i)
        key[i] = static_cast<std::uint8_t>(password[i % password.size()]);
    unsigned s = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::size_t j = 7 - i;
        unsigned t = key[i];
        s += static_cast<unsigned>(key[i]) + key[j];
        key[i] = static_cast<std::uint8_t>((key[j] + s) % 256);
        key[j] = static_cast<std::uint8_t>((t + s) % 256);
    }
    unsigned st = s % 256;
    if (st < 10)
        st += 57;
    if (st % 2 == 0)
        st += 1;
    step = static_cast<std::uint8_t>(st);
    return true;
}

void TXMLProject::SetPassword(std::string password)
{
    m_password = std::move(password);
    m_keyValid = DeriveKey(m_password, m_key, m_step);
    if (!m_keyValid)
        m_encrypted = false;
}

std::string TXMLProject::AskPassword() const
{
    if (m_prompts) {
        for (;;) {
            std::optional<std::string> answer =
                m_prompts->InputText(kPasswordTitle, kPasswordLabel, "", true);
            if (!answer)
                break;
            if (TrimControls(ToSjis(*answer).bytes()).size() >= 3)
                return *answer;
        }
    }
    return kDefaultPassword;
}

std::vector<std::string> TXMLProject::SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

bool TXMLProject::LoadFromFile(const std::filesystem::path& path)
{
    LocalFileOps files;
    return LoadFromFile(path, files);
}

bool TXMLProject::LoadFromFile(const std::filesystem::path& path, const FileOps& files)
{
    std::string bytes;
    FileResult result = files.ReadFile(path, bytes);
    if (!result) {
        m_errorText = result.error;
        return false;
    }
    m_errorText.clear();
    return LoadFromBytes(bytes);
}

bool TXMLProject::LoadFromBytes(std::string_view bytes)
{
    return LoadFromLines(SplitLines(bytes));
}

bool TXMLProject::LoadFromLines(const std::vector<std::string>& lines)
{
    m_root.Children().Clear();
    m_encrypted = false;

    std::size_t begin = npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsMarker(lines[i], kScrambleOpen[0])) {
            begin = i;
            break;
        }
    }
    if (begin == npos) {
        Parse(lines);
        return true;
    }

    std::size_t end = begin + 1;
    std::string hex;
    for (; end < lines.size() && !IsMarker(lines[end], kScrambleClose[2]); ++end) {
        std::string_view line = TrimControls(lines[end]);
        if (!line.empty() && line.front() == '<')
            continue;
        for (char c : line) {
            if (static_cast<unsigned char>(c) > 0x20)
                hex += c;
        }
    }
    std::string body;
    body.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        body += static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1]));

    if (!m_keyValid)
        SetPassword(AskPassword());
    if (!m_keyValid) // cannot happen with the default, but never read with no key
        SetPassword(kDefaultPassword);
    ApplyKeyStream(body, m_key, m_step);

    std::vector<std::string> plain(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(begin));
    for (std::string& line : SplitLines(body))
        plain.push_back(std::move(line));
    if (end < lines.size())
        plain.insert(plain.end(), lines.begin() + static_cast<std::ptrdiff_t>(end) + 1, lines.end());
    Parse(plain);
    m_encrypted = true;
    return true;
}

void TXMLProject::Parse(const std::vector<std::string>& lines)
{
    struct Open {
        TXMLItem* item;
        bool takesText; // no child completed since it was opened
    };
    // The open elements, innermost last; built without recursion so that the
    // nesting depth of a file is limited only by its size.
    std::vector<Open> stack{{&m_root, false}};
    auto decode = [this](std::string text) {
        return m_base64Values ? std::move(text) : xml_detail::Unescape(text);
    };
    auto appendText = [&](Open& open, const std::string& text) {
        if (open.takesText) {
            open.item->m_value += kCrLf;
            open.item->m_value += decode(text);
        }
    };
    auto newChild = [&](ParsedLine& parsed) -> TXMLItem& {
        auto item = std::make_unique<TXMLItem>(std::move(parsed.name), m_base64Values);
        for (TXMLAttr& attr : parsed.attrs)
            item->m_attrs.push_back({std::move(attr.name), decode(std::move(attr.value))});
        item->m_value = decode(std::move(parsed.text));
        stack.back().takesText = false;
        return stack.back().item->m_children.Add(std::move(item));
    };

    for (std::size_t i = 1; i < lines.size(); ++i) {
        ParsedLine parsed = ClassifyLine(lines[i]);
        switch (parsed.kind) {
        case LineKind::Nothing:
            break;
        case LineKind::Text:
            appendText(stack.back(), parsed.text);
            break;
        case LineKind::Close:
            appendText(stack.back(), parsed.text);
            if (stack.size() == 1)
                return; // a closing tag at the top ends the document
            stack.pop_back();
            stack.back().takesText = false;
            if (stack.size() == 1)
                return; // only the first top-level element is read
            break;
        case LineKind::Empty:
        case LineKind::Complete:
            newChild(parsed);
            if (stack.size() == 1)
                return;
            break;
        case LineKind::Open: {
            TXMLItem& item = newChild(parsed);
            stack.push_back({&item, true});
            break;
        }
        }
    }
}

void TXMLProject::WriteElement(const TXMLItem& top, std::vector<std::string>& lines) const
{
    auto escaped = [this](const std::string& raw) {
        return m_base64Values ? raw : xml_detail::Escape(raw);
    };
    auto prefix = [this](std::size_t level) {
        return std::string(m_indent ? 2 * std::min(level, kMaxIndentLevel) : 0, ' ');
    };
    auto head = [&](const TXMLItem& item, std::size_t level) {
        std::string line = prefix(level);
        line += '<';
        line += item.m_name;
        for (const TXMLAttr& attr : item.m_attrs) {
            line += ' ';
            line += attr.name;
            line += "=\"";
            line += escaped(attr.value);
            line += '"';
        }
        return line;
    };

    struct Pending {
        const TXMLItem* item;
        int next; // next child to write; -1 before the element's own line
    };
    std::vector<Pending> stack{{&top, -1}};
    while (!stack.empty()) {
        Pending& current = stack.back();
        const TXMLItem& item = *current.item;
        std::size_t level = stack.size() - 1;
        const TXMLItemList& children = item.m_children;
        if (current.next < 0) {
            std::string line = head(item, level);
            if (!children.Empty()) {
                lines.push_back(line + '>');
                current.next = 0;
                continue;
            }
            if (!item.m_value.empty())
                line += '>' + escaped(item.m_value) + "</" + item.m_name + '>';
            else
                line += " />";
            lines.push_back(std::move(line));
            stack.pop_back();
        } else if (current.next < children.Count()) {
            const TXMLItem* child = &children[current.next++];
            stack.push_back({child, -1});
        } else {
            lines.push_back(prefix(level) + "</" + item.m_name + '>');
            stack.pop_back();
        }
    }
}

std::vector<std::string> TXMLProject::ToLines() const
{
    std::vector<std::string> lines{std::string(kDeclaration)};
    const TXMLItemList& tops = m_root.m_children;
    for (int i = 0; i < tops.Count(); ++i) {
        std::vector<std::string> element;
        WriteElement(tops[i], element);
        // Only the first top element is read back, and it needs opening and
        // closing lines to hide its body between.
        if (i == 0 && m_encrypted && m_keyValid && element.size() >= 2) {
            std::string body;
            for (std::size_t n = 1; n + 1 < element.size(); ++n) {
                body += element[n];
                body += kCrLf;
            }
            ApplyKeyStream(body, m_key, m_step);
            lines.push_back(element.front());
            for (std::string_view marker : kScrambleOpen)
                lines.emplace_back(marker);
            static constexpr char kHex[] = "0123456789ABCDEF";
            for (std::size_t start = 0; start < body.size(); start += kScrambleBytesPerLine) {
                std::string hex;
                for (std::size_t n = start; n < body.size() && n < start + kScrambleBytesPerLine; ++n) {
                    auto b = static_cast<unsigned char>(body[n]);
                    hex += kHex[b >> 4];
                    hex += kHex[b & 0x0F];
                }
                lines.push_back(std::move(hex));
            }
            for (std::string_view marker : kScrambleClose)
                lines.emplace_back(marker);
            lines.push_back(element.back());
        } else {
            for (std::string& line : element)
                lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::string TXMLProject::ToBytes() const
{
    std::string bytes;
    for (const std::string& line : ToLines()) {
        bytes += line;
        bytes += kCrLf;
    }
    return bytes;
}

bool TXMLProject::SaveToFile(const std::filesystem::path& path)
{
    LocalFileOps files;
    return SaveToFile(path, files);
}

bool TXMLProject::SaveToFile(const std::filesystem::path& path, FileOps& files)
{
    FileResult result = files.WriteFileAtomic(path, ToBytes());
    m_errorText = result.error;
    return result.ok();
}

TXMLItem* TXMLProject::FindElement(TXMLItem* start, std::string_view name)
{
    return (start ? start : &m_root)->FindElement(name);
}

} // namespace orza
