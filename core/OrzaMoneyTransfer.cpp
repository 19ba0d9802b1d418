/*
 * Keeps the remembered transfer templates as individually owned heap objects in a vector, and
 * reads and writes them as one XML element. FindOrAdd compares templates through SameTransfer, so
 * the list ends with the most recently used one. A match moves to the end of the list; otherwise a
 * copy is appended with an ID from NextId. Because each template has its own allocation, pointers
 * from FindById, LastUsed and FindOrAdd survive reordering until Remove, Clear or Read destroys
 * the object. Read replaces the whole list and LastID, and Write builds a new element in the form
 * Read accepts.
 */
#include "core/OrzaMoneyTransfer.h"

#include "core/OrzaXml.h"

#include <algorithm>
#include <limits>

namespace orza {

bool TORZA_MoneyTransfer::SameTransfer(const TORZA_MoneyTransfer& other) const
{
    // Id and Name are left out, so templates that differ only in name count as the same transfer.
    return Source == other.Source && Destination == other.Destination
        && SourceClassificationId == other.SourceClassificationId
        && DestinationClassificationId == other.DestinationClassificationId
        && SourceContent == other.SourceContent && DestinationContent == other.DestinationContent
        && TransferAmount == other.TransferAmount && Mode == other.Mode;
}

int TORZA_MoneyTransferList::IndexOf(const TORZA_MoneyTransfer* transfer) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == transfer)
            return static_cast<int>(i);
    }
    return -1;
}

TORZA_MoneyTransfer* TORZA_MoneyTransferList::FindById(int id) const
{
    for (const auto& item : m_items) {
        if (item->Id == id)
            return item.get();
    }
    return nullptr;
}

int TORZA_MoneyTransferList::NextId() const
{
    // An empty list gives ID 1. Zero or negative IDs never raise highest above 0.
    int highest = 0;
    for (const auto& item : m_items)
        highest = std::max(highest, item->Id);
    if (highest < std::numeric_limits<int>::max())
        return highest + 1;
    // A damaged file took the last number: the first free one instead.
    int id = 1;
    // Each candidate costs a full FindById scan, so this fallback takes time quadratic in the list
    // size.
    while (FindById(id))
        ++id;
    return id;
}

TORZA_MoneyTransfer& TORZA_MoneyTransferList::FindOrAdd(const TORZA_MoneyTransfer& values)
{
    auto same = std::find_if(m_items.begin(), m_items.end(),
                             [&values](const auto& item) { return item->SameTransfer(values); });
    if (same != m_items.end()) {
        // Moving the owning pointer keeps the object at its address, so the returned reference and
        // earlier pointers to it still hold.
        std::unique_ptr<TORZA_MoneyTransfer> found = std::move(*same);
        m_items.erase(same);
        m_items.push_back(std::move(found));
        return *m_items.back();
    }
    auto added = std::make_unique<TORZA_MoneyTransfer>(values);
    // The Id in values is ignored. NextId runs before the push, so the new template is not yet
    // counted.
    added->Id = NextId();
    m_items.push_back(std::move(added));
    return *m_items.back();
}

void TORZA_MoneyTransferList::Remove(const TORZA_MoneyTransfer* transfer)
{
    // Only the template at that address goes; m_lastId is left as it is, so LastUsed may answer
    // null afterwards.
    std::erase_if(m_items, [transfer](const auto& item) { return item.get() == transfer; });
}

void TORZA_MoneyTransferList::Clear()
{
    m_items.clear();
    m_lastId = 0;
}

void TORZA_MoneyTransferList::Read(const TXMLItem& element)
{
    Clear();
    // LastID is not checked against the templates; LastUsed answers null when it names none.
    m_lastId = element.GetAttrInt("LastID", 0);
    for (const TXMLItem& child : element.Children()) {
        // Children with other names are skipped rather than rejected.
        if (!child.IsNamed(kMoneyTransferElement))
            continue;
        auto transfer = std::make_unique<TORZA_MoneyTransfer>();
        // IDs are taken as stored, without checks for duplicates; FindById then answers the first
        // match.
        transfer->Id = child.GetAttrInt("ID", 0);
        transfer->Name = child.GetAttrText("NAME");
        transfer->Source = child.GetAttrInt("ACF", 0);
        transfer->Destination = child.GetAttrInt("ACT", 0);
        // Missing classification IDs read as 0, not the -1 that a new template starts with.
        transfer->SourceClassificationId = child.GetAttrInt("CLSF", 0);
        transfer->DestinationClassificationId = child.GetAttrInt("CLST", 0);
        transfer->SourceContent = child.GetAttrText("CMTF");
        transfer->DestinationContent = child.GetAttrText("CMTT");
        transfer->TransferAmount = child.GetAttrAmount("AMT", 0);
        const int mode = child.GetAttrInt("TSFT", 0);
        // A mode this program does not know writes a plain transfer.
        transfer->Mode = mode == 1 ? TransferMode::Revolving
                       : mode == 2 ? TransferMode::Card
                                   : TransferMode::Normal;
        m_items.push_back(std::move(transfer));
    }
}

std::unique_ptr<TXMLItem> TORZA_MoneyTransferList::Write() const
{
    auto element = std::make_unique<TXMLItem>(kMoneyTransferListElement);
    element->SetAttrInt("LastID", m_lastId);
    for (const auto& item : m_items) {
        TXMLItem& child = element->AddChild(kMoneyTransferElement);
        // Ten attributes follow, so the space for them is reserved once.
        child.ReserveAttrs(10);
        child.SetAttrInt("ID", item->Id);
        child.SetAttrText("NAME", item->Name);
        child.SetAttrInt("ACF", item->Source);
        child.SetAttrInt("ACT", item->Destination);
        child.SetAttrInt("CLSF", item->SourceClassificationId);
        child.SetAttrInt("CLST", item->DestinationClassificationId);
        child.SetAttrText("CMTF", item->SourceContent);
        child.SetAttrText("CMTT", item->DestinationContent);
        child.SetAttrAmount("AMT", item->TransferAmount);
        child.SetAttrInt("TSFT", static_cast<int>(item->Mode));
    }
    return element;
}

} // namespace orza
