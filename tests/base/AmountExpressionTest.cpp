/*
 * Checks EvaluateAmountExpression, which turns text such as "500*1.05*(2+1)" into an Amount with
 * four decimal places (1 is 10000). It evaluates with exact fractions, so 1/3*3 gives 1, and
 * rounds half to even. Any error returns false and sets the amount to 0. The cases cover
 * precedence, signs, strict syntax with no inner blanks, range limits and nesting depth.
 */
#include "base/AmountExpression.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace orza {
namespace {

struct Valid {
    const char* text;
    Amount amount;
};

TEST(AmountExpression, EvaluatesWithPrecedenceSignsAndDecimals)
{
    // 500*1.05*3 = 1575, which is 15750000. For "-1/6-2/6*-1.5", the sum is −1/6 + 1/2 = 1/3,
    // which rounds to 3333.
    const Valid cases[] = {
        {"160*35", 5600 * 10000LL},
        {"500*1.05*(2+1)", 15750000},
        {"2*(3+4)", 140000},
        {"3*-2", -60000},
        {"10-2-3", 50000},     // left to right
        {"100/4/5", 50000},    // left to right
        {"1+2*3", 70000},
        {"1--2", 30000},       // the sign belongs to the number
        {"+5", 50000},
        {"12.", 120000},
        {"0.1+0.2", 3000},
        {"1/3*3", 10000},      // exact: no 0.9999...
        {"1/3+1/3+1/3", 10000},
        {"1/6+1/3", 5000},
        {"0.25-1/4", 0},
        {"-1/6-2/6*-1.5", 3333},
        {"1.00000000000000000000000000000", 10000},
        {"00000000000000000000000000000000000000042", 420000},
        {"12\t \r\n", 120000}, // blanks and control characters may follow
    };
    for (const auto& c : cases) {
        // Starting at -1 makes a success that never writes the amount fail the test.
        Amount amount = -1;
        EXPECT_TRUE(EvaluateAmountExpression(c.text, amount)) << c.text;
        EXPECT_EQ(amount, c.amount) << c.text;
    }
}

TEST(AmountExpression, RoundsHalfToEven)
{
    // 0.00005 is half a unit and rounds to 0. 0.00015 becomes 2, 0.00025 also becomes 2 (the even
    // neighbour), and 0.000051 is past half, so it becomes 1.
    const Valid cases[] = {
        {"0.00005", 0},  {"0.00015", 2},  {"0.00025", 2},  {"-0.00015", -2},
        {"1/20000", 0},  {"3/20000", 2},  {"0.000051", 1}, {"2/3", 6667},
    };
    for (const auto& c : cases) {
        Amount amount = -1;
        EXPECT_TRUE(EvaluateAmountExpression(c.text, amount)) << c.text;
        EXPECT_EQ(amount, c.amount) << c.text;
    }
}

TEST(AmountExpression, ErrorsGiveFalseAndZero)
{
    // A sign may come before a number but not before a parenthesis or another sign. Blanks are
    // allowed only at the end, and an embedded NUL ends nothing.
    const std::string cases[] = {
        "",
        ".5",
        "-(3)",
        "1 + 2",
        " 1",
        "10/0",
        "10/(2-2)",
        "(1+2",
        "1+2)",
        "1.2.3",
        "1+",
        "--2",
        "abc",
        "１２",          // full-width digits are not digits here
        "12円",
        std::string("1\0x", 3),
    };
    for (const auto& text : cases) {
        // Presetting 12345 shows that every failure resets the amount to 0.
        Amount amount = 12345;
        EXPECT_FALSE(EvaluateAmountExpression(text, amount)) << text;
        EXPECT_EQ(amount, 0) << text;
    }
}

TEST(AmountExpression, ResultsBeyondAnAmountAreErrorsNotWrapped)
{
    // The largest amount is 922337203685477.5807.
    Amount amount = 0;
    // The limits are those of a 64-bit integer read with four decimals.
    EXPECT_TRUE(EvaluateAmountExpression("922337203685477.5807", amount));
    EXPECT_EQ(amount, std::numeric_limits<Amount>::max());
    EXPECT_TRUE(EvaluateAmountExpression("-922337203685477.5808", amount));
    EXPECT_EQ(amount, std::numeric_limits<Amount>::min());

    const std::string cases[] = {
        "922337203685477.5808",
        "922337203685477.58075", // rounds up past the largest
        "100000000000000000000", // 1e20
        "-100000000000000000000",
        std::string(400, '9'),
        "99999999*99999999*99999999",
        "1/0.0000000000000000001",
    };
    for (const auto& text : cases) {
        amount = 12345;
        EXPECT_FALSE(EvaluateAmountExpression(text, amount)) << text.substr(0, 40);
        EXPECT_EQ(amount, 0) << text.substr(0, 40);
    }

    // A large intermediate value is fine when the result fits.
    EXPECT_TRUE(EvaluateAmountExpression("100000000000000000000/100000000000000000", amount));
    EXPECT_EQ(amount, 1000 * 10000LL);
}

TEST(AmountExpression, NestingIsBounded)
{
    Amount amount = 0;
    const std::string fine = std::string(50, '(') + "7" + std::string(50, ')');
    EXPECT_TRUE(EvaluateAmountExpression(fine, amount));
    EXPECT_EQ(amount, 70000);

    // Deep nesting is refused with false, while 50 levels are accepted.
    const std::string hostile = std::string(100000, '(') + "1" + std::string(100000, ')');
    amount = 5;
    EXPECT_FALSE(EvaluateAmountExpression(hostile, amount));
    EXPECT_EQ(amount, 0);
    // Unclosed parentheses alone are also an error.
    EXPECT_FALSE(EvaluateAmountExpression(std::string(100000, '('), amount));
}

} // namespace
} // namespace orza
