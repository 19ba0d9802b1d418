#pragma once
// Month files as this program writes them keep every entry on a line of its
// own ("<ITM .../>") between "<Items>" and "</Items>". Taking those lines
// apart here, straight from the file's bytes, spares the element tree its
// one allocation per line and per attribute: most of the time of opening a
// long book. A file of any other shape is left whole to the element tree.

#include "core/EntryAttrs.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orza {

// The attributes of the entry lines of one file, as places in its bytes.
class ScannedEntries {
public:
    std::size_t Count() const { return m_ends.size(); }
    bool Empty() const { return m_ends.empty(); }
    // Puts the attributes of entry index into attrs (empty), as texts in
    // bytes (the file scanned).
    void Gather(std::size_t index, std::string_view bytes, EntryAttrs& attrs) const;
    void Clear();

    // Adds the entry line; false (and nothing added) when it is not an
    // entry line of the plain form: "<ITM", attributes name="value" of
    // ASCII texts without "<" or ">", "/>". base is the line's offset in
    // the file's bytes. A repeated name keeps its last text, as the element
    // tree does.
    bool AddLine(std::string_view line, std::size_t base);

private:
    struct Attr {
        std::uint32_t offset;
        std::uint32_t length;
        EntryAttr name;
    };
    std::vector<Attr> m_attrs;
    std::vector<std::uint32_t> m_ends; // per entry: one past its last in m_attrs
};

// Scans the entry lines of a month file (lines: views of bytes) into
// entries, and gives in rest the other lines, which read through the
// element tree as the whole file would, with its "Items" element empty.
// False, with rest and entries empty, when the file is not of that shape:
// "Items" named anywhere but on its two lines, a line between them that is
// not a plain entry line, or no such lines.
bool ScanMonthEntries(std::string_view bytes, const std::vector<std::string_view>& lines,
                      std::vector<std::string_view>& rest, ScannedEntries& entries);

} // namespace orza
