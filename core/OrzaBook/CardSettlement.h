#pragma once
// The card rules as the engine sees them. The engine registers and cancels
// card purchases and prepares months; what a purchase's payment looks like,
// when it falls due and how revolving debt is paid off belongs to the card
// subsystem, which supplies this interface through BookServices. A book
// without it keeps every purchase waiting as a pending use.

namespace orza {

class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;
class TORZA_Month;
struct TYearMonth;

// Where a revolving recalculation starts.
enum class RevolvingStart {
    CycleOfDate, // the billing cycle the day falls in (a purchase changed)
    BackOff,     // far enough back that the payment covering the day is redone
};

class CardSettlement {
public:
    virtual ~CardSettlement() = default;

    // Links a purchase that has just been given its purchase number to its
    // payment (not called for instalment purchases, whose parts carry it).
    virtual void LinkPurchase(TORZA_Book& book, TORZA_Item& purchase) = 0;
    // Takes the link back before the book clears the purchase's numbers and
    // releases the card.
    virtual void UnlinkPurchase(TORZA_Book& book, TORZA_Item& purchase) = 0;
    virtual void RecomputeRevolving(TORZA_Book& book, TORZA_CreditCard& card, double fromDay,
                                    RevolvingStart start) = 0;

    // Whether payments wait to be written into the month, and writing them;
    // called by the month preparation before automatic entries.
    virtual bool HasDueSettlements(const TORZA_Book& book, TYearMonth ym) const = 0;
    virtual void GenerateSettlements(TORZA_Book& book, TORZA_Month& month) = 0;
};

} // namespace orza
