// The calculator state machine: typed key sequences, the exact tax keys, the
// memory and the marks, and the refusal of values that are not amounts.

#include "ledger/Calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace orza;

namespace {

// Presses the keys of the typed characters, as the window does.
void Type(CalculatorEngine& calc, const std::string& keys)
{
    for (char c : keys) {
        const auto key = CalcKeyOfChar(static_cast<unsigned char>(c));
        ASSERT_TRUE(key) << "no key for '" << c << "'";
        calc.Press(*key);
    }
}

struct Sequence {
    double start;
    const char* keys;
    const char* display;
};

} // namespace

TEST(Calculator, KeySequences)
{
    const Sequence cases[] = {
        {0, "2+3*4=", "20"},                         // left to right, no precedence
        {0, "5+*2=", "10"},                          // second operator replaces the first
        {0, "1234567890123", "123456789012"},       // a 13th digit is ignored
        {0, "1.23\b\b5", "15"},                      // two backspaces leave decimal mode
        {0, "1.05", "1.05"},
        {0, ".5+1=", "1.5"},
        {0, "0.1+0.2=", "0.3"},
        {0, "1/3=", "0.333333333333333"},            // 15 significant digits
        {0, "999999999999*999999999999=", "9.99999999998E23"},
        {1234, "5", "5"},                            // a digit replaces the initial amount
        {1234, "+1=", "1235"},
        {-2.5, "s", "-3"},                           // halves away from zero
        {2.5, "s", "3"},
        {0.49999999999999994, "s", "0"},
        {-2.7, "k", "-2"},
        {12, "i", "-12"},
        {12, "i3", "3"},                             // a sign change ends the number
        {0, "5+3e=", "5"},                           // CE while typing clears the number
        {0, "5+e2=", "7"},                           // CE after an operator keeps the value
        {0, "9/0=", kCalcDivisionByZero},
        {0, "9/0=5e.i+3=sp", kCalcDivisionByZero}, // only C leaves the error
        {0, "9/0=c7", "7"},
        {0, "9/0+", kCalcDivisionByZero},
        {0, "5p3pcr", "8"},                           // the memory survives C
        {0, "5p2mwr", "0"},
    };
    for (const Sequence& c : cases) {
        CalculatorEngine calc;
        calc.SetValue(c.start);
        Type(calc, c.keys);
        EXPECT_EQ(calc.DisplayText(), c.display) << c.start << " then " << c.keys;
    }
}

TEST(Calculator, TaxKeysAreExact)
{
    struct Tax {
        double rate;
        double value;
        char key;
        double expected;
    };
    const Tax cases[] = {
        {0.10, 1100, 'b', 1000}, {0.10, 110, 'b', 100},   {0.08, 1080, 'b', 1000},
        {0.08, 1000, 'b', 925},  {0.10, -1100, 'b', -1000}, {0.08, 1000.9, 't', 1080},
        {0.15, 100, 't', 115},   {0.08, 999, 'z', 79},      {0.29, 100, 'z', 29},
        {0.05, 1e20, 'z', 5e18},
    };
    for (const Tax& c : cases) {
        CalculatorEngine calc;
        calc.SetValue(c.value);
        calc.SetTaxRate(c.rate);
        Type(calc, std::string(1, c.key));
        EXPECT_EQ(calc.Value(), c.expected) << c.value << " " << c.key << " at " << c.rate;
        EXPECT_EQ(calc.Focus(), CalcFocus::Ok);
    }
}

TEST(Calculator, FocusMarksAndMemory)
{
    CalculatorEngine calc;
    calc.SetValue(0);
    Type(calc, "12+");
    EXPECT_EQ(calc.Focus(), CalcFocus::Equal);
    EXPECT_TRUE(calc.OperatorMarkVisible());
    EXPECT_EQ(calc.OperatorMark(), "+");
    Type(calc, "*");
    EXPECT_EQ(calc.OperatorMark(), "x");
    Type(calc, "3=");
    EXPECT_EQ(calc.Focus(), CalcFocus::Ok);
    EXPECT_FALSE(calc.OperatorMarkVisible());
    EXPECT_EQ(calc.DisplayText(), "36");

    EXPECT_FALSE(calc.MemoryVisible());
    Type(calc, "p");
    EXPECT_TRUE(calc.MemoryVisible());
    EXPECT_EQ(calc.Focus(), CalcFocus::Equal);
    Type(calc, "m");
    EXPECT_FALSE(calc.MemoryVisible()); // back to zero
    Type(calc, "p");
    calc.SetValue(5); // a new use forgets the memory
    EXPECT_FALSE(calc.MemoryVisible());
    Type(calc, "r");
    EXPECT_EQ(calc.Value(), 0);
}

TEST(Calculator, KeyMapFollowsTheButtons)
{
    EXPECT_EQ(CalcKeyOfChar('7'), CalcKey::Digit7);
    EXPECT_EQ(CalcKeyOfChar('S'), CalcKey::Round);
    EXPECT_EQ(CalcKeyOfChar('w'), CalcKey::MemClear);
    EXPECT_EQ(CalcKeyOfChar('\b'), CalcKey::Back);
    for (char32_t c : {U'x', U'\r', U'\0', U' ', U'＋'})
        EXPECT_FALSE(CalcKeyOfChar(c));
    EXPECT_EQ(CalcButtons().size(), static_cast<std::size_t>(kCalcKeyCount));
    for (const CalcButton& button : CalcButtons())
        EXPECT_EQ(&CalcButtonOf(button.key), &button);
}

TEST(Calculator, ValuesThatAreNoAmountAreRefused)
{
    EXPECT_EQ(CalcValueToAmount(1234.5678), 12345678);
    EXPECT_EQ(CalcValueToAmount(-0.00005), 0); // half to even
    EXPECT_EQ(CalcValueToAmount(0.00025), 2);
    EXPECT_EQ(CalcValueToAmount(0.00035), 4);
    EXPECT_EQ(CalcValueToAmount(9e14), 9'000'000'000'000'000'000);
    for (double bad : {1e15, -1e15, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(CalcValueToAmount(bad)) << bad;

    CalculatorEngine calc;
    calc.SetValue(999999999999);
    Type(calc, "*999999=");
    EXPECT_FALSE(calc.InError());
    EXPECT_FALSE(calc.AmountResult());

    // Past the double range: an error instead of "inf" in the display.
    calc.SetValue(1e308);
    Type(calc, "*10=");
    EXPECT_TRUE(calc.InError());
    EXPECT_EQ(calc.DisplayText(), kCalcOverflow);
    EXPECT_EQ(calc.Value(), 1e308);
    EXPECT_FALSE(calc.AmountResult());
    Type(calc, "c");
    EXPECT_EQ(calc.DisplayText(), "0");

    calc.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(calc.DisplayText(), "0");
}
