#pragma once
// The arithmetic behind amount cells: the user may type 160*35 or
// 500*1.05*(2+1) instead of a plain number.

#include "core/Amount.h"

#include <string_view>

namespace orza {

// Evaluates the expression and gives its value as an Amount (value x 10000,
// rounded half to even).
//
// Grammar, over the bytes of the text, with no blanks between tokens:
//   expression := term { ("+" | "-") term }        left to right
//   term       := factor { ("*" | "/") factor }    left to right
//   factor     := "(" expression ")" | number
//   number     := ["+" | "-"] digit {digit} ["." {digit}]
// so "12." reads as 12, ".5" and "-(3)" are errors, and "3*-2" is -6. After
// the expression only blanks and control characters may follow.
//
// The arithmetic is exact: values are fractions of arbitrary-size integers,
// so 1.05 is 21/20 and not the nearest binary fraction. That is what makes
// 500*1.05*3 exactly 1575 and lets a true half (0.00005) round to even
// instead of falling to whichever side a binary approximation happens to lie.
//
// Returns false and sets amount to 0 on any error: a syntax error, a division
// by exactly zero, a result that does not fit an Amount, a number or
// intermediate value too large to handle (more than about 1200 decimal digits
// in numerator or denominator), or parentheses nested more than 100 deep.
bool EvaluateAmountExpression(std::string_view text, Amount& amount);

} // namespace orza
