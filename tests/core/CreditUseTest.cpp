/*
 * Tests for TORZA_CreditUseList: how settlement and purchase numbers are handed out, how pending
 * uses are found and removed, and how the stored form is written and read back. WriteBytes
 * serialises a list so that two lists can be compared as bytes.
 */
#include "core/OrzaCreditUse.h"

#include "core/OrzaXml.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace orza {
namespace {

// Each call builds a fresh document with the list under an OrzaMoneyBookSettings element, so the
// same list always gives the same bytes and the round-trip test can compare them directly.
std::string WriteBytes(const TORZA_CreditUseList& list)
{
    TXMLProject doc;
    list.WriteTo(doc.Root().AddChild("OrzaMoneyBookSettings"));
    return doc.ToBytes();
}

TEST(CreditUseTest, SettlementNumbersStepOverTheReservedValues)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int counter;
        int next;
    };
    // Counter 999999999 jumps to 1000000002, so 1000000000 and 1000000001 are never handed out. A
    // counter already sitting on one of them also moves to 1000000002. A negative counter restarts
    // at 1, and kMax stays kMax instead of wrapping.
    const Case cases[] = {
        {1, 2},
        {999999998, 999999999},
        {999999999, 1000000002},
        // Counters left on a reserved value by older versions.
        {1000000000, 1000000002},
        {1000000001, 1000000002},
        {1000000002, 1000000003},
        // Damaged counters never give zero, negative or wrapped numbers.
        {-7, 1},
        {kMax, kMax},
    };
    for (const Case& c : cases) {
        TORZA_CreditUseList list;
        list.SetMaxTransactionId(c.counter);
        EXPECT_EQ(list.NewSettlementId(), c.next) << "counter " << c.counter;
        // The counter is moved to the number just handed out, so the next call continues from
        // there.
        EXPECT_EQ(list.MaxTransactionId(), c.next) << "counter " << c.counter;
    }
}

TEST(CreditUseTest, NewListHandsOutNumbersFromTwo)
{
    TORZA_CreditUseList list;
    // A new list starts both counters at 1, so the first number is 2. Purchase and settlement
    // numbers count separately.
    EXPECT_EQ(list.NewPurchaseId(), 2);
    EXPECT_EQ(list.NewPurchaseId(), 3);
    EXPECT_EQ(list.NewSettlementId(), 2);
    EXPECT_EQ(list.MaxPurchaseId(), 3);
    EXPECT_EQ(list.TraceablePid(), 0);
}

TEST(CreditUseTest, PendingUsesAreFoundUntilDoneAndThenRemoved)
{
    TORZA_CreditUseList list;
    list.Add(10, 39083, 39143);
    list.Add(11, 39084, 39174);
    EXPECT_TRUE(list.IsPending(10));
    // The payment date of purchase 10 is 39143, so 39142..39143 catches it. The range 39144..39173
    // falls between 39143 and 39174 and catches nothing.
    EXPECT_TRUE(list.AnyPaymentBetween(39142, 39143));
    EXPECT_FALSE(list.AnyPaymentBetween(39144, 39173));

    // Marking a use done hides it from IsPending and AnyPaymentBetween but keeps it in the list
    // until RemoveDone.
    list.FindByPurchaseId(10)->done = true;
    EXPECT_FALSE(list.IsPending(10));
    EXPECT_FALSE(list.AnyPaymentBetween(39142, 39143));
    list.RemoveDone();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].purchaseId, 11);

    EXPECT_TRUE(list.RemovePurchase(11));
    // A second removal of the same purchase finds nothing and returns false.
    EXPECT_FALSE(list.RemovePurchase(11));
    EXPECT_TRUE(list.Empty());
}

TEST(CreditUseTest, StoredFormRoundTripsByteForByteWithoutDoneUses)
{
    TORZA_CreditUseList list;
    list.SetMaxTransactionId(1000000002);
    list.SetMaxPurchaseId(518);
    list.SetTraceablePid(300);
    list.Add(517, 39083, 39206);
    // Add returns the new use by reference, so it can be marked done in place. Done uses are left
    // out of the stored form, which is why only two are read back.
    list.Add(516, 39080, 39206).done = true;
    list.Add(518, 39090, 39237);

    const std::string bytes = WriteBytes(list);
    TXMLProject doc;
    doc.LoadFromBytes(bytes);
    ASSERT_NE(doc.Top(), nullptr);
    TORZA_CreditUseList read;
    ASSERT_TRUE(read.ReadFrom(*doc.Top()));
    // Rewriting what was read must give the same bytes, so every written value, and the order of
    // the uses, survives the trip.
    EXPECT_EQ(WriteBytes(read), bytes);

    EXPECT_EQ(read.MaxTransactionId(), 1000000002);
    EXPECT_EQ(read.MaxPurchaseId(), 518);
    EXPECT_EQ(read.TraceablePid(), 300);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read[0].purchaseId, 517);
    EXPECT_EQ(read[0].itemDate, 39083);
    EXPECT_EQ(read[0].transactionDate, 39206);
    EXPECT_EQ(read[1].purchaseId, 518);
    EXPECT_FALSE(read.IsPending(516));
}

TEST(CreditUseTest, MissingCountersReadAsTheirStartValues)
{
    // The section is present but holds no counters.
    TXMLItem settings("OrzaMoneyBookSettings");
    settings.AddChild("CreditPurchaseItems");
    TORZA_CreditUseList list;
    list.SetMaxTransactionId(50);
    list.SetMaxPurchaseId(60);
    list.SetTraceablePid(70);
    list.Add(1, 2, 3);
    // ReadFrom returns true here, resets the counters to their start values and drops the uses
    // that were in the list before.
    ASSERT_TRUE(list.ReadFrom(settings));
    EXPECT_EQ(list.MaxTransactionId(), 1);
    EXPECT_EQ(list.MaxPurchaseId(), 1);
    EXPECT_EQ(list.TraceablePid(), 0);
    EXPECT_TRUE(list.Empty());

    // Without the section nothing changes.
    list.Add(1, 2, 3);
    TXMLItem empty("OrzaMoneyBookSettings");
    // Without a CreditPurchaseItems child, ReadFrom returns false and leaves the list untouched.
    EXPECT_FALSE(list.ReadFrom(empty));
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
} // namespace orza
