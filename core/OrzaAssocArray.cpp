/*
 * Orders integer map keys by the word-sort order of their decimal texts, using digit counts
 * instead of building the texts. It also implements the money-map operations that merge, overlay,
 * compare and serialize per-key amounts. AddAll and Overlay copy their inputs first when an input
 * is this map, since they write into the map while reading it.
 */
#include "core/OrzaAssocArray.h"

#include "core/OrzaXml.h"

namespace orza {

namespace {

constexpr std::uint64_t kPowersOfTen[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// Negating through uint64 keeps the most negative int64 representable, because its magnitude 2^63
// fits in an unsigned value.
std::uint64_t Magnitude(std::int64_t value)
{
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// 999 stops at 1000, giving 3; the cap of 20 digits covers any uint64.
int DigitCount(std::uint64_t magnitude)
{
    int count = 1;
    while (count < 20 && magnitude >= kPowersOfTen[count])
        ++count;
    return count;
}

} // namespace

int CompareIntKeys(std::int64_t a, std::int64_t b)
{
    if (a == b)
        return 0;
    // Keys of a book are mostly small account and card numbers.
    if (a >= 0 && b >= 0 && a < 10 && b < 10)
        return a < b ? -1 : 1;
    // The digit texts compare like the numbers made of their first
    // min(length) digits; a text that is a prefix of the other comes first.
    const std::uint64_t ma = Magnitude(a);
    const std::uint64_t mb = Magnitude(b);
    const int na = DigitCount(ma);
    const int nb = DigitCount(mb);
    // With 7 against 65, 7 is compared with the leading 6, so 65 comes first. With 6 against 65
    // the heads tie, and <= puts the shorter text first.
    if (na < nb) {
        const std::uint64_t head = mb / kPowersOfTen[nb - na];
        return ma <= head ? -1 : 1;
    }
    // The mirror case uses <, because a tie means b is the prefix and goes first: 65 against 6
    // gives 1.
    if (na > nb) {
        const std::uint64_t head = ma / kPowersOfTen[na - nb];
        return head < mb ? -1 : 1;
    }
    if (ma != mb)
        return ma < mb ? -1 : 1;
    // Same digits: the hyphen is ignored until last, and the text without it
    // comes first.
    return a >= 0 ? -1 : 1;
}

void TORZA_AssocArrayOrzaMoney::AddAll(const TORZA_AssocArrayOrzaMoney& other)
{
    // A copy keeps the source fixed while this map's values grow, so each value has its own
    // earlier value added once.
    if (&other == this) {
        const TORZA_AssocArrayOrzaMoney copy = other;
        AddAll(copy);
        return;
    }
    for (const auto& [key, value] : other)
        Get(key).Add(value);
}

void TORZA_AssocArrayOrzaMoney::Overlay(const TORZA_AssocArrayOrzaMoney& base,
                                        const TORZA_AssocArrayOrzaMoney& over)
{
    // Clear would also empty base or over if either were this map.
    if (&base == this || &over == this) {
        const TORZA_AssocArrayOrzaMoney baseCopy = base;
        const TORZA_AssocArrayOrzaMoney overCopy = over;
        Overlay(baseCopy, overCopy);
        return;
    }
    Clear();
    AddAll(base);
    const TORZA_IntlMoney none(Currencies());
    // A key of over that is missing from base is laid over an empty amount made with this map's
    // currencies.
    for (const auto& [key, value] : over) {
        const TORZA_IntlMoney* baseValue = base.Find(key);
        Get(key).Overlay(baseValue ? *baseValue : none, value);
    }
}

void TORZA_AssocArrayOrzaMoney::WriteTo(TXMLItem& parent, std::string_view childName) const
{
    for (const auto& [key, value] : *this) {
        // Zero amounts are left out, so such a key is absent after reading the map back.
        if (value.IsZero())
            continue;
        TXMLItem& child = parent.AddChild(childName);
        child.SetAttrInt("ID", key);
        value.WriteTo(child);
    }
}

void TORZA_AssocArrayOrzaMoney::ReadFrom(const TXMLItem& parent,
                                         const TORZA_Currency* defaultCurrency)
{
    // Neither clears the map nor checks child names; two children with the same ID both read into
    // one value.
    for (const TXMLItem& child : parent.Children())
        Get(child.GetAttrInt("ID", 0)).ReadFrom(child, defaultCurrency);
}

bool TORZA_AssocArrayOrzaMoney::SameAs(const TORZA_AssocArrayOrzaMoney& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (KeyAt(i) != other.KeyAt(i) || !ValueAt(i).SameAs(other.ValueAt(i)))
            return false;
    }
    return true;
}

} // namespace orza
