#pragma once
// The two input-assist lists of a book folder, kept beside the settings file
// as plain CP932 text with CR LF line ends:
//   "ShopList.oza"        one shop name per line, sorted, no duplicates;
//   "DescriptionList.oza" "ID:description" per line, in the key order of the
//                          description map (description → classification ID).
// Both are written atomically, so a failed save leaves the previous file.

#include "core/OrzaAssocArray.h"
#include "platform/FileOps.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

inline constexpr const char* kShopListFileName = "ShopList.oza";
inline constexpr const char* kDescriptionListFileName = "DescriptionList.oza";

// What reading a list file found. A list whose file was Unreadable holds
// nothing and must not be written back over that file.
enum class ListFileState { Loaded, Missing, Unreadable };

// Shop names in the word-sort order of the keyed maps. Names that the word
// sort holds equal (they differ only in letter case) are one shop; the first
// spelling added stays.
class InputAssistList {
public:
    int Count() const { return static_cast<int>(m_names.size()); }
    bool Empty() const { return m_names.empty(); }
    const std::string& operator[](int index) const { return m_names[static_cast<std::size_t>(index)]; }
    const std::vector<std::string>& Names() const { return m_names; }

    // True when the name was new and is now in the list. Empty names are
    // never added.
    bool Add(std::string_view name);
    bool Contains(std::string_view name) const;
    // Position of the name, or -1.
    int IndexOf(std::string_view name) const;
    // True when the name was there.
    bool Remove(std::string_view name);
    void Clear() { m_names.clear(); }

    auto begin() const { return m_names.begin(); }
    auto end() const { return m_names.end(); }

private:
    std::vector<std::string> m_names;
};

// ---- Shop list file ---------------------------------------------------------

// The file's bytes: each name in CP932 followed by CR LF. A line break inside
// a name is written as a blank so that one name stays one line.
std::string ShopListBytes(const InputAssistList& list);
// Replaces the list with the lines of the bytes (CR LF, CR or LF), sorted and
// without duplicates; empty lines are skipped.
void ParseShopList(std::string_view bytes, InputAssistList& list);

// The list is emptied first, so a missing file gives an empty list.
ListFileState LoadShopList(const FileOps& files, const std::filesystem::path& path,
                           InputAssistList& list);
FileResult SaveShopList(FileOps& files, const std::filesystem::path& path,
                        const InputAssistList& list);

// ---- Description list file --------------------------------------------------

// One line "ID:description" per key of the map in key order, CP932, CR LF.
std::string DescriptionListBytes(const TAssocArrayInteger& map);
// Replaces the map's content. Each line splits at its first ":": the text
// before it is the classification ID (0 when it is not a number), the text
// after it the description. A line without ":" therefore has an empty ID part
// and reads as ID 0 with the whole line as description. Lines whose
// description is empty are skipped; a description seen twice keeps the later
// ID.
void ParseDescriptionList(std::string_view bytes, TAssocArrayInteger& map);

ListFileState LoadDescriptionList(const FileOps& files, const std::filesystem::path& path,
                                  TAssocArrayInteger& map);
FileResult SaveDescriptionList(FileOps& files, const std::filesystem::path& path,
                               const TAssocArrayInteger& map);

} // namespace orza
