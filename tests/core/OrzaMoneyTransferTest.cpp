// Transfer templates: one template per distinct transfer, IDs, the stored
// form and its place in the settings file.

#include "core/OrzaMoneyTransfer.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

#include <functional>

namespace orza {
namespace {

// A text as the settings file stores it.
std::string Encoded(const std::string& text)
{
    // Goes through TXMLItem's own attribute writing, so the expected line matches however
    // SetAttrText encodes the text.
    TXMLItem item;
    item.SetAttrText("X", text);
    return item.GetAttr("X");
}

TORZA_MoneyTransfer Sample()
{
    TORZA_MoneyTransfer t;
    t.Name = "現金→銀行 <口座移動（出）> 10000 口座移動";
    t.Source = 0;
    t.Destination = 1;
    t.SourceClassificationId = 7;
    t.DestinationClassificationId = 8;
    t.TransferAmount = 10000 * kAmountScale;
    return t;
}

// FindOrAdd compares every field except Name. A change to any one of them adds a second template
// with the next ID. A copy that differs only in name finds the first template, keeps its stored
// name and moves it to the end, index 1.
TEST(MoneyTransferListTest, TheSameTransferIsKeptOnceAndMovesToTheEnd)
{
    // Every field but the name tells two transfers apart.
    const std::pair<const char*, std::function<void(TORZA_MoneyTransfer&)>> changes[] = {
        {"source", [](auto& t) { t.Source = -2; }},
        {"destination", [](auto& t) { t.Destination = 3; }},
        {"source classification", [](auto& t) { t.SourceClassificationId = 9; }},
        {"destination classification", [](auto& t) { t.DestinationClassificationId = 9; }},
        {"source description", [](auto& t) { t.SourceContent = "引き出し"; }},
        {"destination description", [](auto& t) { t.DestinationContent = "預け入れ"; }},
        {"amount", [](auto& t) { t.TransferAmount += 1; }},
        {"mode", [](auto& t) { t.Mode = TransferMode::Card; }},
    };
    for (const auto& [what, change] : changes) {
        TORZA_MoneyTransferList list;
        TORZA_MoneyTransfer& first = list.FindOrAdd(Sample());
        EXPECT_EQ(first.Id, 1);
        TORZA_MoneyTransfer other = Sample();
        change(other);
        TORZA_MoneyTransfer& second = list.FindOrAdd(other);
        EXPECT_EQ(list.Count(), 2) << what;
        EXPECT_EQ(second.Id, 2) << what;

        TORZA_MoneyTransfer again = Sample();
        again.Name = "別の名前";
        TORZA_MoneyTransfer& found = list.FindOrAdd(again);
        EXPECT_EQ(list.Count(), 2) << what;
        EXPECT_EQ(found.Id, 1) << what;
        EXPECT_EQ(found.Name, Sample().Name) << what;
        EXPECT_EQ(list.IndexOf(&found), 1) << what;
    }
}

// A new ID is the highest ID present plus one. After IDs 1, 2, 3, removing 2 and adding gives 4.
// After removing 4 and 3, only 1 is left, so the next ID is 2. LastUsed follows the ID given to
// SetLastId and returns nullptr once that template is removed.
TEST(MoneyTransferListTest, NewIdsFollowTheHighestAndLastUsedFollowsTheId)
{
    TORZA_MoneyTransferList list;
    TORZA_MoneyTransfer a = Sample();
    list.FindOrAdd(a);
    a.TransferAmount = 1;
    TORZA_MoneyTransfer& second = list.FindOrAdd(a);
    a.TransferAmount = 2;
    list.FindOrAdd(a);
    list.SetLastId(2);
    EXPECT_EQ(list.LastUsed(), &second);

    list.Remove(&second);
    EXPECT_EQ(list.LastUsed(), nullptr);
    a.TransferAmount = 3;
    EXPECT_EQ(list.FindOrAdd(a).Id, 4);
    list.Remove(&list[list.Count() - 1]);
    list.Remove(&list[list.Count() - 1]);
    a.TransferAmount = 4;
    EXPECT_EQ(list.FindOrAdd(a).Id, 2); // only ID 1 is left
}

// The stored list holds IDs 2147483647 and 1, with LastID also at the limit. Adding a new template
// gives ID 2, not an overflowed value.
TEST(MoneyTransferListTest, AStoredIdAtTheLimitDoesNotOverflowTheNextOne)
{
    TXMLProject document;
    ASSERT_TRUE(document.LoadFromLines({
        "<?xml version=\"1.0\" ?>",
        "<MoneyTransferList LastID=\"2147483647\">",
        "  <MoneyTransfer ID=\"2147483647\" AMT=\"1\" />",
        "  <MoneyTransfer ID=\"1\" AMT=\"2\" />",
        "</MoneyTransferList>",
    }));
    TORZA_MoneyTransferList list;
    list.Read(*document.Top());
    EXPECT_EQ(list.FindOrAdd(Sample()).Id, 2);
}

// Read drops what the list held, skips children not named MoneyTransfer and reads AMT 1234.5 as
// 12345000. It reads TSFT 1 as Revolving, and LastID 5 selects the template with ID 5. A bare
// MoneyTransfer reads as ID 0, zero references and empty texts.
TEST(MoneyTransferListTest, MissingValuesReadAsZeroOrEmpty)
{
    TXMLProject document;
    ASSERT_TRUE(document.LoadFromLines({
        "<?xml version=\"1.0\" ?>",
        "<MoneyTransferList LastID=\"5\">",
        "  <MoneyTransfer ID=\"5\" AMT=\"1234.5\" TSFT=\"1\" />",
        "  <Other ID=\"6\" />",
        "  <MoneyTransfer />",
        "</MoneyTransferList>",
    }));
    TORZA_MoneyTransferList list;
    list.FindOrAdd(Sample()); // reading replaces what was there
    list.Read(*document.Top());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.LastUsed(), &list[0]);
    EXPECT_EQ(list[0].TransferAmount, 12345000);
    EXPECT_EQ(list[0].Mode, TransferMode::Revolving);
    const TORZA_MoneyTransfer& empty = list[1];
    EXPECT_EQ(empty.Id, 0);
    EXPECT_EQ(empty.Source, 0);
    EXPECT_EQ(empty.SourceClassificationId, 0);
    EXPECT_EQ(empty.DestinationClassificationId, 0);
    EXPECT_EQ(empty.SourceContent, "");
    EXPECT_EQ(empty.DestinationContent, "");
    EXPECT_EQ(empty.Name, "");
    EXPECT_EQ(empty.Mode, TransferMode::Normal);
}

// Two templates are stored in the book's settings and saved. The test checks the first template's
// exact line and that the list is the last section before the closing settings element. After
// reopening, both templates read back, and writing them again must give the same file bytes.
TEST(MoneyTransferListTest, StoredInTheSettingsFileAndReadBackToTheSameBytes)
{
    test::TestBook t(MonthDayCount(2024, 3, 15), "家計簿");
    const std::filesystem::path settingsPath = t.data / "家計簿" / kSettingsFileName;

    TORZA_MoneyTransferList list;
    list.FindOrAdd(Sample());
    TORZA_MoneyTransfer card = Sample();
    card.Name = "銀行→★カード <返済> 0.5 カード任意返済";
    card.Source = 1;
    card.Destination = -2;
    card.SourceContent = "返済";
    card.TransferAmount = 5000;
    card.Mode = TransferMode::Card;
    // Setting the card's ID as the last ID makes the card LastUsed, which the reopened list must
    // still report.
    list.SetLastId(list.FindOrAdd(card).Id);
    t.book->SetMoneyTransferList(list.Write());
    t.book->MarkChanged();
    ASSERT_EQ(t.book->Save(false), Mr::Yes);
    const std::string saved = test::ReadFileBytes(settingsPath);
    const std::string expected =
        "  <MoneyTransferList LastID=\"2\">\r\n"
        "    <MoneyTransfer ID=\"1\" NAME=\"" + Encoded(Sample().Name) + "\" ACF=\"0\" ACT=\"1\""
        " CLSF=\"7\" CLST=\"8\" CMTF=\"" + Encoded("口座移動（出）") + "\" CMTT=\""
        + Encoded("口座移動（入）") + "\" AMT=\"10000\" TSFT=\"0\" />\r\n";
    const std::size_t at = saved.find(expected);
    ASSERT_NE(at, std::string::npos) << saved;
    // The last section of the settings element.
    EXPECT_EQ(saved.substr(saved.find("  </MoneyTransferList>\r\n")),
              "  </MoneyTransferList>\r\n</OrzaMoneyBookSettings>\r\n");

    t.Reopen();
    TORZA_Book& reopened = *t.book;
    ASSERT_NE(reopened.MoneyTransferList(), nullptr);
    TORZA_MoneyTransferList read;
    read.Read(*reopened.MoneyTransferList());
    ASSERT_EQ(read.Count(), 2);
    // SameTransfer covers the fields FindOrAdd compares, so the name is checked separately.
    EXPECT_TRUE(read[1].SameTransfer(card));
    EXPECT_EQ(read[1].Name, card.Name);
    EXPECT_EQ(read.LastUsed(), &read[1]);

    reopened.SetMoneyTransferList(read.Write());
    reopened.MarkChanged();
    ASSERT_EQ(reopened.Save(false), Mr::Yes);
    // Saving the re-read list must reproduce the first save exactly, so Read followed by Write
    // loses nothing for this list.
    EXPECT_EQ(test::ReadFileBytes(settingsPath), saved);
}

} // namespace
} // namespace orza
