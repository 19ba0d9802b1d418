#pragma once
// Billing cycles and payment days of a card in terms of the book's calendar,
// and the date texts the card entries carry.

#include <string>

namespace orza {

class TORZA_Book;
class TORZA_CreditCard;

// The last day of the billing cycle the day falls in: the card's closing day
// of the day's month, or of the next month once that day is past; 0 and days
// past a month's end close on its last day.
double CardCycleClose(const TORZA_CreditCard& card, double day);
// The first day of that cycle: the day after the previous closing day.
double CardCycleStart(const TORZA_CreditCard& card, double day);
// The payment day of a purchase made on day and postponed by shiftMonths,
// moved off days off by the book's business-day test.
double CardPaymentDay(const TORZA_Book& book, const TORZA_CreditCard& card, double day, int shiftMonths = 0);

// "2026年3月5日" or "2026/3/5", without leading zeros, with "(木)" when
// weekday is set.
std::string JapaneseDate(double day, bool slashes, bool weekday);

} // namespace orza
