/*
 * Holds the calculator state behind the window. A button table ties each key to its name, caption,
 * typed characters and hint. Press first moves the focus, then hands the key to a private handler
 * that changes the typed digit string, the current value, an accumulator with one pending
 * operation, or the memory. Show rebuilds the value from the typed digits while a number is being
 * entered and refreshes the display text. Fail latches an error that only ClearAll, reached
 * through Clear or SetValue, resets. The tax keys work on whole values with the rate held as
 * integer millionths.
 */
#include "ledger/Calculator.h"

#include "core/OrzaXml.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orza {

namespace {

// Row order decides which button a typed character presses in CalcKeyOfChar. The key strings are
// ASCII, and Ok's is empty, so no typed character presses Ok.
constexpr std::array<CalcButton, 30> kButtons{{
    {CalcKey::Digit0, "btn0", "0", "0", "キー： 0"},
    {CalcKey::Digit1, "btn1", "1", "1", "キー： 1"},
    {CalcKey::Digit2, "btn2", "2", "2", "キー： 2"},
    {CalcKey::Digit3, "btn3", "3", "3", "キー： 3"},
    {CalcKey::Digit4, "btn4", "4", "4", "キー： 4"},
    {CalcKey::Digit5, "btn5", "5", "5", "キー： 5"},
    {CalcKey::Digit6, "btn6", "6", "6", "キー： 6"},
    {CalcKey::Digit7, "btn7", "7", "7", "キー： 7"},
    {CalcKey::Digit8, "btn8", "8", "8", "キー： 8"},
    {CalcKey::Digit9, "btn9", "9", "9", "キー： 9"},
    {CalcKey::Point, "btnPoint", ".", ".", "キー： ."},
    {CalcKey::Sign, "btnPM", "+/-", "iI", "キー： I"},
    {CalcKey::Plus, "btnPlus", "＋", "+", "キー： +"},
    {CalcKey::Minus, "btnMinus", "－", "-", "キー： -"},
    {CalcKey::Mult, "btnMult", "×", "*", "キー： *"},
    {CalcKey::Div, "btnDiv", "÷", "/", "キー： /"},
    {CalcKey::Equal, "btnEqual", "＝", "=", "キー： = または [ENTER]"},
    {CalcKey::Ok, "btnEnter", "決定", "", "ｷｰ： [ENTER]"},
    {CalcKey::Clear, "btnC", "C", "cC", "キー： C"},
    {CalcKey::ClearEntry, "btnCE", "CE", "eE", "キー： E"},
    {CalcKey::Back, "btnBS", "BS", "\b", "キー： [BackSpace]"},
    {CalcKey::Round, "btn45", "四捨五入", "sS", "キー： S"},
    {CalcKey::Cut, "btnFIX", "切り捨て", "kK", "キー： K"},
    {CalcKey::AddTax, "btnTAX", "税加算", "tT", "キー： T"},
    {CalcKey::ExcludeTax, "btnExcludeTax", "税抜き", "bB", "キー： B"},
    {CalcKey::GetTax, "btnGetTax", "消費税", "zZ", "キー： Z"},
    {CalcKey::MemClear, "btnMC", "MC", "wW", "キー： W"},
    {CalcKey::MemRecall, "btnMR", "MR", "rR", "キー： R"},
    {CalcKey::MemPlus, "btnMP", "M+", "pP", "キー： P"},
    {CalcKey::MemMinus, "btnMM", "M-", "mM", "キー： M"},
}};

constexpr std::size_t kMaxDigitText = 13; // the leading "0" and 12 typed digits

int DigitOf(CalcKey key)
{
    // Relies on Digit0 to Digit9 being the first enumerators, in order. Any other key gives a
    // value outside 0..9, which IsDigit rejects.
    return static_cast<int>(key) - static_cast<int>(CalcKey::Digit0);
}

bool IsDigit(CalcKey key)
{
    const int d = DigitOf(key);
    return d >= 0 && d <= 9;
}

// Tax on whole values is figured in integers so that 1100 at 10 % is 1000
// and not 999: the rate becomes whole millionths (the book keeps it as a
// percentage with two decimals) and the product is exact in 128 bits.
__extension__ using Int128 = __int128;

constexpr std::int64_t kMillion = 1000000;
// Beyond this every double is whole anyway and the quotient's last digit is
// lost to the double's precision, so plain floating point does as well.
constexpr double kExactBound = 1e27;

// Example: 0.10 (10 %) becomes 100000. With the clamp the rate stays within ±1e9, and with |value|
// below kExactBound the 128-bit product stays under about 1e36, inside the roughly 1.7e38 an
// __int128 holds.
std::int64_t RateInMillionths(double fraction)
{
    // A rate beyond ±1000 (100000 %) is nonsense; clamping keeps the
    // product inside 128 bits.
    const double clamped = std::fmax(-1000.0, std::fmin(1000.0, fraction));
    return std::llround(clamped * static_cast<double>(kMillion));
}

// trunc(trunc(value) × numerator / denominator); nullopt for a zero denominator.
std::optional<double> ScaleWhole(double value, std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0)
        return std::nullopt;
    // The value is cut to a whole number first: 1234.9 with 10 % added gives 1234 × 1100000 /
    // 1000000 = 1357.
    const double whole = std::trunc(value);
    if (std::fabs(whole) < kExactBound) {
        const Int128 product = static_cast<Int128>(whole) * numerator;
        return static_cast<double>(product / denominator); // truncates toward zero
    }
    return std::trunc(whole * static_cast<double>(numerator) / static_cast<double>(denominator));
}

} // namespace

std::span<const CalcButton> CalcButtons()
{
    return kButtons;
}

const CalcButton& CalcButtonOf(CalcKey key)
{
    for (const CalcButton& button : kButtons) {
        if (button.key == key)
            return button;
    }
    return kButtons.front(); // unreachable: every key has a button
}

std::optional<CalcKey> CalcKeyOfChar(char32_t c)
{
    // 0 is excluded because strchr matches every string's terminator, which would press the first
    // button. Characters above 0x7F cannot match the ASCII key strings.
    if (c == 0 || c > 0x7F)
        return std::nullopt;
    for (const CalcButton& button : kButtons) {
        if (std::strchr(button.keys, static_cast<int>(c)))
            return button.key;
    }
    return std::nullopt;
}

std::optional<Amount> CalcValueToAmount(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The default rounding mode rounds halves to even, as amounts do.
    const double scaled = std::nearbyint(value * static_cast<double>(kAmountScale));
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // 2^63 itself does not fit an Amount, hence the strict comparison. Scaled by 10000, values
    // from about 9.22e14 upward are refused.
    if (!(std::fabs(scaled) < kTwoTo63))
        return std::nullopt;
    return static_cast<Amount>(scaled);
}

CalculatorEngine::CalculatorEngine()
{
    ClearAll();
}

void CalculatorEngine::SetValue(double value)
{
    ClearAll();
    m_memory = 0;
    // A non-finite start value becomes 0. Because ClearAll left m_newEntry true, Show formats this
    // value rather than the typed digits.
    m_value = std::isfinite(value) ? value : 0.0;
    m_focus = CalcFocus::Equal;
    Show();
}

void CalculatorEngine::SetTaxRate(double fraction)
{
    // A NaN or infinite rate becomes 0, so the tax keys then add nothing.
    m_taxRate = std::isfinite(fraction) ? fraction : 0.0;
}

std::optional<Amount> CalculatorEngine::AmountResult() const
{
    if (m_error)
        return std::nullopt;
    return CalcValueToAmount(m_value);
}

void CalculatorEngine::Press(CalcKey key)
{
    // Ok returns before the focus is touched, so pressing it changes no state at all.
    if (key == CalcKey::Ok)
        return;
    // Keys that produce a result move the focus to Ok, so a second Enter confirms; every other key
    // moves it back to Equal. This runs before the error check, so it happens in error too.
    switch (key) {
    case CalcKey::Equal:
    case CalcKey::Round:
    case CalcKey::Cut:
    case CalcKey::AddTax:
    case CalcKey::ExcludeTax:
    case CalcKey::GetTax:
        m_focus = CalcFocus::Ok;
        break;
    default:
        m_focus = CalcFocus::Equal;
        break;
    }

    // Clear is the only key handled while in error; every other key is ignored until it is
    // pressed.
    if (key == CalcKey::Clear) {
        ClearAll();
        return;
    }
    if (m_error)
        return;
    if (IsDigit(key)) {
        Digit(DigitOf(key));
        return;
    }
    switch (key) {
    case CalcKey::Point: Point(); break;
    case CalcKey::Back: Back(); break;
    case CalcKey::Sign:
        // m_value already holds the number being typed. Setting m_newEntry stops Show from
        // rebuilding it from the unsigned digits, which would undo the sign, and the next digit
        // then starts a new number.
        m_value = -m_value;
        m_newEntry = true;
        Show();
        break;
    case CalcKey::Plus: Operator(Op::Add); break;
    case CalcKey::Minus: Operator(Op::Subtract); break;
    case CalcKey::Mult: Operator(Op::Multiply); break;
    case CalcKey::Div: Operator(Op::Divide); break;
    case CalcKey::Equal: Result(); break;
    case CalcKey::ClearEntry: ClearEntry(); break;
    case CalcKey::Round:
    case CalcKey::Cut:
    case CalcKey::AddTax:
    case CalcKey::ExcludeTax:
    case CalcKey::GetTax: WholeOrTax(key); break;
    case CalcKey::MemClear:
    case CalcKey::MemRecall:
    case CalcKey::MemPlus:
    case CalcKey::MemMinus: Memory(key); break;
    default: break;
    }
}

void CalculatorEngine::Show()
{
    if (m_error)
        return;
    // While a number is being typed, m_value is rebuilt from the digit string. For example, "0125"
    // with m_decimal set and m_divisor 100 gives 125 / 100 = 1.25.
    if (!m_newEntry) {
        // At most 13 digits: exact in an int64 and in a double.
        std::int64_t typed = 0;
        for (char c : m_digits)
            typed = typed * 10 + (c - '0');
        m_value = static_cast<double>(typed);
        if (m_decimal)
            m_value /= m_divisor;
    }
    if (!std::isfinite(m_value)) {
        Fail(kCalcOverflow);
        return;
    }
    m_display = FormatXmlNumber(m_value);
}

void CalculatorEngine::Fail(const char* text)
{
    // Once m_error is set, Show and every key but Clear do nothing, so this text stays on the
    // display.
    m_error = true;
    m_display = text;
}

void CalculatorEngine::ClearAll()
{
    m_digits = "0";
    m_value = 0;
    m_accumulator = 0;
    m_decimal = false;
    m_divisor = 1;
    m_newEntry = true;
    m_operation = Op::None;
    m_operatorMarkShown = false;
    m_operatorLast = false;
    m_error = false;
    Show();
}

void CalculatorEngine::Digit(int digit)
{
    m_operatorLast = false;
    // The first digit after an operator, a result or a clear starts a fresh "0" string with no
    // decimal point.
    if (m_newEntry) {
        m_digits = "0";
        m_newEntry = false;
        m_decimal = false;
        m_divisor = 1;
    }
    // Digits beyond 12 are dropped silently. After the point, each kept digit multiplies the
    // divisor by 10.
    if (m_digits.size() < kMaxDigitText) {
        m_digits += static_cast<char>('0' + digit);
        if (m_decimal)
            m_divisor *= 10;
    }
    Show();
}

void CalculatorEngine::Point()
{
    m_operatorLast = false;
    // A point pressed first gives a value of 0 awaiting decimals. A second point in the same
    // number is ignored. No Show is needed in the second branch, because the value only changes
    // once a digit follows.
    if (m_newEntry) {
        m_decimal = true;
        m_newEntry = false;
        m_digits = "0";
        m_divisor = 1;
        Show();
    } else if (!m_decimal) {
        m_decimal = true;
        m_divisor = 1;
    }
}

void CalculatorEngine::Back()
{
    m_operatorLast = false;
    if (m_newEntry) {
        m_digits = "0";
    } else {
        // Back on "0125" with divisor 100 gives "012" with 10 (1.2), then "01" with 1, where the
        // point goes too (1). Removing a digit typed before the point also drops the point. An
        // emptied string is refilled with "0".
        m_digits.pop_back();
        if (m_digits.empty())
            m_digits = "0";
        if (m_decimal && m_divisor > 1) {
            m_divisor /= 10;
            if (m_divisor <= 1) {
                m_divisor = 1;
                m_decimal = false;
            }
        } else {
            m_decimal = false;
            m_divisor = 1;
        }
    }
    Show();
}

void CalculatorEngine::Operator(Op op)
{
    // Right after an operator, m_value equals the accumulator, so resetting the pending operation
    // just reloads it and the new key takes the old one's place: 5 + × 3 = gives 15.
    if (m_operatorLast)
        m_operation = Op::None; // a second operator key replaces the first
    if (m_operation == Op::None) {
        m_accumulator = m_value;
    } else {
        ApplyPending();
        Show();
    }
    m_newEntry = true;
    m_operation = op;
    static constexpr const char* kMarks[] = {"", "+", "-", "x", "/"};
    // Indexed by Op, so the array follows the enumerators' order None, Add, Subtract, Multiply,
    // Divide.
    m_operatorMark = kMarks[static_cast<int>(op)];
    m_operatorMarkShown = true;
    m_operatorLast = true;
}

void CalculatorEngine::ApplyPending()
{
    double result = m_accumulator;
    switch (m_operation) {
    case Op::Add: result = m_accumulator + m_value; break;
    case Op::Subtract: result = m_accumulator - m_value; break;
    case Op::Multiply: result = m_value * m_accumulator; break;
    case Op::Divide:
        // On division by zero, result stays the accumulator, which remains the value behind the
        // error text.
        if (m_value == 0.0)
            Fail(kCalcDivisionByZero);
        else
            result = m_accumulator / m_value;
        break;
    case Op::None: break;
    }
    // An overflow keeps the left operand, as a division by zero does,
    // rather than carrying an infinity into the display and the amount.
    if (std::isfinite(result))
        m_accumulator = result;
    else
        Fail(kCalcOverflow);
    // Afterwards m_value mirrors the accumulator and nothing is pending, so a following = does not
    // apply the operation again.
    m_newEntry = true;
    m_value = m_accumulator;
    m_operation = Op::None;
}

void CalculatorEngine::Result()
{
    // Without a pending operation, = only finishes the typed number. With one, the Show below
    // either returns early on error or formats the result.
    if (m_operation != Op::None)
        ApplyPending();
    Show();
    m_newEntry = true;
    m_operatorMarkShown = false;
}

void CalculatorEngine::ClearEntry()
{
    m_digits = "0";
    m_decimal = false;
    m_divisor = 1;
    Show(); // 0 while a number is being typed, the value unchanged otherwise
    m_newEntry = true;
    m_operatorLast = false;
}

void CalculatorEngine::WholeOrTax(CalcKey key)
{
    m_operatorLast = false;
    // m_newEntry is set before the computation so that Show formats the computed value instead of
    // rebuilding it from the typed digits.
    m_newEntry = true;
    const std::int64_t rate = RateInMillionths(m_taxRate);
    std::optional<double> result;
    switch (key) {
    case CalcKey::Cut: result = std::trunc(m_value); break;
    case CalcKey::Round: result = std::round(m_value); break; // halves away from zero
    // With a 10 % rate (100000 millionths): adding tax to 1000 gives 1000 × 1100000 / 1000000 =
    // 1100; excluding tax from 1100 gives 1100 × 1000000 / 1100000 = 1000; the tax on 1000 is 100.
    // Every result is truncated toward zero.
    case CalcKey::AddTax: result = ScaleWhole(m_value, kMillion + rate, kMillion); break;
    case CalcKey::ExcludeTax: result = ScaleWhole(m_value, kMillion, kMillion + rate); break;
    case CalcKey::GetTax: result = ScaleWhole(m_value, rate, kMillion); break;
    default: break;
    }
    if (!result) {
        Fail(kCalcDivisionByZero); // a rate of -100 %
        return;
    }
    m_value = *result;
    Show();
}

void CalculatorEngine::Memory(CalcKey key)
{
    m_operatorLast = false;
    switch (key) {
    case CalcKey::MemClear: m_memory = 0; break;
    case CalcKey::MemRecall:
        // Recall marks a new entry so that the next digit replaces the recalled value instead of
        // extending it.
        m_value = m_memory;
        m_newEntry = true;
        Show();
        break;
    case CalcKey::MemPlus:
    case CalcKey::MemMinus: {
        // On overflow the memory keeps its old value and the calculator goes into error. In every
        // case the next digit starts a new number.
        const double memory = key == CalcKey::MemPlus ? m_memory + m_value : m_memory - m_value;
        if (std::isfinite(memory))
            m_memory = memory;
        else
            Fail(kCalcOverflow);
        m_newEntry = true;
        break;
    }
    default: break;
    }
}

} // namespace orza
