/*
 * Tests the account list: how IDs are handed out, how names and display names are looked up,
 * reference counting, reordering and removal, and how the list is written to and read back from
 * settings XML. A fixture supplies a currency table and two currency pointers looked up by code,
 * and every test passes these into its account list. The storage tests check the attribute order
 * of a written account. They also check that repeated write-read cycles keep every field except
 * the reference count, and how reading fills in values for absent or bad attributes.
 */
#include "core/OrzaAccount.h"

#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

class AccountTest : public ::testing::Test {
protected:
    TORZA_Currencies currencies;
    // These point into this fixture's currency table, so later EXPECT_EQ checks on currencies
    // compare identity, not just equal codes.
    const TORZA_Currency* yen = currencies.FindByCode("JPY");
    const TORZA_Currency* euro = currencies.FindByCode("EUR");
};

TEST_F(AccountTest, IdsNamesAndDisplay)
{
    TORZA_Accounts accounts(currencies);
    // An empty list reports 0 as its highest ID. The first regular account gets 1, and the cash
    // account added afterwards takes 0.
    EXPECT_EQ(accounts.MaxId(), 0);
    EXPECT_EQ(accounts.AddNew("銀行", yen).AccountId(), 1);
    accounts.AddCashAccount(yen);
    EXPECT_EQ(accounts.FindById(0)->Name(), "現金");
    accounts.AddNew("銀行", euro).SetEnabled(false);
    EXPECT_EQ(accounts.MaxId(), 2);

    EXPECT_EQ(accounts.FindByName("銀行")->AccountId(), 1); // first match
    EXPECT_EQ(accounts.FindByName("ぎんこう"), nullptr);
    // A disabled account gets a [×] prefix in its display name. An ID with no account gives an
    // error text instead of failing.
    EXPECT_EQ(accounts.DisplayName(2), "[×]銀行");
    EXPECT_EQ(accounts.DisplayName(0), "現金");
    EXPECT_EQ(accounts.DisplayName(7), "■エラー");
    // Two of the three accounts count, because the second bank account was disabled.
    EXPECT_EQ(accounts.CountEnabled(), 2);

    TORZA_Account* cash = accounts.FindById(0);
    cash->AddRef();
    cash->AddRef();
    cash->Release();
    // The count starts at 0, so two AddRef calls and one Release leave 1.
    EXPECT_EQ(cash->RefCount(), 1);

    // Move works on positions, not IDs: the item at position 2 goes to position 0.
    accounts.Move(2, 0);
    EXPECT_EQ(accounts[0].AccountId(), 2);
    // Remove hands the same object back to the caller with ownership instead of destroying it.
    std::unique_ptr<TORZA_Account> taken = accounts.Remove(cash);
    EXPECT_EQ(taken.get(), cash);
    EXPECT_EQ(accounts.Count(), 2);
}

TEST_F(AccountTest, StoredFormRoundTrips)
{
    TORZA_Accounts accounts(currencies);
    accounts.AddCashAccount(yen);
    TORZA_Account& bank = accounts.AddNew("ＵＦＪ銀行", euro);
    bank.SetEnabled(false);
    bank.ImportNames() = {"UFJ", "三菱ＵＦＪ　普通"};
    bank.SetLastImportDate(39100);
    bank.SetLastImportNumber(12);
    // The count is set to 5 so that the round trip can show it is not restored from storage.
    bank.SetRefCount(5);
    accounts.FindById(0)->SetShowUnmatchWarning(true);

    TXMLItem settings("Settings");
    accounts.WriteTo(settings);
    // The first child of Settings holds the accounts. Index 1 is the bank, which is written after
    // the cash account.
    const TXMLItem& stored = settings.Children()[0].Children()[1];
    std::vector<std::string> names;
    for (const XMLAttr& attr : stored.Attrs())
        names.push_back(attr.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "Name", "Enabled", "CurrCode", "RefCount",
                                               "LastImpDate", "LastImpNum", "ShowUnmatchWarning"}));

    // Several cycles: nothing drifts.
    for (int cycle = 0; cycle < 3; ++cycle) {
        TORZA_Accounts back(currencies);
        ASSERT_TRUE(back.ReadFrom(settings, yen));
        ASSERT_EQ(back.Count(), 2);
        const TORZA_Account& b = back[1];
        EXPECT_EQ(b.Name(), "ＵＦＪ銀行");
        EXPECT_FALSE(b.Enabled());
        EXPECT_EQ(b.AccountCurrency(), euro);
        EXPECT_EQ(b.ImportNames(), bank.ImportNames());
        EXPECT_EQ(b.LastImportDate(), 39100);
        EXPECT_EQ(b.LastImportNumber(), 12);
        EXPECT_EQ(b.RefCount(), 0); // counted anew each time the book opens
        EXPECT_TRUE(back[0].ShowUnmatchWarning());
        // Each cycle rewrites settings from the list just read, so the next cycle reads that
        // rewritten form and any drift would build up.
        settings.Children().Clear();
        back.WriteTo(settings);
    }
}

TEST_F(AccountTest, ReadingFillsGapsAndKeepsUnknownCurrencies)
{
    TXMLProject doc;
    doc.LoadFromBytes("<?xml version=\"1.0\" ?>\r\n"
                      "<S>\r\n<Accounts>\r\n"
                      "<Account ID=\"0\" Name=\"\" />\r\n"
                      "<Account ID=\"3\" CurrCode=\"WFla\" LastImpDate=\"39100.5\" />\r\n"
                      "<Account ID=\"x\" CurrCode=\"VVNE\" Enabled=\"FALSE\" />\r\n"
                      "</Accounts>\r\n</S>\r\n");
    TORZA_Accounts accounts(currencies);
    ASSERT_TRUE(accounts.ReadFrom(*doc.Top(), yen));
    ASSERT_EQ(accounts.Count(), 3);
    // No code: the book's default currency; no warning flag: off for cash only.
    EXPECT_EQ(accounts[0].AccountCurrency(), yen);
    EXPECT_FALSE(accounts[0].ShowUnmatchWarning());
    EXPECT_TRUE(accounts[0].Enabled());
    // "XYZ" is no currency: none, and it is written back as it was.
    EXPECT_EQ(accounts[1].AccountCurrency(), nullptr);
    EXPECT_TRUE(accounts[1].ShowUnmatchWarning());
    // A fractional LastImpDate is read as 0 rather than rounded or truncated.
    EXPECT_EQ(accounts[1].LastImportDate(), 0);
    // A non-numeric ID reads as 0.
    EXPECT_EQ(accounts[2].AccountId(), 0);
    EXPECT_EQ(accounts[2].AccountCurrency(), currencies.FindByCode("USD"));
    EXPECT_FALSE(accounts[2].Enabled());

    TXMLItem out("S");
    accounts.WriteTo(out);
    EXPECT_EQ(out.Children()[0].Children()[1].GetAttrText("CurrCode"), "XYZ");

    TXMLItem none("S");
    // Reading an element that has no accounts returns false and leaves the existing list as it
    // was.
    EXPECT_FALSE(accounts.ReadFrom(none, yen));
    EXPECT_EQ(accounts.Count(), 3);
}

} // namespace
} // namespace orza
