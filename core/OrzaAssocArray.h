#pragma once
// Keyed maps of a book: balances per balance key, budgets per classification.
// Keys are kept in the word-sort order of their texts, which is also the order
// in which the maps are written, so a stored file lists "0, 1, -1,
// -1000000001, 2, -2, ..." for integer keys.
//
// The entries live in a sorted vector: maps are small (a handful of accounts
// and cards) and there are thousands of them in a long book, so a compact
// array beats a node-based tree. A reference obtained from Get stays valid
// until a key is added or deleted.

#include "core/OrzaMoney.h"
#include "core/text/WordSort.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orza {

class TORZA_Currencies;
class TORZA_Currency;
class TXMLItem;

class EAssocArrayOutOfRange : public std::out_of_range {
public:
    EAssocArrayOutOfRange() : std::out_of_range("Index is Invalid") {}
};

// The word-sort order of the decimal texts of two integers, computed without
// building the texts: digits compare as text (so 10 comes before 2), and a
// non-negative number comes just before its negative.
int CompareIntKeys(std::int64_t a, std::int64_t b);

struct IntKeyLess {
    bool operator()(std::int64_t a, std::int64_t b) const { return CompareIntKeys(a, b) < 0; }
};

// Sorted key/value storage shared by the maps below.
template <typename Key, typename Value, typename Less>
class SortedAssoc {
public:
    using Entry = std::pair<Key, Value>;

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool Empty() const { return m_entries.empty(); }

    bool Contains(const Key& key) const { return Find(key) != nullptr; }

    // Null when the key is absent.
    const Value* Find(const Key& key) const
    {
        auto it = LowerBound(key);
        return (it != m_entries.end() && !m_less(key, it->first)) ? &it->second : nullptr;
    }
    Value* Find(const Key& key)
    {
        return const_cast<Value*>(std::as_const(*this).Find(key));
    }

    const Key& KeyAt(int index) const { return At(index).first; }
    const Value& ValueAt(int index) const { return At(index).second; }
    Value& ValueAt(int index) { return const_cast<Entry&>(std::as_const(*this).At(index)).second; }

    // Removes the key and its value; an absent key is no error.
    void Delete(const Key& key)
    {
        auto it = LowerBound(key);
        if (it != m_entries.end() && !m_less(key, it->first))
            m_entries.erase(it);
    }
    void Clear() { m_entries.clear(); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }

protected:
    // The value of the key, inserted as make() when absent.
    template <typename Make>
    Value& GetOrCreate(const Key& key, Make&& make)
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                   [this](const Entry& e, const Key& k) { return m_less(e.first, k); });
        if (it == m_entries.end() || m_less(key, it->first))
            it = m_entries.insert(it, Entry(key, make()));
        return it->second;
    }

private:
    const Entry& At(int index) const
    {
        if (index < 0 || index >= Count())
            throw EAssocArrayOutOfRange();
        return m_entries[static_cast<std::size_t>(index)];
    }
    auto LowerBound(const Key& key) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [this](const Entry& e, const Key& k) { return m_less(e.first, k); });
    }

    std::vector<Entry> m_entries;
    Less m_less{};
};

// Text keys in word-sort order; a new key starts with a default value.
template <typename Value>
class TAssocArray : public SortedAssoc<std::string, Value, WordSortLess> {
public:
    Value& Get(std::string_view key)
    {
        return this->GetOrCreate(std::string(key), [] { return Value(); });
    }
};

class TAssocArrayInteger : public TAssocArray<std::int32_t> {
public:
    std::int32_t GetValue(std::string_view key) const
    {
        const std::int32_t* value = Find(std::string(key));
        return value ? *value : 0;
    }
    void SetValue(std::string_view key, std::int32_t value) { Get(key) = value; }
};

// Integer keys (in the order of their decimal texts) whose values are made
// with the book's currency table.
template <typename Value>
class TORZA_AssocArray : public SortedAssoc<int, Value, IntKeyLess> {
public:
    explicit TORZA_AssocArray(const TORZA_Currencies* currencies = nullptr)
        : m_currencies(currencies)
    {
    }

    const TORZA_Currencies* Currencies() const { return m_currencies; }

    Value& Get(int key)
    {
        return this->GetOrCreate(key, [this] { return Value(m_currencies); });
    }
    std::string KeyTextAt(int index) const { return std::to_string(this->KeyAt(index)); }

private:
    const TORZA_Currencies* m_currencies;
};

// Money per key: balances per balance key, budget amounts per classification.
class TORZA_AssocArrayOrzaMoney : public TORZA_AssocArray<TORZA_IntlMoney> {
public:
    using TORZA_AssocArray::TORZA_AssocArray;

    // Adds each value of other into this map's value of the same key.
    void AddAll(const TORZA_AssocArrayOrzaMoney& other);
    // Becomes base with each value of over laid on the matching base value
    // (TORZA_IntlMoney::Overlay).
    void Overlay(const TORZA_AssocArrayOrzaMoney& base, const TORZA_AssocArrayOrzaMoney& over);

    // One child childName per key whose value is not zero, in key order, with
    // "ID" and the "CR" children of the value.
    void WriteTo(TXMLItem& parent, std::string_view childName) const;
    // Every child of parent: "ID" (0 when absent or malformed) selects the key
    // and its "CR" children overwrite that key's slots. A "CR" without "CD"
    // belongs to defaultCurrency (no currency when null).
    void ReadFrom(const TXMLItem& parent, const TORZA_Currency* defaultCurrency);

    // Same keys in the same order with the same values.
    bool SameAs(const TORZA_AssocArrayOrzaMoney& other) const;
};

} // namespace orza
