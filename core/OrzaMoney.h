#pragma once
// Money: rounding to a currency, the text form of amounts in book files, and
// the multi-currency amount that balances, budgets and report totals use.

#include "core/Amount.h"
#include "core/OrzaCurrency.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TXMLItem;

// The message shown when a stored amount names currency 0, which only a
// damaged file produces.
inline constexpr const char* kMoneyError52 =
    "エラー #52。バックアップファイルで問題が起きる前に戻してください。"
    "問題が解決しない場合は作者にご連絡ください。";

// ---- Amounts ------------------------------------------------------------

// amount × factor rounded half to even. Results beyond the Amount range
// saturate; a NaN factor (or 0 × infinity) gives 0.
Amount ScaleAmount(Amount amount, double factor);

// Rounds to the currency's minor unit, half to even (2.5 yen gives 2 yen,
// 1.005 dollars gives 1.00). A result that rounding would push past the
// Amount range stays at the last representable multiple of the minor unit.
Amount RoundToCurrency(const TORZA_Currency& currency, Amount amount);

// The same, truncating toward zero (2.99 yen gives 2 yen).
Amount TruncateToCurrency(const TORZA_Currency& currency, Amount amount);

// The rounding of a typed amount: to the entry's currency when it has one,
// otherwise to whole units.
Amount RoundEntryAmount(const TORZA_Currency* currency, Amount amount);

// Removes the thousands separators from a typed amount ("1,234" → "1234").
// The separator is the fixed "," of the book formats, never the locale's.
std::string StripThousandsSeparators(std::string_view text);

// Amount as book files store it: the value in currency units as plain
// decimal, "." as decimal point, no exponent, no trailing zeros
// (990400000 → "99040", 12345000 → "1234.5", -5 → "-0.0005").
std::string FormatAmount(Amount amount);

// Decimal text in currency units to an Amount, rounding half to even past
// the fourth decimal. Accepts blanks around the number, a sign, a fraction
// and an exponent ("1.5", "-2", "1e3"); nullopt for anything else and for
// values outside the Amount range.
std::optional<Amount> ParseAmount(std::string_view text);

// ---- Multi-currency amount ----------------------------------------------

// Income and expense per currency, side by side and never converted. A slot
// exists per numeric code touched, in the order first touched; code -1 means
// that no currency was stated. Sums saturate like the helpers in Amount.h.
class TORZA_IntlMoney {
public:
    explicit TORZA_IntlMoney(const TORZA_Currencies* currencies = nullptr)
        : m_currencies(currencies)
    {
    }

    const TORZA_Currencies* Currencies() const { return m_currencies; }

    int Count() const { return static_cast<int>(m_slots.size()); }
    void Clear() { m_slots.clear(); }
    void Assign(const TORZA_IntlMoney& other) { m_slots = other.m_slots; }

    // Adds factor × each slot of other (products rounded half to even). A
    // slot with code 0 is left out and reported as error #52 through the
    // table's Prompts; the other slots are still added.
    void AddScaled(const TORZA_IntlMoney& other, double factor);
    void Add(const TORZA_IntlMoney& other) { AddScaled(other, 1.0); }
    void Subtract(const TORZA_IntlMoney& other) { AddScaled(other, -1.0); }

    // Nothing happens for an amount of 0 (no slot is created).
    void AddExpense(int numericCode, Amount amount);
    void AddIncome(int numericCode, Amount amount);
    void AddBoth(int numericCode, Amount expense, Amount income);

    // Creates the slot when needed (also for zeros) and overwrites both values.
    void SetSlot(int numericCode, Amount expense, Amount income);

    // With allCurrencies the raw sum over every slot (yen and dollars added
    // as plain numbers); otherwise the slot's value, 0 without a slot.
    Amount Expense(int numericCode, bool allCurrencies = false) const;
    Amount Income(int numericCode, bool allCurrencies = false) const;
    Amount Net(int numericCode, bool allCurrencies = false) const;
    Amount ExpenseOf(const TORZA_Currency& currency) const { return Expense(currency.NumericCode()); }
    Amount IncomeOf(const TORZA_Currency& currency) const { return Income(currency.NumericCode()); }
    Amount NetOf(const TORZA_Currency& currency) const { return Net(currency.NumericCode()); }

    // Every value becomes round(value × factor), half to even.
    void Multiply(double factor);
    // Multiplies by 1/factor. A factor of 0 (or not finite) leaves the values
    // unchanged and answers false.
    bool Divide(double factor);

    bool IsZero() const;

    // Becomes a copy of base; then every non-zero expense or income of over
    // replaces the matching value and clears that slot's Defaulted flag.
    void Overlay(const TORZA_IntlMoney& base, const TORZA_IntlMoney& over);

    // Raises each value to the matching one of other where that is larger,
    // setting Raised and WasZero (whether the raised value was 0).
    void RaiseTo(const TORZA_IntlMoney& other);

    // Flags of RaiseTo and Overlay; false without a slot.
    bool WasZero(int numericCode) const;
    bool Raised(int numericCode) const;
    bool Defaulted(int numericCode) const;

    // Slot access by position (0 ≤ index < Count()).
    int IndexOf(int numericCode) const;
    int CodeAt(int index) const { return Slot(index).code; }
    Amount ExpenseAt(int index) const { return Slot(index).expense; }
    Amount IncomeAt(int index) const { return Slot(index).income; }

    // Stored form: one child "CR" per slot with "CD" (omitted for -1), "EX"
    // and "IN" (each omitted when 0).
    void WriteTo(TXMLItem& parent) const;
    // Every child of parent, whatever its name, overwrites its slot. A child
    // without "CD" belongs to defaultCurrency, or to -1 when none is given;
    // a missing or unreadable "EX"/"IN" reads as 0.
    void ReadFrom(const TXMLItem& parent, const TORZA_Currency* defaultCurrency);

    // Same slots in the same order with the same values and flags.
    bool SameAs(const TORZA_IntlMoney& other) const { return m_slots == other.m_slots; }

private:
    struct SlotData {
        int code = -1;
        Amount expense = 0;
        Amount income = 0;
        bool wasZero = false;
        bool raised = false;
        bool defaulted = true;
        bool operator==(const SlotData&) const = default;
    };

    const SlotData& Slot(int index) const { return m_slots[static_cast<std::size_t>(index)]; }
    const SlotData* Find(int numericCode) const;
    SlotData& FindOrCreate(int numericCode);
    void ReportZeroCode() const;

    const TORZA_Currencies* m_currencies;
    std::vector<SlotData> m_slots;
};

} // namespace orza
