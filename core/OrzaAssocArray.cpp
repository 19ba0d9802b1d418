#include "core/OrzaAssocArray.h"

#include "core/OrzaXml.h"

namespace orza {

namespace {

// Decimal digits of |value|, most significant first; returns the count.
int Digits(std::int64_t value, char (&out)[20])
{
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
    char reversed[20];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

} // namespace

int CompareIntKeys(std::int64_t a, std::int64_t b)
{
    if (a == b)
        return 0;
    char da[20];
    char db[20];
    const int na = Digits(a, da);
    const int nb = Digits(b, db);
    const std::string_view ta(da, static_cast<std::size_t>(na));
    const std::string_view tb(db, static_cast<std::size_t>(nb));
    if (const int c = ta.compare(tb); c != 0)
        return c < 0 ? -1 : 1;
    // Same digits: the hyphen is ignored until last, and the text without it
    // comes first.
    return a >= 0 ? -1 : 1;
}

void TORZA_AssocArrayOrzaMoney::AddAll(const TORZA_AssocArrayOrzaMoney& other)
{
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
    if (&base == this || &over == this) {
        const TORZA_AssocArrayOrzaMoney baseCopy = base;
        const TORZA_AssocArrayOrzaMoney overCopy = over;
        Overlay(baseCopy, overCopy);
        return;
    }
    Clear();
    AddAll(base);
    const TORZA_IntlMoney none(Currencies());
    for (const auto& [key, value] : over) {
        const TORZA_IntlMoney* baseValue = base.Find(key);
        Get(key).Overlay(baseValue ? *baseValue : none, value);
    }
}

void TORZA_AssocArrayOrzaMoney::WriteTo(TXMLItem& parent, std::string_view childName) const
{
    for (const auto& [key, value] : *this) {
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
