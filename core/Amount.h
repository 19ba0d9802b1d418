#pragma once

#include <cstdint>
#include <limits>

namespace orza {

// Money: a signed count of ten-thousandths of a currency's main unit
// (12345678 is 1234.5678). Every money field of a book uses it.
//
// Arithmetic on amounts is integer arithmetic. Where a result would leave the
// int64 range (sums over decades of a hostile or damaged book, products with
// large factors) the helpers below saturate at kAmountMax / kAmountMin
// instead of wrapping: that is 922 trillion units, far beyond any real
// household, so a saturated figure is visibly absurd rather than silently
// wrong in sign. Plain "+" on amounts is only for values known to be small.
using Amount = std::int64_t;

constexpr Amount kAmountScale = 10000;
constexpr Amount kAmountMax = std::numeric_limits<Amount>::max();
constexpr Amount kAmountMin = std::numeric_limits<Amount>::min();

constexpr Amount SaturatingAdd(Amount a, Amount b)
{
    Amount result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? kAmountMax : kAmountMin;
    return result;
}

constexpr Amount SaturatingSub(Amount a, Amount b)
{
    Amount result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? kAmountMax : kAmountMin;
    return result;
}

constexpr Amount SaturatingNeg(Amount a)
{
    return a == kAmountMin ? kAmountMax : -a;
}

constexpr Amount SaturatingMul(Amount a, Amount b)
{
    Amount result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return ((a < 0) != (b < 0)) ? kAmountMin : kAmountMax;
    return result;
}

// a / d rounded half to even; d must be positive.
constexpr Amount DivRoundHalfEven(Amount a, Amount d)
{
    Amount q = a / d; // truncates toward zero
    Amount r = a % d; // same sign as a
    // Compare |r| with d/2 without overflow: |r| < d, so 2*|r| fits when d
    // does not exceed half the range, which holds for every scale used here.
    Amount twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && (q % 2) != 0))
        q += (a < 0) ? -1 : 1;
    return q;
}

// q * d for a quotient q that came from dividing an Amount by d (d > 0).
// Rounding away from zero can push q * d one step past the range; the result
// then stays at the last multiple of d inside it.
constexpr Amount MulBackClamped(Amount q, Amount d)
{
    Amount result = 0;
    if (__builtin_mul_overflow(q, d, &result))
        return (q < 0 ? q + 1 : q - 1) * d;
    return result;
}

// Whole currency units, rounded half to even (used where no currency is known).
constexpr Amount RoundToWholeUnits(Amount a)
{
    return MulBackClamped(DivRoundHalfEven(a, kAmountScale), kAmountScale);
}

} // namespace orza
