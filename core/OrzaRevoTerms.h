#pragma once
// The terms of a card's revolving payment: the payment table, the fixed
// payment, the fee rate and how fees are charged. A card owns one set; a copy
// rides on every automatic revolving payment entry so that the entry keeps the
// terms it was computed with.

#include "core/Amount.h"

namespace orza {

class TXMLItem;

// Plain value type; the field names are the keys of the stored form.
struct TORZA_RevoInfo {
    double rate = 15.0;          // annual fee rate in percent
    bool slide = true;           // balance-slide table (true) or fixed payment
    Amount th1 = 50000 * kAmountScale;
    Amount th2 = 100000 * kAmountScale;
    Amount ths = 30000 * kAmountScale;
    Amount payfix = 30000 * kAmountScale;
    Amount pa1 = 20000 * kAmountScale;
    Amount pa2 = 40000 * kAmountScale;
    Amount pas = 10000 * kAmountScale;
    int RvT = 0; // 0 principal fixed, 1 principal and fee fixed
    int RvN = 1; // fee-free period of new purchases: 0 none, 1 to first payment, 2 to first close
    int RvH = 1; // fee on the carried balance: 0 daily, 1 monthly
    bool AtP = true; // write automatic revolving payment entries

    bool operator==(const TORZA_RevoInfo&) const = default;

    // Appends the child element "RevoInfo" to parent.
    TXMLItem& WriteTo(TXMLItem& parent) const;

    // Reads a "RevoInfo" element. Absent or malformed values keep what the
    // object holds; an amount may also come as a child element of its name
    // holding "CR" children (older files: the expense without currency).
    void ReadFrom(const TXMLItem& revoInfo);

    // Reads the direct child "RevoInfo" of parent; false (nothing changed)
    // when there is none.
    bool ReadFromParent(const TXMLItem& parent);
};

// The same terms under the name the card code may use for them.
using RevolvingTerms = TORZA_RevoInfo;

} // namespace orza
