#include "core/OrzaCreditUse.h"

#include "core/OrzaXml.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace orza {

namespace {

// A counter from a damaged file may be negative; numbers handed out from it
// still start at 1, since entries give negative and zero numbers their own
// meaning. At the top of the range the last number is handed out again
// rather than wrapping into negative ones.
int NextFromCounter(int counter)
{
    if (counter < 0)
        counter = 0;
    return counter == std::numeric_limits<int>::max() ? counter : counter + 1;
}

} // namespace

TORZA_CreditUse& TORZA_CreditUseList::Add(int purchaseId, double itemDate, double transactionDate)
{
    TORZA_CreditUse use;
    use.purchaseId = purchaseId;
    use.itemDate = itemDate;
    use.transactionDate = transactionDate;
    m_items.push_back(use);
    return m_items.back();
}

const TORZA_CreditUse* TORZA_CreditUseList::FindByPurchaseId(int purchaseId) const
{
    for (const TORZA_CreditUse& use : m_items) {
        if (use.purchaseId == purchaseId && !use.done)
            return &use;
    }
    return nullptr;
}

TORZA_CreditUse* TORZA_CreditUseList::FindByPurchaseId(int purchaseId)
{
    return const_cast<TORZA_CreditUse*>(std::as_const(*this).FindByPurchaseId(purchaseId));
}

bool TORZA_CreditUseList::RemovePurchase(int purchaseId)
{
    return std::erase_if(m_items, [purchaseId](const TORZA_CreditUse& use) {
               return use.purchaseId == purchaseId;
           }) > 0;
}

void TORZA_CreditUseList::RemoveDone()
{
    std::erase_if(m_items, [](const TORZA_CreditUse& use) { return use.done; });
}

bool TORZA_CreditUseList::AnyPaymentBetween(double firstDay, double lastDay) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const TORZA_CreditUse& use) {
        return !use.done && use.transactionDate >= firstDay && use.transactionDate <= lastDay;
    });
}

int TORZA_CreditUseList::NextSettlementId(int id)
{
    int next = NextFromCounter(id);
    while (IsReservedSettlementId(next))
        ++next;
    return next;
}

int TORZA_CreditUseList::NewPurchaseId()
{
    m_maxPurchaseId = NextFromCounter(m_maxPurchaseId);
    return m_maxPurchaseId;
}

int TORZA_CreditUseList::NewSettlementId()
{
    m_maxTransactionId = NextSettlementId(m_maxTransactionId);
    return m_maxTransactionId;
}

void TORZA_CreditUseList::WriteTo(TXMLItem& parent) const
{
    TXMLItem& list = parent.AddChild("CreditPurchaseItems");
    list.SetAttrInt("MaxTransactionID", m_maxTransactionId);
    list.SetAttrInt("MaxPurchaseID", m_maxPurchaseId);
    list.SetAttrInt("TraceablePID", m_traceablePid);
    for (const TORZA_CreditUse& use : m_items) {
        // A done use is already linked to its payment; stored again it would
        // be linked a second time when the book is next opened.
        if (use.done)
            continue;
        TXMLItem& e = list.AddChild("CreditPurchase");
        e.SetAttrInt("PurchaseID", use.purchaseId);
        e.SetAttrNumber("ItemDate", use.itemDate);
        e.SetAttrNumber("TransactionDate", use.transactionDate);
    }
}

bool TORZA_CreditUseList::ReadFrom(const TXMLItem& parent)
{
    const TXMLItem* list = parent.FindSection("CreditPurchaseItems");
    if (!list)
        return false;
    m_items.clear();
    m_maxTransactionId = list->GetAttrInt("MaxTransactionID", kDefaultMaxTransactionId);
    m_maxPurchaseId = list->GetAttrInt("MaxPurchaseID", kDefaultMaxPurchaseId);
    m_traceablePid = list->GetAttrInt("TraceablePID", 0);
    for (const TXMLItem& e : list->Children()) {
        Add(e.GetAttrInt("PurchaseID", 0), e.GetAttrInt("ItemDate", 0),
            e.GetAttrInt("TransactionDate", 0));
    }
    return true;
}

} // namespace orza
