#pragma once
// Remembered money transfers: every transfer the user writes through the
// transfer dialog becomes a template, so that a recurring one is entered
// again with one choice. The list lives in the book's settings as the element
// "MoneyTransferList".

#include "core/Amount.h"

#include <memory>
#include <string>
#include <vector>

namespace orza {

class TXMLItem;

inline constexpr const char* kMoneyTransferListElement = "MoneyTransferList";
inline constexpr const char* kMoneyTransferElement = "MoneyTransfer";
inline constexpr const char* kDefaultTransferSourceContent = "口座移動（出）";
inline constexpr const char* kDefaultTransferDestinationContent = "口座移動（入）";

// What a template writes.
enum class TransferMode {
    Normal = 0,    // an expense on the source and an income on the destination
    Revolving = 1, // a voluntary revolving repayment to the destination card
    Card = 2,      // a voluntary repayment of the destination card
};

// Source and destination are payment keys: an account's ID, or minus a
// card's ID.
struct TORZA_MoneyTransfer {
    int Id = 0;
    std::string Name;
    int Source = 0;
    int Destination = 0;
    int SourceClassificationId = -1;
    int DestinationClassificationId = -1;
    std::string SourceContent = kDefaultTransferSourceContent;
    std::string DestinationContent = kDefaultTransferDestinationContent;
    Amount TransferAmount = 0;
    TransferMode Mode = TransferMode::Normal;

    // Everything but the ID and the name, which a repeated transfer keeps.
    bool SameTransfer(const TORZA_MoneyTransfer& other) const;
};

// The templates, oldest first (the last one is the one used most recently
// when it was found again), and the ID of the template used last.
class TORZA_MoneyTransferList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TORZA_MoneyTransfer& operator[](int index) const { return *m_items[static_cast<std::size_t>(index)]; }
    int IndexOf(const TORZA_MoneyTransfer* transfer) const;
    TORZA_MoneyTransfer* FindById(int id) const;

    int LastId() const { return m_lastId; }
    void SetLastId(int id) { m_lastId = id; }
    // The template whose ID is LastId; null when none is.
    TORZA_MoneyTransfer* LastUsed() const { return FindById(m_lastId); }

    // An existing template for the same transfer moves to the end and is
    // answered with its name unchanged; otherwise values (with a fresh ID)
    // is appended.
    TORZA_MoneyTransfer& FindOrAdd(const TORZA_MoneyTransfer& values);
    void Remove(const TORZA_MoneyTransfer* transfer);
    void Clear();

    // Replaces the list with the templates below the element, in document
    // order; missing values read as 0 or empty.
    void Read(const TXMLItem& element);
    // A new "MoneyTransferList" element holding the list.
    std::unique_ptr<TXMLItem> Write() const;

private:
    int NextId() const;

    std::vector<std::unique_ptr<TORZA_MoneyTransfer>> m_items;
    int m_lastId = 0;
};

} // namespace orza
