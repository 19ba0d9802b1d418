#pragma once
// The attributes an entry element ("ITM") may carry, gathered in one walk
// over the element's attributes (or over the attributes scanned straight
// from a month file's line) instead of one search per name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <string_view>

namespace orza {

enum class EntryAttr : std::uint8_t {
    IA, EA, DT, SH, CM, CL, FD, TP, CN, IF, EF, UD, TT, AD, PD, TD, TS, NC, IT, II,
    GI, GC, ER, QT, CF, ID, FR, CI, IC, RP, RA, IP, RD, BIS, AT, CD, TC, HFE, LV,
    Count
};

inline constexpr std::string_view kEntryAttrNames[] = {
    "IA", "EA", "DT", "SH", "CM", "CL", "FD", "TP", "CN", "IF", "EF", "UD", "TT",
    "AD", "PD", "TD", "TS", "NC", "IT", "II", "GI", "GC", "ER", "QT", "CF", "ID",
    "FR", "CI", "IC", "RP", "RA", "IP", "RD", "BIS", "AT", "CD", "TC", "HFE", "LV",
};
static_assert(std::size(kEntryAttrNames) == static_cast<std::size_t>(EntryAttr::Count));
static_assert(static_cast<std::size_t>(EntryAttr::Count) <= 64);

// A name of up to three ASCII bytes folded to capitals, as one number; 0 for
// anything else. Every entry attribute name is plain ASCII capitals, so two
// names with the same key match ignoring letter case exactly as the element
// lookups do, and a double-byte character never gives a key.
constexpr std::uint32_t EntryNameKey(std::string_view name)
{
    if (name.empty() || name.size() > 3)
        return 0;
    std::uint32_t key = 0;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b >= 0x80)
            return 0;
        key = key << 8 | static_cast<std::uint32_t>((b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b);
    }
    return key;
}

namespace entry_attrs_detail {

// Keys hash into this many slots without two entry names sharing one.
inline constexpr std::uint32_t kSlots = 128;

constexpr std::uint32_t Slot(std::uint32_t key, std::uint32_t multiplier)
{
    return (key * multiplier) >> 25;
}

// A multiplier that places every entry name in a slot of its own (found by
// trying odd numbers up from 0x9E3779B1; checked below).
inline constexpr std::uint32_t kMultiplier = 0x9E390D07u;

constexpr bool NoTwoNamesShareASlot()
{
    std::array<bool, kSlots> used{};
    for (std::string_view name : kEntryAttrNames) {
        const std::uint32_t slot = Slot(EntryNameKey(name), kMultiplier);
        if (used[slot])
            return false;
        used[slot] = true;
    }
    return true;
}
static_assert(NoTwoNamesShareASlot());

struct Entry {
    std::uint32_t key = 0;
    EntryAttr name = EntryAttr::Count;
};

inline constexpr auto kTable = [] {
    std::array<Entry, kSlots> table{};
    for (std::size_t k = 0; k < std::size(kEntryAttrNames); ++k) {
        const std::uint32_t key = EntryNameKey(kEntryAttrNames[k]);
        table[Slot(key, kMultiplier)] = {key, static_cast<EntryAttr>(k)};
    }
    return table;
}();

} // namespace entry_attrs_detail

// The entry attribute a name stands for, ignoring letter case; Count for
// any other name. Every attribute of every entry of a book passes here.
constexpr EntryAttr EntryAttrOf(std::string_view name)
{
    using namespace entry_attrs_detail;
    const std::uint32_t key = EntryNameKey(name);
    const Entry& entry = kTable[Slot(key, kMultiplier)];
    return key != 0 && entry.key == key ? entry.name : EntryAttr::Count;
}

// The raw texts of one entry's attributes; the texts stay where they were
// read from. Only the texts set are ever written or read: an entry carries a
// handful of the names, and the set is made once for every entry read.
class EntryAttrs {
public:
    EntryAttrs() {}
    EntryAttrs(const EntryAttrs&) = delete;
    EntryAttrs& operator=(const EntryAttrs&) = delete;

    // Keeps the first text given for a name.
    void SetFirst(EntryAttr name, std::string_view raw)
    {
        if (!Find(name))
            Set(name, raw);
    }
    void Set(EntryAttr name, std::string_view raw)
    {
        const auto k = static_cast<std::size_t>(name);
        new (m_values + k * sizeof(std::string_view)) std::string_view(raw);
        m_present |= std::uint64_t{1} << k;
    }

    // The raw text; nullptr when absent.
    const std::string_view* Find(EntryAttr name) const
    {
        const auto k = static_cast<std::size_t>(name);
        if ((m_present >> k & 1) == 0)
            return nullptr;
        return std::launder(reinterpret_cast<const std::string_view*>(m_values + k * sizeof(std::string_view)));
    }
    // The raw text; empty when absent.
    std::string_view Get(EntryAttr name) const
    {
        const std::string_view* value = Find(name);
        return value ? *value : std::string_view();
    }

private:
    static constexpr std::size_t kCount = static_cast<std::size_t>(EntryAttr::Count);
    alignas(std::string_view) unsigned char m_values[kCount * sizeof(std::string_view)];
    std::uint64_t m_present = 0;
};

} // namespace orza
