#pragma once
// A voluntary repayment of a card's revolving debt, or a change of the
// amounts of an automatic revolving payment, as the repayment dialog edits
// it.

#include "core/Amount.h"

#include <string>

namespace orza {

class TORZA_Account;
class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;
struct TYearMonth;

struct RepaymentForm {
    double date = 0;
    TORZA_CreditCard* card = nullptr;
    TORZA_Account* account = nullptr;
    Amount principal = 0;
    Amount fee = 0;
    Amount balanceDue = 0; // the remaining balance stored on the entry
    // The automatic or voluntary revolving payment being changed; null for
    // a new repayment.
    TORZA_Item* existing = nullptr;
    Amount principalBefore = 0;
};

// The form for the ledger's current row: that row's payment when it is an
// automatic or voluntary revolving payment, else a new repayment dated on
// the row's date (today when the ledger shows today's month, else the first
// of the shown month) on the first card that has revolving debt.
RepaymentForm RepaymentFormFor(TORZA_Book& book, TORZA_Item* row, TYearMonth shownMonth);

// The balance due after the repayment: the latest automatic payment's
// remaining balance on or before the date plus the principal before the
// change minus the principal; never below 0.
Amount RepaymentBalanceDue(TORZA_Book& book, const RepaymentForm& form);
// The card's revolving debt at the date after the repayment.
Amount RevolvingDebtAfter(TORZA_Book& book, const RepaymentForm& form);

// Writes the form as one undo step and recomputes the card's revolving
// payments; now is the moment stamped into the description. Answers the
// entry written.
TORZA_Item* WriteRepayment(TORZA_Book& book, const RepaymentForm& form, double now);

// "yyyy/mm/dd_hh:nn:ss".
std::string RepaymentStamp(double now);

} // namespace orza
