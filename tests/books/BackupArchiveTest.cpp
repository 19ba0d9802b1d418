// The archive format, the archive's file name, writing archives and thinning
// out the automatic ones.

#include "books/BackupArchive.h"
#include "books/BackupMaker.h"
#include "core/UOrzaMonth.h"
#include "core/text/Sjis.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/SettingsStore.h"
#include "platform/Trash.h"
#include "support/TestSupport.h"
#include "support/FakeTrash.h"
#include "support/MemorySettingsStore.h"
#include "support/FailingFileOps.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orza {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFileBytes;

double At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // A time is the fraction of a day added to the date's count, so 12:00 adds 0.5.
    return MonthDayCount(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

std::string Entry(const std::string& name, std::int32_t size, const std::string& stored)
{
    // An entry is a record header followed by the stored bytes as they are, which lets tests feed
    // ReadArchiveEntry hand-made input.
    return EncodeArchiveRecord({name, size}) + stored;
}

TEST(BackupArchiveTest, FileNameIsZeroPaddedLocalTime)
{
    // The name follows the pattern Orza, then yyyyMMdd-hhmmss, then an underscore, the book name
    // and .ozk.
    EXPECT_EQ(BackupFileName(At(2013, 6, 7, 9, 30, 5), "家計簿"), "Orza20130607-093005_家計簿.ozk");
    EXPECT_EQ(BackupFileName(At(2013, 12, 31, 23, 59, 59), "b"), "Orza20131231-235959_b.ozk");
    // A fraction that rounds to the next second must not give "60".
    EXPECT_EQ(BackupFileName(At(2013, 1, 1, 8, 0, 59) + 0.9999 / 86400.0, "b"),
              "Orza20130101-080100_b.ozk");
}

TEST(BackupArchiveTest, HeaderLayoutAndLongNamesCutAtCharacterBoundary)
{
    BackupHeader header;
    header.CreatorVersion = 593;
    header.BookName = "a";
    for (int i = 0; i < 50; ++i)
        header.BookName += "あ"; // 1 + 100 CP932 bytes
    // Months are given as the day count of their first day.
    header.FirstMonth = MonthDayCount(2007, 1, 1);
    header.LastMonth = MonthDayCount(2008, 8, 1);
    header.CreatedAt = At(2013, 6, 7, 9, 30, 5);
    header.FileCount = 24;

    const std::string bytes = EncodeArchiveHeader(header);
    // The encoded header has a fixed size whatever the length of the name.
    ASSERT_EQ(bytes.size(), kArchiveHeaderSize);
    // The version is stored low byte first: 593 is 0x0251, giving 0x51 and then 0x02.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 593 & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 593 >> 8);
    // The name is limited to 80 bytes. "a" plus 39 two-byte characters makes 79, because a 40th
    // character would need bytes 80 and 81 and is dropped rather than split.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 79); // "a" and 39 two-byte characters
    // Bytes 114 to 126 hold a length byte of 12 followed by the marker that decoding checks as
    // MagicOk.
    EXPECT_EQ(bytes.substr(114, 13), "\x0c" "orzaorzaORZA");

    // The second argument is the date that decoding returns in every date field when the header is
    // rejected.
    const BackupHeader back = DecodeArchiveHeader(bytes, 1.0);
    EXPECT_TRUE(back.MagicOk);
    EXPECT_EQ(back.BookName, TruncateCp932(header.BookName, 80));
    EXPECT_EQ(back.BookName, ArchiveBookName(header.BookName));
    EXPECT_EQ(back.CreatorVersion, 593);
    EXPECT_EQ(back.FirstMonth, header.FirstMonth);
    EXPECT_EQ(back.LastMonth, header.LastMonth);
    EXPECT_EQ(back.CreatedAt, header.CreatedAt);
    EXPECT_EQ(back.FileCount, 24);

    std::string damaged = bytes;
    damaged[120] = 'X';
    // A header cut to 100 bytes is treated like a bad marker: every field is reset and all three
    // dates take the fallback, 42.5.
    for (const std::string& bad : {damaged, bytes.substr(0, 100)}) {
        const BackupHeader wrong = DecodeArchiveHeader(bad, 42.5);
        EXPECT_FALSE(wrong.MagicOk);
        EXPECT_EQ(wrong.BookName, "");
        EXPECT_EQ(wrong.CreatorVersion, 0);
        EXPECT_EQ(wrong.FileCount, 0);
        EXPECT_EQ(wrong.FirstMonth, 42.5);
        EXPECT_EQ(wrong.LastMonth, 42.5);
        EXPECT_EQ(wrong.CreatedAt, 42.5);
    }
}

TEST(BackupArchiveTest, LoneLineFeedBecomesCrLfWithinSize)
{
    struct Case {
        std::string stored;
        std::int32_t size;
        std::string restored;
    };
    // The restored length is capped at the recorded size. For "x\n" with size 2, the lone LF
    // becomes CR, there is no room left for the LF, and reading stops at 2 bytes.
    const Case cases[] = {
        {"a\r\nb", 4, "a\r\nb"},          // stored byte for byte
        {"a\nb\r\nc", 7, "a\r\nb\r\nc"},  // the lone one gains its CR
        {"\n\n", 4, "\r\n\r\n"},          // at the start too
        {"x\n", 2, "x\r"},                // no room for the pair: the file keeps its size
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A second entry follows, so reading too far would show.
        std::istringstream in(Entry("A.oza", c.size, c.stored) + Entry("B.oza", 2, "ok"));
        BackupRecord record;
        std::string content;
        ASSERT_EQ(ReadArchiveEntry(in, record, &content), ArchiveError::None);
        EXPECT_EQ(record.FileName, "A.oza");
        EXPECT_EQ(content, c.restored);
        EXPECT_EQ(content.size(), static_cast<std::size_t>(c.size));
        ASSERT_EQ(ReadArchiveEntry(in, record, &content), ArchiveError::None);
        EXPECT_EQ(record.FileName, "B.oza");
        EXPECT_EQ(content, "ok");
    }
}

// The fixture gives each test an empty book folder and target folder, real file operations, and a
// fixed clock so that archive names are predictable.
class BackupWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_book);
        fs::create_directories(m_target);
    }

    // This lists the target folder so tests can confirm that a failed write left nothing behind.
    std::vector<std::string> TargetFiles() const
    {
        std::vector<std::string> names;
        for (const FolderEntry& entry : m_files.ListFolder(m_target))
            names.push_back(entry.name);
        return names;
    }

    TempDir m_root;
    fs::path m_book = m_root / "家計簿";
    fs::path m_target = m_root / "bak";
    LocalFileOps m_files;
    FixedClock m_clock{At(2013, 6, 7, 9, 30, 5)};
};

TEST_F(BackupWriteTest, StoresOnlyBookFilesThatFitTheSlot)
{
    WriteFileBytes(m_book / "200701.oza", "<month/>\r\n");
    WriteFileBytes(m_book / "Preferences.oza", "prefs");
    // The name is 27 + 4 = 31 bytes, too long for the record's name slot, so the writer leaves
    // this file out.
    WriteFileBytes(m_book / (std::string(27, 'L') + ".oza"), "31 bytes long name"); // left out
    WriteFileBytes(m_book / "memo.txt", "not a book file");
    fs::create_directories(m_book / "folder.oza");

    const BackupWriteResult result =
        WriteBackupArchive(m_files, m_clock, m_book, m_target, "家計簿", {2007, 1}, {2008, 8});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.fileName, "Orza20130607-093005_家計簿.ozk");

    std::istringstream in(test::ReadFileBytes(m_target / result.fileName));
    const BackupHeader header = ReadArchiveHeader(in, 0);
    // The creator version is supplied by the writer, not by any argument.
    EXPECT_EQ(header.CreatorVersion, 593);
    EXPECT_EQ(header.BookName, "家計簿");
    EXPECT_EQ(header.FirstMonth, MonthDayCount(2007, 1, 1));
    EXPECT_EQ(header.LastMonth, MonthDayCount(2008, 8, 1));
    EXPECT_EQ(header.CreatedAt, m_clock.Now());
    // Only the two .oza files that fit are counted. The .txt file and the folder named folder.oza
    // are skipped as well.
    EXPECT_EQ(header.FileCount, 2);
    BackupRecord record;
    std::string content;
    ASSERT_EQ(ReadArchiveEntry(in, record, &content), ArchiveError::None);
    EXPECT_EQ(record.FileName, "200701.oza");
    EXPECT_EQ(content, "<month/>\r\n");
    ASSERT_EQ(ReadArchiveEntry(in, record, &content), ArchiveError::None);
    EXPECT_EQ(record.FileName, "Preferences.oza");
    // The stream ends right after the second entry, so skipped files add no bytes.
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
}

TEST_F(BackupWriteTest, FailuresLeaveNoArchive)
{
    // No book files at all, and a period that is no month.
    EXPECT_FALSE(WriteBackupArchive(m_files, m_clock, m_book, m_target, "家計簿", {2007, 1}, {2008, 8}).ok);
    // With a book file now present, the next failure can come only from month 0.
    WriteFileBytes(m_book / "200701.oza", std::string(4096, 'x'));
    EXPECT_FALSE(WriteBackupArchive(m_files, m_clock, m_book, m_target, "家計簿", {2007, 0}, {2008, 8}).ok);
    // Neither failed call left a file in the target folder.
    EXPECT_TRUE(TargetFiles().empty());

    // A disk that fills up half way.
    FailingFileOps failing;
    // Writes fail part way through, as on a full disk. The result carries error text and the
    // target stays empty.
    failing.FailWritesAt(FailingFileOps::Step::Write);
    const BackupWriteResult result =
        WriteBackupArchive(failing, m_clock, m_book, m_target, "家計簿", {2007, 1}, {2008, 8});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(TargetFiles().empty());
}

// Automatic backups of a real book and their thinning.
class BackupMakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from one saved book holding a single expense.
        m_book = MakeBook("家計簿");
    }

    // The book is opened under data, one edit is applied and it is saved. Both Open and Save are
    // expected to succeed, so a book made here is always saved and writable.
    std::unique_ptr<TORZA_Book> MakeBook(const std::string& name)
    {
        auto book = std::make_unique<TORZA_Book>(m_root / "data", name, m_currencies, &m_clipboard,
                                                 Services());
        EXPECT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        book->SetTrackChanges(true);
        TORZA_ItemEditRec edit;
        edit.Date = MonthDayCount(2013, 5, 3);
        edit.Content = "米";
        edit.ExpenseAmount = 2000 * kAmountScale;
        edit.Account = book->Accounts().First();
        book->ApplyEdit(nullptr, nullptr, false, edit,
                        kEditDate | kEditContent | kEditAmounts | kEditPayment);
        EXPECT_EQ(book->Save(false), Mr::Yes);
        return book;
    }

    BookServices Services() { return {&m_files, &m_prompts, &m_clock, &m_trash}; }

    // The clock is set first, so that the archive's name and the day-based thinning follow the
    // given time. The true argument selects an automatic backup.
    BackupOutcome Backup(TORZA_Book& book, double when)
    {
        m_clock.Set(when);
        return MakeBookBackup(book, true, m_auto, m_settings, Services());
    }

    std::vector<std::string> Archives() const
    {
        std::vector<std::string> names;
        for (const FolderEntry& entry : m_files.ListFolder(m_auto))
            names.push_back(entry.name);
        return names;
    }

    TempDir m_root;
    fs::path m_auto = m_root / "auto";
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FakeTrash m_trash;
    FixedClock m_clock{At(2013, 6, 1)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
    BackupConfig m_settings;
    std::unique_ptr<TORZA_Book> m_book;
};

TEST_F(BackupMakerTest, NewestOfADaySurvivesAndOlderDaysAreThinnedToTheCount)
{
    // With Days at 3, the archives of only the three newest days of each book are kept.
    m_settings.Days = 3;
    auto other = MakeBook("別の家計簿");
    // The other book's May archive survives because thinning only touches archives of the book
    // being backed up.
    ASSERT_EQ(Backup(*other, At(2013, 5, 1, 12)), BackupOutcome::Written);
    for (int day = 1; day <= 5; ++day)
        ASSERT_EQ(Backup(*m_book, At(2013, 6, day, 10)), BackupOutcome::Written);
    EXPECT_EQ(Archives(), (std::vector<std::string>{
                              "Orza20130501-120000_別の家計簿.ozk",
                              "Orza20130603-100000_家計簿.ozk",
                              "Orza20130604-100000_家計簿.ozk",
                              "Orza20130605-100000_家計簿.ozk",
                          }));

    // A second backup the same day replaces the first one of that day only.
    ASSERT_EQ(Backup(*m_book, At(2013, 6, 5, 18, 45)), BackupOutcome::Written);
    // The 10:00 archive of 5 June is replaced by the 18:45 one, and older days are left alone.
    EXPECT_EQ(Archives(), (std::vector<std::string>{
                              "Orza20130501-120000_別の家計簿.ozk",
                              "Orza20130603-100000_家計簿.ozk",
                              "Orza20130604-100000_家計簿.ozk",
                              "Orza20130605-184500_家計簿.ozk",
                          }));
    // Without Trash, thinned archives are removed without using the trash and without any prompt.
    EXPECT_TRUE(m_trash.trashed().empty());
    EXPECT_TRUE(m_prompts.asked().empty());

    // With "trash" set, thinned archives go to the wastebasket.
    m_settings.Trash = true;
    // The archive of 6 June pushes 3 June out of the three kept days, and this time it goes to the
    // trash.
    ASSERT_EQ(Backup(*m_book, At(2013, 6, 6, 7)), BackupOutcome::Written);
    ASSERT_EQ(m_trash.trashed().size(), 1u);
    EXPECT_EQ(fs::path(m_trash.trashed()[0]).filename(), "Orza20130603-100000_家計簿.ozk");
}

TEST_F(BackupMakerTest, LongNamedBooksAreThinnedToo)
{
    // Forty-five two-byte characters make 90 CP932 bytes. The header keeps only 80 of them, while
    // the file name keeps the whole name, and thinning must still find the older archives.
    std::string longName;
    for (int i = 0; i < 45; ++i)
        longName += "長";
    auto book = MakeBook(longName);
    m_settings.Days = 1;
    for (int day = 1; day <= 3; ++day)
        ASSERT_EQ(Backup(*book, At(2013, 6, day, 10)), BackupOutcome::Written);
    const std::vector<std::string> left = Archives();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], BackupFileName(At(2013, 6, 3, 10), longName));
    EXPECT_EQ(ReadArchiveHeader(m_auto / left[0], 0).BookName, TruncateCp932(longName, 80));
}

TEST_F(BackupMakerTest, AutomaticBackupsCoverSavedWritableBooksWhenSwitchedOn)
{
    auto readOnly = MakeBook("読み取り専用");
    readOnly->SetReadOnly(true);
    auto unsaved = std::make_unique<TORZA_Book>(m_root / "data", "未保存", m_currencies,
                                                &m_clipboard, Services());
    const std::vector<TORZA_Book*> books{unsaved.get(), readOnly.get(), m_book.get()};

    // Days of 0 and of 31 both produce no archive and not even the folder.
    for (int days : {0, 31}) {
        m_settings.Days = days;
        MakeAutomaticBackups(books, m_auto, m_settings, Services());
        EXPECT_FALSE(fs::exists(m_auto));
    }
    m_settings.Days = 10;
    // Only m_book is archived, because the other two books are never saved or are read-only. Its
    // name carries the clock's time, midnight on 1 June.
    MakeAutomaticBackups(books, m_auto, m_settings, Services());
    EXPECT_EQ(Archives(), (std::vector<std::string>{"Orza20130601-000000_家計簿.ozk"}));
}

TEST_F(BackupMakerTest, ManualBackupAsksForTheFolderAndReportsTheOutcome)
{
    // An empty answer stands for the user cancelling the folder prompt.
    m_prompts.AnswerText(std::nullopt);
    EXPECT_EQ(MakeBookBackup(*m_book, false, m_root.path(), m_settings, Services()),
              BackupOutcome::Cancelled);

    const fs::path chosen = m_root / "chosen";
    fs::create_directories(chosen);
    m_prompts.AnswerText(chosen.string());
    m_clock.Set(At(2013, 6, 7, 9, 30, 5));
    EXPECT_EQ(MakeBookBackup(*m_book, false, m_root.path(), m_settings, Services()),
              BackupOutcome::Written);
    EXPECT_TRUE(fs::exists(chosen / "Orza20130607-093005_家計簿.ozk"));
    // The second prompt asks for the folder, and the third reports success with help context 70.
    ASSERT_EQ(m_prompts.asked().size(), 3u);
    EXPECT_EQ(m_prompts.asked()[1].kind, "folder");
    EXPECT_EQ(m_prompts.asked()[2].text,
              "Orza20130607-093005_家計簿.ozk\rという名前でバックアップを作成しました");
    EXPECT_EQ(m_prompts.asked()[2].helpContext, 70);

    // A folder that cannot be written to.
    m_prompts.clear();
    // This folder's parent does not exist. The backup fails, and the second prompt is an error
    // with help context 68.
    m_prompts.AnswerText((m_root / "missing" / "deeper").string());
    EXPECT_EQ(MakeBookBackup(*m_book, false, m_root.path(), m_settings, Services()),
              BackupOutcome::Failed);
    ASSERT_EQ(m_prompts.asked().size(), 2u);
    EXPECT_EQ(m_prompts.asked()[1].text,
              "「家計簿」のバックアップファイルの作成に失敗しました(容量不足？)。");
    EXPECT_EQ(m_prompts.asked()[1].type, MsgType::Error);
    EXPECT_EQ(m_prompts.asked()[1].helpContext, 68);
}

TEST(BackupSettingsTest, DefaultsAndStoredValues)
{
    MemorySettingsStore store;
    BackupConfig values = LoadBackupSettings(store);
    // An empty store gives the defaults: 10 days and no trash.
    EXPECT_EQ(values.Days, 10);
    EXPECT_FALSE(values.Trash);
    values.Days = 3;
    values.Trash = true;
    ASSERT_TRUE(SaveBackupSettings(store, values));
    // Values are stored as text under the "backup" section, with true written as "1".
    EXPECT_EQ(store.ReadValue("backup", "days"), "3");
    EXPECT_EQ(store.ReadValue("backup", "trash"), "1");
    EXPECT_EQ(LoadBackupSettings(store).Days, 3);
    EXPECT_TRUE(LoadBackupSettings(store).Trash);
}

TEST(RecycleBinTest, MovesMatchingFilesOnly)
{
    TempDir root;
    WriteFileBytes(root / "a.oza", "1");
    WriteFileBytes(root / "B.OZA", "2");
    WriteFileBytes(root / "c.txt", "3");
    fs::create_directories(root / "d.oza");
    LocalFileOps files;
    FakeTrash trash;
    // The pattern matched B.OZA as well as a.oza, but not the folder d.oza or c.txt.
    EXPECT_TRUE(MoveToRecycleBin(files, trash, root / "*.oza"));
    EXPECT_EQ(trash.trashed().size(), 2u);
    EXPECT_TRUE(fs::exists(root / "c.txt"));
    EXPECT_TRUE(fs::exists(root / "d.oza"));
}

} // namespace
} // namespace orza
