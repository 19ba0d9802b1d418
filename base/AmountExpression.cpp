/*
 * Evaluates a text of decimal numbers, the operators + - * /, signs and parentheses exactly, as
 * fractions of arbitrary-size naturals. It then rounds the result, scaled by kAmountScale, half to
 * even into an Amount. Evaluator is a recursive descent parser: Expression handles + and -, Term
 * handles * and /, Factor handles parentheses and Number handles literals. Each step keeps its
 * Fraction in lowest terms and checks the size against kMaxBits. A syntax error, a division by
 * zero, an operand grown too large, nesting too deep or a result out of range sets m_error; every
 * loop then stops, and the amount is set to 0 with false returned.
 */
#include "base/AmountExpression.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace orza {

namespace {

// Numerators and denominators larger than this are refused. It is far beyond
// any amount a person types (about 1200 decimal digits) and keeps the work of
// a hostile text bounded.
constexpr std::size_t kMaxBits = 4096;

// Nesting deeper than this is refused rather than risking the stack.
constexpr int kMaxNesting = 100;

using Limb = std::uint32_t;
using Wide = std::uint64_t;
constexpr unsigned kLimbBits = 32;

// A natural number, least significant limb first, without leading zero limbs
// (zero has no limbs).
using Nat = std::vector<Limb>;

// Every Nat keeps this form. Compare decides by limb count first, and IsOne and BitLength read the
// top limb, so a leading zero limb would give wrong answers.
void Normalize(Nat& a)
{
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

bool IsOne(const Nat& a)
{
    return a.size() == 1 && a[0] == 1;
}

// For example, the limbs {0, 1} give 32 + 1 = 33 bits; zero gives 0.
std::size_t BitLength(const Nat& a)
{
    if (a.empty())
        return 0;
    return (a.size() - 1) * kLimbBits + (kLimbBits - static_cast<unsigned>(std::countl_zero(a.back())));
}

int Compare(const Nat& a, const Nat& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// The result has one limb more than the longer operand for the final carry, which Normalize drops
// when it is zero.
Nat Add(const Nat& a, const Nat& b)
{
    const Nat& longer = a.size() >= b.size() ? a : b;
    const Nat& shorter = a.size() >= b.size() ? b : a;
    Nat result(longer.size() + 1, 0);
    Wide carry = 0;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        Wide sum = carry + longer[i] + (i < shorter.size() ? shorter[i] : 0);
        result[i] = static_cast<Limb>(sum);
        carry = sum >> kLimbBits;
    }
    result[longer.size()] = static_cast<Limb>(carry);
    Normalize(result);
    return result;
}

// a - b with a >= b.
void SubtractInPlace(Nat& a, const Nat& b)
{
    // sub can reach 2^32 when b's limb is all ones and a borrow is pending, which is why it is
    // held in Wide. Limbs of b beyond a's length are not read; with a >= b and both normalized
    // there are none.
    Wide borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        Wide sub = borrow + (i < b.size() ? b[i] : 0);
        Wide cur = a[i];
        if (cur >= sub) {
            a[i] = static_cast<Limb>(cur - sub);
            borrow = 0;
        } else {
            a[i] = static_cast<Limb>((cur + (Wide{1} << kLimbBits)) - sub);
            borrow = 1;
        }
    }
    Normalize(a);
}

Nat Multiply(const Nat& a, const Nat& b)
{
    if (a.empty() || b.empty())
        return {};
    // Schoolbook product. In row i, no earlier row has written result[i + b.size()], so the final
    // carry is stored rather than added.
    Nat result(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        Wide carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            Wide cur = Wide{a[i]} * b[j] + result[i + j] + carry;
            result[i + j] = static_cast<Limb>(cur);
            carry = cur >> kLimbBits;
        }
        result[i + b.size()] = static_cast<Limb>(carry);
    }
    Normalize(result);
    return result;
}

// Computes a * factor + addend. On an empty a the addend alone becomes the single limb: {} with
// factor 10 and addend 7 gives {7}.
void MultiplyAdd(Nat& a, Limb factor, Limb addend)
{
    Wide carry = addend;
    for (Limb& limb : a) {
        Wide cur = Wide{limb} * factor + carry;
        limb = static_cast<Limb>(cur);
        carry = cur >> kLimbBits;
    }
    if (carry != 0)
        a.push_back(static_cast<Limb>(carry));
    Normalize(a);
}

// Divides in place and returns the remainder.
Limb DivideSmall(Nat& a, Limb divisor)
{
    // divisor must be nonzero. rem stays below divisor, so rem shifted up one limb and joined with
    // the next limb still fits in 64 bits.
    Wide rem = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        Wide cur = (rem << kLimbBits) | a[i];
        a[i] = static_cast<Limb>(cur / divisor);
        rem = cur % divisor;
    }
    Normalize(a);
    return static_cast<Limb>(rem);
}

void ShiftLeftInPlace(Nat& a, std::size_t bits)
{
    if (a.empty() || bits == 0)
        return;
    const std::size_t limbs = bits / kLimbBits;
    const unsigned rest = static_cast<unsigned>(bits % kLimbBits);
    // One spare limb takes the bits shifted out of the top limb.
    Nat result(a.size() + limbs + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        Wide cur = Wide{a[i]} << rest;
        result[i + limbs] |= static_cast<Limb>(cur);
        result[i + limbs + 1] |= static_cast<Limb>(cur >> kLimbBits);
    }
    Normalize(result);
    a = std::move(result);
}

void ShiftRightInPlace(Nat& a, std::size_t bits)
{
    const std::size_t limbs = bits / kLimbBits;
    const unsigned rest = static_cast<unsigned>(bits % kLimbBits);
    if (limbs >= a.size()) {
        a.clear();
        return;
    }
    a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(limbs));
    if (rest != 0) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            Limb high = i + 1 < a.size() ? a[i + 1] : 0;
            // The cast drops the bits of high that move beyond the limb.
            a[i] = static_cast<Limb>((a[i] >> rest) | (Wide{high} << (kLimbBits - rest)));
        }
    }
    Normalize(a);
}

std::size_t TrailingZeroBits(const Nat& a)
{
    std::size_t bits = 0;
    for (Limb limb : a) {
        if (limb != 0)
            return bits + static_cast<std::size_t>(std::countr_zero(limb));
        bits += kLimbBits;
    }
    // Zero has no limbs and gives 0.
    return bits;
}

// Quotient and remainder by shift and subtract; operands are bounded by
// kMaxBits (plus a few bits), so the quadratic cost stays small.
void DivideModulo(const Nat& a, const Nat& b, Nat& quotient, Nat& remainder)
{
    quotient.clear();
    remainder.clear();
    // b must not be zero; a single-limb divisor takes the short path.
    if (b.size() == 1) {
        quotient = a;
        Limb rem = DivideSmall(quotient, b[0]);
        if (rem != 0)
            remainder.push_back(rem);
        return;
    }
    if (Compare(a, b) < 0) {
        remainder = a;
        return;
    }
    quotient.assign(a.size(), 0);
    // Binary long division from the top bit of a downwards. remainder stays below b after each
    // step, so the doubling adds at most one limb.
    for (std::size_t bit = BitLength(a); bit-- > 0;) {
        // remainder := remainder * 2 + the next bit of a
        Limb carry = (a[bit / kLimbBits] >> (bit % kLimbBits)) & 1U;
        for (Limb& limb : remainder) {
            const Limb out = limb >> (kLimbBits - 1);
            limb = static_cast<Limb>(limb << 1) | carry;
            carry = out;
        }
        if (carry != 0)
            remainder.push_back(carry);
        if (Compare(remainder, b) >= 0) {
            SubtractInPlace(remainder, b);
            quotient[bit / kLimbBits] |= Limb{1} << (bit % kLimbBits);
        }
    }
    Normalize(quotient);
}

// Uses gcd(big, small) = gcd(big mod small, small): big 100 and small 6 leave 4, and gcd(4, 6) =
// 2. small is a nonzero limb here, so the result is never zero.
Nat SmallGcd(const Nat& big, Limb small)
{
    Nat copy = big;
    Limb rem = DivideSmall(copy, small);
    Limb g = std::gcd(rem, small);
    return Nat{g};
}

Nat Gcd(Nat a, Nat b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    if (a.size() == 1)
        return SmallGcd(b, a[0]);
    if (b.size() == 1)
        return SmallGcd(a, b[0]);
    // Binary gcd for operands of two or more limbs. The common power of two is set aside and a is
    // made odd. Each round makes b odd, keeps a <= b and subtracts, until b reaches zero. a then
    // holds the odd part, and the shift puts the twos back.
    const std::size_t shift = std::min(TrailingZeroBits(a), TrailingZeroBits(b));
    ShiftRightInPlace(a, TrailingZeroBits(a));
    while (!b.empty()) {
        ShiftRightInPlace(b, TrailingZeroBits(b));
        if (Compare(a, b) > 0)
            std::swap(a, b);
        SubtractInPlace(b, a);
    }
    ShiftLeftInPlace(a, shift);
    return a;
}

// A signed fraction in lowest terms; the denominator is at least 1 and zero
// is never negative.
struct Fraction {
    bool negative = false;
    Nat numerator;
    Nat denominator{1};

    bool IsZero() const { return numerator.empty(); }
};

class Evaluator {
public:
    explicit Evaluator(std::string_view text) : m_text(text) {}

    // Only bytes at or below 0x20, such as spaces, tabs and line ends, may follow the expression.
    // Anything else, like the 2 in "1 2" or a stray ")", makes the whole text fail. Spaces are
    // skipped nowhere else, so " 1" and "1 + 2" fail too.
    bool Run(Amount& amount)
    {
        Fraction value = Expression();
        if (!m_error) {
            for (std::size_t i = m_pos; i < m_text.size(); ++i) {
                if (static_cast<unsigned char>(m_text[i]) > 0x20) {
                    m_error = true;
                    break;
                }
            }
        }
        if (!m_error)
            m_error = !ToAmount(value, amount);
        if (m_error)
            amount = 0;
        return !m_error;
    }

private:
    // The end of the text reads as a null character, which matches no digit or operator, so every
    // loop stops there.
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Once anything has gone wrong the result is false whatever follows, so
    // every loop stops at the first error.
    Fraction Fail()
    {
        m_error = true;
        return {};
    }

    Fraction Expression()
    {
        Fraction value = Term();
        // Operators bind left to right, so 8-2-1 is (8-2)-1 = 5. A second sign belongs to the next
        // number, so 1--2 is 1 - (-2) = 3.
        while (!m_error && (Peek() == '+' || Peek() == '-')) {
            const bool subtract = Peek() == '-';
            ++m_pos;
            Fraction right = Term();
            if (m_error)
                break;
            // Zero is not negated, so it stays non-negative.
            if (subtract && !right.IsZero())
                right.negative = !right.negative;
            value = Sum(value, right);
        }
        return value;
    }

    Fraction Term()
    {
        Fraction value = Factor();
        while (!m_error && (Peek() == '*' || Peek() == '/')) {
            const bool divide = Peek() == '/';
            ++m_pos;
            Fraction right = Factor();
            if (m_error)
                break;
            // Division multiplies by the reciprocal. Swapping numerator and denominator keeps
            // lowest terms, and the zero test before it keeps every denominator nonzero.
            if (divide) {
                if (right.IsZero())
                    return Fail();
                std::swap(right.numerator, right.denominator);
            }
            value = Product(value, right);
        }
        return value;
    }

    Fraction Factor()
    {
        // A sign is read only in Number, so -(2) fails: the sign is taken and then a digit is
        // required.
        if (Peek() != '(')
            return Number();
        if (++m_depth > kMaxNesting)
            return Fail();
        ++m_pos;
        Fraction value = Expression();
        if (m_error)
            return value;
        if (Peek() != ')')
            return Fail();
        ++m_pos;
        // The depth counts only open parentheses; after an error parsing stops, so it is not
        // unwound there.
        --m_depth;
        return value;
    }

    Fraction Number()
    {
        Fraction value;
        if (Peek() == '+' || Peek() == '-') {
            value.negative = Peek() == '-';
            ++m_pos;
        }
        // A digit must come first, so ".5" fails while "1." is accepted as 1.
        if (!IsDigit(Peek()))
            return Fail();
        while (IsDigit(Peek())) {
            MultiplyAdd(value.numerator, 10, static_cast<Limb>(Peek() - '0'));
            ++m_pos;
            if (BitLength(value.numerator) > kMaxBits)
                return Fail();
        }
        if (Peek() == '.') {
            ++m_pos;
            const std::size_t start = m_pos;
            while (IsDigit(Peek()))
                ++m_pos;
            // Trailing zeros add nothing; skipping them keeps "1.000...0"
            // from growing a denominator it does not need.
            std::size_t end = m_pos;
            // For example, "1.50" reads only the 5, giving 15/10, which Reduce turns into 3/2.
            while (end > start && m_text[end - 1] == '0')
                --end;
            for (std::size_t i = start; i < end; ++i) {
                MultiplyAdd(value.numerator, 10, static_cast<Limb>(m_text[i] - '0'));
                MultiplyAdd(value.denominator, 10, 0);
                if (BitLength(value.numerator) > kMaxBits || BitLength(value.denominator) > kMaxBits)
                    return Fail();
            }
        }
        return Reduce(std::move(value));
    }

    // Sums and products keep fractions in lowest terms by taking common
    // factors out of the operands first (Knuth, TAOCP 4.5.1). The greatest
    // common divisors then mostly involve a small operand and stay cheap; a
    // plain gcd of the large result would cost far more.

    Fraction Checked(Fraction f)
    {
        // Every zero becomes a non-negative 0/1 here, whatever denominator or sign led to it.
        if (f.IsZero())
            return Fraction{};
        if (BitLength(f.numerator) > kMaxBits || BitLength(f.denominator) > kMaxBits)
            return Fail();
        return f;
    }

    Fraction Reduce(Fraction f)
    {
        // A denominator of 1 is already in lowest terms, so the gcd is skipped.
        if (!f.IsZero() && !IsOne(f.denominator)) {
            const Nat g = Gcd(f.numerator, f.denominator);
            f.numerator = Quotient(f.numerator, g);
            f.denominator = Quotient(f.denominator, g);
        }
        return Checked(std::move(f));
    }

    static Nat Quotient(const Nat& a, const Nat& divisor)
    {
        // Every caller passes a divisor of a, so the remainder DivideModulo yields is zero and is
        // dropped.
        if (IsOne(divisor))
            return a;
        Nat q;
        Nat r;
        DivideModulo(a, divisor, q, r);
        return q;
    }

    // Signed sum of two magnitudes.
    static void SignedSum(bool negativeA, Nat a, bool negativeB, Nat b, bool& negative, Nat& sum)
    {
        // For example, -5 + 3 has differing signs and 5 >= 3, giving 2 with a's sign, so -2. Equal
        // magnitudes of differing signs give an empty sum, which callers turn into a plain zero.
        if (negativeA == negativeB) {
            sum = Add(a, b);
            negative = negativeA;
        } else if (Compare(a, b) >= 0) {
            SubtractInPlace(a, b);
            sum = std::move(a);
            negative = negativeA;
        } else {
            SubtractInPlace(b, a);
            sum = std::move(b);
            negative = negativeB;
        }
    }

    Fraction Sum(const Fraction& a, const Fraction& b)
    {
        Fraction result;
        // Equal denominators skip the gcd. For 1/6 + 1/4: d1 = 2, aRest = 3, bRest = 2, t = 1*2 +
        // 1*3 = 5 and d2 = gcd(5, 2) = 1, so the result is 5 / (3 * 4) = 5/12.
        const Nat d1 = Compare(a.denominator, b.denominator) == 0
                           ? a.denominator
                           : Gcd(a.denominator, b.denominator);
        if (IsOne(d1)) {
            SignedSum(a.negative, Multiply(a.numerator, b.denominator), b.negative,
                      Multiply(b.numerator, a.denominator), result.negative, result.numerator);
            result.denominator = Multiply(a.denominator, b.denominator);
            return Checked(std::move(result));
        }
        const Nat aRest = Quotient(a.denominator, d1);
        const Nat bRest = Quotient(b.denominator, d1);
        Nat t;
        SignedSum(a.negative, Multiply(a.numerator, bRest), b.negative,
                  Multiply(b.numerator, aRest), result.negative, t);
        // A zero sum is returned as 0/1 at once, without the denominator work below.
        if (t.empty())
            return Fraction{};
        const Nat d2 = Gcd(t, d1);
        result.numerator = Quotient(t, d2);
        result.denominator = Multiply(aRest, Quotient(b.denominator, d2));
        return Checked(std::move(result));
    }

    Fraction Product(const Fraction& a, const Fraction& b)
    {
        if (a.IsZero() || b.IsZero())
            return Fraction{};
        // Factors are cancelled crosswise before multiplying. For 2/3 * 9/4, g1 = gcd(2, 4) = 2
        // and g2 = gcd(9, 3) = 3, so the result is (1 * 3) / (1 * 2) = 3/2.
        const Nat g1 = Gcd(a.numerator, b.denominator);
        const Nat g2 = Gcd(b.numerator, a.denominator);
        Fraction result;
        result.negative = a.negative != b.negative;
        result.numerator = Multiply(Quotient(a.numerator, g1), Quotient(b.numerator, g2));
        result.denominator = Multiply(Quotient(a.denominator, g2), Quotient(b.denominator, g1));
        return Checked(std::move(result));
    }

    // value x 10000, rounded half to even; false when it does not fit.
    static bool ToAmount(const Fraction& value, Amount& amount)
    {
        // The quotient of numerator * kAmountScale by the denominator is the truncated magnitude,
        // and twice the remainder compared with the denominator decides the rounding. For example,
        // 5/2 in scaled units has quotient 2 and a tie, and 2 is even, so it stays 2; 7/2 rounds 3
        // up to 4.
        Nat scaled = value.numerator;
        MultiplyAdd(scaled, static_cast<Limb>(kAmountScale), 0);
        Nat quotient;
        Nat remainder;
        DivideModulo(scaled, value.denominator, quotient, remainder);
        constexpr Wide kMaxPositive = static_cast<Wide>(std::numeric_limits<Amount>::max());
        // More than 64 bits cannot be gathered into Wide. The check against kMaxPositive + 1 that
        // follows also keeps the later increment from overflowing Wide.
        if (BitLength(quotient) > 64)
            return false;
        Wide magnitude = 0;
        for (std::size_t i = quotient.size(); i-- > 0;)
            magnitude = (magnitude << kLimbBits) | quotient[i];
        // The most negative amount has a magnitude one beyond the largest
        // positive one; anything larger cannot fit either way.
        if (magnitude > kMaxPositive + 1)
            return false;
        ShiftLeftInPlace(remainder, 1);
        const int half = Compare(remainder, value.denominator);
        if (half > 0 || (half == 0 && (magnitude & 1U) != 0))
            ++magnitude;
        if (!value.negative) {
            if (magnitude > kMaxPositive)
                return false;
            amount = static_cast<Amount>(magnitude);
        } else if (magnitude == kMaxPositive + 1) {
            amount = std::numeric_limits<Amount>::min();
        } else {
            if (magnitude > kMaxPositive)
                return false;
            amount = -static_cast<Amount>(magnitude);
        }
        return true;
    }

    // A view of the caller's text, which must outlive the Evaluator.
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
    bool m_error = false;
};

} // namespace

// Each call gets a fresh Evaluator, so no state carries over between texts.
bool EvaluateAmountExpression(std::string_view text, Amount& amount)
{
    return Evaluator(text).Run(amount);
}

} // namespace orza
