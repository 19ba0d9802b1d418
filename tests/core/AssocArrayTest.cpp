/*
 * Tests the keyed maps: money maps with integer keys, and an integer map with string keys. The
 * first test checks that CompareIntKeys orders 64-bit integers exactly as CompareWordSort orders
 * their decimal texts, and that the money map iterates in that order. Later tests cover access,
 * deletion and out-of-range errors, merging money maps with AddAll and Overlay, and writing the
 * maps to XML and reading them back.
 */
#include "core/OrzaAssocArray.h"

#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace orza {
namespace {

// Collects keys in iteration order, which is how the tests observe the map's sort order.
std::vector<int> Keys(const TORZA_AssocArrayOrzaMoney& map)
{
    std::vector<int> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

TEST(AssocArrayTest, IntegerKeysFollowTheWordSortOfTheirTexts)
{
    // The keys cover both signs, changes in digit count, values near one billion, and the 32-bit
    // and 64-bit limits. Every pair is compared both ways.
    std::vector<std::int64_t> keys{0, 1, -1, 2, -2, 3, -3, 10, -10, 19, 100, -1000000001, -1000000002,
                                   -1000000000, 999, 2147483647, -2147483647 - 1, 12, 21, -21, 9,
                                   -9, 11, 101, 1000000000, 1000000001, 9999999999, -10000000000,
                                   123, 1234, 1229, -124, 13, 1, 210, -2100,
                                   std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::min() + 1};
    for (std::int64_t a : keys) {
        for (std::int64_t b : keys) {
            const int fast = CompareIntKeys(a, b);
            const int slow = CompareWordSort(std::to_string(a), std::to_string(b));
            // Only the sign of each result is compared, because the two functions need not return
            // the same magnitudes.
            EXPECT_EQ(fast < 0, slow < 0) << a << " " << b;
            EXPECT_EQ(fast == 0, slow == 0) << a << " " << b;
        }
    }
    TORZA_AssocArrayOrzaMoney map;
    for (int key : {3, -1000000001, -3, 2, 0, -1, 1, -2})
        map.Get(key);
    // The expected order puts -1 right after 1, and -1000000001 before 2, so the minus sign weighs
    // less than the digits that follow it.
    EXPECT_EQ(Keys(map), (std::vector<int>{0, 1, -1, -1000000001, 2, -2, 3, -3}));
}

TEST(AssocArrayTest, AccessDeleteAndInvalidIndex)
{
    TAssocArrayInteger counts;
    counts.SetValue("co-op", 2);
    counts.SetValue("Coop", 1);
    counts.Get("b") += 5;
    EXPECT_EQ(counts.Count(), 3);
    // Keys are kept sorted rather than in insertion order: b, then Coop, then co-op at index 2.
    EXPECT_EQ(counts.KeyAt(0), "b");
    EXPECT_EQ(counts.KeyAt(1), "Coop");
    EXPECT_EQ(counts.GetValue("co-op"), 2);
    EXPECT_EQ(counts.GetValue("COOP"), 1); // letter case is ignored
    // A missing key reads as 0 without being added, as Contains confirms.
    EXPECT_EQ(counts.GetValue("missing"), 0);
    EXPECT_FALSE(counts.Contains("missing"));
    counts.Delete("b");
    // Deleting a key that is already gone changes nothing.
    counts.Delete("b");
    EXPECT_EQ(counts.Count(), 2);
    try {
        counts.KeyAt(2);
        FAIL() << "no exception";
    } catch (const EAssocArrayOutOfRange& e) {
        EXPECT_STREQ(e.what(), "Index is Invalid");
    }
    EXPECT_THROW(counts.ValueAt(-1), EAssocArrayOutOfRange);
    counts.Clear();
    EXPECT_TRUE(counts.Empty());
}

TEST(AssocArrayTest, AddAllAndOverlay)
{
    TORZA_Currencies currencies;
    TORZA_AssocArrayOrzaMoney a(&currencies), b(&currencies);
    a.Get(1).AddBoth(392, 100, 10);
    b.Get(1).AddBoth(392, 5, 0);
    b.Get(-1).AddExpense(840, 7);
    // AddAll sums per key and per currency, and adds keys that the target lacks.
    a.AddAll(b);
    EXPECT_EQ(a.Find(1)->Expense(392), 105);
    EXPECT_EQ(a.Find(-1)->Expense(840), 7);
    // Adding a map to itself doubles every value, from 105 to 210. The source must therefore not
    // be read while it is being changed.
    a.AddAll(a);
    EXPECT_EQ(a.Find(1)->Expense(392), 210);

    TORZA_AssocArrayOrzaMoney base(&currencies), over(&currencies), result(&currencies);
    base.Get(100).AddBoth(392, 1000, 0);
    base.Get(101).AddBoth(392, 2000, 0);
    over.Get(101).AddBoth(392, 500, 0);
    over.Get(102).AddBoth(392, 300, 0);
    result.Get(7).AddIncome(392, 1);
    // Overlay replaces the whole target. Key 7 disappears, entries from over win where both maps
    // have a key, and base keys that over lacks are kept.
    result.Overlay(base, over);
    EXPECT_EQ(Keys(result), (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(result.Find(100)->Expense(392), 1000);
    EXPECT_EQ(result.Find(101)->Expense(392), 500);
    EXPECT_EQ(result.Find(102)->Expense(392), 300);
    base.Overlay(base, over); // aliasing is safe
    EXPECT_TRUE(base.SameAs(result));
}

TEST(AssocArrayTest, StoredForm)
{
    TORZA_Currencies currencies;
    const TORZA_Currency* yen = currencies.FindByCode("JPY");
    TORZA_AssocArrayOrzaMoney map(&currencies);
    map.Get(2).AddIncome(392, 10000);
    map.Get(-1).AddExpense(392, 20000);
    map.Get(0); // zero: not written
    TXMLItem parent("InitialBalances");
    map.WriteTo(parent, "Account");
    ASSERT_EQ(parent.Children().Count(), 2);
    // Children follow the map's key order, in which -1 comes before 2.
    EXPECT_EQ(parent.Children()[0].GetAttr("ID"), "-1");

    // Reading overwrites the slots it names and leaves the others; a CR
    // without currency takes the default one.
    TXMLProject doc;
    doc.LoadFromBytes("<?xml version=\"1.0\" ?>\r\n"
                      "<B>\r\n<Account ID=\"2\">\r\n<CR EX=\"3\" />\r\n</Account>\r\n"
                      "<Account>\r\n<CR CD=\"840\" IN=\"1.5\" />\r\n</Account>\r\n"
                      "<Account ID=\"junk\" />\r\n</B>\r\n");
    // Amounts are stored at a scale of 10000, so EX 3 reads as 30000 and IN 1.5 as 15000. A CR for
    // a slot replaces both of that slot's amounts, which clears key 2's income. The Account
    // without an ID goes to key 0.
    map.ReadFrom(*doc.Top(), yen);
    EXPECT_EQ(map.Find(2)->Expense(392), 30000);
    EXPECT_EQ(map.Find(2)->Income(392), 0);
    EXPECT_EQ(map.Find(-1)->Expense(392), 20000);
    EXPECT_EQ(map.Find(0)->Income(840), 15000);
}

} // namespace
} // namespace orza
