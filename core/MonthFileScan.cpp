/*
 * Parses, without the element tree, month files whose entries sit one per line between an
 * "<Items>" line and an "</Items>" line. ScanMonthEntries finds those two lines and hands each
 * line between them to AddLine, which records every known attribute as an offset and length in the
 * file's bytes. It also returns the remaining lines for the element tree. Gather later turns one
 * recorded entry back into views over the same bytes, so those bytes must outlive the entries.
 */
#include "core/MonthFileScan.h"

#include <limits>

namespace orza {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view TrimLeft(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return line.substr(i);
}

// Whether the line holds "items" in any letter case. Bytes of double-byte
// characters may match too: that only sends the file to the element tree.
bool MentionsItems(std::string_view line)
{
    constexpr std::string_view kWord = "ITEMS";
    for (std::size_t i = 0; i + kWord.size() <= line.size(); ++i) {
        std::size_t k = 0;
        while (k < kWord.size() && (line[i + k] & ~0x20) == kWord[k])
            ++k;
        if (k == kWord.size())
            return true;
    }
    return false;
}

} // namespace

void ScannedEntries::Gather(std::size_t index, std::string_view bytes, EntryAttrs& attrs) const
{
    // Entries are stored back to back: with m_ends {3, 5}, entry 1 covers m_attrs[3] and
    // m_attrs[4].
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    for (std::size_t i = begin; i < m_ends[index]; ++i) {
        const Attr& attr = m_attrs[i];
        attrs.Set(attr.name, bytes.substr(attr.offset, attr.length));
    }
}

void ScannedEntries::Clear()
{
    m_attrs.clear();
    m_ends.clear();
}

bool ScannedEntries::AddLine(std::string_view line, std::size_t base)
{
    constexpr std::string_view kOpen = "<ITM ";
    const std::size_t size = line.size();
    // Offsets are stored as 32-bit numbers, so a line that would end past that range is refused
    // before anything is stored.
    if (base > std::numeric_limits<std::uint32_t>::max() - size)
        return false;
    const std::size_t first = m_attrs.size();
    // This drops the attributes already pushed for this line, so a refused line leaves nothing
    // behind.
    const auto fail = [this, first] {
        m_attrs.resize(first);
        return false;
    };

    std::size_t i = line.size() - TrimLeft(line).size();
    if (line.substr(i, kOpen.size()) != kOpen)
        return false;
    i += kOpen.size();
    for (;;) {
        while (i < size && IsBlank(line[i]))
            ++i;
        // The two-byte check keeps a lone "/" at the end of the line from being read past; "<ITM
        // />" becomes an entry with nothing set.
        if (i + 1 < size && line[i] == '/' && line[i + 1] == '>') {
            i += 2;
            break;
        }
        const std::size_t nameStart = i;
        while (i < size && IsNameChar(line[i]))
            ++i;
        // The name must be followed at once by '="'; spaces around '=' or single quotes refuse the
        // line.
        if (i == nameStart || i + 1 >= size || line[i] != '=' || line[i + 1] != '"')
            return fail();
        const std::string_view name = line.substr(nameStart, i - nameStart);
        i += 2;
        const std::size_t valueStart = i;
        while (i < size && line[i] != '"') {
            const auto c = static_cast<unsigned char>(line[i]);
            if (c >= 0x80 || c == '<' || c == '>')
                return fail();
            ++i;
        }
        if (i >= size)
            return fail();
        const Attr attr{static_cast<std::uint32_t>(base + valueStart),
                        static_cast<std::uint32_t>(i - valueStart), EntryAttrOf(name)};
        ++i;
        // Unknown names are read past and dropped without failing the line.
        if (attr.name == EntryAttr::Count)
            continue; // no attribute an entry reads
        bool repeated = false;
        // A repeated name overwrites its earlier record in place, so each name appears once per
        // entry.
        for (std::size_t k = first; k < m_attrs.size(); ++k) {
            if (m_attrs[k].name == attr.name) {
                m_attrs[k] = attr;
                repeated = true;
                break;
            }
        }
        if (!repeated)
            m_attrs.push_back(attr);
    }
    while (i < size && IsBlank(line[i]))
        ++i;
    // Anything but blanks after "/>" refuses the line.
    if (i != size)
        return fail();
    m_ends.push_back(static_cast<std::uint32_t>(m_attrs.size()));
    return true;
}

bool ScanMonthEntries(std::string_view bytes, const std::vector<std::string_view>& lines,
                      std::vector<std::string_view>& rest, ScannedEntries& entries)
{
    rest.clear();
    entries.Clear();
    const auto fail = [&] {
        rest.clear();
        entries.Clear();
        return false;
    };

    // The element tree skips the first line (the declaration).
    std::size_t open = 1;
    // A mention of "items" before the opening line means another file shape; nothing has been
    // stored yet, so a plain false suffices.
    while (open < lines.size() && TrimLeft(lines[open]) != "<Items>") {
        if (MentionsItems(lines[open]))
            return false;
        ++open;
    }
    // With no lines at all this returns false before lines[0] is read.
    if (open >= lines.size() || MentionsItems(lines[0]))
        return false;
    std::size_t close = open + 1;
    for (; close < lines.size(); ++close) {
        const std::string_view line = lines[close];
        if (TrimLeft(line) == "</Items>")
            break;
        // Each line's offset is its position in bytes, so lines must be views into bytes.
        if (!entries.AddLine(line, static_cast<std::size_t>(line.data() - bytes.data())))
            return fail();
    }
    if (close >= lines.size() || entries.Empty())
        return fail();
    for (std::size_t i = close + 1; i < lines.size(); ++i) {
        if (MentionsItems(lines[i]))
            return fail();
    }
    rest.reserve(lines.size() - (close - open - 1));
    rest.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(open) + 1);
    rest.insert(rest.end(), lines.begin() + static_cast<std::ptrdiff_t>(close), lines.end());
    return true;
}

} // namespace orza
