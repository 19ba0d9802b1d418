/*
 * Keeps sorted input-assist name lists and reads and writes the shop and description list files,
 * one CP932 line per item ending in CRLF. InputAssistList stays sorted by WordSort order with no
 * two names equal under CompareWordSort, and all lookups use lower_bound. Description lines take
 * the form "id:description". Loads clear the target first and report whether the file was missing,
 * unreadable or loaded. Saves go through WriteFileAtomic.
 */
#include "core/OrzaBookLists.h"

#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "core/text/WordSort.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace orza {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A line break inside an entry would split it into two entries on the next
// load, so each run of CR and LF is stored as one blank. (Neither byte occurs
// inside a two-byte CP932 character.)
void AppendLine(std::string& out, std::string_view utf8)
{
    // Converting before collapsing lets the check work on CP932 bytes. For example, "a\r\n\nb" is
    // written as "a b" followed by CRLF.
    const Sjis bytes = ToSjis(utf8);
    bool inBreak = false;
    for (char c : bytes.bytes()) {
        const bool isBreak = c == '\r' || c == '\n';
        if (!isBreak)
            out += c;
        else if (!inBreak)
            out += ' ';
        inBreak = isBreak;
    }
    out += kLineEnd;
}

std::int32_t ParseClassificationId(std::string_view text)
{
    // Text that ParseXmlInteger rejects, or a value outside int32, gives classification 0.
    std::optional<std::int64_t> value = ParseXmlInteger(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(*value);
}

// Reads the whole file, telling a missing file from one that is there but
// cannot be read.
ListFileState ReadListFile(const FileOps& files, const std::filesystem::path& path,
                           std::string& bytes)
{
    // Checking existence first is what separates Missing from Unreadable.
    if (!files.FileExists(path))
        return ListFileState::Missing;
    if (!files.ReadFile(path, bytes))
        return ListFileState::Unreadable;
    return ListFileState::Loaded;
}

} // namespace

// ---- InputAssistList ---------------------------------------------------------

int InputAssistList::IndexOf(std::string_view name) const
{
    // This relies on m_names being sorted by WordSortLess. A name counts as present when
    // CompareWordSort finds it equal, even if it is spelled differently.
    auto it = std::lower_bound(m_names.begin(), m_names.end(), name, WordSortLess{});
    if (it == m_names.end() || CompareWordSort(*it, name) != 0)
        return -1;
    return static_cast<int>(it - m_names.begin());
}

bool InputAssistList::Contains(std::string_view name) const
{
    return IndexOf(name) >= 0;
}

// Empty names are refused. A name equal under CompareWordSort to one already stored is refused, so
// the stored spelling stays. Inserting at lower_bound keeps the list sorted.
bool InputAssistList::Add(std::string_view name)
{
    if (name.empty())
        return false;
    auto it = std::lower_bound(m_names.begin(), m_names.end(), name, WordSortLess{});
    if (it != m_names.end() && CompareWordSort(*it, name) == 0)
        return false;
    m_names.insert(it, std::string(name));
    return true;
}

bool InputAssistList::Remove(std::string_view name)
{
    int index = IndexOf(name);
    if (index < 0)
        return false;
    m_names.erase(m_names.begin() + index);
    return true;
}

// ---- Shop list file ---------------------------------------------------------

std::string ShopListBytes(const InputAssistList& list)
{
    std::string out;
    for (const std::string& name : list)
        AppendLine(out, name);
    return out;
}

void ParseShopList(std::string_view bytes, InputAssistList& list)
{
    // Every line goes through Add, so duplicates and names that convert to empty text are dropped.
    list.Clear();
    for (const std::string& line : TXMLProject::SplitLines(bytes))
        list.Add(FromSjis(line));
}

ListFileState LoadShopList(const FileOps& files, const std::filesystem::path& path,
                           InputAssistList& list)
{
    list.Clear();
    std::string bytes;
    ListFileState state = ReadListFile(files, path, bytes);
    if (state == ListFileState::Loaded)
        ParseShopList(bytes, list);
    return state;
}

FileResult SaveShopList(FileOps& files, const std::filesystem::path& path,
                        const InputAssistList& list)
{
    // Returns WriteFileAtomic's result unchanged.
    return files.WriteFileAtomic(path, ShopListBytes(list));
}

// ---- Description list file --------------------------------------------------

std::string DescriptionListBytes(const TAssocArrayInteger& map)
{
    std::string out;
    // Each line is written as the classification id, a colon, then the description.
    for (const auto& [description, id] : map)
        AppendLine(out, std::to_string(id) + ":" + description);
    return out;
}

void ParseDescriptionList(std::string_view bytes, TAssocArrayInteger& map)
{
    map.Clear();
    for (const std::string& line : TXMLProject::SplitLines(bytes)) {
        // ":" is never the second byte of a CP932 character, so the split can
        // be made on the converted text.
        std::string text = FromSjis(line);
        // Only the first colon splits the line, so "12:a:b" gives id 12 and description "a:b". A
        // line with no colon becomes a description with an empty id part.
        std::size_t colon = text.find(':');
        std::string_view idPart;
        std::string_view description = text;
        if (colon != std::string::npos) {
            idPart = std::string_view(text).substr(0, colon);
            description = std::string_view(text).substr(colon + 1);
        }
        // Lines with nothing after the colon are skipped.
        if (description.empty())
            continue;
        map.SetValue(description, ParseClassificationId(idPart));
    }
}

ListFileState LoadDescriptionList(const FileOps& files, const std::filesystem::path& path,
                                  TAssocArrayInteger& map)
{
    // The map is cleared even when the file is missing or unreadable.
    map.Clear();
    std::string bytes;
    ListFileState state = ReadListFile(files, path, bytes);
    if (state == ListFileState::Loaded)
        ParseDescriptionList(bytes, map);
    return state;
}

FileResult SaveDescriptionList(FileOps& files, const std::filesystem::path& path,
                               const TAssocArrayInteger& map)
{
    return files.WriteFileAtomic(path, DescriptionListBytes(map));
}

} // namespace orza
