#pragma once
// Amounts as the card windows and entries show them.

#include "core/Amount.h"

#include <string>

namespace orza {

class TORZA_Currency;

// The amount rounded to the currency with its decimals and thousands
// separators ("12,345", "1,234.50"); whole units without a currency.
std::string CardMoneyText(Amount amount, const TORZA_Currency* currency);
// The same with the currency's mark: its symbol in front, else its code
// behind ("￥12,345", "1,234.50USD").
std::string CardMoneyTextWithMark(Amount amount, const TORZA_Currency* currency);
// The mark alone: the symbol, else the code.
std::string CurrencyMark(const TORZA_Currency* currency);

} // namespace orza
