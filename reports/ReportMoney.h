#pragma once
// Money as the report and search windows write it.

#include "core/Amount.h"

#include <string>

namespace orza {

class TORZA_Currency;

// The amount rounded to the currency with its decimals and thousands
// separators ("1,234", "-12.50"); whole units without a currency. A currency
// other than defaultCurrency is marked: its symbol in front, or its code
// behind when it has no symbol.
std::string MoneyText(Amount amount, const TORZA_Currency* currency, const TORZA_Currency* defaultCurrency);

// The same, always marked ("¥1,234", "12.50USD").
std::string MoneyTextWithMark(Amount amount, const TORZA_Currency* currency);

// Empty for zero, else MoneyText.
std::string MoneyTextOrBlank(Amount amount, const TORZA_Currency* currency, const TORZA_Currency* defaultCurrency);

} // namespace orza
