/*
 * Tests how the credit card list reads from and writes to the settings XML. The fixture gives
 * every test one currency table and an account list holding a cash account (ID 0) and a bank
 * account (ID 3). Each test builds an "OrzaMoneyBookSettings" element and calls ReadFrom with
 * those accounts and a changed flag. It then checks the card IDs, settlement accounts, defaults
 * and limits that result. The round trip goes through TXMLProject bytes, so the attribute order
 * written to disk is pinned as well.
 */
#include "core/OrzaCreditCard.h"

#include "core/OrzaAccount.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orza {
namespace {

class CreditCardTest : public ::testing::Test {
protected:
    // Only IDs 0 and 3 exist, so a card can name a known account that is not the first one, and
    // any other ID (such as 42) finds no account.
    CreditCardTest()
    {
        const TORZA_Currency* yen = currencies.FindByCode("JPY");
        accounts.AddCashAccount(yen); // ID 0
        accounts.Add(std::make_unique<TORZA_Account>(3, "銀行", yen));
    }

    // A settings element holding "CreditCards" with one "CreditCard" per
    // entry of ids (empty text: no "ID" attribute) settled from accountId.
    static void AddCards(TXMLItem& settings, const std::vector<std::string>& ids, int accountId = 3)
    {
        TXMLItem& list = settings.AddChild("CreditCards");
        for (const std::string& id : ids) {
            TXMLItem& e = list.AddChild("CreditCard");
            if (!id.empty())
                e.SetAttr("ID", id);
            e.SetAttrText("Name", "card" + id);
            e.SetAttrInt("AccountID", accountId);
        }
    }

    // Both sides of a round trip are written through this same wrapper, so their byte strings can
    // be compared directly.
    std::string WriteBytes(const TORZA_CreditCards& cards) const
    {
        TXMLProject doc;
        cards.WriteTo(doc.Root().AddChild("OrzaMoneyBookSettings"));
        return doc.ToBytes();
    }

    // Declared before accounts, which holds it, so it is constructed first; swapping the two
    // declarations would hand accounts an unconstructed table.
    TORZA_Currencies currencies;
    TORZA_Accounts accounts{currencies};
};

TEST_F(CreditCardTest, StoredIdsThatCannotBeKeptAreRenumberedAndMarkTheBookChanged)
{
    struct Case {
        std::vector<std::string> stored;
        std::vector<int> expected;
        bool changed;
    };
    // A kept ID must be unique and positive. A card losing its ID gets the largest ID among all
    // stored cards plus one, even when that card comes later. For example, {"", "3"} gives 3+1=4
    // to the first card. With no usable ID, as in {"0","0"}, numbering starts from 0+1=1.
    const Case cases[] = {
        {{"5", "2", "7"}, {5, 2, 7}, false},
        // A repeated ID: the later card takes the largest plus 1.
        {{"5", "5", "2"}, {5, 6, 2}, true},
        {{"4", "4", "4"}, {4, 5, 6}, true},
        // Missing, zero, negative, beyond the balance-key range, malformed.
        {{"", "3"}, {4, 3}, true},
        {{"0", "0"}, {1, 2}, true},
        {{"-2", "1"}, {2, 1}, true},
        {{"1000000001", "1"}, {2, 1}, true},
        {{"x", "9"}, {10, 9}, true},
    };
    for (const Case& c : cases) {
        TXMLItem settings("OrzaMoneyBookSettings");
        AddCards(settings, c.stored);
        TORZA_CreditCards cards;
        bool changed = false;
        ASSERT_TRUE(cards.ReadFrom(settings, accounts, changed));
        std::vector<int> ids;
        for (int i = 0; i < cards.Count(); ++i)
            ids.push_back(cards[i].CardId());
        EXPECT_EQ(ids, c.expected) << "stored " << ::testing::PrintToString(c.stored);
        EXPECT_EQ(changed, c.changed) << "stored " << ::testing::PrintToString(c.stored);
    }
}

// ReadFrom only sets the flag and never resets it, so a caller can pass one flag through several
// readers and keep an earlier true.
TEST_F(CreditCardTest, ChangedFlagIsNeverCleared)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    AddCards(settings, {"1", "2"});
    TORZA_CreditCards cards;
    bool changed = true;
    cards.ReadFrom(settings, accounts, changed);
    EXPECT_TRUE(changed);
}

// Card 2 names account 42, which does not exist, and card 3 names no account, so both fall back to
// the first account (ID 0). That gives account 0 two references and account 3 one. The repair
// leaves changed false; it is recorded on the card instead, with MissingAccountId set to -1 when
// no ID was stored.
TEST_F(CreditCardTest, SettlementAccountIsTheStoredOneOrTheFirstAndGainsAReference)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    AddCards(settings, {"1"}, 3);
    // Children()[0] is the "CreditCards" list that AddCards created.
    TXMLItem& unknown = settings.Children()[0].AddChild("CreditCard");
    unknown.SetAttrInt("ID", 2);
    unknown.SetAttrInt("AccountID", 42);
    settings.Children()[0].AddChild("CreditCard").SetAttrInt("ID", 3); // no AccountID at all

    TORZA_CreditCards cards;
    bool changed = false;
    cards.ReadFrom(settings, accounts, changed);
    ASSERT_EQ(cards.Count(), 3);
    EXPECT_EQ(cards[0].SettlementAccount(), accounts.FindById(3));
    EXPECT_EQ(cards[1].SettlementAccount(), accounts.FindById(0));
    EXPECT_EQ(cards[2].SettlementAccount(), accounts.FindById(0));
    EXPECT_EQ(accounts.FindById(3)->RefCount(), 1);
    EXPECT_EQ(accounts.FindById(0)->RefCount(), 2);
    EXPECT_FALSE(changed);
    // The repair is noted for the check and the card page.
    EXPECT_FALSE(cards[0].AccountRepaired());
    EXPECT_TRUE(cards[1].AccountRepaired());
    EXPECT_EQ(cards[1].MissingAccountId(), 42);
    EXPECT_EQ(cards[2].MissingAccountId(), -1);
}

// Only ID and AccountID are stored here, so every other value checked is what a new card starts
// with. The installment counter stays 0 when the list carries none.
TEST_F(CreditCardTest, OptionalAttributesKeepTheDefaultsOfANewCard)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    TXMLItem& e = settings.AddChild("CreditCards").AddChild("CreditCard");
    e.SetAttrInt("ID", 1);
    e.SetAttrInt("AccountID", 3);

    TORZA_CreditCards cards;
    bool changed = false;
    cards.ReadFrom(settings, accounts, changed);
    ASSERT_EQ(cards.Count(), 1);
    const TORZA_CreditCard& card = cards[0];
    EXPECT_EQ(cards.MaxInstallmentId(), 0);
    EXPECT_EQ(card.CloseDay(), 0);
    EXPECT_EQ(card.TransactionDay(), 4);
    EXPECT_EQ(card.TransactionMonth(), 2);
    EXPECT_EQ(card.ShiftDirection(), 1);
    EXPECT_TRUE(card.Enabled());
    EXPECT_DOUBLE_EQ(card.InstallmentFeeRate(), 15.0);
    EXPECT_FALSE(card.RevolvingByDefault());
    EXPECT_EQ(card.Limit(), 200000 * kAmountScale);
    EXPECT_EQ(card.RevoTerms(), RevolvingTerms());
}

TEST_F(CreditCardTest, LimitComesFromTheOlderChildElementBeforeLimitNew)
{
    struct Case {
        const char* label;
        bool oldChild;
        const char* oldCurrency; // "CD" of the old child's CR, null for none
        const char* limitNew;    // null for none
        Amount expected;
    };
    // When the older "Limit" child is present, it decides the limit even if it yields nothing. Its
    // CR entry with a CD gives 0, not the 200000 default. An unparsable LimitNew keeps the
    // default.
    const Case cases[] = {
        {"new form", false, nullptr, "350000", 350000 * kAmountScale},
        {"old form wins", true, nullptr, "350000", 120000 * kAmountScale},
        // Only the slot without a currency counts in the old form.
        {"old form with currency", true, "392", nullptr, 0},
        {"malformed new form", false, nullptr, "lots", 200000 * kAmountScale},
    };
    for (const Case& c : cases) {
        TXMLItem settings("OrzaMoneyBookSettings");
        TXMLItem& e = settings.AddChild("CreditCards").AddChild("CreditCard");
        e.SetAttrInt("ID", 1);
        if (c.limitNew)
            e.SetAttr("LimitNew", c.limitNew);
        if (c.oldChild) {
            TXMLItem& cr = e.AddChild("Limit").AddChild("CR");
            if (c.oldCurrency)
                cr.SetAttr("CD", c.oldCurrency);
            cr.SetAttr("IN", "120000");
        }
        TORZA_CreditCards cards;
        bool changed = false;
        cards.ReadFrom(settings, accounts, changed);
        ASSERT_EQ(cards.Count(), 1) << c.label;
        EXPECT_EQ(cards[0].Limit(), c.expected) << c.label;
    }
}

// With no "CreditCards" element, ReadFrom returns false and leaves the existing card in place.
TEST_F(CreditCardTest, AbsentSectionLeavesTheListAsItIs)
{
    TORZA_CreditCards cards;
    cards.AddNew("既存", accounts.First());
    TXMLItem settings("OrzaMoneyBookSettings");
    bool changed = false;
    EXPECT_FALSE(cards.ReadFrom(settings, accounts, changed));
    EXPECT_EQ(cards.Count(), 1);
}

TEST_F(CreditCardTest, StoredFormRoundTripsByteForByte)
{
    TORZA_CreditCards cards;
    cards.SetMaxInstallmentId(7);
    TORZA_CreditCard& first = cards.AddNew("楽天カード", accounts.FindById(3));
    first.SetCloseDay(15);
    first.SetTransactionDay(27);
    first.SetTransactionMonth(1);
    first.SetShiftDirection(-1);
    first.SetRefCount(12);
    first.SetInstallmentFeeRate(12.25);
    first.SetRevolvingByDefault(true);
    // The added 5000 is below one kAmountScale unit, so this checks that a part smaller than one
    // unit survives the round trip.
    first.SetLimit(305000 * kAmountScale + 5000);
    first.RevoTerms().slide = false;
    first.RevoTerms().payfix = 15000 * kAmountScale;
    // AddNew numbers cards in order, so the second card gets ID 2.
    TORZA_CreditCard& second = cards.AddNew("Visa", accounts.FindById(0));
    second.SetEnabled(false);
    EXPECT_EQ(second.CardId(), 2);

    const std::string bytes = WriteBytes(cards);
    TXMLProject doc;
    doc.LoadFromBytes(bytes);
    ASSERT_NE(doc.Top(), nullptr);
    TORZA_CreditCards read;
    bool changed = false;
    // Reading its own output must not report a change, and writing it again must give the same
    // bytes.
    ASSERT_TRUE(read.ReadFrom(*doc.Top(), accounts, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(WriteBytes(read), bytes);

    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.MaxInstallmentId(), 7);
    EXPECT_EQ(read[0].Name(), "楽天カード");
    EXPECT_EQ(read[0].Limit(), 305000 * kAmountScale + 5000);
    EXPECT_EQ(read[0].RevoTerms(), first.RevoTerms());
    EXPECT_EQ(read[0].SettlementAccount(), accounts.FindById(3));
    EXPECT_FALSE(read[1].Enabled());
    // A disabled card's display name is its name with the "[×]" prefix.
    EXPECT_EQ(read[1].DisplayName(), "[×]Visa");

    // Older readers find the attributes by these names, in this order.
    const TXMLItem* card = doc.FindElement("CreditCard");
    ASSERT_NE(card, nullptr);
    std::vector<std::string> names;
    for (const XMLAttr& attr : card->Attrs())
        names.push_back(attr.name);
    const std::vector<std::string> expected{
        "ID",        "Name",    "AccountID",   "CloseDay",      "TransactionDay",
        "TransactonMonth", "ShiftDirection", "RefCount", "Enabled", "InstHndlFee",
        "RevoByDefault", "LimitNew"};
    EXPECT_EQ(names, expected);
    // The limit is written only as LimitNew, with no "Limit" child. Reading the file back
    // therefore never takes the older-form branch that would override it.
    ASSERT_EQ(card->Children().Count(), 1);
    EXPECT_EQ(card->Children()[0].Name(), "RevoInfo");
}

// The counter holds the last number issued. NewInstallmentId raises it by one and returns the new
// value.
TEST_F(CreditCardTest, InstallmentNumbersCountOnFromTheStoredCounter)
{
    TORZA_CreditCards cards;
    cards.SetMaxInstallmentId(41);
    EXPECT_EQ(cards.NewInstallmentId(), 42);
    EXPECT_EQ(cards.NewInstallmentId(), 43);
    EXPECT_EQ(cards.MaxInstallmentId(), 43);
}

} // namespace
} // namespace orza
