// The rules behind the book selection window: new book names, earlier data,
// the classification template, the book opened last while the list changes,
// renaming, the sample installation and the exit.

#include "books/BackupArchive.h"
#include "books/BookSelection.h"
#include "books/OrzaBooks.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"
#include "platform/SettingsStore.h"
#include "platform/Trash.h"
#include "support/TestSupport.h"
#include "support/StaticFixedFolders.h"
#include "support/FakeTrash.h"
#include "support/MemorySettingsStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFileBytes;

// Tests the book-selection rules on a TORZA_Books collection rooted in a temporary folder:
// checking names for new and renamed books, detecting earlier data, keeping the last-opened index
// in step with list changes, copying a classification template, reading install stamps, installing
// the sample book, and the start and exit sequences. The fixture resolves fixed folders under the
// temporary root and loads the entry list before each test, and Data() is the data folder the
// collection works in. Register creates each folder before adding its book. The StartMonth tests
// use test::TestBook to check how moving the first month changes the recorded period and the
// balances.
class BookSelectionTest : public ::testing::Test {
protected:
    BookSelectionTest() : m_folders(m_root.path().string())
    {
        // The collection is built after every service member it points to, and the folders are
        // resolved before the entry list is loaded.
        m_books = std::make_unique<TORZA_Books>(
            BookServices{&m_files, &m_prompts, &m_clock, &m_trash});
        m_books->ResolveFolders(m_folders);
        m_books->LoadEntries();
    }

    fs::path Data() const { return fs::path(m_books->DataPathText()); }

    // Registers books whose folders exist.
    void Register(const std::vector<std::string>& names)
    {
        // A failing ASSERT here returns only from this helper, not from the test.
        for (const std::string& name : names) {
            fs::create_directories(Data() / name);
            ASSERT_TRUE(m_books->Add(m_books->CreateBook(name)));
        }
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_books->Count(); ++i)
            names.push_back(m_books->Book(i)->BookName());
        return names;
    }

    std::string LastBookName() const
    {
        // Book returns null when no book sits at the index, for example after the last-opened book
        // was deleted. That case is shown as "(none)".
        const TORZA_Book* book = m_books->Book(m_books->LastBookIndex());
        return book ? book->BookName() : "(none)";
    }

    TempDir m_root;
    StaticFixedFolders m_folders;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FixedClock m_clock{45000.5}; // 2023-03-15 12:00
    FakeTrash m_trash;
    std::unique_ptr<TORZA_Books> m_books;
};

TEST_F(BookSelectionTest, NewBookNamesNeverLeaveTheDataFolder)
{
    Register({"家計簿"});
    fs::create_directories(Data() / "昔の家計簿");
    // A hidden staging folder must not be offered as a returnable book.
    fs::create_directories(Data() / ".restore-家計簿"); // left by an interrupted restore
    WriteFileBytes(Data() / "ただのファイル", "x");

    struct Case {
        std::string name;
        NewBookNameVerdict verdict;
    };
    // Names already registered, names that leave the folder or contain reserved characters, and
    // the name of a plain file are refused. A folder that exists but is not registered is accepted
    // and taken over.
    const std::vector<Case> cases{
        {"", NewBookNameVerdict::Empty},
        {"家計簿", NewBookNameVerdict::AlreadyRegistered},
        {".", NewBookNameVerdict::NotUsable},
        {"..", NewBookNameVerdict::NotUsable},
        {"../外", NewBookNameVerdict::NotUsable},
        {"a/b", NewBookNameVerdict::NotUsable},
        {"/tmp/abs", NewBookNameVerdict::NotUsable},
        {"何?", NewBookNameVerdict::NotUsable},
        {"ただのファイル", NewBookNameVerdict::NotUsable},
        {"昔の家計簿", NewBookNameVerdict::Accepted}, // taken over
        {"新しい家計簿", NewBookNameVerdict::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckNewBookName(*m_books, m_files, c.name), c.verdict);
        if (c.verdict == NewBookNameVerdict::Accepted) {
            // Accepting a name creates its folder at once.
            EXPECT_TRUE(fs::is_directory(Data() / c.name));
        }
    }
    // Neither "../外" nor "a/b" created anything outside the data folder or in a subfolder.
    EXPECT_FALSE(fs::exists(Data().parent_path() / "外"));
    EXPECT_FALSE(fs::exists(Data() / "a"));
    EXPECT_EQ(NewBookNameMessage(NewBookNameVerdict::Empty), "名前の無い家計簿は作成できません");
    EXPECT_EQ(NewBookNameMessage(NewBookNameVerdict::NotUsable),
              "*|\\<>?\":/ などの記号は家計簿名には使えません");

    // Deleted books come back by name; registered books and files are not offered.
    EXPECT_EQ(ReturnableBookNames(*m_books, m_files),
              (std::vector<std::string>{"新しい家計簿", "昔の家計簿"}));
}

TEST_F(BookSelectionTest, EarlierDataIsFoundInSettingsOrOldMonthFiles)
{
    const fs::path folder = Data() / "戻る家計簿";
    fs::create_directories(folder);
    EXPECT_FALSE(DetectEarlierData(m_files, folder).found);

    // Old month files count only with a version above 125 at the end of the
    // first line and a valid year and month in the name.
    WriteFileBytes(folder / "200305.txt", "Orza 130\r\nrest");
    WriteFileBytes(folder / "200212.txt", "Orza 126\r\n");
    WriteFileBytes(folder / "199901.txt", "Orza 125\r\n");
    WriteFileBytes(folder / "200001.txt", "Orza abc\r\n");
    WriteFileBytes(folder / "200013.txt", "Orza 200\r\n");
    WriteFileBytes(folder / "20x001.txt", "Orza 200\r\n");
    const EarlierData old = DetectEarlierData(m_files, folder);
    EXPECT_TRUE(old.found);
    EXPECT_EQ(old.first, (TYearMonth{2002, 12}));
    EXPECT_EQ(old.last, (TYearMonth{2003, 5}));

    auto book = m_books->CreateBook("戻る家計簿");
    book->SetRecordedRange({2003, 1}, {2003, 2});
    // The recorded range ends up running from the earlier data's first month to its last.
    ApplyEarlierData(*book, old);
    EXPECT_EQ(book->RecordedStart(), (TYearMonth{2002, 12}));
    EXPECT_EQ(book->RecordedEnd(), (TYearMonth{2003, 5}));

    WriteFileBytes(folder / "Preferences.oza", "");
    EXPECT_TRUE(DetectEarlierData(m_files, folder).found);
}

TEST_F(BookSelectionTest, LastBookIndexFollowsItsBookThroughListChanges)
{
    Register({"A", "B", "C", "D"});

    // Each change starts from C being the book opened last.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string expected;
    };
    // With A to D at 0 to 3 and C at 2: deleting index 0 shifts C to 1, and moving D to the top
    // shifts C to 3. In every case the index must still name C.
    const std::vector<Case> cases{
        {"delete a book before it", [&] { UnregisterBook(*m_books, 0); }, "C"},
        {"delete a book after it", [&] { UnregisterBook(*m_books, 3); }, "C"},
        {"delete the book itself", [&] { UnregisterBook(*m_books, 2); }, "(none)"},
        {"move it up", [&] { MoveBook(*m_books, 2, 1); }, "C"},
        {"move another book past it", [&] { MoveBook(*m_books, 1, 2); }, "C"},
        {"move a book from after to before it", [&] { MoveBook(*m_books, 3, 0); }, "C"},
        {"a new book at the top",
         [&] { ASSERT_TRUE(RegisterAtTop(*m_books, m_books->CreateBook("新"))); }, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is rebuilt for each case, so every change starts from the same four books.
        m_books->ClearBooks();
        Register({"A", "B", "C", "D"});
        m_books->SetLastBookIndex(2);
        c.change();
        EXPECT_EQ(LastBookName(), c.expected);
    }

    // Nothing opened last stays so; moves at the ends do nothing.
    m_books->SetLastBookIndex(-1);
    UnregisterBook(*m_books, 0);
    EXPECT_EQ(m_books->LastBookIndex(), -1);
    // Moves past either end return false and change nothing.
    EXPECT_FALSE(MoveBook(*m_books, 0, -1));
    EXPECT_FALSE(MoveBook(*m_books, m_books->Count() - 1, m_books->Count()));
}

TEST_F(BookSelectionTest, RenameMovesTheFolderAndNeverReplacesOne)
{
    Register({"家計簿", "別の家計簿"});
    TORZA_Book& book = *m_books->Book(0);
    WriteFileBytes(Data() / "家計簿" / "200701.oza", "month");

    EXPECT_EQ(RenameBook(*m_books, book, "家計簿"), RenameVerdict::Unchanged);
    for (const char* bad : {"", ".", "..", "../外", "a/b"})
        EXPECT_EQ(RenameBook(*m_books, book, bad), RenameVerdict::Invalid) << bad;
    // The name of another registered book is refused, and so is an empty folder, which would
    // otherwise be replaced.
    EXPECT_EQ(RenameBook(*m_books, book, "別の家計簿"), RenameVerdict::Failed);
    // An empty folder of a deleted book is not silently replaced.
    fs::create_directories(Data() / "空き");
    EXPECT_EQ(RenameBook(*m_books, book, "空き"), RenameVerdict::Failed);
    EXPECT_EQ(book.BookName(), "家計簿");

    EXPECT_EQ(RenameBook(*m_books, book, "我が家"), RenameVerdict::Renamed);
    EXPECT_EQ(book.BookName(), "我が家");
    EXPECT_EQ(book.Folder(), Data() / "我が家");
    EXPECT_TRUE(fs::exists(Data() / "我が家" / "200701.oza"));
    EXPECT_FALSE(fs::exists(Data() / "家計簿"));
    // A successful rename marks the book changed, so the new name gets saved.
    EXPECT_TRUE(book.Changed());
}

TEST_F(BookSelectionTest, TemplateCopiesTheTreeAndBudgetsButNotKeywords)
{
    Register({"元"});
    TORZA_Book& source = *m_books->Book(0);
    source.Open();
    // A classification with id 900 is placed after the first one, with a keyword and a budget
    // amount, so the test can show what the copy keeps.
    TORZA_Classification& travel = source.Classifications().CreateAt(
        "旅行", 900, PlaceMode::SiblingAfter, &source.Classifications().At(0));
    travel.SetKeywords({"ホテル"});
    source.Budgets().Common().Amounts().Get(900).AddExpense(392, 50000 * 10000);

    auto target = m_books->CreateBook("新");
    target->Open();
    CopyClassificationTemplate(source, *target);

    const TORZA_Classifications& copied = target->Classifications();
    // The copy keeps the same count, ids and paths in the same order, but the keywords are left
    // empty.
    ASSERT_EQ(copied.Count(), source.Classifications().Count());
    for (int i = 0; i < copied.Count(); ++i) {
        EXPECT_EQ(copied.At(i).Id(), source.Classifications().At(i).Id());
        EXPECT_EQ(copied.At(i).Path(), source.Classifications().At(i).Path());
    }
    ASSERT_NE(copied.FindById(900), nullptr);
    EXPECT_TRUE(copied.FindById(900)->Keywords().empty());
    EXPECT_TRUE(target->Budgets().Common().Amounts().SameAs(source.Budgets().Common().Amounts()));
}

TEST_F(BookSelectionTest, InstallStampsAreReadAsDateTimeOrDayCount)
{
    const fs::path stamp = m_root / "stamp.oza";
    struct Case {
        std::string text;
        double expected;
    };
    // Date-time text becomes a day count plus a fraction of the day, and a plain number is taken
    // as it stands from the first line. An invalid month or unreadable text gives 0.
    const std::vector<Case> cases{
        {"2013/06/07 09:30:05\r\n", 41432 + (9 * 3600 + 30 * 60 + 5) / 86400.0},
        {"41432.25\r\nsecond line", 41432.25},
        {"2013/13/07 09:30:05", 0},
        {"yesterday", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFileBytes(stamp, c.text);
        EXPECT_DOUBLE_EQ(ReadInstallStamp(m_files, stamp), c.expected);
    }
    // A missing file also reads as 0.
    EXPECT_EQ(ReadInstallStamp(m_files, m_root / "missing"), 0);
}

TEST_F(BookSelectionTest, SampleComesOnceAndAgainOnlyAfterANewerInstall)
{
    // A small archive of a book named like the sample.
    const fs::path source = m_root / "source" / kSampleBookName;
    fs::create_directories(source);
    WriteFileBytes(source / "Preferences.oza", "settings");
    WriteFileBytes(source / "200701.oza", "month");
    fs::create_directories(m_root / "archive");
    const BackupWriteResult written = WriteBackupArchive(
        m_files, m_clock, source, m_root / "archive", kSampleBookName, {2007, 1}, {2007, 1});
    ASSERT_TRUE(written.ok);
    const std::string archive = test::ReadFileBytes(m_root / "archive" / written.fileName);

    const fs::path installerStamp = m_root / "installer" / kInstallStampName;
    fs::create_directories(installerStamp.parent_path());
    const fs::path installed = Data() / kSampleBookName;

    // Without an installer the sample comes once, and the user's changes to
    // it survive the next start.
    EXPECT_TRUE(InstallSampleBookIfNewer(*m_books, installerStamp, archive));
    EXPECT_EQ(test::ReadFileBytes(installed / "200701.oza"), "month");
    EXPECT_EQ(m_books->Count(), 0); // installed, not registered
    EXPECT_TRUE(m_prompts.asked().empty());
    EXPECT_DOUBLE_EQ(ReadInstallStamp(m_files, installed / kInstallStampName), m_clock.Now());
    WriteFileBytes(installed / "200701.oza", "mine");
    // The stamp now exists, so a repeated call leaves the user's edit alone.
    EXPECT_FALSE(InstallSampleBookIfNewer(*m_books, installerStamp, archive));

    // An installer stamp older than the installed sample changes nothing; a
    // newer one brings the sample back, unless saving is blocked.
    WriteFileBytes(installerStamp, "2023/03/01 10:00:00\r\n");
    EXPECT_FALSE(InstallSampleBookIfNewer(*m_books, installerStamp, archive));
    EXPECT_EQ(test::ReadFileBytes(installed / "200701.oza"), "mine");
    WriteFileBytes(installerStamp, "2023/03/20 10:00:00\r\n");
    m_books->SetSavingBlocked(true);
    EXPECT_FALSE(InstallSampleBookIfNewer(*m_books, installerStamp, archive));
    m_books->SetSavingBlocked(false);
    EXPECT_EQ(test::ReadFileBytes(installed / "200701.oza"), "mine");
    EXPECT_TRUE(InstallSampleBookIfNewer(*m_books, installerStamp, archive));
    EXPECT_EQ(test::ReadFileBytes(installed / "200701.oza"), "month");
}

TEST_F(BookSelectionTest, StartForgetsTheLastBookAfterAnUncleanEnd)
{
    Register({"A", "B"});
    struct Case {
        int index;
        bool normalClosure;
        bool openDefault;
        bool opens;
    };
    // Only a valid index, a normal closure and open-default together open the last book. With two
    // books, index 2 names no book.
    for (const Case& c : std::vector<Case>{{1, true, true, true},
                                           {1, false, true, false},
                                           {1, true, false, false},
                                           {2, true, true, false},
                                           {-1, true, true, false}}) {
        SCOPED_TRACE(c.index);
        m_books->SetLastBookIndex(c.index);
        m_books->SetNormalClosure(c.normalClosure);
        m_books->SetOpenDefault(c.openDefault);
        // The last book must be forgotten before asking whether to open it, which is why an
        // unclean end turns into "do not open".
        ForgetLastBookIfUnsafe(*m_books);
        EXPECT_EQ(ShouldOpenLastBook(*m_books, c.normalClosure), c.opens);
    }
}

TEST_F(BookSelectionTest, ExitSavesListSettingsAndBackupsInThatOrder)
{
    Register({"家計簿"});
    TORZA_Book& book = *m_books->Book(0);
    book.Open();
    book.GetMonth({2023, 3}, true);
    book.SetRecordedRange({2023, 3}, {2023, 3});
    book.SetChanged(true);
    MemorySettingsStore settings;
    int released = 0;

    // The callback that releases the windows must run exactly once, after the books were saved. 3
    // backup days must reach the settings store.
    ASSERT_TRUE(RunExitSequence(*m_books, &settings, BackupConfig{3, false}, [&] {
        ++released;
        // Windows go after the books were saved.
        EXPECT_TRUE(fs::exists(Data() / "家計簿" / "Preferences.oza"));
    }));
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(m_books->NormalClosure());
    EXPECT_TRUE(fs::exists(Data() / "OrzaEntries.oza"));
    EXPECT_EQ(settings.ReadString("setup", "path", ""), m_books->AppPath());
    EXPECT_EQ(settings.ReadInteger("backup", "days", 0), 3);
    EXPECT_FALSE(fs::is_empty(m_books->AutoBackupPath()));
}

TEST_F(BookSelectionTest, ExitWritesNothingWhileSavingIsBlockedOrCancelled)
{
    Register({"家計簿"});
    TORZA_Book& book = *m_books->Book(0);
    book.Open();
    book.GetMonth({2023, 3}, true);
    // With auto-save off and the book changed after it was saved once, exiting asks the save
    // question.
    book.Options().AutoSave = false;
    book.SetChanged(true);
    book.SetSavedOnce(true);
    MemorySettingsStore settings;

    // The user cancels the save question: the program keeps running.
    m_prompts.AnswerDialog(Mr::Cancel);
    int released = 0;
    // Cancel returns false and keeps the windows.
    EXPECT_FALSE(RunExitSequence(*m_books, &settings, {}, [&] { ++released; }));
    EXPECT_EQ(released, 0);

    m_books->SetSavingBlocked(true);
    // While saving is blocked, exit still finishes and releases the windows, but writes no file
    // and no setting.
    EXPECT_TRUE(RunExitSequence(*m_books, &settings, {}, [&] { ++released; }));
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(fs::exists(Data() / "OrzaEntries.oza"));
    EXPECT_FALSE(fs::exists(fs::path(m_books->SettingsFolder()) / "PathInformation.oza"));
    EXPECT_FALSE(fs::exists(Data() / "家計簿" / "Preferences.oza"));
    EXPECT_FALSE(fs::exists(m_books->AutoBackupPath()));
    EXPECT_EQ(settings.Text(), "");
}

TEST_F(BookSelectionTest, StartMonthRangeReachesBackToTheEarliestMonthFile)
{
    Register({"家計簿"});
    TORZA_Book& book = *m_books->Book(0);
    // The recorded range is 2010/04 to 2012/09. The month files 201001 and 200905 pull the
    // earliest month back to 2009/05, while the latest stays at the recorded end.
    book.SetRecordedRange({2010, 4}, {2012, 9});
    const fs::path folder = Data() / "家計簿";
    WriteFileBytes(folder / "201001.oza", "");
    WriteFileBytes(folder / "200905.oza", "");
    // Beyond 501 months back: not seen.
    WriteFileBytes(folder / "196801.oza", "");

    const StartMonthRange range = AllowedStartMonths(m_files, book);
    EXPECT_EQ(range.earliest, (TYearMonth{2009, 5}));
    EXPECT_EQ(range.latest, (TYearMonth{2012, 9}));
    // Clamp holds a chosen month inside earliest..latest.
    EXPECT_EQ(range.Clamp({2009, 1}), (TYearMonth{2009, 5}));
    EXPECT_EQ(range.Clamp({2013, 1}), (TYearMonth{2012, 9}));
    EXPECT_EQ(range.Clamp({2011, 2}), (TYearMonth{2011, 2}));
}

TEST(StartMonthTest, FirstMonthMovesAndThePeriodNeverCollapses)
{
    struct Case {
        TYearMonth chosen;
        bool zero;
        bool applied;
        TYearMonth first;
        TYearMonth last;
    };
    // Choosing the current first month applies only when zero is set. An earlier month extends the
    // period; a month after the last moves both ends, so the period never becomes empty.
    const Case cases[] = {
        {{2024, 2}, false, false, {2024, 2}, {2024, 3}}, // already the first month
        {{2024, 2}, true, true, {2024, 2}, {2024, 3}},   // the same month, opening at zero
        {{2023, 11}, false, true, {2023, 11}, {2024, 3}},
        {{2024, 3}, false, true, {2024, 3}, {2024, 3}},
        {{2024, 6}, false, true, {2024, 6}, {2024, 6}}, // after the last: the last follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chosen.year) + "/" + std::to_string(c.chosen.month));
        test::TestBook t(MonthDayCount(2024, 3, 15));
        t.AddEntry(MonthDayCount(2024, 2, 10), "", "電気代", 5000 * kAmountScale);
        t.AddEntry(MonthDayCount(2024, 3, 2), "", "朝食", 500 * kAmountScale);
        t.book->SetRecordedRange({2024, 2}, {2024, 3});
        t.book->SetChanged(false);

        EXPECT_EQ(ApplyStartMonth(*t.book, c.chosen, c.zero), c.applied);
        EXPECT_EQ(t.book->Changed(), c.applied);
        EXPECT_EQ(t.book->RecordedStart(), c.first);
        EXPECT_EQ(t.book->RecordedEnd(), c.last);
        // Every month of the new period exists as a month object.
        for (TYearMonth ym = c.first; ym <= c.last; ym = ym.Next())
            EXPECT_NE(t.book->Months().Find(ym.year, ym.month), nullptr);
    }
}

TEST(StartMonthTest, AnEarlierStartBringsItsMonthsIntoTheBalances)
{
    test::TestBook t(MonthDayCount(2024, 3, 15));
    // The entries are 300 in November, 5000 in February and 500 in March.
    t.AddEntry(MonthDayCount(2023, 11, 5), "", "灯油", 300 * kAmountScale);
    t.AddEntry(MonthDayCount(2024, 2, 10), "", "電気代", 5000 * kAmountScale);
    t.AddEntry(MonthDayCount(2024, 3, 2), "", "朝食", 500 * kAmountScale);
    ASSERT_EQ(t.book->Save(false), Mr::Yes);
    // Opened again with the period starting in February: November's file is
    // still in the folder, outside the period.
    t.book->SetRecordedRange({2024, 2}, {2024, 3});
    t.book->MarkChanged();
    ASSERT_EQ(t.book->Save(false), Mr::Yes);
    t.Reopen();
    ASSERT_EQ(t.book->RecordedStart(), (TYearMonth{2024, 2}));
    // With the period starting in February, March's final expense under 392 sums only February and
    // March: 5000 + 500 = 5500.
    EXPECT_EQ(t.book->GetMonth({2024, 3})->FinalBalances().Find(0)->Expense(392), 5500 * kAmountScale);

    ASSERT_TRUE(ApplyStartMonth(*t.book, {2023, 11}, false));
    // Moving the start to November adds its 300, giving 5800 at once and again after saving and
    // reopening.
    EXPECT_EQ(t.book->GetMonth({2024, 3})->FinalBalances().Find(0)->Expense(392), 5800 * kAmountScale);
    ASSERT_EQ(t.book->Save(false), Mr::Yes);
    t.Reopen();
    EXPECT_EQ(t.book->RecordedStart(), (TYearMonth{2023, 11}));
    EXPECT_EQ(t.book->GetMonth({2024, 3})->FinalBalances().Find(0)->Expense(392), 5800 * kAmountScale);
}

} // namespace
} // namespace orza
