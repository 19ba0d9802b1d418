#pragma once
// The rows the user copied in a ledger, shared by every open book: copies of
// the entries, the name of the book they came from and the name of each
// copy's classification (another book knows classifications only by name).
//
// The copies share the source book's accounts, cards and labels; that book
// takes its copies out when it is destroyed (see ~TORZA_Book).

#include "core/OrzaItem.h"

#include <map>
#include <string>
#include <utility>

namespace orza {

class CopyBuffer final : public OwnedItems {
public:
    explicit CopyBuffer(const TORZA_Currencies* currencies = nullptr)
        : OwnedItems(currencies)
    {
    }

    // Empties the buffer and starts a copy from the named book.
    void Restart(std::string sourceBook)
    {
        Clear();
        m_classificationNames.clear();
        m_sourceBook = std::move(sourceBook);
    }
    const std::string& SourceBook() const { return m_sourceBook; }

    void AddCopy(const TORZA_Item& entry, std::string classificationName)
    {
        auto* copy = new TORZA_Item(entry);
        Add(copy);
        m_classificationNames[copy] = std::move(classificationName);
    }
    // Empty for a copy without classification or not made by AddCopy.
    const std::string& ClassificationName(const TORZA_Item* copy) const
    {
        static const std::string none;
        const auto found = m_classificationNames.find(copy);
        return found == m_classificationNames.end() ? none : found->second;
    }

private:
    std::string m_sourceBook;
    // Keyed by the copy; Restart drops the keys of copies a closing book
    // freed before a new copy can reuse their addresses.
    std::map<const TORZA_Item*, std::string> m_classificationNames;
};

} // namespace orza
