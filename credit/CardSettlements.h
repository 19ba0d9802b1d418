#pragma once
// Settling card purchases: every purchase paid in one sum is linked to the
// payment entry of its card on its payment day, which carries the sum of all
// purchases paid that day. Revolving purchases are paid off by the revolving
// payments instead, instalment purchases through their parts.

#include "core/OrzaBook/CardSettlement.h"

#include <string>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;
class TORZA_Month;

class CardRules final : public CardSettlement {
public:
    void LinkPurchase(TORZA_Book& book, TORZA_Item& purchase) override;
    void UnlinkPurchase(TORZA_Book& book, TORZA_Item& purchase) override;
    void RecomputeRevolving(TORZA_Book& book, TORZA_CreditCard& card, double fromDay,
                            RevolvingStart start) override;
    bool HasDueSettlements(const TORZA_Book& book, TYearMonth ym) const override;
    void GenerateSettlements(TORZA_Book& book, TORZA_Month& month) override;
};

// The rules every book of the program is given; they keep no state.
CardSettlement& TheCardRules();

// Shop of the entries a card's payments write: "★" + the card's name.
std::string CardPaymentShop(const TORZA_CreditCard& card);

// The lump-sum payment entry (kind 3) of the card with that settlement
// number; searched first in the month of expectedDay. Null when none.
TORZA_Item* FindLumpSumPayment(TORZA_Book& book, const TORZA_CreditCard& card, int settlementId,
                               double expectedDay);

// Before a card's settings change: every lump-sum payment of the card dated
// today or later is deleted and its purchases wait as pending uses again.
// Answers how many payments were taken back.
int TakeBackFuturePayments(TORZA_Book& book, TORZA_CreditCard& card);
// After the change: the card's pending uses are linked under the new
// settings. Answers how many were linked.
int ReapplyPendingUses(TORZA_Book& book, const TORZA_CreditCard& card);

} // namespace orza
