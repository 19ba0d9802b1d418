#pragma once
// The day a card purchase is paid.

#include <functional>

namespace orza {

class TORZA_CreditCard;

// The payment day of a purchase made on purchaseDay and postponed by
// shiftMonths months: the purchase falls into the cycle that closes on the
// card's closing day, is paid the card's payment month later on its payment
// day (0 and days past the month's end give the month's last day), and a
// payment day that is not a business day moves in the card's shift direction
// until it is one. Without isBusinessDay every day counts as one.
double CardPaymentDate(const TORZA_CreditCard& card, double purchaseDay, int shiftMonths,
                       const std::function<bool(double)>& isBusinessDay);

} // namespace orza
