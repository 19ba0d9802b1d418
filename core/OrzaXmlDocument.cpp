// Reading, writing and scrambling whole documents.

#include "core/OrzaXml.h"

#include "core/OrzaXmlInternal.h"
#include "core/text/Sjis.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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
// Far deeper than any book file or statement nests.
constexpr std::size_t kMaxNesting = 1000;
constexpr std::size_t npos = std::string_view::npos;

// ---- one line -----------------------------------------------------------

enum class LineKind { Nothing, Text, Open, Close, Empty, Complete };

// One line taken apart. The name and texts point into the line; only the
// attributes are copied, as they move into the element unchanged.
struct ParsedLine {
    LineKind kind = LineKind::Nothing;
    std::string_view name;
    std::vector<XMLAttr> attrs;
    // Text line: its content; Close: the text before "</"; Open: the start
    // of the value; Complete: the value.
    std::string_view text;
};

// The attribute list is kept from line to line, so that its room is
// allocated once per document rather than once per line.
void Reset(ParsedLine& result)
{
    result.kind = LineKind::Nothing;
    result.name = {};
    result.attrs.clear();
    result.text = {};
}

void TextLine(ParsedLine& result, std::string_view line)
{
    Reset(result);
    result.kind = LineKind::Text;
    result.text = line;
}

// Attribute names seen on one line, so that a repeated name replaces the
// earlier text. A line of a book carries a handful, which a plain search
// handles fastest; past that the names are hashed, as a hostile line may
// carry a hundred thousand of them.
class AttrCollector {
public:
    explicit AttrCollector(std::vector<XMLAttr>& attrs) : m_attrs(attrs) {}

    void Put(std::string_view name, std::string_view value)
    {
        if (m_attrs.size() < kLinearLimit) {
            const std::uint64_t key = ShortKey(name);
            for (std::size_t i = 0; i < m_attrs.size(); ++i) {
                // Two short ASCII names are the same exactly when their keys
                // are; a short ASCII name never matches any other name.
                const bool same = (key | m_keys[i]) == 0 ? xml_detail::SameName(m_attrs[i].name, name)
                                                         : key == m_keys[i];
                if (same) {
                    m_attrs[i].value.assign(value);
                    return;
                }
            }
            m_keys[m_attrs.size()] = key;
            Append(name, value);
            return;
        }
        if (m_index.empty()) {
            for (std::size_t i = 0; i < m_attrs.size(); ++i)
                m_index.emplace(xml_detail::FoldName(m_attrs[i].name), i);
        }
        auto [it, added] = m_index.emplace(xml_detail::FoldName(name), m_attrs.size());
        if (added)
            Append(name, value);
        else
            m_attrs[it->second].value.assign(value);
    }

private:
    // A name of one to six ASCII bytes with its letters folded and its
    // length, packed; 0 for any other name.
    static std::uint64_t ShortKey(std::string_view name)
    {
        if (name.empty() || name.size() > 6)
            return 0;
        std::uint64_t key = name.size();
        for (const char c : name) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return 0;
            key = key << 8 | static_cast<unsigned char>(xml_detail::FoldAscii(c));
        }
        return key;
    }

    void Append(std::string_view name, std::string_view value)
    {
        XMLAttr& attr = m_attrs.emplace_back();
        attr.name.assign(name);
        attr.value.assign(value);
    }

    static constexpr std::size_t kLinearLimit = 32;
    std::vector<XMLAttr>& m_attrs;
    // Set for every attribute collected so far (never read beyond).
    std::array<std::uint64_t, kLinearLimit> m_keys;
    std::unordered_map<std::string, std::size_t> m_index;
};

// Whether every byte is below 0x80. Lines of book files are (their texts
// are Base64), and in such a line every byte starts a character.
bool IsAscii(std::string_view line)
{
    const char* data = line.data();
    const std::size_t size = line.size();
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        bits |= word;
    }
    for (; i < size; ++i)
        bits |= static_cast<unsigned char>(data[i]);
    return (bits & 0x8080808080808080ULL) == 0;
}

// xml_detail::Find, with a plain search when the text is known to hold
// single-byte characters only (the answer is then the same).
std::size_t FindInLine(std::string_view text, std::size_t from, std::string_view pattern, bool ascii)
{
    if (!ascii)
        return xml_detail::Find(text, from, pattern);
    if (pattern.size() == 1) {
        const char c = pattern.front();
        for (std::size_t i = from; i < text.size(); ++i) {
            if (text[i] == c)
                return i;
        }
        return npos;
    }
    return text.find(pattern, from);
}

void ClassifyLine(std::string_view line, ParsedLine& result)
{
    Reset(result);
    const bool ascii = IsAscii(line);
    const auto Find = [ascii](std::string_view text, std::size_t from, std::string_view pattern) {
        return FindInLine(text, from, pattern, ascii);
    };
    std::size_t lt = Find(line, 0, "<");
    if (lt == npos)
        return TextLine(result, line);

    bool closing = lt + 1 < line.size() && line[lt + 1] == '/';
    if (lt + 1 < line.size() && line[lt + 1] == '?')
        return; // a declaration or processing instruction yields nothing

    std::size_t tagEnd = Find(line, lt + 1, ">");
    if (tagEnd == npos)
        return TextLine(result, line);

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
            return TextLine(result, line);
        std::size_t close = Find(line, open + 1, "\"");
        if (close == npos)
            return TextLine(result, line);
        if (close > tagEnd) {
            // The value holds a ">": the tag ends at the first ">" after it.
            tagEnd = Find(line, close + 1, ">");
            if (tagEnd == npos)
                return TextLine(result, line);
        }
        attrs.Put(xml_detail::TrimBlanks(line.substr(pos, eq - pos)),
                  line.substr(open + 1, close - open - 1));
        pos = close + 1;
        while (pos < line.size() && IsBlankOrTab(line[pos]))
            ++pos;
    }

    if (closing) {
        result.kind = LineKind::Close;
        result.name = name.substr(1);
        result.text = line.substr(0, lt);
        return;
    }
    if (!name.empty() && name.back() == '/') {
        name.remove_suffix(1);
        result.kind = LineKind::Empty;
        result.name = xml_detail::TrimBlanks(name);
        return;
    }
    result.name = name;
    if (pos <= tagEnd && Find(line.substr(0, tagEnd + 1), pos, "/>") != npos) {
        result.kind = LineKind::Empty;
        return;
    }
    std::size_t rest = tagEnd + 1;
    std::size_t endTag = Find(line, rest, "</");
    std::size_t nextGt = Find(line, rest, ">");
    if (endTag != npos && (nextGt == npos || endTag < nextGt)) {
        result.kind = LineKind::Complete;
        result.text = line.substr(rest, endTag - rest);
    } else {
        result.kind = LineKind::Open;
        result.text = line.substr(rest);
    }
}

// Splits at CR LF, CR or LF; a final line end gives no empty last line.
std::vector<std::string_view> SplitViews(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    // The next CR and LF at or after start, each searched again only once
    // passed, so that a file with only one kind of line end is still read
    // in one pass.
    const auto next = [bytes](char c, std::size_t from) {
        const void* hit = std::memchr(bytes.data() + from, c, bytes.size() - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data())
                   : bytes.size();
    };
    std::size_t start = 0;
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    while (start < bytes.size()) {
        if (cr < start)
            cr = next('\r', start);
        if (lf < start)
            lf = next('\n', start);
        const std::size_t end = std::min(cr, lf);
        if (end == bytes.size()) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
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

std::vector<std::string_view> TXMLProject::SplitLineViews(std::string_view bytes)
{
    return SplitViews(bytes);
}

std::vector<std::string> TXMLProject::SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> views = SplitLineViews(bytes);
    return std::vector<std::string>(views.begin(), views.end());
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
    return LoadFromLineViews(SplitLineViews(bytes));
}

bool TXMLProject::LoadFromLines(const std::vector<std::string>& lines)
{
    return LoadFromLineViews(std::vector<std::string_view>(lines.begin(), lines.end()));
}

bool TXMLProject::LoadFromLineViews(const std::vector<std::string_view>& lines)
{
    m_root.Children().Clear();
    m_encrypted = false;
    m_bodyReadable = true;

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

    // The lines point into lines and body, both alive until Parse is done.
    std::vector<std::string_view> plain(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(begin));
    for (std::string_view line : SplitLineViews(body)) {
        // Every line this layer writes is an element line; garbage from a
        // wrong key almost never is.
        const std::string_view trimmed = TrimControls(line);
        if (!trimmed.empty() && (trimmed.front() != '<' || trimmed.back() != '>'))
            m_bodyReadable = false;
        plain.push_back(line);
    }
    if (end < lines.size())
        plain.insert(plain.end(), lines.begin() + static_cast<std::ptrdiff_t>(end) + 1, lines.end());
    Parse(plain);
    m_encrypted = true;
    return true;
}

void TXMLProject::Parse(const std::vector<std::string_view>& lines)
{
    struct Open {
        TXMLItem* item;
        bool takesText; // no child completed since it was opened
    };
    // The open elements, innermost last. Built without recursion; the depth
    // is still bounded so that no code walking the tree has to fear it.
    std::vector<Open> stack{{&m_root, false}};
    m_topClosed = false;
    auto appendDecoded = [this](std::string& to, std::string_view text) {
        if (m_base64Values)
            to.append(text);
        else
            to += xml_detail::Unescape(text);
    };
    auto appendText = [&](Open& open, std::string_view text) {
        if (open.takesText) {
            open.item->m_value += kCrLf;
            appendDecoded(open.item->m_value, text);
        }
    };
    auto newChild = [&](ParsedLine& parsed) -> TXMLItem& {
        auto item = std::make_unique<TXMLItem>(std::string(parsed.name), m_base64Values);
        std::vector<XMLAttr>& attrs = item->m_attrs;
        attrs.reserve(parsed.attrs.size());
        for (XMLAttr& attr : parsed.attrs) {
            if (!m_base64Values)
                attr.value = xml_detail::Unescape(attr.value);
            attrs.push_back(std::move(attr));
        }
        appendDecoded(item->m_value, parsed.text);
        stack.back().takesText = false;
        return stack.back().item->m_children.Add(std::move(item));
    };

    ParsedLine parsed;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ClassifyLine(lines[i], parsed);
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
            if (stack.size() == 1) {
                m_topClosed = true;
                return; // only the first top-level element is read
            }
            break;
        case LineKind::Empty:
        case LineKind::Complete:
            newChild(parsed);
            if (stack.size() == 1) {
                m_topClosed = true;
                return;
            }
            break;
        case LineKind::Open: {
            if (stack.size() > kMaxNesting)
                return; // read as far as it goes; the top stays unclosed
            TXMLItem& item = newChild(parsed);
            stack.push_back({&item, true});
            break;
        }
        }
    }
}

void TXMLProject::WriteElement(const TXMLItem& top, std::string& out,
                               std::vector<std::size_t>* starts) const
{
    auto appendEscaped = [this, &out](const std::string& raw) {
        if (m_base64Values)
            out += raw;
        else
            xml_detail::AppendEscaped(out, raw);
    };
    auto startLine = [&](std::size_t level) {
        if (starts)
            starts->push_back(out.size());
        if (m_indent)
            out.append(2 * std::min(level, kMaxIndentLevel), ' ');
    };
    auto head = [&](const TXMLItem& item, std::size_t level) {
        startLine(level);
        out += '<';
        out += item.m_name;
        for (const XMLAttr& attr : item.m_attrs) {
            out += ' ';
            out += attr.name;
            out += "=\"";
            appendEscaped(attr.value);
            out += '"';
        }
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
            head(item, level);
            if (!children.Empty()) {
                out += '>';
                out += kCrLf;
                current.next = 0;
                continue;
            }
            if (!item.m_value.empty()) {
                out += '>';
                appendEscaped(item.m_value);
                out += "</";
                out += item.m_name;
                out += '>';
            } else {
                out += " />";
            }
            out += kCrLf;
            stack.pop_back();
        } else if (current.next < children.Count()) {
            const TXMLItem* child = &children[current.next++];
            stack.push_back({child, -1});
        } else {
            startLine(level);
            out += "</";
            out += item.m_name;
            out += '>';
            out += kCrLf;
            stack.pop_back();
        }
    }
}

std::size_t TXMLProject::MeasureElement(const TXMLItem& top) const
{
    // The written size without escapes: the room to reserve, so that the
    // text is not copied over and over while it grows.
    std::size_t size = 0;
    std::vector<std::pair<const TXMLItem*, std::size_t>> stack{{&top, 0}};
    while (!stack.empty()) {
        auto [item, level] = stack.back();
        stack.pop_back();
        const std::size_t indent = m_indent ? 2 * std::min(level, kMaxIndentLevel) : 0;
        size += indent + 1 + item->m_name.size() + kCrLf.size();
        for (const XMLAttr& attr : item->m_attrs)
            size += attr.name.size() + attr.value.size() + 4;
        if (!item->m_children.Empty()) {
            size += 1 + indent + 3 + item->m_name.size() + kCrLf.size();
            for (const TXMLItem& child : item->m_children)
                stack.emplace_back(&child, level + 1);
        } else if (!item->m_value.empty()) {
            size += 4 + item->m_value.size() + item->m_name.size();
        } else {
            size += 3;
        }
    }
    return size;
}

void TXMLProject::WriteDocument(std::string& out, std::vector<std::size_t>* starts) const
{
    std::size_t size = kDeclaration.size() + kCrLf.size();
    for (const TXMLItem& top : m_root.m_children)
        size += MeasureElement(top);
    out.reserve(out.size() + size);

    auto addLine = [&](std::string_view line) {
        if (starts)
            starts->push_back(out.size());
        out += line;
        out += kCrLf;
    };
    addLine(kDeclaration);
    const TXMLItemList& tops = m_root.m_children;
    for (int i = 0; i < tops.Count(); ++i) {
        // Only the first top element is read back, and it needs opening and
        // closing lines to hide its body between.
        if (i != 0 || !m_encrypted || !m_keyValid) {
            WriteElement(tops[i], out, starts);
            continue;
        }
        std::string element;
        std::vector<std::size_t> lineStarts;
        WriteElement(tops[i], element, &lineStarts);
        if (lineStarts.size() < 2) {
            if (starts) {
                for (std::size_t start : lineStarts)
                    starts->push_back(out.size() + start);
            }
            out += element;
            continue;
        }
        // Every line ends with CR LF: the first runs up to the second's start.
        const std::size_t bodyStart = lineStarts[1];
        const std::size_t lastStart = lineStarts.back();
        std::string body = element.substr(bodyStart, lastStart - bodyStart);
        ApplyKeyStream(body, m_key, m_step);
        addLine(std::string_view(element).substr(0, bodyStart - kCrLf.size()));
        for (std::string_view marker : kScrambleOpen)
            addLine(marker);
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (std::size_t start = 0; start < body.size(); start += kScrambleBytesPerLine) {
            if (starts)
                starts->push_back(out.size());
            for (std::size_t n = start; n < body.size() && n < start + kScrambleBytesPerLine; ++n) {
                auto b = static_cast<unsigned char>(body[n]);
                out += kHex[b >> 4];
                out += kHex[b & 0x0F];
            }
            out += kCrLf;
        }
        for (std::string_view marker : kScrambleClose)
            addLine(marker);
        addLine(std::string_view(element).substr(lastStart, element.size() - lastStart - kCrLf.size()));
    }
}

std::vector<std::string> TXMLProject::ToLines() const
{
    std::string bytes;
    std::vector<std::size_t> starts;
    WriteDocument(bytes, &starts);
    std::vector<std::string> lines;
    lines.reserve(starts.size());
    for (std::size_t n = 0; n < starts.size(); ++n) {
        const std::size_t end = (n + 1 < starts.size() ? starts[n + 1] : bytes.size()) - kCrLf.size();
        lines.emplace_back(bytes, starts[n], end - starts[n]);
    }
    return lines;
}

std::string TXMLProject::ToBytes() const
{
    std::string bytes;
    WriteDocument(bytes, nullptr);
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
