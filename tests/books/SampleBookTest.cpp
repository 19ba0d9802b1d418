// The sample book archive the build makes: a sound archive with the header
// and files the installer expects, and restored, a book with twenty months
// of a household's life in it.

#include "books/BackupArchive.h"
#include "books/BackupRestore.h"
#include "books/OrzaBooks.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/UOrzaMonth.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "resource/SampleBook.h"
#include "support/TestSupport.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace orza {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// An inclusive span of 20 months: the 12 of 2007 plus January to August 2008.
constexpr TYearMonth kFirst{2007, 1};
constexpr TYearMonth kLast{2008, 8};

// Reading consumes a stream, so each check takes a fresh copy of the embedded sample archive.
std::istringstream SampleStream()
{
    return std::istringstream(std::string(resource::SampleBook()));
}

TEST(SampleBookTest, ArchiveIsSoundWithTheExpectedHeaderAndFiles)
{
    std::istringstream in = SampleStream();
    EXPECT_EQ(CheckArchive(in), ArchiveError::None);

    in = SampleStream();
    // CheckArchive has already read through the earlier stream, so the header is read from the
    // start of a fresh one.
    const BackupHeader header = ReadArchiveHeader(in, 0);
    ASSERT_TRUE(header.MagicOk);
    EXPECT_EQ(header.CreatorVersion, 508);
    EXPECT_EQ(header.BookName, "家計簿の入力サンプル");
    // Months in the header are day counts of the first day of that month.
    EXPECT_EQ(header.FirstMonth, MonthDayCount(2007, 1, 1));
    EXPECT_EQ(header.LastMonth, MonthDayCount(2008, 8, 1));
    // The 24 files are the 20 month files plus four others.
    ASSERT_EQ(header.FileCount, 24);

    std::vector<std::string> expected;
    // Month file names are year*100+month, so 2007/1 gives "200701.oza".
    for (TYearMonth ym = kFirst; ym <= kLast; ym = ym.Next())
        expected.push_back(std::to_string(ym.year * 100 + ym.month) + ".oza");
    for (const char* name :
         {"DescriptionList.oza", "InstallDateTime.oza", "Preferences.oza", "ShopList.oza"})
        expected.emplace_back(name);

    std::vector<std::string> names;
    std::map<std::string, std::string> contents;
    // Entries follow the header one after another, and their order must match the expected list
    // exactly.
    for (int i = 0; i < header.FileCount; ++i) {
        BackupRecord record;
        std::string content;
        ASSERT_EQ(ReadArchiveEntry(in, record, &content), ArchiveError::None) << i;
        names.push_back(record.FileName);
        contents[record.FileName] = content;
    }
    EXPECT_EQ(names, expected);
    // Nothing after the last entry.
    EXPECT_EQ(in.rdbuf()->sgetc(), std::char_traits<char>::eof());
    // The installation stamp is a day count, as the program writes it.
    EXPECT_EQ(contents["InstallDateTime.oza"], "39691");
    // 39691 is the day count of 2008/8/31, the last day of the last sample month.
    EXPECT_EQ(MonthDayCount(2008, 8, 31), 39691);
}

class SampleBookRestoreTest : public ::testing::Test {
protected:
    // m_books is declared last, so Services() hands it pointers to members that are already
    // constructed.
    SampleBookRestoreTest() : m_books(Services())
    {
        m_books.SetDataPath(m_data.path().string());
    }

    BookServices Services() { return {&m_files, &m_prompts, &m_clock, nullptr}; }

    TempDir m_data;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    // The clock stands on 2008/9/1, the day after the sample period ends.
    FixedClock m_clock{MonthDayCount(2008, 9, 1)};
    TORZA_Books m_books;
};

TEST_F(SampleBookRestoreTest, SilentRestoreGivesABookFullOfEntriesNotesReceiptsAndCardUse)
{
    std::istringstream in = SampleStream();
    // Passing true restores silently: no prompt is asked and the book is not added to m_books.
    ASSERT_EQ(RestoreArchive(m_books, in, true, Services()), kRestoreDone);
    EXPECT_TRUE(m_prompts.asked().empty());
    EXPECT_EQ(m_books.Count(), 0); // silent: not registered
    const fs::path folder = m_data.path() / kSampleBookName;
    int files = 0;
    // Only regular files are counted, and the 24 must match the archive's file count.
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 24);

    TORZA_Currencies currencies;
    OwnedItems clipboard(&currencies);
    TORZA_Book book(m_data.path(), kSampleBookName, currencies, &clipboard, Services());
    ASSERT_EQ(book.Open(), TORZA_Book::OpenResult::Opened);
    EXPECT_TRUE(book.IsSample());
    EXPECT_FALSE(book.ReadOnly());
    EXPECT_EQ(book.RecordedStart(), kFirst);
    EXPECT_EQ(book.RecordedEnd(), kLast);
    EXPECT_GE(book.Accounts().Count(), 2);
    EXPECT_EQ(book.CreditCards().Count(), 1);
    EXPECT_FALSE(book.ShopList().Empty());
    EXPECT_FALSE(book.DescriptionMap().Empty());

    int receipts = 0;
    int cardPurchases = 0;
    int notes = 0;
    int income = 0;
    for (TYearMonth ym = kFirst; ym <= kLast; ym = ym.Next()) {
        TORZA_Month* month = book.GetMonth(ym);
        ASSERT_NE(month, nullptr) << ym.year << "/" << ym.month;
        // Each of the 20 months must hold at least 30 items.
        EXPECT_GE(month->Count(), 30) << ym.year << "/" << ym.month;
        for (const TORZA_Item* item : *month) {
            receipts += item->IsGroupHeader() ? 1 : 0;
            cardPurchases += book.IsCardPurchase(*item) ? 1 : 0;
            income += item->IncomeAmount() > 0 ? 1 : 0;
            if (!item->IsGroupHeader()) {
                // Every item that is not a receipt header must carry a classification; -1 would
                // mean none.
                EXPECT_GT(item->ClassificationId(), -1) << item->Content();
            }
        }
        for (int day = 1; day <= month->DaysInMonth(); ++day)
            notes += month->DayNote(day).empty() ? 0 : 1;
    }
    // The minima are per month times 20 months, for example at least 100 receipt headers in all.
    EXPECT_GE(receipts, 20 * 5);
    EXPECT_GE(cardPurchases, 20 * 3);
    EXPECT_GE(notes, 20);
    EXPECT_GE(income, 20 * 2);
    // Opening read nothing that needed repair.
    EXPECT_TRUE(m_prompts.asked().empty());
    // An untouched classification list and no prompts show that opening repaired nothing.
    EXPECT_FALSE(book.Classifications().Changed());
}

TEST_F(SampleBookRestoreTest, RestoredSampleIsFoundByTheRegistryWithItsOwnMonths)
{
    std::istringstream in = SampleStream();
    ASSERT_EQ(RestoreArchive(m_books, in, true, Services()), kRestoreDone);
    // Without a list file the registry falls back to the sample folder and
    // takes the period from the book's settings.
    ASSERT_EQ(m_books.LoadEntries(), TORZA_Books::LoadResult::Loaded);
    ASSERT_EQ(m_books.Count(), 1);
    const TORZA_Book* sample = m_books.Book(0);
    EXPECT_TRUE(sample->IsSample());
    EXPECT_EQ(sample->RecordedStart(), kFirst);
    EXPECT_EQ(sample->RecordedEnd(), kLast);
}

} // namespace
} // namespace orza
