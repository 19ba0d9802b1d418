/*
 * Tests for the fixed-point amount helpers, where 10000 is one unit, and for TORZA_IntlMoney, a
 * list of expense and income slots keyed by numeric currency code. The helpers round half to even,
 * truncate toward zero, scale, saturate at kAmountMin and kAmountMax, and convert to and from
 * text. The fixture gives the currency table ScriptedPrompts, so messages raised by money code are
 * recorded and checked instead of shown.
 */
#include "core/OrzaMoney.h"

#include "core/OrzaXml.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orza {
namespace {

// Numeric codes of the table's JPY and USD rows.
constexpr int kJpy = 392;
constexpr int kUsd = 840;

class MoneyTest : public ::testing::Test {
protected:
    // Dereferences the lookup, so only codes known to the table may be passed.
    const TORZA_Currency& Cur(const char* code) const { return *m_table.FindByCode(code); }

    ScriptedPrompts m_prompts;
    // Declared after m_prompts, so the prompts exist when the table takes their address.
    TORZA_Currencies m_table{&m_prompts};
};

TEST_F(MoneyTest, RoundsAndTruncatesToTheMinorUnit)
{
    struct Case {
        const char* code;
        Amount in;
        Amount rounded;
        Amount truncated;
    };
    // The step is 10000 divided by ten to the currency's digits: 10000 for JPY, 100 for USD, 10
    // for BHD. Ties go to the even multiple, so 25000 gives 20000 and 35000 gives 40000, while
    // truncation moves toward zero, so -29900 gives -20000.
    const Case cases[] = {
        {"JPY", 25000, 20000, 20000},   // 2.5 yen: tie goes to even
        {"JPY", 35000, 40000, 30000},   // 3.5 yen
        {"JPY", 29900, 30000, 20000},   // 2.99 yen
        {"JPY", -25000, -20000, -20000},
        {"JPY", -35000, -40000, -30000},
        {"JPY", -29900, -30000, -20000},
        {"JPY", 25001, 30000, 20000},   // just past the tie
        {"USD", 10050, 10000, 10000},   // 1.005 dollars
        {"USD", 10150, 10200, 10100},   // 1.015 dollars
        {"USD", 10051, 10100, 10000},
        {"BHD", 12345, 12340, 12340},   // three decimals
        {"BHD", 12355, 12360, 12350},
        {"BHD", 12347, 12350, 12340},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToCurrency(Cur(c.code), c.in), c.rounded) << c.code << " " << c.in;
        EXPECT_EQ(TruncateToCurrency(Cur(c.code), c.in), c.truncated) << c.code << " " << c.in;
    }
}

TEST_F(MoneyTest, RoundingAtTheEndsOfTheRangeStaysInside)
{
    // Rounding up would leave the range: the last whole yen inside is kept.
    Amount top = RoundToCurrency(Cur("JPY"), kAmountMax);
    EXPECT_EQ(top % 10000, 0);
    EXPECT_GT(top, kAmountMax - 10000);
    // Without a currency, amounts round to whole units, the same as JPY.
    Amount bottom = RoundEntryAmount(nullptr, kAmountMin);
    EXPECT_EQ(bottom % 10000, 0);
    EXPECT_LT(bottom, kAmountMin + 10000);
    EXPECT_EQ(TruncateToCurrency(Cur("USD"), kAmountMin) % 100, 0);
}

TEST_F(MoneyTest, EntryRoundingUsesTheCurrencyOrWholeUnits)
{
    // USD keeps two decimals: 1.2345 becomes 1.23. Without a currency, 1.5 goes up to 2 and 2.5
    // goes down to 2.
    EXPECT_EQ(RoundEntryAmount(&Cur("USD"), 12345), 12300);
    EXPECT_EQ(RoundEntryAmount(nullptr, 12345), 10000);
    EXPECT_EQ(RoundEntryAmount(nullptr, 15000), 20000);
    EXPECT_EQ(RoundEntryAmount(nullptr, 25000), 20000);
    // Only commas are removed. The decimal point stays.
    EXPECT_EQ(StripThousandsSeparators("1,234,567.5"), "1234567.5");
}

TEST_F(MoneyTest, ProductsRoundHalfToEvenAndSaturate)
{
    struct Case {
        Amount in;
        double factor;
        Amount out;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Products round half to even at the raw unit, for example 12.5 to 12, 17.5 to 18, 1.5 to 2
    // and 1.75 to 2. Results past the range saturate, and kAmountMin times -1 gives kAmountMax.
    // NaN gives 0. Infinity gives 0 for zero and the matching end of the range otherwise.
    const Case cases[] = {
        {25, 0.5, 12},      {35, 0.5, 18},      {-25, 0.5, -12},     {3, 0.5, 2},
        {5, 0.5, 2},        {7, 0.25, 2},       {10000, 1.5, 15000}, {123, -1.0, -123},
        {kAmountMax, 2.0, kAmountMax},          {kAmountMin, 2.0, kAmountMin},
        {kAmountMin, -1.0, kAmountMax},         {kAmountMax, 1.0, kAmountMax},
        {5, nan, 0},        {5, inf, kAmountMax}, {0, inf, 0},       {-5, inf, kAmountMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleAmount(c.in, c.factor), c.out) << c.in << " x " << c.factor;
}

TEST_F(MoneyTest, AmountText)
{
    struct Case {
        Amount value;
        const char* text;
    };
    // FormatAmount drops trailing zeros and the point for whole values. ParseAmount reads each
    // text back to the same value.
    const Case cases[] = {
        {0, "0"},
        {990400000, "99040"},
        {12345000, "1234.5"},
        {-5, "-0.0005"},
        {-12345678, "-1234.5678"},
        {kAmountMax, "922337203685477.5807"},
        {kAmountMin, "-922337203685477.5808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatAmount(c.value), c.text);
        EXPECT_EQ(ParseAmount(c.text), c.value) << c.text;
    }

    struct ParseCase {
        const char* text;
        std::optional<Amount> value;
    };
    // Surrounding spaces, a sign, a leading or trailing point and exponents are accepted. Digits
    // past the fourth decimal round half to even, so 0.00015 gives 2, -0.00025 gives -2, and
    // 1.23455 and 1.23465 both give 12346. Commas, a second point, a bare exponent, a lone sign
    // and values beyond the range are rejected. 1e-400 underflows to 0 and does not fail.
    const ParseCase parses[] = {
        {" 2 ", 20000},      {"+7", 70000},        {".5", 5000},       {"5.", 50000},
        {"1e3", 10000000},   {"1.5E-2", 150},      {"0.00005", 0},     {"0.00015", 2},
        {"0.000151", 2},     {"-0.00025", -2},     {"0.0000999", 1},   {"1e-400", 0},
        {"000123.40", 1234000},
        // Around the stored form's limits (14 whole digits, 4 decimals).
        {"99999999999999.9999", 999999999999999999}, {"-99999999999999", -999999999999990000},
        {"922337203685477", 9223372036854770000}, {"-0", 0}, {"1.23455", 12346}, {"1.23465", 12346},
        {"", std::nullopt},  {"abc", std::nullopt}, {"1.2.3", std::nullopt},
        {"1,234", std::nullopt}, {"1e", std::nullopt}, {"-", std::nullopt},
        {"1e400", std::nullopt}, {"922337203685477.5808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const ParseCase& p : parses)
        EXPECT_EQ(ParseAmount(p.text), p.value) << "'" << p.text << "'";
}

TEST_F(MoneyTest, SlotsAreCreatedInOrderOfFirstTouch)
{
    TORZA_IntlMoney m(&m_table);
    // Adding zero creates no slot.
    m.AddExpense(kJpy, 0);
    m.AddIncome(kJpy, 0);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_TRUE(m.IsZero());

    // SetSlot creates a slot even with zeros. Slots keep the order they were first touched: USD,
    // -1, JPY.
    m.SetSlot(kUsd, 0, 0);
    m.AddBoth(-1, 5, 0);
    m.AddIncome(kJpy, 300);
    m.AddExpense(kUsd, 70);
    m.AddExpense(kUsd, 30);
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.CodeAt(0), kUsd);
    EXPECT_EQ(m.CodeAt(1), -1);
    EXPECT_EQ(m.CodeAt(2), kJpy);
    EXPECT_EQ(m.IndexOf(kJpy), 2);
    EXPECT_EQ(m.IndexOf(978), -1);
    EXPECT_EQ(m.ExpenseAt(0), 100);
    EXPECT_EQ(m.IncomeAt(2), 300);
    EXPECT_EQ(m.Expense(978), 0);
    EXPECT_TRUE(m.Defaulted(kUsd));
    EXPECT_FALSE(m.Defaulted(978));

    // Sums over currencies add raw numbers: yen and dollars together.
    EXPECT_EQ(m.Expense(kJpy, true), 105);
    EXPECT_EQ(m.Income(0, true), 300);
    EXPECT_EQ(m.Net(kJpy), 300);
    EXPECT_EQ(m.Net(kUsd), -100);
    EXPECT_EQ(m.Net(kJpy, true), 195);
    EXPECT_EQ(m.NetOf(Cur("USD")), -100);
    EXPECT_FALSE(m.IsZero());

    // Both values of an existing slot are replaced.
    m.SetSlot(kUsd, 1, 2); // overwrites
    EXPECT_EQ(m.ExpenseOf(Cur("USD")), 1);
    EXPECT_EQ(m.IncomeOf(Cur("USD")), 2);
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
}

TEST_F(MoneyTest, AddScaledSkipsCurrencyZeroWithError52)
{
    TORZA_IntlMoney other(&m_table);
    other.AddExpense(kJpy, 10);
    // A slot with currency code 0, which the arithmetic below must skip.
    other.SetSlot(0, 999, 999);
    other.AddIncome(kUsd, 25);

    TORZA_IntlMoney m(&m_table);
    m.AddExpense(kUsd, 1);
    // Code 0 is skipped and kMoneyError52 is raised once as an error with an OK button. Other
    // slots are scaled with half-to-even rounding: 25 × 0.5 = 12.5 gives 12.
    m.AddScaled(other, 0.5);
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.IndexOf(0), -1);
    EXPECT_EQ(m.Expense(kJpy), 5);
    EXPECT_EQ(m.Income(kUsd), 12); // 12.5 to even
    EXPECT_EQ(m.Expense(kUsd), 1);
    ASSERT_EQ(m_prompts.asked().size(), 1u);
    EXPECT_EQ(m_prompts.asked()[0].text, kMoneyError52);
    EXPECT_EQ(m_prompts.asked()[0].type, MsgType::Error);
    EXPECT_EQ(m_prompts.asked()[0].buttons, Btn::OK);

    m_prompts.clear();
    // Subtract also skips code 0 with one message: 5 - 10 = -5 and 12 - 25 = -13.
    m.Subtract(other);
    EXPECT_EQ(m.Expense(kJpy), -5);
    EXPECT_EQ(m.Income(kUsd), -13);
    EXPECT_EQ(m_prompts.asked().size(), 1u);

    // Adding an object to itself doubles it.
    TORZA_IntlMoney self(&m_table);
    self.AddBoth(kJpy, 3, 4);
    // Adding the object to itself doubles each value instead of compounding within the loop.
    self.Add(self);
    EXPECT_EQ(self.Expense(kJpy), 6);
    EXPECT_EQ(self.Income(kJpy), 8);
}

TEST_F(MoneyTest, SumsSaturateInsteadOfOverflowing)
{
    TORZA_IntlMoney m(&m_table);
    // Sums saturate: max + max stays max, min + -1 stays min, and the net, min minus max, stays
    // min.
    m.AddExpense(kJpy, kAmountMax);
    m.AddExpense(kJpy, kAmountMax);
    m.AddIncome(kJpy, kAmountMin);
    m.AddIncome(kJpy, -1);
    EXPECT_EQ(m.Expense(kJpy), kAmountMax);
    EXPECT_EQ(m.Income(kJpy), kAmountMin);
    EXPECT_EQ(m.Net(kJpy), kAmountMin);
    m.AddExpense(kUsd, 1);
    // The sum over all currencies saturates too: max + 1.
    EXPECT_EQ(m.Expense(0, true), kAmountMax);

    TORZA_IntlMoney twice(&m_table);
    twice.Add(m);
    // Add saturates, and so does Multiply, which keeps kAmountMin at kAmountMin.
    twice.Add(m);
    EXPECT_EQ(twice.Expense(kJpy), kAmountMax);
    twice.Multiply(3.0);
    EXPECT_EQ(twice.Income(kJpy), kAmountMin);
}

TEST_F(MoneyTest, MultiplyAndDivide)
{
    TORZA_IntlMoney m(&m_table);
    m.SetSlot(kJpy, 25, 35);
    // 12.5 rounds to 12 and 17.5 to 18. Dividing by 0.5 then doubles them to 24 and 36.
    m.Multiply(0.5);
    EXPECT_EQ(m.Expense(kJpy), 12);
    EXPECT_EQ(m.Income(kJpy), 18);
    EXPECT_TRUE(m.Divide(0.5));
    EXPECT_EQ(m.Expense(kJpy), 24);
    // Division by zero or NaN returns false and leaves the values as they were.
    EXPECT_FALSE(m.Divide(0.0));
    EXPECT_FALSE(m.Divide(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(m.Expense(kJpy), 24);
    EXPECT_EQ(m.Income(kJpy), 36);
}

TEST_F(MoneyTest, OverlayTakesNonZeroValuesOfOver)
{
    TORZA_IntlMoney base(&m_table);
    base.SetSlot(kJpy, 100, 50);
    base.SetSlot(978, 1, 1);
    TORZA_IntlMoney over(&m_table);
    over.SetSlot(kJpy, 200, 0);
    over.SetSlot(kUsd, 0, 7);
    over.SetSlot(-1, 0, 0);

    TORZA_IntlMoney m(&m_table);
    m.AddExpense(840, 12345); // replaced by the copy of base
    // m is replaced by a copy of base, which removes the earlier USD slot. Each slot of over then
    // gives its non-zero values. Over's codes missing in base are appended in over's order, giving
    // JPY, 978, USD, -1. JPY takes expense 200 from over and keeps income 50 from base.
    m.Overlay(base, over);
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m.Expense(kJpy), 200);
    EXPECT_EQ(m.Income(kJpy), 50);
    EXPECT_FALSE(m.Defaulted(kJpy));
    EXPECT_TRUE(m.Defaulted(978));
    EXPECT_EQ(m.Income(kUsd), 7);
    EXPECT_EQ(m.Expense(kUsd), 0);
    EXPECT_FALSE(m.Defaulted(kUsd));
    EXPECT_TRUE(m.Defaulted(-1)); // created, but nothing to take
    EXPECT_EQ(m.CodeAt(2), kUsd);

    // Over may be the object itself.
    TORZA_IntlMoney self(&m_table);
    self.SetSlot(kJpy, 9, 0);
    // Over's values are read before base replaces them, so expense 9 survives and income 50 comes
    // from base.
    self.Overlay(base, self);
    EXPECT_EQ(self.Expense(kJpy), 9);
    EXPECT_EQ(self.Income(kJpy), 50);
}

TEST_F(MoneyTest, RaiseToSetsFlags)
{
    TORZA_IntlMoney other(&m_table);
    other.SetSlot(kJpy, 500, 0);
    TORZA_IntlMoney m(&m_table);
    // Each slot of other raises the matching value when it is larger. WasZero records that the
    // value was zero before, and Raised that something changed.
    m.RaiseTo(other);
    EXPECT_EQ(m.Expense(kJpy), 500);
    EXPECT_TRUE(m.WasZero(kJpy));
    EXPECT_TRUE(m.Raised(kJpy));
    EXPECT_FALSE(m.Raised(kUsd));

    // The income test sets WasZero again from the income values.
    TORZA_IntlMoney both(&m_table);
    both.SetSlot(kJpy, 0, 100);
    TORZA_IntlMoney higher(&m_table);
    higher.SetSlot(kJpy, 10, 200);
    // Expense 0 goes up to 10 and income 100 goes up to 200. The income test resets WasZero to
    // false because 100 was not zero.
    both.RaiseTo(higher);
    EXPECT_EQ(both.Expense(kJpy), 10);
    EXPECT_EQ(both.Income(kJpy), 200);
    EXPECT_FALSE(both.WasZero(kJpy));
    EXPECT_TRUE(both.Raised(kJpy));

    // Nothing larger: the slot exists but is not raised.
    TORZA_IntlMoney lower(&m_table);
    lower.SetSlot(kUsd, -5, -5);
    // Neither -5 is larger than 0, so the USD slot is created but not marked raised.
    both.RaiseTo(lower);
    EXPECT_EQ(both.IndexOf(kUsd), 1);
    EXPECT_FALSE(both.Raised(kUsd));
}

TEST_F(MoneyTest, StoredFormWritesCrElements)
{
    TORZA_IntlMoney m(&m_table);
    // SetSlot takes code, expense, then income. Each slot writes one CR element with CD, EX and IN
    // in that order. Code -1 leaves out CD and zero values leave out EX and IN, so a zero USD slot
    // keeps only CD.
    m.SetSlot(kJpy, 990400000, 12345000);
    m.SetSlot(-1, 0, -5);
    m.SetSlot(kUsd, 0, 0);

    TXMLItem parent("Account");
    m.WriteTo(parent);
    ASSERT_EQ(parent.Children().Count(), 3);
    const TXMLItem& jpy = parent.Children()[0];
    EXPECT_EQ(jpy.Name(), "CR");
    ASSERT_EQ(jpy.Attrs().size(), 3u);
    EXPECT_EQ(jpy.Attrs()[0].name, "CD");
    EXPECT_EQ(jpy.Attrs()[0].value, "392");
    EXPECT_EQ(jpy.Attrs()[1].name, "EX");
    EXPECT_EQ(jpy.Attrs()[1].value, "99040");
    EXPECT_EQ(jpy.Attrs()[2].name, "IN");
    EXPECT_EQ(jpy.Attrs()[2].value, "1234.5");
    const TXMLItem& none = parent.Children()[1];
    ASSERT_EQ(none.Attrs().size(), 1u);
    EXPECT_EQ(none.Attrs()[0].name, "IN");
    EXPECT_EQ(none.Attrs()[0].value, "-0.0005");
    const TXMLItem& zero = parent.Children()[2];
    ASSERT_EQ(zero.Attrs().size(), 1u);
    EXPECT_EQ(zero.Attrs()[0].name, "CD");

    // Through a whole document and back.
    TXMLProject doc;
    // The Wrap element becomes the document's top, which WriteTo fills and reading starts from.
    doc.Root().AdoptChild(std::make_unique<TXMLItem>("Wrap"));
    m.WriteTo(*doc.Top());
    TXMLProject reread;
    reread.LoadFromBytes(doc.ToBytes());
    TORZA_IntlMoney back(&m_table);
    back.ReadFrom(*reread.Top(), nullptr);
    // SameAs confirms that codes, values and slot order all came back.
    EXPECT_TRUE(back.SameAs(m));
}

TEST_F(MoneyTest, StoredFormReadsDefaultsAndOverwrites)
{
    TXMLItem parent("Account");
    parent.AddChild("CR");                        // no CD, EX or IN
    parent.AddChild("Other").SetAttr("EX", "abc"); // any name counts
    TXMLItem& cr = parent.AddChild("CR");
    cr.SetAttr("CD", "840");
    cr.SetAttr("EX", "1.00005");
    cr.SetAttr("IN", "2.00015");

    TORZA_IntlMoney m(&m_table);
    m.SetSlot(kJpy, 1, 1);
    m.AddIncome(kUsd, 777);
    // Reading clears the earlier slots. Elements without CD take the default currency's code, so
    // the first two children both land in JPY as 0 and 0. 1.00005 and 2.00015 round half to even
    // to 10000 and 20002.
    m.ReadFrom(parent, &Cur("JPY"));
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Expense(kJpy), 0);
    EXPECT_EQ(m.Income(kJpy), 0);
    EXPECT_EQ(m.Expense(kUsd), 10000); // half to even
    EXPECT_EQ(m.Income(kUsd), 20002);  // read values replace, never add

    TORZA_IntlMoney noDefault(&m_table);
    // Without a default currency, elements lacking CD get code -1 and still form one shared slot.
    noDefault.ReadFrom(parent, nullptr);
    EXPECT_EQ(noDefault.CodeAt(0), -1);
    EXPECT_EQ(noDefault.Count(), 2);
}

} // namespace
} // namespace orza
