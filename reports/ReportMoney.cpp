/*
 * Formats Amounts as text. Plain rounds to the currency's digits (to whole units without a
 * currency), groups the integer part by thousands and adds up to four fraction digits; Marked puts
 * the currency symbol in front or the code behind, keeping any minus sign first. The public
 * functions differ in when the mark is added and whether zero prints as blank.
 */
#include "reports/ReportMoney.h"

#include "core/OrzaCurrency.h"
#include "core/OrzaMoney.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace orza {

namespace {

std::string WithSeparators(const std::string& digits)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes wherever a multiple of three digits remain: "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string Plain(Amount amount, const TORZA_Currency* currency)
{
    // At most four digits are shown because the fraction is printed four digits wide.
    const int digits = currency ? std::clamp(currency->Digits(), 0, 4) : 0;
    const Amount rounded = currency ? RoundToCurrency(*currency, amount) : RoundToWholeUnits(amount);
    const bool negative = rounded < 0;
    // The most negative Amount has no positive twin.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(rounded + 1)) + 1 : static_cast<std::uint64_t>(rounded);
    const std::uint64_t scale = static_cast<std::uint64_t>(kAmountScale);
    std::string text = WithSeparators(std::to_string(magnitude / scale));
    if (digits > 0) {
        char fraction[8];
        // The remainder is zero-padded to four digits and then cut: 500 prints as "0500", and with
        // two digits the text gets ".05".
        std::snprintf(fraction, sizeof fraction, "%04llu", static_cast<unsigned long long>(magnitude % scale));
        text += '.';
        text.append(fraction, static_cast<std::size_t>(digits));
    }
    return negative ? "-" + text : text;
}

std::string Marked(std::string text, const TORZA_Currency& currency)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    // A symbol goes before the number; without one, the code is appended after it.
    if (!currency.Symbol().empty())
        text = currency.Symbol() + text;
    else
        text += currency.Code();
    return negative ? "-" + text : text;
}

} // namespace

std::string MoneyText(Amount amount, const TORZA_Currency* currency, const TORZA_Currency* defaultCurrency)
{
    std::string text = Plain(amount, currency);
    // The mark is added only when both currencies are given and differ, so the default currency
    // prints bare.
    if (currency && defaultCurrency && currency != defaultCurrency)
        return Marked(std::move(text), *currency);
    return text;
}

std::string MoneyTextWithMark(Amount amount, const TORZA_Currency* currency)
{
    std::string text = Plain(amount, currency);
    return currency ? Marked(std::move(text), *currency) : text;
}

std::string MoneyTextOrBlank(Amount amount, const TORZA_Currency* currency, const TORZA_Currency* defaultCurrency)
{
    return amount == 0 ? std::string() : MoneyText(amount, currency, defaultCurrency);
}

} // namespace orza
