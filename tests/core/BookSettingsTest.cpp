// The settings file and the book's open and save life cycle.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/FailingFileOps.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace orza {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Fixture for books stored under a fresh temp folder. MakeBook builds a book, named 家計簿 unless
// told otherwise, with local file access, scripted prompts and a clock fixed at 2026-12-12. Books
// made in one test share the folder, the currency table and the clipboard, so a later book reopens
// what an earlier one saved.
class BookSettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<TORZA_Book> MakeBook(const std::string& name = "家計簿", bool parallelReads = false)
    {
        BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
        // parallelReads lets month files be read ahead on other threads; one test checks that both
        // ways give the same result.
        services.parallelReads = parallelReads;
        return std::make_unique<TORZA_Book>(m_data.path(), name, m_currencies, &m_clipboard, services);
    }
    std::filesystem::path BookFolder(const std::string& name = "家計簿") const
    {
        return m_data.path() / name;
    }
    // A settings file with the given top-element attributes and body lines.
    void WriteSettings(const std::string& attrs, const std::string& body = "",
                       const std::string& name = "家計簿")
    {
        std::filesystem::create_directories(BookFolder(name));
        // Builds a settings file by hand, with a Shift_JIS declaration and CR LF lines. Tests can
        // then set AppVersion and the recorded-range attributes directly.
        WriteFileBytes(BookFolder(name) / "Preferences.oza",
                       "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<OrzaMoneyBookSettings " +
                           attrs + ">\r\n" + body + "</OrzaMoneyBookSettings>\r\n");
    }

    TempDir m_data;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FixedClock m_clock{MonthDayCount(2026, 12, 12)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
};

TEST_F(BookSettingsTest, NewBookSavesAndReopensToTheSameBytes)
{
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    ASSERT_EQ(book->Accounts().Count(), 1);
    EXPECT_EQ(book->CommonMemo(), kDefaultCommonMemo);
    // Change tracking is switched on before the edits so that they count as changes for the save.
    book->SetTrackChanges(true);
    book->ShopList().Add("スーパー");
    book->DescriptionMap().SetValue("牛乳", 3);
    book->ImportAccountMap().SetValue("銀行", 0);
    book->Options().BalanceAdj.MoneyList = "100\r10";
    book->SetCurrentMonth({2026, 12});
    TORZA_Month* month = book->GetMonth({2026, 12}, true);
    ASSERT_NE(month, nullptr);
    month->SetDayNote(3, "メモ");
    // The month is queued for saving explicitly; after Save, its file 202612.oza is expected to
    // exist.
    book->RequestSave({2026, 12});
    ASSERT_EQ(book->Save(false), Mr::Yes);
    EXPECT_FALSE(book->Changed());

    const std::string settings = ReadFileBytes(BookFolder() / "Preferences.oza");
    EXPECT_EQ(ReadFileBytes(BookFolder() / "ShopList.oza"), ToSjis("スーパー").bytes() + "\r\n");
    // The description list line is the ID, a colon and the CP932 description, ending in CR LF.
    EXPECT_EQ(ReadFileBytes(BookFolder() / "DescriptionList.oza"), "3:" + ToSjis("牛乳").bytes() + "\r\n");
    EXPECT_TRUE(std::filesystem::exists(BookFolder() / "202612.oza"));

    // The top element's attributes and the sections come in their fixed order.
    const auto at = [&settings](const std::string& text) { return settings.find(text); };
    // Comparing where the attribute names sit in the raw bytes checks their written order.
    // FirstYear is 2026 because the only saved month is 2026-12.
    EXPECT_LT(at("AppVersion=\"574\""), at("BookName="));
    EXPECT_LT(at("BookName="), at("DefaultCurrencyCode="));
    EXPECT_LT(at("FirstYear=\"2026\""), at("MaxGroupID="));
    const std::vector<std::string> sections = {
        "OPTIONS",     "OrzaLabels",          "Categories",  "Classifications",
        "Accounts",    "CreditCards",         "AutoFills",   "CreditPurchaseItems",
        "CommonMemo",  "HolidayList",         "ImportAccountMatchingInfo",
        "Budgets",     "CommonBudget",        "SizeRec",     "DisabledHints",
        "iPhoneURL",   "RecentRepParams",     "MoneyTransferList"};
    std::vector<std::string> order;
    for (const std::string& name : sections)
        order.push_back("\r\n  <" + name + (name == "OPTIONS" ? " " : ""));
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        ASSERT_NE(at(order[i]), std::string::npos) << order[i];
        // Each section must exist and come before the next one; the last section is found only as
        // the later item of the final pair.
        EXPECT_LT(at(order[i]), at(order[i + 1])) << order[i] << " before " << order[i + 1];
    }

    auto reopened = MakeBook();
    ASSERT_EQ(reopened->Open(), TORZA_Book::OpenResult::Opened);
    EXPECT_EQ(reopened->Options().BalanceAdj.MoneyList, "100\r10");
    EXPECT_EQ(reopened->DescriptionMap().GetValue("牛乳"), 3);
    EXPECT_EQ(reopened->ImportAccountMap().Count(), 1);
    EXPECT_EQ(reopened->RecordedStart(), (TYearMonth{2026, 12}));
    ASSERT_NE(reopened->GetMonth({2026, 12}), nullptr);
    EXPECT_EQ(reopened->GetMonth({2026, 12})->DayNote(3), "メモ");
    reopened->SetTrackChanges(true);
    // MarkChanged forces a save with no edits, so the settings file is rebuilt from what was read
    // and must equal the first bytes exactly.
    reopened->MarkChanged();
    ASSERT_EQ(reopened->Save(false), Mr::Yes);
    EXPECT_EQ(ReadFileBytes(BookFolder() / "Preferences.oza"), settings);
}

TEST_F(BookSettingsTest, RefusesNewerAndDamagedSettingsWithoutTouchingThem)
{
    struct Case {
        std::string content;
        TORZA_Book::OpenResult expected;
    };
    // AppVersion 575, one past the 574 this writer records, gives TooNew. Text with no element at
    // all gives Unreadable.
    const std::vector<Case> cases = {
        {"<?xml version=\"1.0\" ?>\r\n<OrzaMoneyBookSettings AppVersion=\"575\" MaxGroupID=\"9\">\r\n"
         "</OrzaMoneyBookSettings>\r\n",
         TORZA_Book::OpenResult::TooNew},
        {"garbage without any element\r\n", TORZA_Book::OpenResult::Unreadable},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(BookFolder());
        WriteFileBytes(BookFolder() / "Preferences.oza", c.content);
        auto book = MakeBook();
        EXPECT_EQ(book->Open(), c.expected);
        EXPECT_EQ(book->MaxGroupId(), 0) << "nothing is read";
        book->SetTrackChanges(true);
        book->MarkChanged();
        book->SetReadOnly(true); // the registry's reaction to a refused book
        // Save answers Yes on the read-only book, yet the refused file keeps its exact bytes.
        EXPECT_EQ(book->Save(false), Mr::Yes);
        EXPECT_EQ(ReadFileBytes(BookFolder() / "Preferences.oza"), c.content);
    }
}

TEST_F(BookSettingsTest, OldSingleCurrencyBookBecomesUsdOnceAndOldGraphColoursApply)
{
    // The OPTIONS lines are built through TXMLProject so CurrencyMark gets its stored encoding.
    // Only the lines of OPTIONS and its two children are kept, which drops the declaration and the
    // X wrapper.
    TXMLProject options;
    TXMLItem& top = options.Root().AddChild("X");
    TXMLItem& opts = top.AddChild("OPTIONS");
    opts.AddChild("CurrencyMark", "US$");
    opts.AddChild("AutoSave", "TRUE");
    std::string body;
    for (const std::string& line : options.ToLines())
        if (line.find("OPTIONS") != std::string::npos || line.find("CurrencyMark") != std::string::npos ||
            line.find("AutoSave") != std::string::npos)
            body += line + "\r\n";
    // AppVersion 415 marks an old single-currency book, and the range January to February 2005
    // gives it two months.
    WriteSettings("AppVersion=\"415\" FirstYear=\"2005\" FirstMonth=\"1\" LastYear=\"2005\" LastMonth=\"2\"",
                  body);

    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    ASSERT_NE(book->DefaultCurrency(), nullptr);
    EXPECT_EQ(book->DefaultCurrency()->Code(), "USD");
    // Opening it shows the multi-currency notice once and marks the book changed, so the USD
    // default is stored by the save below.
    ASSERT_EQ(m_prompts.asked().size(), 1u);
    EXPECT_NE(m_prompts.asked()[0].text.find("複数の通貨"), std::string::npos);
    EXPECT_TRUE(book->Changed());
    // This value is the one ApplyOldGraphDefaults sets, which shows the old graph defaults were
    // applied on open.
    EXPECT_EQ(book->Options().GraphBackgroundColor, 15658734);
    EXPECT_EQ(book->Accounts().Count(), 1) << "a book without accounts gets its cash account";
    EXPECT_EQ(book->Months().Count(), 2);

    ASSERT_EQ(book->Save(false), Mr::Yes);
    // After one save the book counts as current: reopening it asks nothing and leaves it
    // unchanged.
    m_prompts.clear();
    auto reopened = MakeBook();
    ASSERT_EQ(reopened->Open(), TORZA_Book::OpenResult::Opened);
    EXPECT_EQ(reopened->DefaultCurrency()->Code(), "USD");
    EXPECT_TRUE(m_prompts.asked().empty());
    EXPECT_FALSE(reopened->Changed());
}

TEST_F(BookSettingsTest, SectionsOwnedElsewhereAreWrittenBackAsRead)
{
    // The book does not edit SizeRec or MoneyTransferList. It keeps them as element trees and
    // writes them back in its own spacing, with a space before "/>".
    WriteSettings("AppVersion=\"574\"",
                  "  <SizeRec>\r\n    <Rec Name=\"Zm9v\" W=\"10\"/>\r\n  </SizeRec>\r\n"
                  "  <MoneyTransferList LastID=\"2\">\r\n"
                  "    <MoneyTransfer ID=\"2\" NAME=\"gqKCsA==\" AMT=\"100\"/>\r\n"
                  "  </MoneyTransferList>\r\n");
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    ASSERT_NE(book->SizeRec(), nullptr);
    ASSERT_NE(book->MoneyTransferList(), nullptr);
    book->SetTrackChanges(true);
    book->MarkChanged();
    ASSERT_EQ(book->Save(false), Mr::Yes);
    const std::string written = ReadFileBytes(BookFolder() / "Preferences.oza");
    EXPECT_NE(written.find("<Rec Name=\"Zm9v\" W=\"10\" />"), std::string::npos);
    EXPECT_NE(written.find("<MoneyTransferList LastID=\"2\">"), std::string::npos);
    EXPECT_NE(written.find("<MoneyTransfer ID=\"2\" NAME=\"gqKCsA==\" AMT=\"100\" />"), std::string::npos);
    // Saving twice must not lose them either.
    book->MarkChanged();
    ASSERT_EQ(book->Save(false), Mr::Yes);
    EXPECT_EQ(ReadFileBytes(BookFolder() / "Preferences.oza"), written);
}

TEST_F(BookSettingsTest, SaveAsksUnlessAutoSaveAndWritesOnlyOnYes)
{
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    book->SetTrackChanges(true);
    EXPECT_EQ(book->Save(true), Mr::Yes) << "nothing changed: nothing asked";
    EXPECT_TRUE(m_prompts.asked().empty());

    book->Options().AutoSave = false;
    book->MarkChanged();
    // The dialog is scripted to answer No, so Save returns No, writes no settings file and leaves
    // the book changed.
    m_prompts.AnswerDialog(Mr::No);
    EXPECT_EQ(book->Save(true), Mr::No);
    ASSERT_EQ(m_prompts.asked().size(), 1u);
    // The question names the book, and its two sentences are joined by a bare CR.
    EXPECT_EQ(m_prompts.asked()[0].text, "家計簿「家計簿」は編集されています。\r保存しますか？");
    EXPECT_FALSE(std::filesystem::exists(BookFolder() / "Preferences.oza"));
    EXPECT_TRUE(book->Changed());

    m_prompts.AnswerDialog(Mr::Yes);
    EXPECT_EQ(book->Save(true), Mr::Yes);
    EXPECT_TRUE(std::filesystem::exists(BookFolder() / "Preferences.oza"));
    EXPECT_TRUE(book->SavedOnce());
}

TEST_F(BookSettingsTest, FailedThirdFileStopsTheSaveAndKeepsTheBookChanged)
{
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    book->SetTrackChanges(true);
    book->ShopList().Add("古い店");
    book->DescriptionMap().SetValue("古い", 1);
    book->GetMonth({2026, 10}, true)->SetDayNote(1, "古いメモ");
    book->RequestSave({2026, 10});
    // The first save writes the settings, both lists and 202610.oza. Their bytes become the
    // snapshot that every failing attempt below is compared against.
    ASSERT_EQ(book->Save(false), Mr::Yes);
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(BookFolder()))
        before[entry.path().filename().string()] = ReadFileBytes(entry.path());
    ASSERT_EQ(before.count("202610.oza"), 1u);

    // Settings, shop list, then the description list: the third file fails
    // at one step or another, after the first two got past it.
    using Step = FailingFileOps::Step;
    // Each step gets a fresh book that opens the same saved folder, so every attempt starts from
    // identical files.
    for (Step step : {Step::Open, Step::Write, Step::Sync, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        FailingFileOps failing;
        failing.FailWritesAt(step);
        // Only paths containing DescriptionList fail; writes of the settings and the shop list
        // pass through the same FailingFileOps unharmed.
        failing.OnlyFor("DescriptionList");
        BookServices services{&failing, &m_prompts, &m_clock, nullptr};
        TORZA_Book second(m_data.path(), "家計簿", m_currencies, &m_clipboard, services);
        ASSERT_EQ(second.Open(), TORZA_Book::OpenResult::Opened);
        second.SetTrackChanges(true);
        second.ShopList().Add("新しい店");
        second.DescriptionMap().SetValue("新しい", 2);
        second.GetMonth({2026, 10}, true)->SetDayNote(1, ""); // the file would go
        second.GetMonth({2026, 11}, true)->SetDayNote(1, "書かれない"); // a new file
        second.RequestSave({2026, 10});
        second.RequestSave({2026, 11});

        // Cancel reports that the save stopped. The book stays changed, month 2026-11 keeps its
        // save request, and an error prompt is shown.
        EXPECT_EQ(second.Save(false), Mr::Cancel);
        EXPECT_TRUE(second.Changed());
        EXPECT_TRUE(second.GetMonth({2026, 11}, false, true)->SaveRequested());
        ASSERT_FALSE(m_prompts.asked().empty());
        EXPECT_EQ(m_prompts.asked().back().type, MsgType::Error);

        // All or nothing: the settings and the shop list went before the
        // failing file and are still the old ones too, and nothing else
        // appeared or went.
        std::map<std::string, std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(BookFolder()))
            after[entry.path().filename().string()] = ReadFileBytes(entry.path());
        EXPECT_EQ(after, before);
    }
}

TEST_F(BookSettingsTest, CreatingAMonthOutsideTheRangeReadsItsStoredFileFirst)
{
    auto writer = MakeBook();
    ASSERT_EQ(writer->Open(), TORZA_Book::OpenResult::Opened);
    writer->SetTrackChanges(true);
    // A first book writes 2020-05, and the settings are then overwritten so that the recorded
    // range no longer holds that month.
    writer->GetMonth({2020, 5}, true)->SetDayNote(2, "残すメモ");
    writer->RequestSave({2020, 5});
    ASSERT_EQ(writer->Save(false), Mr::Yes);

    // A settings file whose range lost that month (a damaged or older file).
    WriteSettings("AppVersion=\"574\" FirstYear=\"2021\" FirstMonth=\"1\" LastYear=\"2021\" "
                  "LastMonth=\"1\"");
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    // Without the create flag, a month outside the range is not found. With it, GetMonth reads the
    // stored file rather than making an empty month, and it moves the working start back to
    // 2020-05.
    EXPECT_EQ(book->GetMonth({2020, 5}, false), nullptr);
    TORZA_Month* month = book->GetMonth({2020, 5}, true);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->DayNote(2), "残すメモ");
    EXPECT_EQ(book->WorkingStart(), (TYearMonth{2020, 5}));
}

TEST_F(BookSettingsTest, OldTextFormatIsRefusedAndOtherTextFilesAreLeftAlone)
{
    std::filesystem::create_directories(BookFolder("古い"));
    // A Bank.txt file in the folder is enough for the book to be refused as the old text format.
    WriteFileBytes(BookFolder("古い") / "Bank.txt", "x");
    auto old = MakeBook("古い");
    EXPECT_EQ(old->Open(), TORZA_Book::OpenResult::LegacyRefused);
    EXPECT_TRUE(old->LegacyFormat());

    std::filesystem::create_directories(BookFolder());
    // Holidays.TXT has no such effect: the book opens, and the save must leave the file in place.
    WriteFileBytes(BookFolder() / "Holidays.TXT", "x");
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    book->SetTrackChanges(true);
    book->MarkChanged();
    ASSERT_EQ(book->Save(false), Mr::Yes);
    EXPECT_TRUE(std::filesystem::exists(BookFolder() / "Holidays.TXT"));
}

} // namespace
} // namespace orza

namespace orza {
namespace {

TEST_F(BookSettingsTest, NestedSectionsAreReadAndACutShortFileIsRefused)
{
    {
        auto book = MakeBook();
        ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        book->SetTrackChanges(true);
        // This book saves an extra account, a label, a memo, a disabled hint and a
        // MoneyTransferList, so each section read back below has content.
        book->Accounts().AddNew("銀行", book->DefaultCurrency());
        book->Labels().AddNew(50, "旅行");
        book->SetCommonMemo("共通");
        book->DisabledHints().push_back("main_bookview_01");
        TXMLProject transfers;
        TXMLItem& list = transfers.Root().AddChild("MoneyTransferList");
        list.SetAttrInt("LastID", 4);
        // Remove detaches the element from the temporary tree, and the book then holds it as its
        // MoneyTransferList.
        book->SetMoneyTransferList(transfers.Root().Children().Remove(&list));
        book->MarkChanged();
        ASSERT_EQ(book->Save(false), Mr::Yes);
    }
    const std::string saved = ReadFileBytes(BookFolder() / "Preferences.oza");
    // bodyStart is just past the line end after the top element's start tag, and bodyEnd is where
    // its closing tag begins. The text between them is all the sections.
    const std::size_t bodyStart = saved.find("\r\n", saved.find("<OrzaMoneyBookSettings")) + 2;
    const std::size_t bodyEnd = saved.rfind("</OrzaMoneyBookSettings>");

    // Every section one level further down, as other writers have stored them.
    const std::string nested = saved.substr(0, bodyStart) + "<Old>\r\n" +
                               saved.substr(bodyStart, bodyEnd - bodyStart) + "</Old>\r\n" +
                               saved.substr(bodyEnd);
    // All sections are wrapped one level down in an Old element, and reading must still find each
    // of them.
    WriteFileBytes(BookFolder() / "Preferences.oza", nested);
    {
        auto book = MakeBook();
        ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        EXPECT_EQ(book->Accounts().Count(), 2);
        EXPECT_NE(book->Labels().FindByName("旅行"), nullptr);
        EXPECT_EQ(book->CommonMemo(), "共通");
        EXPECT_EQ(book->DisabledHints(), std::vector<std::string>{"main_bookview_01"});
        ASSERT_NE(book->MoneyTransferList(), nullptr);
        EXPECT_EQ(book->MoneyTransferList()->GetAttrInt("LastID", 0), 4);
    }

    // Cut short before the top element closes: nothing of it is trusted.
    const std::string cut = saved.substr(0, bodyEnd);
    // The file now ends before the top element's closing tag. Open reports Unreadable and makes
    // the book read-only, and Save then leaves the cut file exactly as it is.
    WriteFileBytes(BookFolder() / "Preferences.oza", cut);
    auto book = MakeBook();
    EXPECT_EQ(book->Open(), TORZA_Book::OpenResult::Unreadable);
    EXPECT_TRUE(book->ReadOnly());
    book->SetTrackChanges(true);
    book->MarkChanged();
    EXPECT_EQ(book->Save(false), Mr::Yes);
    EXPECT_EQ(ReadFileBytes(BookFolder() / "Preferences.oza"), cut);
}

TEST_F(BookSettingsTest, BalancesCarryOverMonthsWithoutEntries)
{
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    book->SetTrackChanges(true);
    // Expenses of 300, 200 and 100 go to the first account in March, May and September 2007;
    // Insert files each entry under its own month.
    for (const auto& [month, expense] : {std::pair{3, 300}, {5, 200}, {9, 100}}) {
        auto item = std::make_unique<TORZA_Item>(&m_currencies);
        item->SetDate(MonthDayCount(2007, month, 10));
        item->SetExpenseAmount(expense * kAmountScale);
        item->SetAccount(book->Accounts().First());
        book->Insert(nullptr, std::move(item));
    }
    ASSERT_EQ(book->Save(false), Mr::Yes);

    // Expenses from cash, month by month: a gap of one month, then of three.
    const std::vector<std::pair<int, Amount>> expected = {
        {3, 300}, {4, 300}, {5, 500}, {6, 500}, {7, 500}, {8, 500}, {9, 600}};
    // Account 0's final balance is a running total. April repeats March's 300, May adds 200 to
    // make 500, June to August repeat 500, and September adds 100 to make 600.
    auto check = [&expected](TORZA_Book& b) {
        for (const auto& [month, total] : expected) {
            const TORZA_Month* m = b.GetMonth({2007, month});
            ASSERT_NE(m, nullptr) << month;
            const TORZA_IntlMoney* cash = m->FinalBalances().Find(0);
            ASSERT_NE(cash, nullptr) << month;
            EXPECT_EQ(cash->Expense(392), total * kAmountScale) << month;
        }
    };
    check(*book);
    auto reopened = MakeBook();
    ASSERT_EQ(reopened->Open(), TORZA_Book::OpenResult::Opened);
    check(*reopened);
    // From the last month backwards, as the month view walks.
    auto backwards = MakeBook();
    ASSERT_EQ(backwards->Open(), TORZA_Book::OpenResult::Opened);
    EXPECT_EQ(backwards->GetMonth({2007, 9})->FinalBalances().Find(0)->Expense(392), 600 * kAmountScale);
}

TEST_F(BookSettingsTest, MonthsReadAheadOnOtherThreadsLoadAsReadOneByOne)
{
    // Two years of months, one of them damaged, another scrambled with the
    // built-in password; read from the last month back (the balance walk)
    // and front to back (LoadMonths), with and without reading ahead.
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    book->SetTrackChanges(true);
    // The range is 24 months from 2007-01 with three entries each, on days 5, 10 and 15. Each
    // entry is 100*day+m, so a month adds 100+200+300 plus 3m.
    for (int m = 0; m < 24; ++m) {
        const TYearMonth ym = TYearMonth{2007, 1}.Plus(m);
        for (int day = 1; day <= 3; ++day) {
            auto item = std::make_unique<TORZA_Item>(&m_currencies);
            item->SetDate(MonthDayCount(ym.year, ym.month, day * 5));
            item->SetShop(day == 2 ? "八百屋" : "スーパー");
            item->SetExpenseAmount(Amount{100 * day + m} * kAmountScale);
            item->SetAccount(book->Accounts().First());
            book->Insert(nullptr, std::move(item));
        }
    }
    ASSERT_EQ(book->Save(false), Mr::Yes);
    const std::string damaged = "garbage\x81\r\n<Other/>";
    // The damaged text replaces 2008-05, which is index 16 counting from 2007-01.
    WriteFileBytes(BookFolder() / "200805.oza", damaged);
    {
        // 2007-11 is read back and rewritten scrambled with the default password. It must still
        // load, because only one month is expected to be unreadable.
        TXMLProject scrambled;
        ASSERT_TRUE(scrambled.LoadFromBytes(ReadFileBytes(BookFolder() / "200711.oza")));
        scrambled.SetPassword(TXMLProject::kDefaultPassword);
        scrambled.SetEncrypted(true);
        WriteFileBytes(BookFolder() / "200711.oza", scrambled.ToBytes());
    }

    struct Seen {
        std::vector<std::string> balances;
        std::vector<std::string> shops;
        std::vector<bool> unreadable;
        std::size_t prompts = 0;
        // The defaulted equality compares every field, so all four reading orders must agree on
        // balances, shops, unreadable flags and the prompt count.
        bool operator==(const Seen&) const = default;
    };
    auto look = [this](bool parallel, bool backwards) {
        m_prompts.clear();
        auto b = MakeBook("家計簿", parallel);
        Seen seen;
        if (b->Open() != TORZA_Book::OpenResult::Opened)
            return seen;
        // Backwards asks only for the last month, which makes the book walk back through the
        // earlier months for balances. Forwards loads the whole range first.
        if (backwards)
            b->GetMonth({2008, 12});
        else
            b->LoadMonths({2007, 1}, {2008, 12});
        for (int m = 0; m < 24; ++m) {
            const TYearMonth ym = TYearMonth{2007, 1}.Plus(m);
            const TORZA_Month* month = b->GetMonth(ym);
            const TORZA_IntlMoney* cash = month->FinalBalances().Find(0);
            // A month with no balance for account 0 is recorded as "-".
            seen.balances.push_back(cash ? std::to_string(cash->Expense(392)) : "-");
            for (const TORZA_Item* item : *month)
                seen.shops.push_back(item->Shop());
            seen.unreadable.push_back(month->FileUnreadable());
        }
        seen.prompts = m_prompts.asked().size();
        return seen;
    };
    const Seen plain = look(false, true);
    ASSERT_EQ(plain.unreadable.size(), 24u);
    // Only index 16, the damaged 2008-05, is unreadable. Its three entries are missing, leaving 23
    // months of three shops each.
    EXPECT_TRUE(plain.unreadable[16]);
    EXPECT_EQ(std::count(plain.unreadable.begin(), plain.unreadable.end(), true), 1);
    EXPECT_EQ(plain.shops.size(), 23u * 3);
    // Each month adds 600 + 3m of cash expenses; the damaged month adds none.
    EXPECT_EQ(plain.balances[10], std::to_string(Amount{6765} * kAmountScale));
    // Index 10, the scrambled month, totals 600*11 + 3*(0+…+10) = 6600 + 165 = 6765. Index 23
    // totals 600*23 + 3*(276 - 16) = 13800 + 780 = 14580, since the damaged month adds nothing.
    EXPECT_EQ(plain.balances[23], std::to_string(Amount{14580} * kAmountScale));
    EXPECT_EQ(look(true, true), plain);
    EXPECT_EQ(look(false, false), plain);
    EXPECT_EQ(look(true, false), plain);
    // No reading order rewrites the damaged file.
    EXPECT_EQ(ReadFileBytes(BookFolder() / "200805.oza"), damaged);
}

TEST_F(BookSettingsTest, DamagedMonthIsLeftAloneAndNeverBlocksTheSave)
{
    // The recorded range is March to April 2007, and April's file is damaged.
    WriteSettings("AppVersion=\"574\" FirstYear=\"2007\" FirstMonth=\"3\" LastYear=\"2007\" "
                  "LastMonth=\"4\"");
    const std::string damaged = "garbage\x81\r\n<Other/>";
    WriteFileBytes(BookFolder() / "200704.oza", damaged);
    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    book->SetTrackChanges(true);
    book->GetMonth({2007, 3})->SetDayNote(1, "三月");
    book->RequestSave({2007, 3});
    TORZA_Month* april = book->GetMonth({2007, 4});
    ASSERT_TRUE(april->FileUnreadable());
    // What the program itself marks on the month (a recalculation, a save
    // request) is nothing the user could have put there.
    april->SetModified(true);
    book->RequestSave({2007, 4});
    m_prompts.clear();

    // The unreadable month is skipped without a prompt. Save succeeds, the book is no longer
    // changed, March is written and April's bytes stay as they were.
    EXPECT_EQ(book->Save(false), Mr::Yes);
    EXPECT_FALSE(book->Changed());
    EXPECT_TRUE(m_prompts.asked().empty());
    EXPECT_EQ(ReadFileBytes(BookFolder() / "200704.oza"), damaged);
    EXPECT_TRUE(std::filesystem::exists(BookFolder() / "200703.oza"));
    book->MarkChanged();
    EXPECT_EQ(book->Save(false), Mr::Yes) << "and not the next time either";

    // It takes no note; an entry that reached it some other way is reported
    // rather than dropped in silence.
    april->SetDayNote(1, "上書きしない");
    // The note is refused because the month's file could not be read, so DayNote stays empty.
    EXPECT_EQ(april->DayNote(1), "");
    auto item = std::make_unique<TORZA_Item>(&m_currencies);
    item->SetDate(MonthDayCount(2007, 4, 2));
    item->SetAccount(book->Accounts().First());
    // Append gets past that refusal. With a real entry in the month the save stops with Cancel and
    // LastSaveError names 200704.oza, while the damaged file is still not overwritten.
    april->Append(std::move(item));
    april->SetModified(true);
    book->MarkChanged();
    EXPECT_EQ(book->Save(false), Mr::Cancel);
    EXPECT_NE(book->LastSaveError().find("200704.oza"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(BookFolder() / "200704.oza"), damaged);
}

} // namespace
} // namespace orza
