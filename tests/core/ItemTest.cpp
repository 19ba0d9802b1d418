/*
 * Tests for TORZA_Item and TORZA_Items: how the credit role is derived, derived properties, copy
 * rules, and the ITM element written by WriteEntry and read by ReadEntry against a
 * FakeEntryContext. Read wraps one hand-written ITM line in a small document, so reading can be
 * tested with odd attribute names and values. Stored amounts use four decimals: EA="2.5" reads as
 * 25000.
 */
#include "core/OrzaItem.h"

#include "core/OrzaXml.h"
#include "tests/core/FakeEntryContext.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

using test::FakeEntryContext;

// Names are collected in stored order, so tests check attribute order and not just presence.
std::vector<std::string> AttrNames(const TXMLItem& e)
{
    std::vector<std::string> names;
    for (const XMLAttr& attr : e.Attrs())
        names.push_back(attr.name);
    return names;
}

// The optional flag is passed through to ReadEntry, which sets it when a read value had to be
// replaced.
std::unique_ptr<TORZA_Item> Read(FakeEntryContext& book, std::string_view line, bool* repaired = nullptr)
{
    TXMLProject doc;
    doc.LoadFromBytes("<?xml version=\"1.0\" ?>\r\n<Items>\r\n" + std::string(line) +
                      "\r\n</Items>\r\n");
    const TXMLItem* itm = doc.FindElement("ITM");
    EXPECT_NE(itm, nullptr);
    return ReadEntry(*itm, book, repaired);
}

TEST(ItemTest, CreditRoleFollowsItsRulesInOrder)
{
    FakeEntryContext book;
    TORZA_CreditCard* card = book.cards.FindById(1);
    struct Case {
        bool card, settleCard, autoPay;
        int purchaseId, settlementId;
        int role;
    };
    // Each row sets card, settlement card, auto-pay, purchase id and settlement id, and expects a
    // role compared as an integer. The rules are tried in order. With a settlement card and
    // auto-pay, settlement 5 gives 4 alone, but a purchase id of 4 forces 0. The reserved
    // settlement ids give 6 and 5 where an ordinary id gives 3, and a negative one gives 7.
    const Case cases[] = {
        {false, false, false, 0, 0, 0},
        {true, false, false, 0, 5, 9},
        {true, false, false, 4, 0, 2},
        {true, false, false, 4, -1, 2},
        {true, true, true, 4, 5, 1},
        {false, true, true, 4, 5, 0}, // a purchase number wins over the settlement
        {false, true, true, 0, 5, 4},
        {false, true, false, 0, kRevolvingSettlementId, 6},
        {false, true, false, 0, kOtherSettlementId, 5},
        {false, true, false, 0, 5, 3},
        {false, false, true, 0, 5, 8},
        {false, true, false, 0, -3, 7},
    };
    for (const Case& c : cases) {
        TORZA_Item item;
        item.SetCard(c.card ? card : nullptr);
        item.SetSettleCard(c.settleCard ? card : nullptr);
        item.SetRevolvingAutoPay(c.autoPay);
        item.SetPurchaseId(c.purchaseId);
        item.SetSettlementId(c.settlementId);
        EXPECT_EQ(ToInt(item.CreditRole()), c.role)
            << c.card << c.settleCard << c.autoPay << " " << c.purchaseId << " " << c.settlementId;
    }
}

TEST(ItemTest, DerivedProperties)
{
    FakeEntryContext book;
    TORZA_Item item;
    EXPECT_EQ(item.Currency(), nullptr);
    item.SetCard(book.cards.FindById(1));
    // Once an account is set, its currency (USD) takes precedence over the card's.
    EXPECT_EQ(item.Currency(), book.yen); // through the card's settlement account
    item.SetAccount(book.accounts.FindById(2));
    EXPECT_EQ(item.Currency(), book.dollar);

    // An installment id alone marks an installment line. Adding an installment count clears that.
    item.SetInstallmentId(3);
    EXPECT_TRUE(item.IsInstallmentLine());
    item.SetInstallmentCount(6);
    EXPECT_FALSE(item.IsInstallmentLine());
    // A positive group id makes a header and a negative one makes a member.
    item.SetGroupId(4);
    EXPECT_TRUE(item.IsGroupHeader());
    item.SetGroupId(-4);
    EXPECT_TRUE(item.IsGroupMember());
    EXPECT_FALSE(item.IsGroupHeader());
}

TEST(ItemTest, CopyIsDeepForOwnedPartsAndSharesReferences)
{
    FakeEntryContext book;
    TORZA_Item item(&book.currencies);
    item.SetAccount(book.accounts.FindById(1));
    item.Labels().Add(book.labels.FindById(2));
    TORZA_RevoInfo terms;
    terms.rate = 9.5;
    item.SetRevoInfo(&terms);
    item.RunningBalance().AddIncome(392, 100);
    item.EnsureCardRunningBalance().AddExpense(392, 50);
    item.SetUndoSequence(7);

    // The revo terms and the card running balance are owned and deep-copied, so changes to the
    // copy below leave the original unchanged. The account and labels stay shared pointers.
    TORZA_Item copy(item);
    copy.RevoInfo()->rate = 1.0;
    copy.CardRunningBalance()->AddExpense(392, 1);
    EXPECT_EQ(item.RevoInfo()->rate, 9.5);
    EXPECT_EQ(item.CardRunningBalance()->Expense(392), 50);
    EXPECT_EQ(copy.Account(), item.Account());
    ASSERT_EQ(copy.Labels().Count(), 1);
    EXPECT_EQ(copy.Labels()[0], item.Labels()[0]);
    EXPECT_EQ(copy.RunningBalance().Income(392), 100);
    EXPECT_EQ(copy.UndoSequence(), 7);

    TORZA_Item assigned;
    assigned = item;
    // Self-assignment must not release the owned parts before copying them.
    assigned = assigned; // self-assignment keeps everything
    EXPECT_EQ(assigned.RevoInfo()->rate, 9.5);
    // The assigned item got its own terms object, not the original's.
    EXPECT_NE(assigned.RevoInfo(), item.RevoInfo());
}

TEST(ItemTest, FreshEntryWritesOnlyTheSixFirstAttributes)
{
    FakeEntryContext book;
    TXMLItem parent("Items");
    TORZA_Item item;
    item.SetAutoFillId(0); // only above 0 is written
    const TXMLItem& e = WriteEntry(item, parent, book);
    // A default item writes only these six. CL -1 stands for no classification, the same value a
    // failed lookup gives when read.
    EXPECT_EQ(AttrNames(e), (std::vector<std::string>{"IA", "EA", "DT", "SH", "CM", "CL"}));
    EXPECT_EQ(e.GetAttr("CL"), "-1");
    EXPECT_EQ(e.GetAttr("DT"), "0");
    EXPECT_TRUE(e.Children().Empty());
}

TEST(ItemTest, EveryFieldRoundTripsInTheStoredOrder)
{
    FakeEntryContext book;
    TORZA_Item item(&book.currencies);
    item.SetIncomeAmount(12345);
    // Written as "-2" because one unit is 10000 in the stored amount scale.
    item.SetExpenseAmount(-20000);
    item.SetDate(39100);
    item.SetShop("店");
    item.SetContent("内容");
    item.SetClassificationId(101);
    item.SetFlagFR(true);
    item.SetValueER(2.5);
    item.SetValueQT(0);
    item.SetValueUD(0);
    item.SetValueTT(-1);
    item.SetAutoFillId(3);
    item.SetPurchaseId(8);
    item.SetSettlementId(9);
    item.SetShiftMonths(2);
    item.SetAccount(book.accounts.FindById(0));
    item.SetCard(book.cards.FindById(1));
    item.SetFlagCI(true);
    item.SetFlagIC(true);
    item.SetPurchaseCount(4);
    item.SetSettleCard(book.cards.FindById(1));
    item.SetInstallmentCount(6);
    item.SetInstallmentId(11);
    item.SetRevolving(true);
    item.SetRevolvingAutoPay(true);
    item.SetValueCF(0.5);
    item.SetImportKey("k");
    item.SetImportType("t");
    item.SetCheckNumber("c");
    item.SetImportNew(true);
    item.SetImportedAt(39100.25);
    item.SetHandlingFee(10000);
    item.Labels().Add(book.labels.FindById(3));
    item.Labels().Add(book.labels.FindById(1));
    item.SetRemainingDebt(30000);
    item.SetGroupId(-2);
    item.SetGroupCount(1);
    item.SetIncomeFormula("1+2");
    item.SetExpenseFormula("3*4");
    item.SetFeeBase(40000);
    item.SetRevoInfo(std::make_unique<TORZA_RevoInfo>());

    TXMLItem parent("Items");
    const TXMLItem& e = WriteEntry(item, parent, book);
    // Every field that is set writes its attribute, always in this fixed order.
    EXPECT_EQ(AttrNames(e), (std::vector<std::string>{
                                "IA", "EA", "DT", "SH", "CM", "CL", "FR", "ER", "QT", "UD", "TT",
                                "AD", "PD", "TD", "TS", "AT", "CD", "CI", "IC", "NC", "TC", "IT",
                                "II", "RP", "RA", "CF", "FD", "TP", "CN", "IP", "ID", "HFE", "LV",
                                "RD", "GI", "GC", "IF", "EF", "BIS"}));
    // Label ids are joined by commas in the order they were added.
    EXPECT_EQ(e.GetAttrText("LV"), "3,1");
    EXPECT_EQ(e.GetAttr("EA"), "-2");

    bool repaired = false;
    std::unique_ptr<TORZA_Item> back = ReadEntry(e, book, &repaired);
    // No repair is needed because classification 101 is in the book's known set.
    EXPECT_FALSE(repaired);
    TXMLItem again("Items");
    const TXMLItem& e2 = WriteEntry(*back, again, book);
    EXPECT_EQ(e2.Attrs().size(), e.Attrs().size());
    for (const XMLAttr& attr : e.Attrs())
        EXPECT_EQ(e2.GetAttr(attr.name), attr.value) << attr.name;
    ASSERT_NE(back->RevoInfo(), nullptr);
    // The terms were written in default form and still come back as a present object equal to a
    // default one.
    EXPECT_EQ(*back->RevoInfo(), TORZA_RevoInfo());
}

TEST(ItemTest, PendingPurchaseWritesSettlementZeroAndDeletedLabelsAreLeftOut)
{
    FakeEntryContext book;
    TORZA_Item item;
    item.SetPurchaseId(21);
    item.SetSettlementId(5);
    item.Labels().Add(book.labels.FindById(4));
    item.Labels().Add(book.labels.FindById(5));
    book.labels.FindById(4)->SetDeleted(true);
    book.pending.insert(21);
    TXMLItem parent("Items");
    const TXMLItem& e = WriteEntry(item, parent, book);
    // Purchase 21 is pending, so TD is written as 0 instead of 5, and deleted label 4 is left out
    // of LV.
    EXPECT_EQ(e.GetAttr("TD"), "0");
    EXPECT_EQ(e.GetAttrText("LV"), "5");
    book.pending.clear();
    // Once the purchase is no longer pending, the real settlement id 5 is written.
    EXPECT_EQ(WriteEntry(item, parent, book).GetAttr("TD"), "5");
}

TEST(ItemTest, ReadingRepairsReferencesAndDefaults)
{
    FakeEntryContext book;
    // Only the six first attributes: the first account, no card.
    auto plain = Read(book, "<ITM IA=\"1\" EA=\"2.5\" DT=\"39083\" SH=\"\" CM=\"\" CL=\"101\" />");
    // Without a card the first account is filled in. The missing AD, UD and QT read as -1, -1 and
    // 1.0.
    EXPECT_EQ(plain->Account(), book.accounts.First());
    EXPECT_EQ(plain->ExpenseAmount(), 25000);
    EXPECT_EQ(plain->AutoFillId(), -1);
    EXPECT_EQ(plain->ValueUD(), -1);
    EXPECT_EQ(plain->ValueQT(), 1.0);

    // Revolving without a settlement number takes the reserved one.
    auto revolving = Read(book, "<ITM DT=\"39083\" RP=\"TRUE\" TC=\"1\" />");
    EXPECT_EQ(revolving->SettlementId(), kRevolvingSettlementId);
    EXPECT_EQ(revolving->CreditRole(), CreditKind::RevolvingRepayment);

    // A card alone is enough: no account is forced on a card purchase.
    auto card = Read(book, "<ITM DT=\"39083\" CD=\"1\" AT=\"9\" PD=\"2\" />");
    EXPECT_EQ(card->Account(), nullptr);
    EXPECT_EQ(card->Card(), book.cards.FindById(1));

    // Unknown card, malformed numbers, attribute names in any case; a date
    // written as a decimal is still its day, a malformed one reads as 0.
    auto odd = Read(book, "<ITM dt=\"39083.0\" cd=\"4\" gi=\"x\" ud=\"\" er=\"abc\" />");
    EXPECT_EQ(odd->Date(), 39083);
    EXPECT_EQ(Read(book, "<ITM DT=\"x39083\" />")->Date(), 0);
    EXPECT_EQ(odd->Card(), nullptr);
    EXPECT_EQ(odd->Account(), book.accounts.First());
    EXPECT_EQ(odd->GroupId(), 0);
    // An empty UD reads as 0, while a missing UD reads as -1.
    EXPECT_EQ(odd->ValueUD(), 0);
    EXPECT_EQ(odd->ValueER(), 0.0);

    // Longer names in any case; names that only contain a known one are not it.
    auto named = Read(book, "<ITM DT=\"39083\" bIs=\"12\" Hfe=\"3\" xIA=\"9\" I=\"1\" IAX=\"2\" />");
    EXPECT_EQ(named->FeeBase(), 120000);
    EXPECT_EQ(named->HandlingFee(), 30000);
    EXPECT_EQ(named->IncomeAmount(), 0);

    // A classification the table cannot give becomes none and asks for a rewrite.
    book.makesPlaceholders = false;
    bool repaired = false;
    auto unknown = Read(book, "<ITM DT=\"39083\" CL=\"999\" />", &repaired);
    EXPECT_EQ(unknown->ClassificationId(), -1);
    EXPECT_TRUE(repaired);
}

TEST(ItemTest, ItemsTotalsSkipGroupHeaders)
{
    // The list stores pointers to items the test owns, and Insert at 0 moves the header to index
    // 1.
    TORZA_Items list;
    TORZA_Item header, member, plain;
    header.SetGroupId(3);
    header.SetExpenseAmount(300);
    member.SetGroupId(-3);
    member.SetExpenseAmount(300);
    member.SetHandlingFee(7);
    plain.SetIncomeAmount(50);
    list.Add(&header);
    list.Add(&member);
    list.Insert(0, &plain);
    // The header is skipped, so the 300 its member carries is counted once. Fees come from members
    // too.
    EXPECT_EQ(list.TotalExpense(), 300);
    EXPECT_EQ(list.TotalIncome(), 50);
    EXPECT_EQ(list.TotalHandlingFee(), 7);
    EXPECT_EQ(list.FindByGroupId(-3), &member);
    EXPECT_EQ(list.FindByGroupId(9), nullptr);
    EXPECT_EQ(list.IndexOf(&header), 1);
    EXPECT_TRUE(list.Remove(&header));
    // A second Remove finds nothing and returns false.
    EXPECT_FALSE(list.Remove(&header));
    EXPECT_EQ(list.Count(), 2);
}

} // namespace
} // namespace orza
