#pragma once
// Pending card purchases ("credit uses"): purchases whose lump-sum payment
// entry has not been written yet because its month has not been opened, or
// because the card's settings are being rewritten. The list also keeps the
// counters from which purchase and settlement numbers are handed out.

#include <cstddef>
#include <string_view>
#include <vector>

namespace orza {

class TXMLItem;

struct TORZA_CreditUse {
    int purchaseId = 0;
    bool done = false;          // its payment has been linked; removed by RemoveDone
    double itemDate = 0;        // day count of the purchase
    double transactionDate = 0; // day count of its payment
};

class TORZA_CreditUseList {
public:
    // Settlement numbers with a fixed meaning on entries (a revolving
    // purchase, and one kind of older payment entry); never handed out.
    static constexpr int kRevolvingSettlementId = 1000000000;
    static constexpr int kReservedSettlementId = 1000000001;

    static constexpr int kDefaultMaxTransactionId = 1;
    static constexpr int kDefaultMaxPurchaseId = 1;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    const TORZA_CreditUse& operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    TORZA_CreditUse& operator[](int index) { return m_items[static_cast<std::size_t>(index)]; }
    const std::vector<TORZA_CreditUse>& Items() const { return m_items; }

    TORZA_CreditUse& Add(int purchaseId, double itemDate, double transactionDate);
    // The first use of the purchase that is not done; null when none.
    TORZA_CreditUse* FindByPurchaseId(int purchaseId);
    const TORZA_CreditUse* FindByPurchaseId(int purchaseId) const;
    bool IsPending(int purchaseId) const { return FindByPurchaseId(purchaseId) != nullptr; }
    // Removes every use of the purchase; answers whether there was one.
    bool RemovePurchase(int purchaseId);
    void RemoveDone();
    // Whether some use that is not done is paid on a day in first..last.
    bool AnyPaymentBetween(double firstDay, double lastDay) const;
    void Clear() { m_items.clear(); }

    // ---- counters ----
    // The last settlement (transaction) number handed out.
    int MaxTransactionId() const { return m_maxTransactionId; }
    void SetMaxTransactionId(int id) { m_maxTransactionId = id; }
    // The last purchase number handed out.
    int MaxPurchaseId() const { return m_maxPurchaseId; }
    void SetMaxPurchaseId(int id) { m_maxPurchaseId = id; }
    // The first purchase number whose settlement can still be traced.
    int TraceablePid() const { return m_traceablePid; }
    void SetTraceablePid(int id) { m_traceablePid = id; }

    static bool IsReservedSettlementId(int id)
    {
        return id == kRevolvingSettlementId || id == kReservedSettlementId;
    }
    // The number that follows id: id + 1, stepping over the reserved numbers.
    static int NextSettlementId(int id);

    // Raise the counter and answer the new number.
    int NewPurchaseId();
    int NewSettlementId();

    // Appends the element "CreditPurchaseItems" to parent with the counters
    // and the uses that are not done.
    void WriteTo(TXMLItem& parent) const;
    // Replaces the list and the counters from the direct child
    // "CreditPurchaseItems" of parent; an absent element leaves everything as
    // it is and answers false.
    bool ReadFrom(const TXMLItem& parent);

private:
    std::vector<TORZA_CreditUse> m_items;
    int m_maxTransactionId = kDefaultMaxTransactionId;
    int m_maxPurchaseId = kDefaultMaxPurchaseId;
    int m_traceablePid = 0;
};

} // namespace orza
