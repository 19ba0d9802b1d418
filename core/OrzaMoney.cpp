/*
 * Converts between Amount values (integers in ten-thousandths of a currency unit) and their stored
 * decimal text, rounds them to a currency's minor unit, and keeps per-currency expense and income
 * totals in TORZA_IntlMoney. ScaleAmount rounds half to even and saturates, and Multiply, Divide
 * and AddScaled all scale through it, so they share one rounding rule. ParseAmount tries the
 * fixed-form reader first and falls back to the general decimal reader. Slots are found by linear
 * search over a vector kept in first-use order. AddScaled, Overlay and RaiseTo copy the source
 * slots first, so passing the object itself as the source still reads the values from before the
 * call.
 */
#include "core/OrzaMoney.h"

#include "core/OrzaXml.h"
#include "platform/Prompts.h"

#include <cmath>
#include <cstdint>

namespace orza {

namespace {

// 10000 / 10^digits: the size of the currency's minor unit in Amount steps.
Amount MinorUnit(const TORZA_Currency& currency)
{
    switch (currency.Digits()) {
    case 0: return 10000;
    case 1: return 1000;
    case 2: return 100;
    case 3: return 10;
    default: return 1; // four or more decimals: an Amount holds no finer step
    }
}

// Only space and tab count as blanks, so a newline or other whitespace around a number makes
// ParseAmount reject the text.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// ---- Amounts ------------------------------------------------------------

Amount ScaleAmount(Amount amount, double factor)
{
    // Exact factors of 1 and -1 skip the floating-point path, so Add returns values unchanged and
    // Subtract negates them through SaturatingNeg instead of the long double product.
    if (factor == 1.0)
        return amount;
    if (factor == -1.0)
        return SaturatingNeg(amount);
    // long double holds every int64 exactly, and the product keeps 64 bits of
    // precision, so half-way cases of ordinary factors (0.5, 1.5, 0.25 ...)
    // are decided on the exact value.
    long double product = static_cast<long double>(amount) * static_cast<long double>(factor);
    // NaN comes from a NaN factor or from 0 times infinity and maps to 0; an infinite product
    // passes this test and is clamped by the limits below.
    if (std::isnan(product))
        return 0;
    constexpr long double kLimit = 9223372036854775808.0L; // 2^63
    // For example, 3 × 0.5 = 1.5 rounds to 2, and 5 × 0.5 = 2.5 also rounds to 2.
    long double rounded = std::nearbyint(product);         // default mode: ties to even
    // 2^63 itself no longer fits in an Amount, while -2^63 does, hence >= here and < below; -2^63
    // exactly falls through to the cast.
    if (rounded >= kLimit)
        return kAmountMax;
    if (rounded < -kLimit)
        return kAmountMin;
    return static_cast<Amount>(rounded);
}

Amount RoundToCurrency(const TORZA_Currency& currency, Amount amount)
{
    Amount unit = MinorUnit(currency);
    // Divides by the unit, rounding half to even, and multiplies back. With two decimals the unit
    // is 100, so 12350 (1.2350) gives 124 × 100 = 12400 and 12250 gives 122 × 100 = 12200.
    return MulBackClamped(DivRoundHalfEven(amount, unit), unit);
}

Amount TruncateToCurrency(const TORZA_Currency& currency, Amount amount)
{
    Amount unit = MinorUnit(currency);
    // Integer division truncates toward zero, so -12399 with a unit of 100 gives -12300, not
    // -12400.
    return (amount / unit) * unit;
}

Amount RoundEntryAmount(const TORZA_Currency* currency, Amount amount)
{
    return currency ? RoundToCurrency(*currency, amount) : RoundToWholeUnits(amount);
}

std::string StripThousandsSeparators(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Every comma is dropped wherever it stands and no grouping is checked, so "1,2,3" also
        // becomes "123".
        if (c != ',')
            result += c;
    }
    return result;
}

std::string FormatAmount(Amount amount)
{
    // Work on the magnitude as unsigned so that kAmountMin has one too.
    std::uint64_t magnitude = amount < 0 ? 0 - static_cast<std::uint64_t>(amount)
                                         : static_cast<std::uint64_t>(amount);
    // The steps are ten-thousandths, so 12345000 splits into 1234 whole units and a fraction of
    // 5000.
    std::uint64_t whole = magnitude / 10000;
    auto fraction = static_cast<unsigned>(magnitude % 10000);

    // The sign is written separately from the whole part, so a negative amount below one unit
    // still shows it, as in -5 giving "-0.0005".
    std::string text = amount < 0 ? "-" : "";
    text += std::to_string(whole);
    if (fraction != 0) {
        // The fraction is written as exactly four digits padded with zeros on the left, so 5
        // becomes "0005" before the trailing zeros are trimmed. The trim never empties it, because
        // fraction is non-zero here.
        char digits[5] = {'0', '0', '0', '0', '\0'};
        for (int i = 3; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        std::string_view frac(digits, 4);
        while (!frac.empty() && frac.back() == '0')
            frac.remove_suffix(1);
        text += '.';
        text += frac;
    }
    return text;
}

namespace {

// The form every stored amount has: an optional minus, up to 14 whole digits
// and up to 4 decimals, nothing around it. The general reader below gives
// the same value for it, only slower; a book holds two amounts an entry.
std::optional<Amount> ParsePlainAmount(std::string_view text)
{
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    pos += negative ? 1 : 0;
    const std::size_t wholeStart = pos;
    std::int64_t value = 0;
    // The length test stops after 14 digits, so value stays below 10^14 and, with four decimals
    // appended, below 10^18, which fits in int64 without overflow checks.
    while (pos < text.size() && IsDigit(text[pos]) && pos - wholeStart < 14)
        value = value * 10 + (text[pos++] - '0');
    // A fifteenth digit is left unread, so a digit at pos means the whole part was too long. The
    // text then goes to the general reader.
    if (pos == wholeStart || (pos < text.size() && IsDigit(text[pos])))
        return std::nullopt; // no digits, or more than 14

    int decimals = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // A fifth decimal stops this loop and then fails the end test below, so such text goes to
        // the general reader, which rounds it.
        while (pos < text.size() && IsDigit(text[pos]) && decimals < 4) {
            value = value * 10 + (text[pos++] - '0');
            ++decimals;
        }
        // "5." with no decimals is refused here, but the general reader in ParseAmount still
        // accepts it.
        if (decimals == 0)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    // Pads to four decimals: "1.5" has read 15 so far and becomes 15000.
    for (; decimals < 4; ++decimals)
        value *= 10;
    return negative ? -value : value;
}

} // namespace

std::optional<Amount> ParseAmount(std::string_view text)
{
    // Stored amounts take the fixed form, so the general reader below runs only for other text,
    // such as typed input with a plus sign, blanks, an exponent or extra decimals.
    if (std::optional<Amount> plain = ParsePlainAmount(text))
        return plain;
    std::size_t pos = 0;
    std::size_t end = text.size();
    while (pos < end && IsBlank(text[pos]))
        ++pos;
    while (end > pos && IsBlank(text[end - 1]))
        --end;

    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // All mantissa digits without the point, and how many followed the point.
    std::string digits;
    long long fractionDigits = 0;
    bool anyDigit = false;
    while (pos < end && IsDigit(text[pos])) {
        digits += text[pos++];
        anyDigit = true;
    }
    if (pos < end && text[pos] == '.') {
        ++pos;
        while (pos < end && IsDigit(text[pos])) {
            digits += text[pos++];
            ++fractionDigits;
            anyDigit = true;
        }
    }
    // A lone point, or a sign without digits, is rejected, while ".5" and "5." both pass.
    if (!anyDigit)
        return std::nullopt;

    long long exponent = 0;
    if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool expNegative = false;
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
            expNegative = text[pos] == '-';
            ++pos;
        }
        // An exponent marker needs at least one digit, so "1e" and "1e+" are refused.
        if (pos >= end || !IsDigit(text[pos]))
            return std::nullopt;
        while (pos < end && IsDigit(text[pos])) {
            // Anything past a million only decides between 0 and out of range.
            if (exponent < 1000000)
                exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (pos != end)
        return std::nullopt;

    // Leading zeros are removed so that they don't count toward overflow. An all-zero mantissa is
    // 0 whatever its sign or exponent, even when the exponent is huge.
    std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return Amount{0};
    digits.erase(0, firstNonZero);

    // value = digits × 10^shift, in ten-thousandths.
    long long shift = exponent - fractionDigits + 4;
    // shift is how many places the mantissa moves to reach ten-thousandths: "1.5" has digits "15",
    // one fraction digit and no exponent, so shift = 0 - 1 + 4 = 3, giving 15000.
    std::uint64_t magnitude = 0;
    // Each step multiplies by ten and adds one digit with overflow detection on uint64, so a value
    // past 2^64 - 1 is caught before the signed range check.
    auto accumulate = [&magnitude](char digit) {
        return !__builtin_mul_overflow(magnitude, std::uint64_t{10}, &magnitude) &&
               !__builtin_add_overflow(magnitude, static_cast<std::uint64_t>(digit - '0'),
                                       &magnitude);
    };
    if (shift >= 0) {
        // With leading zeros gone the mantissa is at least 1, and 10^21 already exceeds uint64, so
        // a shift above 20 can only overflow.
        if (shift > 20)
            return std::nullopt;
        for (char d : digits) {
            if (!accumulate(d))
                return std::nullopt;
        }
        for (long long i = 0; i < shift; ++i) {
            if (!accumulate('0'))
                return std::nullopt;
        }
    } else {
        // A negative shift drops the last -shift digits: "1.23456" has shift -1, keeps "1234" and
        // rounds on the dropped "6", giving 12346.
        auto dropped = static_cast<std::size_t>(-shift);
        std::size_t kept = dropped < digits.size() ? digits.size() - dropped : 0;
        for (std::size_t i = 0; i < kept; ++i) {
            if (!accumulate(digits[i]))
                return std::nullopt;
        }
        // The first dropped digit decides, ties go to the even neighbour.
        // Dropping more digits than there are means leading zeros were dropped
        // first, so the value is below half a step.
        if (dropped <= digits.size()) {
            // When exactly every digit is dropped, kept is 0 and the leading digit decides against
            // a magnitude of 0: "0.00006" gives 1.
            char first = digits[kept];
            bool restNonZero = digits.find_first_not_of('0', kept + 1) != std::string::npos;
            // For a tie, "0.00025" keeps 2 and drops a bare "5", so the even 2 stays; "0.00035"
            // keeps 3, which is odd, and rounds up to 4.
            bool up = first > '5' || (first == '5' && (restNonZero || (magnitude % 2) != 0));
            if (up && __builtin_add_overflow(magnitude, std::uint64_t{1}, &magnitude))
                return std::nullopt;
        }
    }

    constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(kAmountMax);
    if (negative) {
        // The negative side reaches one step further: a magnitude of 2^63 is returned as
        // kAmountMin directly, because negating it as a signed value would overflow.
        if (magnitude > kMaxPositive + 1)
            return std::nullopt;
        return magnitude == kMaxPositive + 1 ? kAmountMin : -static_cast<Amount>(magnitude);
    }
    if (magnitude > kMaxPositive)
        return std::nullopt;
    return static_cast<Amount>(magnitude);
}

// ---- TORZA_IntlMoney ----------------------------------------------------

const TORZA_IntlMoney::SlotData* TORZA_IntlMoney::Find(int numericCode) const
{
    // Linear search in slot order. FindOrCreate and SetSlot never add a second slot for a code
    // already present, so at most one slot matches.
    for (const SlotData& slot : m_slots) {
        if (slot.code == numericCode)
            return &slot;
    }
    return nullptr;
}

TORZA_IntlMoney::SlotData& TORZA_IntlMoney::FindOrCreate(int numericCode)
{
    for (SlotData& slot : m_slots) {
        if (slot.code == numericCode)
            return slot;
    }
    // A new slot starts with zero values and defaulted set, and goes to the end, so slot order
    // records first use. push_back may reallocate, which invalidates references returned earlier.
    SlotData slot;
    slot.code = numericCode;
    m_slots.push_back(slot);
    return m_slots.back();
}

int TORZA_IntlMoney::IndexOf(int numericCode) const
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].code == numericCode)
            return static_cast<int>(i);
    }
    return -1;
}

void TORZA_IntlMoney::ReportZeroCode() const
{
    // Without a currency table, or without a Prompts object, the error is not shown.
    if (m_currencies && m_currencies->GetPrompts())
        m_currencies->GetPrompts()->Message(kMoneyError52, MsgType::Error, Btn::OK);
}

void TORZA_IntlMoney::AddScaled(const TORZA_IntlMoney& other, double factor)
{
    // Adding an object to itself must not see its own slots change midway.
    const std::vector<SlotData> source = other.m_slots;
    for (const SlotData& from : source) {
        if (from.code == 0) {
            ReportZeroCode();
            continue;
        }
        // to is fetched anew for each slot and not kept across iterations, so creating a later
        // slot cannot leave it dangling.
        SlotData& to = FindOrCreate(from.code);
        // Each value is scaled and rounded before it is added, so adding 3 with a factor of 0.5
        // adds 2 (1.5 rounds to even).
        to.expense = SaturatingAdd(to.expense, ScaleAmount(from.expense, factor));
        to.income = SaturatingAdd(to.income, ScaleAmount(from.income, factor));
    }
}

void TORZA_IntlMoney::AddExpense(int numericCode, Amount amount)
{
    if (amount == 0)
        return;
    SlotData& slot = FindOrCreate(numericCode);
    slot.expense = SaturatingAdd(slot.expense, amount);
}

void TORZA_IntlMoney::AddIncome(int numericCode, Amount amount)
{
    if (amount == 0)
        return;
    SlotData& slot = FindOrCreate(numericCode);
    slot.income = SaturatingAdd(slot.income, amount);
}

void TORZA_IntlMoney::AddBoth(int numericCode, Amount expense, Amount income)
{
    // Each half is skipped on its own when zero, so AddBoth(code, 0, 5) creates the slot only
    // through AddIncome.
    AddExpense(numericCode, expense);
    AddIncome(numericCode, income);
}

void TORZA_IntlMoney::SetSlot(int numericCode, Amount expense, Amount income)
{
    SlotData& slot = FindOrCreate(numericCode);
    // An existing slot keeps its flags; only the two values change.
    slot.expense = expense;
    slot.income = income;
}

Amount TORZA_IntlMoney::Expense(int numericCode, bool allCurrencies) const
{
    if (!allCurrencies) {
        const SlotData* slot = Find(numericCode);
        return slot ? slot->expense : 0;
    }
    Amount sum = 0;
    // Code -1 and every currency code are summed alike.
    for (const SlotData& slot : m_slots)
        sum = SaturatingAdd(sum, slot.expense);
    return sum;
}

Amount TORZA_IntlMoney::Income(int numericCode, bool allCurrencies) const
{
    if (!allCurrencies) {
        const SlotData* slot = Find(numericCode);
        return slot ? slot->income : 0;
    }
    Amount sum = 0;
    for (const SlotData& slot : m_slots)
        sum = SaturatingAdd(sum, slot.income);
    return sum;
}

Amount TORZA_IntlMoney::Net(int numericCode, bool allCurrencies) const
{
    // Net is computed from the two totals, so with allCurrencies it is the difference of the mixed
    // sums.
    return SaturatingSub(Income(numericCode, allCurrencies), Expense(numericCode, allCurrencies));
}

void TORZA_IntlMoney::Multiply(double factor)
{
    for (SlotData& slot : m_slots) {
        slot.expense = ScaleAmount(slot.expense, factor);
        slot.income = ScaleAmount(slot.income, factor);
    }
}

bool TORZA_IntlMoney::Divide(double factor)
{
    // The test runs before 1/factor is formed, so a zero factor never yields an infinite
    // multiplier. A tiny factor can still give a huge reciprocal, and ScaleAmount clamps the
    // results.
    if (factor == 0.0 || !std::isfinite(factor))
        return false;
    Multiply(1.0 / factor);
    return true;
}

bool TORZA_IntlMoney::IsZero() const
{
    for (const SlotData& slot : m_slots) {
        if (slot.expense != 0 || slot.income != 0)
            return false;
    }
    return true;
}

void TORZA_IntlMoney::Overlay(const TORZA_IntlMoney& base, const TORZA_IntlMoney& over)
{
    const std::vector<SlotData> overSlots = over.m_slots; // over may be *this
    // Slots of base come first in their order, then codes found only in over are appended in
    // over's order. Such an appended slot keeps defaulted set when both of over's values were
    // zero.
    m_slots = base.m_slots;
    for (const SlotData& from : overSlots) {
        SlotData& to = FindOrCreate(from.code);
        // A zero in over counts as no value and never overwrites base.
        if (from.expense != 0) {
            to.expense = from.expense;
            to.defaulted = false;
        }
        if (from.income != 0) {
            to.income = from.income;
            to.defaulted = false;
        }
    }
}

void TORZA_IntlMoney::RaiseTo(const TORZA_IntlMoney& other)
{
    const std::vector<SlotData> source = other.m_slots;
    for (const SlotData& from : source) {
        SlotData& to = FindOrCreate(from.code);
        // The comparison is signed, so a negative value is raised toward a larger one as well.
        // Equal values leave the flags as they were.
        if (from.expense > to.expense) {
            to.wasZero = to.expense == 0;
            to.raised = true;
            to.expense = from.expense;
        }
        if (from.income > to.income) {
            to.wasZero = to.income == 0;
            to.raised = true;
            to.income = from.income;
        }
    }
}

bool TORZA_IntlMoney::WasZero(int numericCode) const
{
    const SlotData* slot = Find(numericCode);
    return slot && slot->wasZero;
}

bool TORZA_IntlMoney::Raised(int numericCode) const
{
    const SlotData* slot = Find(numericCode);
    return slot && slot->raised;
}

bool TORZA_IntlMoney::Defaulted(int numericCode) const
{
    const SlotData* slot = Find(numericCode);
    return slot && slot->defaulted;
}

void TORZA_IntlMoney::WriteTo(TXMLItem& parent) const
{
    for (const SlotData& slot : m_slots) {
        TXMLItem& cr = parent.AddChild("CR");
        // A slot with code -1 is written without CD, and ReadFrom reads it back under
        // defaultCurrency's code when one is given.
        if (slot.code != -1)
            cr.SetAttrInt("CD", slot.code);
        // Zero values are omitted and read back as 0. The wasZero, raised and defaulted flags are
        // not stored.
        if (slot.expense != 0)
            cr.SetAttrAmount("EX", slot.expense);
        if (slot.income != 0)
            cr.SetAttrAmount("IN", slot.income);
    }
}

void TORZA_IntlMoney::ReadFrom(const TXMLItem& parent, const TORZA_Currency* defaultCurrency)
{
    for (const TXMLItem& child : parent.Children()) {
        // Nothing is cleared first: slots already present keep their position, and codes absent
        // from the element keep their values.
        int code = -1;
        if (child.HasAttr("CD"))
            code = child.GetAttrInt("CD", -1);
        else if (defaultCurrency)
            code = defaultCurrency->NumericCode();
        SetSlot(code, child.GetAttrAmount("EX", 0), child.GetAttrAmount("IN", 0));
    }
}

} // namespace orza
