#include "ledger/Calculator.h"

#include "core/OrzaXml.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orza {

namespace {

constexpr std::array<TCalcButton, 30> kButtons{{
    {TCalcKey::Digit0, "btn0", "0", "0", "キー： 0"},
    {TCalcKey::Digit1, "btn1", "1", "1", "キー： 1"},
    {TCalcKey::Digit2, "btn2", "2", "2", "キー： 2"},
    {TCalcKey::Digit3, "btn3", "3", "3", "キー： 3"},
    {TCalcKey::Digit4, "btn4", "4", "4", "キー： 4"},
    {TCalcKey::Digit5, "btn5", "5", "5", "キー： 5"},
    {TCalcKey::Digit6, "btn6", "6", "6", "キー： 6"},
    {TCalcKey::Digit7, "btn7", "7", "7", "キー： 7"},
    {TCalcKey::Digit8, "btn8", "8", "8", "キー： 8"},
    {TCalcKey::Digit9, "btn9", "9", "9", "キー： 9"},
    {TCalcKey::Point, "btnPoint", ".", ".", "キー： ."},
    {TCalcKey::Sign, "btnPM", "+/-", "iI", "キー： I"},
    {TCalcKey::Plus, "btnPlus", "＋", "+", "キー： +"},
    {TCalcKey::Minus, "btnMinus", "－", "-", "キー： -"},
    {TCalcKey::Mult, "btnMult", "×", "*", "キー： *"},
    {TCalcKey::Div, "btnDiv", "÷", "/", "キー： /"},
    {TCalcKey::Equal, "btnEqual", "＝", "=", "キー： = または [ENTER]"},
    {TCalcKey::Ok, "btnEnter", "決定", "", "ｷｰ： [ENTER]"},
    {TCalcKey::Clear, "btnC", "C", "cC", "キー： C"},
    {TCalcKey::ClearEntry, "btnCE", "CE", "eE", "キー： E"},
    {TCalcKey::Back, "btnBS", "BS", "\b", "キー： [BackSpace]"},
    {TCalcKey::Round, "btn45", "四捨五入", "sS", "キー： S"},
    {TCalcKey::Cut, "btnFIX", "切り捨て", "kK", "キー： K"},
    {TCalcKey::AddTax, "btnTAX", "税加算", "tT", "キー： T"},
    {TCalcKey::ExcludeTax, "btnExcludeTax", "税抜き", "bB", "キー： B"},
    {TCalcKey::GetTax, "btnGetTax", "消費税", "zZ", "キー： Z"},
    {TCalcKey::MemClear, "btnMC", "MC", "wW", "キー： W"},
    {TCalcKey::MemRecall, "btnMR", "MR", "rR", "キー： R"},
    {TCalcKey::MemPlus, "btnMP", "M+", "pP", "キー： P"},
    {TCalcKey::MemMinus, "btnMM", "M-", "mM", "キー： M"},
}};

constexpr std::size_t kMaxDigitText = 13; // the leading "0" and 12 typed digits

int DigitOf(TCalcKey key)
{
    return static_cast<int>(key) - static_cast<int>(TCalcKey::Digit0);
}

bool IsDigit(TCalcKey key)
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
    const double whole = std::trunc(value);
    if (std::fabs(whole) < kExactBound) {
        const Int128 product = static_cast<Int128>(whole) * numerator;
        return static_cast<double>(product / denominator); // truncates toward zero
    }
    return std::trunc(whole * static_cast<double>(numerator) / static_cast<double>(denominator));
}

} // namespace

std::span<const TCalcButton> CalcButtons()
{
    return kButtons;
}

const TCalcButton& CalcButtonOf(TCalcKey key)
{
    for (const TCalcButton& button : kButtons) {
        if (button.key == key)
            return button;
    }
    return kButtons.front(); // unreachable: every key has a button
}

std::optional<TCalcKey> CalcKeyOfChar(char32_t c)
{
    if (c == 0 || c > 0x7F)
        return std::nullopt;
    for (const TCalcButton& button : kButtons) {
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
    if (!(std::fabs(scaled) < kTwoTo63))
        return std::nullopt;
    return static_cast<Amount>(scaled);
}

TCalculator::TCalculator()
{
    ClearAll();
}

void TCalculator::SetValue(double value)
{
    ClearAll();
    m_memory = 0;
    m_value = std::isfinite(value) ? value : 0.0;
    m_focus = TCalcFocus::Equal;
    Show();
}

void TCalculator::SetTaxRate(double fraction)
{
    m_taxRate = std::isfinite(fraction) ? fraction : 0.0;
}

std::optional<Amount> TCalculator::AmountResult() const
{
    if (m_error)
        return std::nullopt;
    return CalcValueToAmount(m_value);
}

void TCalculator::Press(TCalcKey key)
{
    if (key == TCalcKey::Ok)
        return;
    switch (key) {
    case TCalcKey::Equal:
    case TCalcKey::Round:
    case TCalcKey::Cut:
    case TCalcKey::AddTax:
    case TCalcKey::ExcludeTax:
    case TCalcKey::GetTax:
        m_focus = TCalcFocus::Ok;
        break;
    default:
        m_focus = TCalcFocus::Equal;
        break;
    }

    if (key == TCalcKey::Clear) {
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
    case TCalcKey::Point: Point(); break;
    case TCalcKey::Back: Back(); break;
    case TCalcKey::Sign:
        m_value = -m_value;
        m_newEntry = true;
        Show();
        break;
    case TCalcKey::Plus: Operator(Op::Add); break;
    case TCalcKey::Minus: Operator(Op::Subtract); break;
    case TCalcKey::Mult: Operator(Op::Multiply); break;
    case TCalcKey::Div: Operator(Op::Divide); break;
    case TCalcKey::Equal: Result(); break;
    case TCalcKey::ClearEntry: ClearEntry(); break;
    case TCalcKey::Round:
    case TCalcKey::Cut:
    case TCalcKey::AddTax:
    case TCalcKey::ExcludeTax:
    case TCalcKey::GetTax: WholeOrTax(key); break;
    case TCalcKey::MemClear:
    case TCalcKey::MemRecall:
    case TCalcKey::MemPlus:
    case TCalcKey::MemMinus: Memory(key); break;
    default: break;
    }
}

void TCalculator::Show()
{
    if (m_error)
        return;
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

void TCalculator::Fail(const char* text)
{
    m_error = true;
    m_display = text;
}

void TCalculator::ClearAll()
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

void TCalculator::Digit(int digit)
{
    m_operatorLast = false;
    if (m_newEntry) {
        m_digits = "0";
        m_newEntry = false;
        m_decimal = false;
        m_divisor = 1;
    }
    if (m_digits.size() < kMaxDigitText) {
        m_digits += static_cast<char>('0' + digit);
        if (m_decimal)
            m_divisor *= 10;
    }
    Show();
}

void TCalculator::Point()
{
    m_operatorLast = false;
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

void TCalculator::Back()
{
    m_operatorLast = false;
    if (m_newEntry) {
        m_digits = "0";
    } else {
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

void TCalculator::Operator(Op op)
{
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
    m_operatorMark = kMarks[static_cast<int>(op)];
    m_operatorMarkShown = true;
    m_operatorLast = true;
}

void TCalculator::ApplyPending()
{
    double result = m_accumulator;
    switch (m_operation) {
    case Op::Add: result = m_accumulator + m_value; break;
    case Op::Subtract: result = m_accumulator - m_value; break;
    case Op::Multiply: result = m_value * m_accumulator; break;
    case Op::Divide:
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
    m_newEntry = true;
    m_value = m_accumulator;
    m_operation = Op::None;
}

void TCalculator::Result()
{
    if (m_operation != Op::None)
        ApplyPending();
    Show();
    m_newEntry = true;
    m_operatorMarkShown = false;
}

void TCalculator::ClearEntry()
{
    m_digits = "0";
    m_decimal = false;
    m_divisor = 1;
    Show(); // 0 while a number is being typed, the value unchanged otherwise
    m_newEntry = true;
    m_operatorLast = false;
}

void TCalculator::WholeOrTax(TCalcKey key)
{
    m_operatorLast = false;
    m_newEntry = true;
    const std::int64_t rate = RateInMillionths(m_taxRate);
    std::optional<double> result;
    switch (key) {
    case TCalcKey::Cut: result = std::trunc(m_value); break;
    case TCalcKey::Round: result = std::round(m_value); break; // halves away from zero
    case TCalcKey::AddTax: result = ScaleWhole(m_value, kMillion + rate, kMillion); break;
    case TCalcKey::ExcludeTax: result = ScaleWhole(m_value, kMillion, kMillion + rate); break;
    case TCalcKey::GetTax: result = ScaleWhole(m_value, rate, kMillion); break;
    default: break;
    }
    if (!result) {
        Fail(kCalcDivisionByZero); // a rate of -100 %
        return;
    }
    m_value = *result;
    Show();
}

void TCalculator::Memory(TCalcKey key)
{
    m_operatorLast = false;
    switch (key) {
    case TCalcKey::MemClear: m_memory = 0; break;
    case TCalcKey::MemRecall:
        m_value = m_memory;
        m_newEntry = true;
        Show();
        break;
    case TCalcKey::MemPlus:
    case TCalcKey::MemMinus: {
        const double memory = key == TCalcKey::MemPlus ? m_memory + m_value : m_memory - m_value;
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
