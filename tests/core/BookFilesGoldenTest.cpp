// A whole book folder against golden files: the settings file and both list
// files of a book with something in every section are written byte for
// byte as the fixture holds them, and the fixture reads back and is written
// again unchanged. Damaged and random bytes never stop the readers.
//
// ORZA_UPDATE_GOLDEN=1 rewrites the fixture from the current writer; read the
// diff before committing it.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace orza {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const char* const kGoldenFiles[] = {"Preferences.oza", "ShopList.oza", "DescriptionList.oza",
                                    "200701.oza"};

std::filesystem::path GoldenFolder()
{
    return test::FixturesDir() / "book" / "ゴールデン";
}

class BookFilesGoldenTest : public ::testing::Test {
protected:
    std::unique_ptr<TORZA_Book> MakeBook(const std::filesystem::path& dataFolder)
    {
        BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
        return std::make_unique<TORZA_Book>(dataFolder, "ゴールデン", m_currencies, &m_clipboard,
                                            services);
    }

    // A book with something in every section the settings file has.
    void Fill(TORZA_Book& book)
    {
        book.SetTrackChanges(true);
        const TORZA_Currency* usd = m_currencies.FindByCode("USD");
        TORZA_Account& bank = book.Accounts().AddNew("銀行", book.DefaultCurrency());
        book.Accounts().AddNew("ドル口座", usd);
        TORZA_CreditCard& card = book.CreditCards().AddNew("カード", &bank);
        bank.AddRef(); // as reading the card back counts it
        card.SetCloseDay(15);
        TORZA_AutoFill& rent = book.AutoFills().NewTemplate();
        rent.SetShop("大家さん");
        rent.SetComment("家賃");
        rent.SetFromDate(MonthDayCount(2007, 1, 25));
        book.Budgets().Find(2007, 1, true).Amounts().Get(3).AddExpense(392, 30000 * kAmountScale);
        book.ImportAccountMap().SetValue("みずほ", bank.AccountId());
        book.ShopList().Add("スーパー");
        book.ShopList().Add("ｺﾝﾋﾞﾆ");
        book.DescriptionMap().SetValue("牛乳", 3);
        book.DescriptionMap().SetValue("電気代", 12);
        book.SetHolidayListText("2007/01/02\t休み\r\n2007/01/03\t休み");
        book.DisabledHints() = {"grid", "memo"};
        book.SetCommonMemo("共通メモ\r\n二行目");
        book.Options().TaxRate = 8;
        book.Options().CloseDay = 25;
        book.SetCurrentMonth({2007, 1});

        TORZA_Month* january = book.GetMonth({2007, 1}, true);
        auto entry = std::make_unique<TORZA_Item>(&m_currencies);
        entry->SetDate(MonthDayCount(2007, 1, 5));
        entry->SetShop("スーパー");
        entry->SetContent("牛乳");
        entry->SetExpenseAmount(198 * kAmountScale);
        entry->SetClassificationId(3);
        entry->SetAccount(book.Accounts().First());
        // Straight into the month: entries read from a file do not count in
        // the accounts' usage counters, and the round trip below reads it.
        book.MarkChanged(january->Append(std::move(entry)));
        january->SetDayNote(5, "買い物");
        book.RequestSave({2007, 1});
    }

    TempDir m_data;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FixedClock m_clock{MonthDayCount(2007, 1, 31)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
};

TEST_F(BookFilesGoldenTest, WritesTheGoldenFilesAndReadsThemBackUnchanged)
{
    {
        auto book = MakeBook(m_data.path());
        ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        Fill(*book);
        ASSERT_EQ(book->Save(false), Mr::Yes);
    }
    const std::filesystem::path written = m_data.path() / "ゴールデン";
    if (std::getenv("ORZA_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(GoldenFolder());
        for (const char* name : kGoldenFiles)
            WriteFileBytes(GoldenFolder() / name, ReadFileBytes(written / name));
    }
    for (const char* name : kGoldenFiles)
        EXPECT_EQ(ReadFileBytes(written / name), ReadFileBytes(GoldenFolder() / name)) << name;

    // The fixture itself, opened and saved again, comes out unchanged.
    TempDir copy;
    std::filesystem::copy(GoldenFolder(), copy.path() / "ゴールデン");
    auto reread = MakeBook(copy.path());
    ASSERT_EQ(reread->Open(), TORZA_Book::OpenResult::Opened);
    reread->SetTrackChanges(true);
    ASSERT_NE(reread->GetMonth({2007, 1}), nullptr);
    EXPECT_EQ(reread->GetMonth({2007, 1})->Count(), 1);
    reread->MarkChanged();
    reread->RequestSave({2007, 1});
    ASSERT_EQ(reread->Save(false), Mr::Yes);
    for (const char* name : kGoldenFiles)
        EXPECT_EQ(ReadFileBytes(copy.path() / "ゴールデン" / name), ReadFileBytes(GoldenFolder() / name))
            << name;
}

TEST_F(BookFilesGoldenTest, DamagedAndRandomBytesNeverStopTheReaders)
{
    const std::string settings = ReadFileBytes(GoldenFolder() / "Preferences.oza");
    const std::string month = ReadFileBytes(GoldenFolder() / "200701.oza");
    ASSERT_FALSE(settings.empty());
    std::mt19937 random(20261212);
    for (int round = 0; round < 60; ++round) {
        std::string damagedSettings = settings;
        std::string damagedMonth = month;
        if (round % 4 == 0) {
            // Pure noise of random length.
            std::uniform_int_distribution<int> length(0, 600);
            damagedSettings.assign(static_cast<std::size_t>(length(random)), '\0');
            for (char& c : damagedSettings)
                c = static_cast<char>(random() & 0xFF);
            damagedMonth = damagedSettings;
        } else {
            // The real files with bytes flipped and a random cut.
            for (std::string* text : {&damagedSettings, &damagedMonth}) {
                std::uniform_int_distribution<std::size_t> at(0, text->size() - 1);
                for (int flips = 0; flips < 8; ++flips)
                    (*text)[at(random)] = static_cast<char>(random() & 0xFF);
                text->resize(at(random));
            }
        }
        TempDir folder;
        std::filesystem::create_directories(folder.path() / "ゴールデン");
        WriteFileBytes(folder.path() / "ゴールデン" / "Preferences.oza", damagedSettings);
        WriteFileBytes(folder.path() / "ゴールデン" / "200701.oza", damagedMonth);
        auto book = MakeBook(folder.path());
        const TORZA_Book::OpenResult result = book->Open();
        if (result == TORZA_Book::OpenResult::Opened) {
            book->GetMonth({2007, 1});
            for (TYearMonth ym = book->WorkingStart(); ym.IsSet() && ym <= book->WorkingEnd() &&
                                                      ym.Index() - book->WorkingStart().Index() < 24;
                 ym = ym.Next())
                book->PrepareMonth(ym, false);
        }
    }
    SUCCEED();
}

} // namespace
} // namespace orza
