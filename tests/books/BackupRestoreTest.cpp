// Restoring archives: a real book's round trip, replacing a registered book,
// hostile archives and failures half way.

#include "books/BackupArchive.h"
#include "books/BackupRestore.h"
#include "books/BookNames.h"
#include "core/UOrzaMonth.h"
#include "core/text/Sjis.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Trash.h"
#include "support/TestSupport.h"
#include "support/FakeTrash.h"
#include "support/FailingFileOps.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace orza {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

// Exercises RestoreArchive with archives built byte by byte from EncodeArchiveHeader and
// EncodeArchiveRecord, or written by WriteBackupArchive from a book saved by the real book engine.
// FakeHost keeps the registry as a list of names and logs every drop and register call. Snapshot
// records a folder tree so a test can prove that a restore changed nothing. The fixture passes its
// prompts, clock and trash into BookServices with whichever FileOps a test wants, so failures can
// be injected through FailingFileOps. The local WriteFileBytes creates missing parent folders
// before writing.
void WriteFileBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    test::WriteFileBytes(path, bytes);
}

// The registry as a list of names, recording what the restore did to it.
class FakeHost final : public RestoreHost {
public:
    explicit FakeHost(fs::path data) : m_data(std::move(data)) {}

    fs::path DataPath() const override { return m_data; }
    // This is an exact byte comparison over the list, and it returns -1 when the name is absent.
    int FindBookIndex(std::string_view name) const override
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    void DropBook(int index) override
    {
        // The call is logged before erasing, and the index must name an existing entry.
        calls.push_back("drop " + std::to_string(index));
        names.erase(names.begin() + index);
    }
    void RegisterRestoredBook(const std::string& name, int position) override
    {
        calls.push_back("register " + name + " " + std::to_string(position));
        // A negative position inserts at the front; a newly restored book arrives with -1.
        names.insert(position < 0 ? names.begin() : names.begin() + position, name);
    }

    std::vector<std::string> names;
    std::vector<std::string> calls;

private:
    fs::path m_data;
};

// Every file and folder under root with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> found;
    // A missing root gives an empty map, so it compares equal to an earlier empty snapshot.
    if (!fs::exists(root))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        // Folders are recorded as "<folder>", so a folder left behind, even an empty one, changes
        // the snapshot.
        found[relative] = entry.is_directory() ? "<folder>" : ReadFileBytes(entry.path());
    }
    return found;
}

std::string Header(const std::string& bookName, int fileCount)
{
    BackupHeader header;
    // 593 is the highest version the listing tests accept as restorable; FileCount says how many
    // records must follow.
    header.CreatorVersion = 593;
    header.BookName = bookName;
    header.FileCount = fileCount;
    return EncodeArchiveHeader(header);
}

std::string Entry(const std::string& name, const std::string& content)
{
    // A record holds the entry name and the 32-bit content size, followed directly by the raw
    // content.
    return EncodeArchiveRecord({name, static_cast<std::int32_t>(content.size())}) + content;
}

class BackupRestoreTest : public ::testing::Test {
protected:
    // Only the FileOps can be swapped, so a failing file layer still shares the test's prompts,
    // clock and trash.
    BookServices Services(FileOps& files) { return {&files, &m_prompts, &m_clock, &m_trash}; }

    int Restore(const std::string& archive, bool silent = false)
    {
        std::istringstream in(archive);
        return RestoreArchive(m_host, in, silent, Services(m_files));
    }

    // A book on disk with entries in two months, saved by the book engine.
    fs::path SaveRealBook(const fs::path& data, const std::string& name)
    {
        // The three entries are two in January and one in February 2007, with amounts of 300, 600
        // and 900 times kAmountScale.
        TORZA_Book book(data, name, m_currencies, &m_clipboard, Services(m_files));
        EXPECT_EQ(book.Open(), TORZA_Book::OpenResult::Opened);
        book.SetTrackChanges(true);
        int n = 0;
        for (double day : {MonthDayCount(2007, 1, 5), MonthDayCount(2007, 1, 20),
                           MonthDayCount(2007, 2, 3)}) {
            TORZA_ItemEditRec edit;
            edit.Date = day;
            edit.Shop = "八百屋";
            edit.Content = "野菜 " + std::to_string(++n);
            edit.ExpenseAmount = 300 * n * kAmountScale;
            edit.Account = book.Accounts().First();
            book.ApplyEdit(nullptr, nullptr, false, edit,
                           kEditDate | kEditShop | kEditContent | kEditAmounts | kEditPayment);
        }
        // The note contains CRLF, so the round trip also checks that line breaks survive.
        book.GetMonth({2007, 2}, true)->SetDayNote(10, "メモ\r\n二行目");
        EXPECT_EQ(book.Save(false), Mr::Yes);
        return book.Folder();
    }

    std::string BackupOf(const fs::path& folder, const std::string& name)
    {
        // The archive goes under m_root/bak, outside the data folder, so it never shows up in data
        // snapshots.
        const fs::path target = m_root / "bak";
        fs::create_directories(target);
        const BackupWriteResult made =
            WriteBackupArchive(m_files, m_clock, folder, target, name, {2007, 1}, {2007, 2});
        EXPECT_TRUE(made.ok) << made.error;
        return ReadFileBytes(target / made.fileName);
    }

    // Members initialise in declaration order: m_data needs m_root, m_host needs m_data, and
    // m_clipboard takes the address of m_currencies.
    TempDir m_root;
    fs::path m_data = m_root / "data";
    FakeHost m_host{m_data};
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FakeTrash m_trash;
    FixedClock m_clock{MonthDayCount(2013, 6, 7) + 0.5};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
};

TEST_F(BackupRestoreTest, RealBookRoundTripsByteForByte)
{
    const fs::path original = SaveRealBook(m_root / "home", "テスト");
    const auto originalFiles = Snapshot(original);
    // Snapshot of the book folder alone; it must hold at least three entries for the comparison
    // below to mean anything.
    ASSERT_GE(originalFiles.size(), 3u);
    const std::string archive = BackupOf(original, "テスト");

    ASSERT_EQ(Restore(archive), kRestoreDone);
    EXPECT_EQ(Snapshot(m_data / "テスト"), originalFiles);
    // The extra entry is the book folder itself, so no staging folder may remain beside it.
    EXPECT_EQ(Snapshot(m_data).size(), originalFiles.size() + 1); // no staging left behind
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"register テスト -1"}));
    // First comes a confirmation with help context 72, then the success message.
    ASSERT_EQ(m_prompts.asked().size(), 2u);
    EXPECT_EQ(m_prompts.asked()[0].type, MsgType::Confirmation);
    EXPECT_EQ(m_prompts.asked()[0].helpContext, 72);
    EXPECT_EQ(m_prompts.asked()[1].text, "家計簿「テスト」のバックアップデータの復元に成功しました");

    // The restored book opens with its entries.
    TORZA_Book reopened(m_data, "テスト", m_currencies, &m_clipboard, Services(m_files));
    ASSERT_EQ(reopened.Open(), TORZA_Book::OpenResult::Opened);
    EXPECT_EQ(reopened.GetMonth({2007, 1})->Count(), 2);
    EXPECT_EQ(reopened.GetMonth({2007, 2})->DayNote(10), "メモ\r\n二行目");

    // Silent (the sample book): nothing asked, nothing registered.
    FakeHost quiet(m_root / "other");
    m_prompts.clear();
    std::istringstream in(archive);
    ASSERT_EQ(RestoreArchive(quiet, in, true, Services(m_files)), kRestoreDone);
    EXPECT_EQ(Snapshot(m_root / "other" / "テスト"), originalFiles);
    EXPECT_TRUE(quiet.calls.empty());
    EXPECT_TRUE(m_prompts.asked().empty());
}

TEST_F(BackupRestoreTest, ReplacingARegisteredBookAsksAndKeepsItsPlace)
{
    m_host.names = {"先頭", "家計簿", "最後"};
    WriteFileBytes(m_data / "家計簿" / "200001.oza", "old month");
    WriteFileBytes(m_data / "家計簿" / "Preferences.oza", "old prefs");
    WriteFileBytes(m_data / "家計簿" / "notes.txt", "old notes");
    // picture.png is expected to survive the replacement untouched.
    WriteFileBytes(m_data / "家計簿" / "picture.png", "kept");
    const auto before = Snapshot(m_data);
    const std::string archive =
        Header("家計簿", 2) + Entry("Preferences.oza", "new prefs") + Entry("200701.oza", "new month");

    // Answering No must leave every byte in place. The warning defaults to button 2, so pressing
    // Enter keeps the old book.
    m_prompts.AnswerDialog(Mr::No);
    EXPECT_EQ(Restore(archive), kRestoreNothingChanged);
    EXPECT_EQ(Snapshot(m_data), before);
    ASSERT_EQ(m_prompts.asked().size(), 1u);
    EXPECT_EQ(m_prompts.asked()[0].type, MsgType::Warning);
    EXPECT_EQ(m_prompts.asked()[0].defaultButton, 2); // No
    EXPECT_TRUE(m_host.calls.empty());

    m_prompts.AnswerDialog(Mr::Yes);
    EXPECT_EQ(Restore(archive), kRestoreDone);
    // After Yes, the archive's two files replace the old ones and picture.png stays, while
    // notes.txt is gone.
    EXPECT_EQ(Snapshot(m_data / "家計簿"), (std::map<std::string, std::string>{
                                              {"200701.oza", "new month"},
                                              {"Preferences.oza", "new prefs"},
                                              {"picture.png", "kept"},
                                          }));
    // The three old files went to the trash instead of being deleted outright.
    EXPECT_EQ(m_trash.trashed().size(), 3u);
    // Dropping index 1 and then registering at 1 keeps the book in its old place in the list.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"drop 1", "register 家計簿 1"}));
    EXPECT_EQ(m_host.names, (std::vector<std::string>{"先頭", "家計簿", "最後"}));
    EXPECT_EQ(Snapshot(m_data).size(), 4u); // the book folder and its three files
}

TEST(BookNamesTest, NamesThatCannotBeFolders)
{
    // Dots are allowed as long as the whole name is not "." or "..".
    for (const char* good : {"家計簿", "a b", "...", ".hidden", "ソ表"})
        EXPECT_TRUE(IsValidBookName(good)) << good;
    // Empty and dot-only names, path separators, reserved characters and control characters such
    // as tab and DEL are all refused.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a:b", "a*", "a?", "\"a\"", "<a>", "a|b",
                            "tab\tname", "del\x7f"})
        EXPECT_FALSE(IsValidBookName(bad)) << bad;
}

TEST_F(BackupRestoreTest, HostileArchivesAreRefusedAndChangeNothing)
{
    m_host.names = {"家計簿"};
    WriteFileBytes(m_data / "家計簿" / "200701.oza", "precious");
    // A file outside the data folder, so that any write escaping the data folder shows up in the
    // snapshot of the whole root.
    WriteFileBytes(m_root / "evil.oza", "outside");
    const auto before = Snapshot(m_root.path());

    const std::string good = Header("家計簿", 1) + Entry("200701.oza", "replacement");
    // Overwrites one byte of the first record, counted from the end of the header.
    auto withRecordByte = [&](std::size_t offset, char value) {
        std::string bytes = good;
        bytes[kArchiveHeaderSize + offset] = value;
        return bytes;
    };
    // Writes a 32-bit little-endian size at record offset 32; 0xFFFFFFFF read as signed is -1.
    auto withSize = [&](std::uint32_t size) {
        std::string bytes = good;
        for (std::size_t i = 0; i < 4; ++i)
            bytes[kArchiveHeaderSize + 32 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        return bytes;
    };
    // A header whose name slot holds raw bytes.
    auto withRawName = [&](const std::string& raw) {
        std::string bytes = good;
        bytes[2] = static_cast<char>(raw.size());
        bytes.replace(3, std::min<std::size_t>(raw.size(), 80), raw.substr(0, 80));
        return bytes;
    };

    // Each case differs from the good archive in one way only.
    const std::pair<const char*, std::string> cases[] = {
        {"wrong header magic", std::string(good).replace(115, 4, "ORZA")},
        {"short header", good.substr(0, 100)},
        {"parent folder in file name", Header("家計簿", 1) + Entry("../evil.oza", "x")},
        {"sub folder in file name", Header("家計簿", 1) + Entry("sub/x.oza", "x")},
        {"backslash in file name", Header("家計簿", 1) + Entry("..\\evil.oza", "x")},
        {"dot-dot file name", Header("家計簿", 1) + Entry("..", "x")},
        {"not a book file", Header("家計簿", 1) + Entry("notes.txt", "x")},
        {"file name length beyond its slot", withRecordByte(0, 40)},
        {"book name with a separator", Header("../evil", 1) + Entry("200701.oza", "x")},
        {"book name with a slash", Header("a/b", 1) + Entry("200701.oza", "x")},
        {"dot-dot book name", Header("..", 1) + Entry("200701.oza", "x")},
        {"empty book name", Header("", 1) + Entry("200701.oza", "x")},
        {"control character in book name", withRawName("a\x01")},
        {"book name length beyond its slot", withRawName(std::string(90, 'a'))},
        {"negative size", withSize(0xFFFFFFFF)},
        {"huge size", withSize(0x7FFFFFFF)},
        {"content cut short", good.substr(0, good.size() - 3)},
        {"record cut short", good.substr(0, kArchiveHeaderSize + 20)},
        {"more entries announced than present", Header("家計簿", 2) + Entry("200701.oza", "x")},
        {"no entries", Header("家計簿", 0)},
        {"wrong record magic", withRecordByte(40, 'X')},
    };
    for (const auto& [label, archive] : cases) {
        SCOPED_TRACE(label);
        m_prompts.clear();
        // A refused archive still returns kRestoreDone. It shows exactly one prompt, the
        // damaged-archive message, and makes no registry call.
        EXPECT_EQ(Restore(archive), kRestoreDone);
        EXPECT_EQ(Snapshot(m_root.path()), before);
        ASSERT_EQ(m_prompts.asked().size(), 1u);
        EXPECT_EQ(m_prompts.asked()[0].text, kDamagedArchiveMessage);
        EXPECT_TRUE(m_host.calls.empty());
    }
    // The untouched archive passes CheckArchive, so each case above fails only because of its own
    // change.
    std::istringstream sound(good);
    EXPECT_EQ(CheckArchive(sound), ArchiveError::None);
}

TEST_F(BackupRestoreTest, FailureHalfWayLeavesTheOldBookAndItsRegistration)
{
    m_host.names = {"家計簿"};
    WriteFileBytes(m_data / "家計簿" / "200701.oza", "old month");
    WriteFileBytes(m_data / "家計簿" / "Preferences.oza", "old prefs");
    const auto before = Snapshot(m_data);
    // Three entries let a failure strike after two of them have already been written.
    const std::string archive = Header("家計簿", 3) + Entry("Preferences.oza", "new prefs") +
                                Entry("200701.oza", "new 1") + Entry("200702.oza", "new 2");

    struct Case {
        const char* label;
        void (*arrange)(FailingFileOps&);
    };
    const Case cases[] = {
        {"an entry cannot be written",
         [](FailingFileOps& f) {
             // Only writing the third entry, 200702.oza, fails.
             f.FailWritesAt(FailingFileOps::Step::Write);
             f.OnlyFor("200702.oza");
         }},
        {"the old files cannot be put aside",
         [](FailingFileOps& f) {
             // Only the changes to paths containing ".replaced-" fail, which is where the old
             // files are set aside.
             f.FailOtherChanges(true);
             f.OnlyFor(".replaced-");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FailingFileOps failing;
        c.arrange(failing);
        m_prompts.clear();
        m_prompts.AnswerDialog(Mr::Yes);
        std::istringstream in(archive);
        // After the Yes answer, the half-done restore must roll back completely: same files,
        // nothing trashed, no registry call, and a second prompt of type Error.
        EXPECT_EQ(RestoreArchive(m_host, in, false, Services(failing)), kRestoreNothingChanged);
        EXPECT_GT(failing.failures(), 0);
        EXPECT_EQ(Snapshot(m_data), before);
        EXPECT_TRUE(m_host.calls.empty());
        EXPECT_TRUE(m_trash.trashed().empty());
        ASSERT_EQ(m_prompts.asked().size(), 2u);
        EXPECT_EQ(m_prompts.asked()[1].type, MsgType::Error);
    }
}

} // namespace
} // namespace orza
