/*
 * Tests for loading, repairing, saving and guarding month files. Each test builds a TORZA_Month
 * against a FakeEntryContext book and a file-ops object, loads from the fixture folder or a
 * temporary folder, then checks entries, notes, balances, the Modified flag and the bytes Save
 * leaves on disk. Load reports Read, NoFile or Unreadable. The damage tests show that after
 * Unreadable, Save returns false and the file's bytes stay exactly as they were. UnreadableFileOps
 * and FailingFileOps make reads or writes fail on purpose, so those paths can be tested without a
 * faulty disk.
 */
#include "core/UOrzaMonth.h"

#include "base/PasswordEncoding.h"
#include "core/OrzaXml.h"
#include "support/TestSupport.h"
#include "tests/core/FakeEntryContext.h"
#include "support/FailingFileOps.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orza {
namespace {

using test::FakeEntryContext;
using test::FixturesDir;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// A disk that refuses to hand out one file's bytes.
class UnreadableFileOps : public LocalFileOps {
public:
    // Only a file named 200705.oza fails, and every other path is read through the local disk. A
    // good fixture copied under that name therefore still reaches Load as a read failure.
    FileResult ReadFile(const std::filesystem::path& path, std::string& bytes) const override
    {
        if (path.filename() == "200705.oza")
            return FileResult::Fail("I/O error");
        return LocalFileOps::ReadFile(path, bytes);
    }
};

// The fixture folder holds the golden month 200701.oza and the older-format month loaded below as
// December 2006.
std::filesystem::path MonthFixtures()
{
    return FixturesDir() / "month";
}

// File names are the four-digit year and two-digit month plus ".oza". Day notes are kept only for
// days 1 to DaysInMonth: in leap February 2008, day 29 is stored and days 30 and 0 are dropped.
// NoteOfDate maps a day count back to this month's note, and gives empty text for a date in March.
TEST(MonthFileTest, NamesAndCalendar)
{
    EXPECT_EQ(TORZA_Month::FileName(2007, 1), "200701.oza");
    EXPECT_EQ(TORZA_Month::FileName(1999, 12), "199912.oza");

    TORZA_Month feb(nullptr, 2008, 2);
    EXPECT_EQ(feb.DaysInMonth(), 29);
    feb.SetDayNote(29, "leap");
    feb.SetDayNote(30, "ignored");
    feb.SetDayNote(0, "ignored");
    EXPECT_EQ(feb.DayNote(29), "leap");
    EXPECT_EQ(feb.NoteOfDate(MonthDayCount(2008, 2, 29)), "leap");
    EXPECT_EQ(feb.NoteOfDate(MonthDayCount(2008, 3, 1)), "");
    EXPECT_EQ(feb.DayNote(30), "");
}

// Loading the golden file and saving it again must reproduce it byte for byte.
TEST(MonthFileTest, GoldenFileRoundTripsByteForByte)
{
    FakeEntryContext book;
    LocalFileOps files;
    TempDir dir;
    std::filesystem::copy_file(MonthFixtures() / "200701.oza", dir / "200701.oza");

    TORZA_Month month(&book.currencies, 2007, 1);
    ASSERT_EQ(month.Load(dir.path(), book, files), TORZA_Month::LoadResult::Read);
    EXPECT_TRUE(month.Loaded());
    EXPECT_TRUE(month.NotesLoaded());
    // A month read from a file reports its balances stale, while the early month below, which
    // reads no file, does not.
    EXPECT_TRUE(month.BalancesStale());
    EXPECT_FALSE(month.Modified());
    ASSERT_EQ(month.Count(), 7);

    // A few fields read through, to show the comparison is not vacuous.
    const TORZA_Item& lunch = *month[0];
    EXPECT_EQ(lunch.Shop(), "コンビニ");
    EXPECT_EQ(lunch.ExpenseAmount(), 680 * kAmountScale);
    ASSERT_EQ(lunch.Labels().Count(), 2);
    EXPECT_EQ(lunch.Labels()[1]->Name(), "立替払い");
    EXPECT_EQ(month[4]->CreditRole(), CreditKind::SettledPurchase);
    EXPECT_EQ(month[4]->ExpenseAmount(), 30005000);
    EXPECT_EQ(month[5]->CreditRole(), CreditKind::RevolvingAutoPayment);
    ASSERT_NE(month[5]->RevoInfo(), nullptr);
    EXPECT_EQ(month.DayNote(1), "元日　初詣");
    EXPECT_EQ(month.DayNoteAfter(15), "後のメモ");
    EXPECT_EQ(month.InitialBalances().Find(-1000000001)->Expense(392), 30000 * kAmountScale);

    // The copy is removed first, so the bytes compared can only have come from Save.
    std::filesystem::remove(dir / "200701.oza");
    ASSERT_TRUE(month.Save(dir.path(), book, files));
    EXPECT_EQ(ReadFileBytes(dir / "200701.oza"), ReadFileBytes(MonthFixtures() / "200701.oza"));
}

TEST(MonthFileTest, OlderFormatIsReadAndRepaired)
{
    FakeEntryContext book;
    // With placeholders off, the unknown classification of the second entry reads as -1.
    // PlaceholderClassificationKeepsTheId loads the same file with placeholders on and keeps 555.
    book.makesPlaceholders = false;
    book.known.insert(0);
    LocalFileOps files;
    TORZA_Month month(&book.currencies, 2006, 12);
    ASSERT_EQ(month.Load(MonthFixtures(), book, files), TORZA_Month::LoadResult::Read);
    // Old version, a date with a fraction and an unresolvable classification
    // all ask for a rewrite.
    EXPECT_TRUE(month.Modified());
    ASSERT_EQ(month.Count(), 4);

    const TORZA_Item& radish = *month[0];
    EXPECT_EQ(radish.ExpenseAmount(), 198 * kAmountScale);
    EXPECT_EQ(radish.IncomeAmount(), 2 * kAmountScale);
    EXPECT_EQ(radish.Account(), book.accounts.FindById(0));

    const TORZA_Item& tv = *month[1];
    EXPECT_EQ(tv.ExpenseAmount(), 50000 * kAmountScale);
    EXPECT_EQ(tv.HandlingFee(), 750 * kAmountScale);
    EXPECT_EQ(tv.SettlementId(), kRevolvingSettlementId);
    EXPECT_EQ(tv.ClassificationId(), -1);
    EXPECT_EQ(tv.Account(), nullptr);
    EXPECT_EQ(tv.CreditRole(), CreditKind::SettledPurchase);
    ASSERT_NE(tv.RevoInfo(), nullptr);
    EXPECT_EQ(tv.RevoInfo()->rate, 12.0);
    EXPECT_FALSE(tv.RevoInfo()->slide);
    EXPECT_EQ(tv.RevoInfo()->payfix, 25000 * kAmountScale);
    EXPECT_EQ(tv.RevoInfo()->RvN, 1); // out of range keeps the default
    EXPECT_EQ(tv.Currency(), book.yen);

    // A date stored with a time of day keeps its entry on that day.
    EXPECT_EQ(month[2]->Date(), 39053);
    EXPECT_EQ(month[2]->ExpenseAmount(), 100 * kAmountScale);

    // Malformed values read as defaults; unknown references are dropped.
    const TORZA_Item& odd = *month[3];
    EXPECT_EQ(odd.IncomeAmount(), 0);
    EXPECT_EQ(odd.ClassificationId(), 0); // no "CL" reads as 0, not -1
    EXPECT_EQ(odd.Account(), book.accounts.First());
    ASSERT_EQ(odd.Labels().Count(), 1);
    EXPECT_EQ(odd.Labels()[0]->LabelId(), 2);
    EXPECT_EQ(odd.SettlementId(), 0);
    EXPECT_EQ(odd.ValueER(), 0.0);

    EXPECT_EQ(month.DayNote(31), "大晦日");
    EXPECT_EQ(month.InitialBalances().Find(0)->Income(392), 1000 * kAmountScale);

    // The rewrite stores whole days only, and the entry survives it.
    TempDir dir;
    // Saving the repaired month and loading it again gives the same four entries with Modified
    // clear, so the repairs are not asked for a second time.
    ASSERT_TRUE(month.Save(dir.path(), book, files));
    const std::string written = ReadFileBytes(dir / "200612.oza");
    EXPECT_NE(written.find("DT=\"39053\" SH=\"\" CM=\"\" CL=\"101\""), std::string::npos);
    EXPECT_EQ(written.find("39053.5"), std::string::npos);
    TORZA_Month reread(&book.currencies, 2006, 12);
    ASSERT_EQ(reread.Load(dir.path(), book, files), TORZA_Month::LoadResult::Read);
    EXPECT_EQ(reread.Count(), 4);
    EXPECT_FALSE(reread.Modified());
}

// This test loads the December 2006 fixture with the default book, which makes placeholders. The
// second entry keeps classification 555, and the book records 555 among its placeholders. The Load
// result is not checked here.
TEST(MonthFileTest, PlaceholderClassificationKeepsTheId)
{
    FakeEntryContext book;
    LocalFileOps files;
    TORZA_Month month(&book.currencies, 2006, 12);
    month.Load(MonthFixtures(), book, files);
    EXPECT_EQ(month[1]->ClassificationId(), 555);
    EXPECT_TRUE(book.placeholders.contains(555));
}

// The file holds one entry with only a date. Taking that entry out and setting a note of only
// spaces and a tab leaves nothing to store, so Save deletes the file and clears Modified.
TEST(MonthFileTest, EmptyMonthDeletesItsFileAndBlankNotesDoNotCount)
{
    FakeEntryContext book;
    LocalFileOps files;
    TempDir dir;
    WriteFileBytes(dir / "200703.oza", "<?xml version=\"1.0\" ?>\r\n<MonthData AppVersion=\"574\">\r\n"
                                       "<Items>\r\n<ITM DT=\"39142\" />\r\n</Items>\r\n</MonthData>\r\n");
    TORZA_Month month(&book.currencies, 2007, 3);
    ASSERT_EQ(month.Load(dir.path(), book, files), TORZA_Month::LoadResult::Read);
    ASSERT_EQ(month.Count(), 1);
    month.Take(month[0]);
    month.SetDayNote(3, "  \t ");
    month.SetModified(true);
    ASSERT_TRUE(month.Save(dir.path(), book, files));
    EXPECT_FALSE(std::filesystem::exists(dir / "200703.oza"));
    EXPECT_FALSE(month.Modified());

    // A front note alone is enough to keep the file.
    month.SetDayNoteBefore(3, "x");
    // The saved Memo for day 3 has empty Content, because only the before-note was set. The Memo
    // element is still written for that day.
    ASSERT_TRUE(month.Save(dir.path(), book, files));
    TXMLProject doc;
    ASSERT_TRUE(doc.LoadFromFile(dir / "200703.oza"));
    const TXMLItem* memo = doc.FindElement("Memo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetAttrInt("Day", 0), 3);
    EXPECT_EQ(memo->GetAttrText("Content"), "");
}

// A file named for December 1899 is present, yet Load returns NoFile, so a month that early never
// reads its file. It still counts as loaded, with no entries and balances that are not stale. A
// month whose file is missing also reports its notes as loaded.
TEST(MonthFileTest, NoFileAndEarlyMonthsReadNothing)
{
    FakeEntryContext book;
    LocalFileOps files;
    TempDir dir;
    WriteFileBytes(dir / "189912.oza", ReadFileBytes(MonthFixtures() / "200701.oza"));
    TORZA_Month early(&book.currencies, 1899, 12);
    EXPECT_EQ(early.Load(dir.path(), book, files), TORZA_Month::LoadResult::NoFile);
    EXPECT_TRUE(early.Loaded());
    EXPECT_EQ(early.Count(), 0);
    EXPECT_FALSE(early.BalancesStale());

    TORZA_Month missing(&book.currencies, 2010, 5);
    EXPECT_EQ(missing.Load(dir.path(), book, files), TORZA_Month::LoadResult::NoFile);
    EXPECT_TRUE(missing.NotesLoaded());
}

TEST(MonthFileTest, DamagedFilesAreNeverReplacedByNothing)
{
    FakeEntryContext book;
    UnreadableFileOps files;
    TempDir dir;

    // Not a month file at all (damaged, or scrambled with another
    // password): the month reads empty and its file is never replaced, not
    // even by what the user adds to the empty month.
    const std::string garbage = "garbage\x81\r\n<Other/>";
    WriteFileBytes(dir / "200704.oza", garbage);
    TORZA_Month damaged(&book.currencies, 2007, 4);
    EXPECT_EQ(damaged.Load(dir.path(), book, files), TORZA_Month::LoadResult::Unreadable);
    damaged.SetDayNote(1, "new");
    damaged.SetModified(true);
    EXPECT_FALSE(damaged.Save(dir.path(), book, files));
    EXPECT_EQ(ReadFileBytes(dir / "200704.oza"), garbage);

    // A file that cannot be read at all is neither overwritten nor deleted.
    WriteFileBytes(dir / "200705.oza", ReadFileBytes(MonthFixtures() / "200701.oza"));
    TORZA_Month unreadable(&book.currencies, 2007, 5);
    EXPECT_EQ(unreadable.Load(dir.path(), book, files), TORZA_Month::LoadResult::Unreadable);
    unreadable.SetDayNote(1, "new");
    unreadable.SetModified(true);
    EXPECT_FALSE(unreadable.Save(dir.path(), book, files));
    // The refused save leaves Modified set, so the month's change is not marked as saved.
    EXPECT_TRUE(unreadable.Modified());
    EXPECT_EQ(ReadFileBytes(dir / "200705.oza"), ReadFileBytes(MonthFixtures() / "200701.oza"));
    // Clearing the notes leaves the month empty. For a month that read normally this would delete
    // the file, but here Save still refuses and the file stays.
    unreadable.ClearNotes();
    EXPECT_FALSE(unreadable.Save(dir.path(), book, files));
    EXPECT_TRUE(std::filesystem::exists(dir / "200705.oza"));
}

// The golden month is scrambled under a file password. The book's stored password is decoded with
// DecodePassword, and the month reads only when that password unscrambles the file.
TEST(MonthFileTest, ScrambledMonthReadsOnlyUnderAPasswordThatUnscramblesIt)
{
    const std::string plain = ReadFileBytes(MonthFixtures() / "200701.oza");
    // Loads the plain bytes, sets the password and turns on encryption. The returned bytes hold a
    // CipherValue element, which is asserted below.
    auto scrambled = [&plain](const char* password) {
        TXMLProject doc;
        doc.LoadFromBytes(plain);
        doc.SetPassword(password);
        doc.SetEncrypted(true);
        return doc.ToBytes();
    };
    struct Case {
        const char* filePassword;
        const char* bookPassword; // as the book stores it
        bool readable;
    };
    // The first two rows expect the month to read its seven entries. The last two expect
    // Unreadable, with the file left untouched.
    const Case cases[] = {
        {"quabtrim", "", true},
        {"himitsu", "8a8c8b96929697" /* himitsu */, true},
        {"himitsu", "", false},
        {"himitsu", "9c9d9e" /* abc */, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filePassword) + " / " + c.bookPassword);
        FakeEntryContext book;
        book.scramblePassword = DecodePassword(c.bookPassword);
        LocalFileOps files;
        TempDir dir;
        const std::string bytes = scrambled(c.filePassword);
        ASSERT_NE(bytes.find("<CipherValue>"), std::string::npos);
        WriteFileBytes(dir / "200701.oza", bytes);

        TORZA_Month month(&book.currencies, 2007, 1);
        const TORZA_Month::LoadResult result = month.Load(dir.path(), book, files);
        if (c.readable) {
            EXPECT_EQ(result, TORZA_Month::LoadResult::Read);
            EXPECT_EQ(month.Count(), 7);
            continue;
        }
        // Garbage under the wrong key is no empty month: the file is neither
        // rewritten nor deleted, even after the user touched the month.
        EXPECT_EQ(result, TORZA_Month::LoadResult::Unreadable);
        EXPECT_EQ(month.Count(), 0);
        month.SetModified(true);
        EXPECT_FALSE(month.Save(dir.path(), book, files));
        month.ClearNotes();
        EXPECT_FALSE(month.Save(dir.path(), book, files));
        EXPECT_EQ(ReadFileBytes(dir / "200701.oza"), bytes);
    }
}

// Writes are made to fail at the Write step. Save returns false, Modified stays set, and the file
// still holds the golden bytes.
TEST(MonthFileTest, FailedWriteKeepsTheOldFileAndTheModifiedFlag)
{
    FakeEntryContext book;
    FailingFileOps files;
    TempDir dir;
    std::filesystem::copy_file(MonthFixtures() / "200701.oza", dir / "200701.oza");
    TORZA_Month month(&book.currencies, 2007, 1);
    month.Load(dir.path(), book, files);
    month.SetDayNote(2, "changed");
    month.SetModified(true);
    files.FailWritesAt(FailingFileOps::Step::Write);
    EXPECT_FALSE(month.Save(dir.path(), book, files));
    EXPECT_TRUE(month.Modified());
    EXPECT_EQ(ReadFileBytes(dir / "200701.oza"), ReadFileBytes(MonthFixtures() / "200701.oza"));
}

// Seven keys with income in slot 392 must come out in the fixed order 0, 1, -1, -1000000001, 2,
// -2, 3. That is neither numeric order nor the order they were added. Key 5, which holds only a
// zero slot, must not appear at all.
TEST(MonthFileTest, BalancesAreWrittenInKeyOrderWithoutZeros)
{
    FakeEntryContext book;
    TORZA_Month month(&book.currencies, 2007, 2);
    for (int key : {2, -2, -1000000001, 1, 0, -1, 3})
        month.FinalBalances().Get(key).AddIncome(392, 10000);
    month.FinalBalances().Get(5).SetSlot(392, 0, 0);
    month.Append(std::make_unique<TORZA_Item>());
    month[0]->SetDate(39114);

    TXMLProject doc;
    EXPECT_EQ(month.BuildDocument(doc, book), 1);
    const TXMLItem* final = doc.FindElement("FinalBalances");
    ASSERT_NE(final, nullptr);
    std::vector<int> keys;
    for (const TXMLItem& account : final->Children())
        keys.push_back(account.GetAttrInt("ID", 99));
    EXPECT_EQ(keys, (std::vector<int>{0, 1, -1, -1000000001, 2, -2, 3}));
    EXPECT_EQ(doc.FindElement("MonthData")->GetAttrInt("AppVersion", 0), 574);
    EXPECT_EQ(doc.ToLines()[1].front(), '<'); // no indentation
}

// Four bodies bring dates out of range, numbers too large for an int or a double, text where
// numbers go, and Items nested with an ITM left unclosed. ReadDocument must still succeed, every
// entry it keeps must have date 39083, and BuildDocument must run on the result.
TEST(MonthFileTest, HostileFilesDoNotCrash)
{
    FakeEntryContext book;
    const std::vector<std::vector<std::string>> bodies{
        {"<MonthData>", "<Items>", "<ITM DT=\"99999999999\" />", "<ITM DT=\"-5\" />",
         "<ITM DT=\"3000000\" />", "<ITM DT=\"39083\" />", "</Items>", "</MonthData>"},
        {"<MonthData>", "<MemoList>", "<Memo Day=\"-2147483648\" />", "<Memo Day=\"x\" />",
         "</MemoList>", "<InitialBalances>", "<A ID=\"zz\">", "<CR CD=\"0\" EX=\"1e300\" />",
         "</A>", "</InitialBalances>", "</MonthData>"},
        {"<MonthData>", "<Items>", "<ITM DT=\"39083\" GI=\"2147483647\" LV=\"////\" AT=\"99999999999\">",
         "<AM>", "<CR CD=\"392\" EX=\"5\" />", "</AM>", "<RevoInfo rate=\"inf\" RvT=\"-1\">",
         "<th1 />", "</RevoInfo>", "</ITM>", "</Items>", "</MonthData>"},
        {"<MonthData>", "<Items>", "<Items>", "<ITM DT=\"39083\">", "<ITM DT=\"39084\" />"},
    };
    for (const std::vector<std::string>& body : bodies) {
        std::vector<std::string> lines{"<?xml version=\"1.0\" ?>"};
        lines.insert(lines.end(), body.begin(), body.end());
        TXMLProject doc;
        doc.LoadFromLines(lines);
        TORZA_Month month(&book.currencies, 2007, 1);
        EXPECT_TRUE(month.ReadDocument(doc, book));
        for (const TORZA_Item* item : month)
            EXPECT_EQ(item->Date(), 39083);
        TXMLProject out;
        month.BuildDocument(out, book);
    }
}

// Add keeps months sorted by year and then month. Adding a month already present returns the
// existing object, so the count stays at three. Find returns nullptr for a month never added.
TEST(MonthFileTest, MonthsStayInOrder)
{
    TORZA_Months months;
    months.Add(std::make_unique<TORZA_Month>(nullptr, 2007, 3));
    months.Add(std::make_unique<TORZA_Month>(nullptr, 2006, 12));
    TORZA_Month* jan = months.Add(std::make_unique<TORZA_Month>(nullptr, 2007, 1));
    EXPECT_EQ(months.Add(std::make_unique<TORZA_Month>(nullptr, 2007, 1)), jan);
    ASSERT_EQ(months.Count(), 3);
    EXPECT_EQ(months[0]->Year(), 2006);
    EXPECT_EQ(months[1], jan);
    EXPECT_EQ(months.Find(2007, 3), months[2]);
    EXPECT_EQ(months.Find(2007, 2), nullptr);
}

} // namespace
} // namespace orza
