#pragma once
// The pocket calculator of the ledger's amount cells: one displayed value,
// the four operations applied left to right as typed, a memory, rounding to
// whole numbers and three consumption-tax keys. The window only forwards
// keys and shows what this state says.

#include "core/Amount.h"

#include <optional>
#include <span>
#include <string>

namespace orza {

enum class CalcKey {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Point, Sign,
    Plus, Minus, Mult, Div,
    Equal, Ok,
    Clear, ClearEntry, Back,
    Round, Cut,
    AddTax, ExcludeTax, GetTax,
    MemClear, MemRecall, MemPlus, MemMinus,
};
inline constexpr int kCalcKeyCount = static_cast<int>(CalcKey::MemMinus) + 1;

// The button that should hold the focus, so that Enter presses it.
enum class CalcFocus { Equal, Ok };

// One button of the calculator window; the same table gives the keys.
struct CalcButton {
    CalcKey key;
    const char* name;    // objectName, "btn7"
    const char* caption; // "7", "税加算"
    const char* keys;    // characters that press it; empty: none
    const char* hint;    // "キー： 7"
};

std::span<const CalcButton> CalcButtons();
const CalcButton& CalcButtonOf(CalcKey key);
// The key a typed character presses ('\b' is Backspace); nullopt for others.
std::optional<CalcKey> CalcKeyOfChar(char32_t c);

inline constexpr const char* kCalcDivisionByZero = "Division by Zero";
inline constexpr const char* kCalcOverflow = "Overflow";

// value × 10000 rounded half to even; nullopt when that is not an Amount.
std::optional<Amount> CalcValueToAmount(double value);

class CalculatorEngine {
public:
    CalculatorEngine();

    // Starts a fresh use: everything cleared, the memory included.
    void SetValue(double value);
    void SetTaxRate(double fraction);
    double TaxRate() const { return m_taxRate; }
    double Value() const { return m_value; }

    // Ok changes nothing here: closing is the window's business.
    void Press(CalcKey key);

    const std::string& DisplayText() const { return m_display; }
    bool MemoryVisible() const { return m_memory != 0.0; }
    bool OperatorMarkVisible() const { return m_operatorMarkShown; }
    const std::string& OperatorMark() const { return m_operatorMark; }
    bool InError() const { return m_error; }
    CalcFocus Focus() const { return m_focus; }

    // The value as an amount; nullopt in error or when it does not fit.
    std::optional<Amount> AmountResult() const;

private:
    enum class Op { None, Add, Subtract, Multiply, Divide };

    void Show();
    void ClearAll();
    void Digit(int digit);
    void Point();
    void Back();
    void Operator(Op op);
    void ApplyPending();
    void Result();
    void ClearEntry();
    void WholeOrTax(CalcKey key);
    void Memory(CalcKey key);
    void Fail(const char* text);

    double m_value = 0;
    double m_accumulator = 0;
    double m_memory = 0;
    double m_taxRate = 0.05;
    Op m_operation = Op::None;
    bool m_operatorMarkShown = false;
    std::string m_operatorMark;
    std::string m_digits = "0";
    bool m_decimal = false;
    double m_divisor = 1;
    bool m_newEntry = true;
    bool m_operatorLast = false;
    bool m_error = false;
    std::string m_display = "0";
    CalcFocus m_focus = CalcFocus::Equal;
};

} // namespace orza
