#include "core/OrzaBook/OrzaBook.h"

#include "core/OrzaBook/CardSettlement.h"
#include "core/OrzaCardDates.h"

namespace orza {

bool TORZA_Book::StandsForPurchase(const TORZA_Item& entry)
{
    // An instalment plan taken out on a whole receipt sits on its header.
    return !entry.IsGroupHeader() || entry.InstallmentCount() > 0;
}

bool TORZA_Book::IsCardPurchase(const TORZA_Item& entry) const
{
    const CreditKind role = entry.CreditRole();
    return entry.Card() && orza::IsCardPurchase(role) && StandsForPurchase(entry);
}

void TORZA_Book::RegisterPurchase(TORZA_Item& entry)
{
    TORZA_CreditCard* card = entry.Card();
    if (!card)
        return;
    card->AddRef();
    entry.SetPurchaseId(m_creditUses.NewPurchaseId());
    // The parts of an instalment purchase carry its payments.
    if (entry.InstallmentCount() > 0)
        return;
    if (m_services.cards) {
        m_services.cards->LinkPurchase(*this, entry);
        return;
    }
    if (entry.Revolving()) {
        // Revolving purchases are paid off by the card's monthly payments,
        // never by a payment entry of their own.
        entry.SetSettlementId(kRevolvingSettlementId);
        return;
    }
    // Without the card rules the payment cannot be written; the pending use
    // stands for the link until they are there.
    entry.SetSettlementId(0);
    const double paymentDay = CardPaymentDate(*card, entry.Date(), entry.ShiftMonths(),
                                              [this](double day) { return IsBusinessDay(day); });
    m_creditUses.Add(entry.PurchaseId(), entry.Date(), paymentDay);
}

void TORZA_Book::CancelPurchase(TORZA_Item& entry)
{
    if (m_services.cards)
        m_services.cards->UnlinkPurchase(*this, entry);
    if (entry.PurchaseId() > 0)
        m_creditUses.RemovePurchase(entry.PurchaseId());
    if (entry.Card())
        entry.Card()->Release();
    entry.SetSettlementId(0);
    entry.SetPurchaseId(0);
}

void TORZA_Book::RecomputeRevolving(TORZA_CreditCard* card, double fromDay, bool backOff)
{
    if (!card || !m_services.cards)
        return;
    m_services.cards->RecomputeRevolving(*this, *card, fromDay,
                                         backOff ? RevolvingStart::BackOff : RevolvingStart::CycleOfDate);
}

} // namespace orza
