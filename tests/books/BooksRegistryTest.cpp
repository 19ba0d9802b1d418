// The book registry: where the folders are, the list file and its old text
// form, refused books and the guarantees that blocked saving gives.

#include "books/OrzaBooks.h"
#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "support/TestSupport.h"
#include "support/StaticFixedFolders.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Fixture for the registry tests. Each test gets a fresh temporary root, fixed folders resolved
// beneath it, real file operations, scripted prompts that record every question asked, and a clock
// fixed at 45000.
class BooksRegistryTest : public ::testing::Test {
protected:
    // m_folders is built from m_root's path in the initializer list. This is only sound because
    // m_root is declared before m_folders, so it is constructed first; reordering the members
    // would break it.
    BooksRegistryTest() : m_folders(m_root.path().string()) {}

    // A registry resolved against the fake desktop, as at a program start.
    std::unique_ptr<TORZA_Books> Start()
    {
        // The services are raw pointers to fixture members, so a registry must not outlive the
        // fixture. The fourth service is left null in every test here.
        auto books = std::make_unique<TORZA_Books>(
            BookServices{&m_files, &m_prompts, &m_clock, nullptr});
        // Folders are resolved before anything else reads paths or loads entries. Each call to
        // Start gives a new registry over the same disk, which is how the tests simulate a program
        // restart.
        books->ResolveFolders(m_folders);
        return books;
    }

    // Where the registry keeps its data on first start.
    fs::path DefaultData() const { return m_root.path() / "data/Orza家計簿/data"; }
    // This is the parent of the default data folder. PathInformation.oza is written here, and
    // several tests check that it is absent after a refused save.
    fs::path SettingsFolder() const { return m_root.path() / "data/Orza家計簿"; }
    fs::path EntriesFile() const { return DefaultData() / "OrzaEntries.oza"; }

    // Parent folders are created first, so a test can drop a file at any depth under the root.
    static void Put(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        WriteFileBytes(path, bytes);
    }

    // A list file as some version of the program wrote it.
    void WriteEntries(int version, const std::vector<std::string>& names,
                      const std::string& viewed = "FALSE")
    {
        // The file gets an AppVersion, a LastBook with Index 1 and both viewed flags set to the
        // same text, and one OrzaBook per name, in the order given. An empty names list gives an
        // empty book list.
        TXMLProject document;
        TXMLItem& top = document.Root().AddChild("OrzaBookEntries");
        top.SetAttrInt("AppVersion", version);
        TXMLItem& last = top.AddChild("LastBook");
        last.SetAttrInt("Index", 1);
        last.SetAttr("WebNoticeViewed", viewed);
        last.SetAttr("WebNoticeVerViewed", viewed);
        TXMLItem& list = top.AddChild("OrzaBooks");
        for (const std::string& name : names)
            list.AddChild("OrzaBook").SetAttrText("BookName", name);
        fs::create_directories(DefaultData());
        // ASSERT_TRUE inside a void helper returns only from the helper; the calling test keeps
        // running after a failed save.
        ASSERT_TRUE(document.SaveToFile(EntriesFile()));
    }

    void WriteBookSettings(const std::string& name, int version)
    {
        // A minimal Shift_JIS settings file that carries only the version attribute. That is
        // enough for the version check, for example 575 being refused while 574 is accepted.
        Put(DefaultData() / name / "Preferences.oza",
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<OrzaMoneyBookSettings AppVersion=\"" +
                std::to_string(version) + "\">\r\n</OrzaMoneyBookSettings>\r\n");
    }

    // Names are collected in registry order, so comparisons also check the order of the list.
    static std::vector<std::string> Names(const TORZA_Books& books)
    {
        std::vector<std::string> names;
        for (int i = 0; i < books.Count(); ++i)
            names.push_back(books.Book(i)->BookName());
        return names;
    }

    // Counts the recorded prompts of one kind, such as "platform" or "dialog". m_prompts.clear()
    // resets the record between loop iterations.
    int CountKind(const std::string& kind) const
    {
        int n = 0;
        for (const auto& asked : m_prompts.asked())
            n += asked.kind == kind ? 1 : 0;
        return n;
    }

    TempDir m_root;
    StaticFixedFolders m_folders;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FixedClock m_clock{45000};
};

TEST_F(BooksRegistryTest, FirstStartOnEmptyMachineThenNextStartFindsTheSameFolders)
{
    auto books = Start();
    // On a first start with no path file, the data path is the default folder, and its text form
    // ends with a slash.
    EXPECT_EQ(books->DataPathText(), DefaultData().string() + "/");
    EXPECT_EQ(books->AutoBackupPath(),
              (m_root.path() / "documents/Orza家計簿/自動バックアップ/").string());
    EXPECT_EQ(books->AppPath(), (m_root.path() / "program/").string());
    EXPECT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::Loaded);
    EXPECT_EQ(books->Count(), 0);
    // With no books registered, the last book index is -1.
    EXPECT_EQ(books->LastBookIndex(), -1);

    // A book created in the run and the normal exit.
    ASSERT_TRUE(books->Add(books->CreateBook("家計簿")));
    // Adding a second book with the same name returns nullptr instead of a book.
    EXPECT_EQ(books->Add(books->CreateBook("家計簿")), nullptr); // names are unique
    // A normal save creates the automatic backup folder and asks the user nothing.
    EXPECT_EQ(books->SaveAllBooks(), Mr::Yes);
    EXPECT_TRUE(fs::is_directory(books->AutoBackupPath()));
    EXPECT_TRUE(m_prompts.asked().empty());

    // PathInformation.oza now names the data folder, which holds book data.
    auto next = Start();
    // The second registry reads the folders from the path file that the first run's save wrote.
    EXPECT_EQ(next->DataPathText(), books->DataPathText());
    EXPECT_EQ(next->AutoBackupPath(), books->AutoBackupPath());
    EXPECT_EQ(next->LoadEntries(), TORZA_Books::LoadResult::Loaded);
    EXPECT_EQ(Names(*next), std::vector<std::string>{"家計簿"});
    // The completed SaveAllBooks of the first run is recorded as a normal closure.
    EXPECT_TRUE(next->NormalClosure());
    EXPECT_TRUE(m_prompts.asked().empty());
}

TEST_F(BooksRegistryTest, SampleBookIsRegisteredWhenNothingElseIsThere)
{
    // Only an empty folder named kSampleBookName exists. Loading registers it as the sample book
    // with the fixed recorded range June 2003 to July 2004.
    fs::create_directories(DefaultData() / kSampleBookName);
    auto books = Start();
    ASSERT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::Loaded);
    ASSERT_EQ(books->Count(), 1);
    const TORZA_Book* sample = books->Book(0);
    EXPECT_TRUE(sample->IsSample());
    EXPECT_EQ(sample->RecordedStart(), (TYearMonth{2003, 6}));
    EXPECT_EQ(sample->RecordedEnd(), (TYearMonth{2004, 7}));
}

TEST_F(BooksRegistryTest, DataLeftInTheProgramFolderIsFound)
{
    // An entries file in the program folder's data folder, even an empty one, makes that folder
    // the data path instead of the default.
    Put(m_root.path() / "program/Orza家計簿/data/OrzaEntries.oza", "");
    auto books = Start();
    EXPECT_EQ(books->DataPathText(), (m_root.path() / "program/Orza家計簿/data/").string());
}

TEST_F(BooksRegistryTest, MissingStoredDataFolderAsksAndQuitOrFallBack)
{
    // The same path file, naming folders that do not exist, is written in each iteration. Each
    // Start is a new registry, so each answer is tested on its own.
    for (int answer : {Mr::Yes, Mr::No}) {
        SCOPED_TRACE(answer);
        m_prompts.clear();
        TXMLProject info;
        TXMLItem& top = info.Root().AddChild("OrzaMoneyBookPathInfo");
        top.AddChild("DataPath", "/media/usb/家計簿データ/");
        top.AddChild("AutoBackupPath", "/media/usb/バックアップ/");
        fs::create_directories(SettingsFolder());
        ASSERT_TRUE(info.SaveToFile(SettingsFolder() / "PathInformation.oza"));

        // The answer is queued before Start because ResolveFolders asks the question itself.
        m_prompts.AnswerDialog(answer);
        auto books = Start();
        ASSERT_EQ(m_prompts.asked().size(), 1u);
        const auto& asked = m_prompts.asked()[0];
        EXPECT_EQ(asked.type, MsgType::Warning);
        EXPECT_EQ(asked.buttons, Btn::Yes + Btn::No + Btn::Help);
        // The lines inside the message text are separated by \r.
        EXPECT_NE(asked.text.find("以下のフォルダに家計簿データが見つかりません。\r/media/usb/家計簿データ/\r"),
                  std::string::npos);
        // Yes means quit and blocks saving; No falls back without blocking. In both cases the
        // paths fall back to the defaults.
        EXPECT_EQ(books->QuitRequested(), answer == Mr::Yes);
        EXPECT_EQ(books->SavingBlocked(), answer == Mr::Yes);
        EXPECT_EQ(books->DataPathText(), DefaultData().string() + "/");
        EXPECT_EQ(books->AutoBackupPath(),
                  (m_root.path() / "documents/Orza家計簿/自動バックアップ/").string());
    }
}

TEST_F(BooksRegistryTest, LegacyListIsConvertedOnTheFirstSave)
{
    // Legacy lines are "startYear startMonth endYear endMonth name". The name loses its outer
    // spaces but keeps the inner ones. The last four-number line is followed by LastBookIndex 1
    // and OpenDefault true below.
    Put(DefaultData() / "EntryList.txt",
        ToSjis("Orza EntryList\r\n"
               "2005 4 2006 3 生活費\r\n"
               "2007 1 2007 12  旅行 の 記録 \r\n"
               "2008 1 2008 2 ../外\r\n"
               "0 0 0 1\r\n")
            .bytes());
    auto books = Start();
    ASSERT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::Loaded);
    EXPECT_EQ(Names(*books), (std::vector<std::string>{"生活費", "旅行 の 記録"}));
    EXPECT_EQ(books->Book(0)->RecordedStart(), (TYearMonth{2005, 4}));
    EXPECT_EQ(books->Book(0)->RecordedEnd(), (TYearMonth{2006, 3}));
    EXPECT_EQ(books->LastBookIndex(), 1);
    EXPECT_TRUE(books->OpenDefault());
    // The name that would leave the data folder is not turned into a path.
    ASSERT_EQ(m_prompts.texts().size(), 1u);
    EXPECT_NE(m_prompts.texts()[0].find("../外"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_root.path() / "data/Orza家計簿/外"));

    // Saving with true writes the new list file and removes EntryList.txt, so the legacy text is
    // read only once.
    ASSERT_TRUE(books->SaveEntries(true));
    EXPECT_FALSE(fs::exists(DefaultData() / "EntryList.txt"));
    auto next = Start();
    ASSERT_EQ(next->LoadEntries(), TORZA_Books::LoadResult::Loaded);
    EXPECT_EQ(Names(*next), Names(*books));
    EXPECT_EQ(next->LastBookIndex(), 1);
    EXPECT_TRUE(next->OpenDefault());
}

TEST_F(BooksRegistryTest, ListFileRoundTripsEveryStoredValue)
{
    auto books = Start();
    // Every stored value is set away from its default, so each one must survive the save and load
    // round trip.
    books->SetSCW(false);
    books->SetLastBookIndex(2);
    books->SetOpenDefault(true);
    books->SetNormalClosure(true);
    WebNoticeState& notice = books->WebNotice();
    // The aggregate follows the field order checked below: ID 7, version 5.75, revision, build
    // 1234, beta 2.5, beta revision, beta build 99, and both viewed flags false.
    notice = {7, 5.75, "リビジョン", 1234, 2.5, "β", 99, false, false};
    // Six strings are assigned. The reads below expect EdyReader to be "edy.exe" and
    // SuicaReaderOptID to be "ID２", whose full-width digit checks that non-ASCII text survives.
    books->CardReaders() = {"edy.exe", "-a", "1", "suica.exe", "-b", "ID２"};
    for (const char* name : {"B", "A", "C"})
        books->Add(books->CreateBook(name));
    // Move(2, 0) takes C from the end to the front, so B A C becomes C B A.
    books->Move(2, 0);
    ASSERT_TRUE(books->SaveEntries(true));

    auto next = Start();
    ASSERT_EQ(next->LoadEntries(), TORZA_Books::LoadResult::Loaded);
    EXPECT_EQ(Names(*next), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_FALSE(next->SCW());
    EXPECT_EQ(next->LastBookIndex(), 2);
    EXPECT_TRUE(next->OpenDefault());
    EXPECT_TRUE(next->NormalClosure());
    const WebNoticeState& read = next->WebNotice();
    EXPECT_EQ(read.WebNoticeID, 7);
    EXPECT_EQ(read.WebNoticeVer, 5.75);
    EXPECT_EQ(read.WebNoticeRev, "リビジョン");
    EXPECT_EQ(read.WebNoticeBuild, 1234);
    EXPECT_EQ(read.WebNoticeBetaNo, 2.5);
    EXPECT_EQ(read.WebNoticeBetaRev, "β");
    EXPECT_EQ(read.WebNoticeBetaBuild, 99);
    EXPECT_FALSE(read.WebNoticeViewed);
    EXPECT_FALSE(read.WebNoticeVerViewed);
    EXPECT_EQ(next->CardReaders().SuicaReaderOptID, "ID２");
    EXPECT_EQ(next->CardReaders().EdyReader, "edy.exe");

    // The start of a run stores OpenDefault FALSE whatever the value in memory.
    ASSERT_TRUE(next->SaveEntries(false));
    auto third = Start();
    third->LoadEntries();
    EXPECT_FALSE(third->OpenDefault());
}

TEST_F(BooksRegistryTest, ViewedFlagsAreReadOnlyFromVersion375On)
{
    const struct {
        int version;
        bool viewed;
    } cases[] = {{374, true}, {375, false}, {574, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Each iteration overwrites the same list file with a new version.
        WriteEntries(c.version, {}, "FALSE");
        auto books = Start();
        ASSERT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::Loaded);
        EXPECT_EQ(books->WebNotice().WebNoticeViewed, c.viewed);
        EXPECT_EQ(books->WebNotice().WebNoticeVerViewed, c.viewed);
    }
}

TEST_F(BooksRegistryTest, ListFromNewerVersionIsRefusedAndNeverWritten)
{
    // Version 575 is refused. The bytes are captured first to prove the file is never rewritten.
    WriteEntries(575, {"家計簿"});
    const std::string before = ReadFileBytes(EntriesFile());
    auto books = Start();
    EXPECT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::TooNew);
    EXPECT_EQ(books->Count(), 0);
    EXPECT_TRUE(books->SavingBlocked());
    EXPECT_TRUE(books->QuitRequested());
    EXPECT_FALSE(books->SaveEntries(false));
    EXPECT_EQ(books->SaveAllBooks(), Mr::No);
    EXPECT_EQ(ReadFileBytes(EntriesFile()), before);
    EXPECT_FALSE(fs::exists(SettingsFolder() / "PathInformation.oza"));
}

TEST_F(BooksRegistryTest, BookFromNewerVersionBlocksSavingOfEverything)
{
    // The list itself is version 574 and is accepted. Only one book's settings carry 575, and that
    // alone triggers the refusal.
    WriteEntries(574, {"古い", "新しい"});
    WriteBookSettings("古い", 574);
    WriteBookSettings("新しい", 575);
    const std::string entriesBefore = ReadFileBytes(EntriesFile());
    const std::string settingsBefore = ReadFileBytes(DefaultData() / "新しい/Preferences.oza");

    auto books = Start();
    ASSERT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::Loaded);
    EXPECT_EQ(Names(*books), (std::vector<std::string>{"古い", "新しい"}));
    // Exactly one "platform" prompt is expected, the refusal text.
    EXPECT_EQ(CountKind("platform"), 1); // the refusal text
    EXPECT_TRUE(books->SavingBlocked());
    EXPECT_TRUE(books->QuitRequested());
    for (int i = 0; i < books->Count(); ++i) {
        EXPECT_TRUE(books->Book(i)->ReadOnly());
        // Marking every book changed means any save that is not blocked would write files.
        books->Book(i)->SetChanged(true);
    }
    // A book created later in the run is read-only as well.
    TORZA_Book* added = books->Add(books->CreateBook("追加"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->ReadOnly());

    // Under the block nothing reaches the disk: not the list, the book settings, a ShopList, the
    // path file, or the documents folder that holds backups.
    EXPECT_EQ(books->SaveAllBooks(), Mr::No);
    EXPECT_FALSE(books->SaveEntries(true));
    EXPECT_FALSE(books->WritePathInformation());
    EXPECT_EQ(ReadFileBytes(EntriesFile()), entriesBefore);
    EXPECT_EQ(ReadFileBytes(DefaultData() / "新しい/Preferences.oza"), settingsBefore);
    EXPECT_FALSE(fs::exists(DefaultData() / "古い/ShopList.oza"));
    EXPECT_FALSE(fs::exists(SettingsFolder() / "PathInformation.oza"));
    EXPECT_FALSE(fs::exists(m_root.path() / "documents"));

    // Lifting the block never makes the newer book writable.
    books->SetSavingBlocked(false);
    EXPECT_FALSE(books->Book(0)->ReadOnly());
    EXPECT_TRUE(books->Book(1)->ReadOnly());
}

TEST_F(BooksRegistryTest, SaveAllBooksStopsAtTheFirstCancel)
{
    auto books = Start();
    for (const char* name : {"一", "二", "三"}) {
        TORZA_Book* book = books->Add(books->CreateBook(name));
        // Each book must open successfully. AutoSave off makes SaveAllBooks ask about each changed
        // book.
        ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        book->Options().AutoSave = false; // ask before saving
        book->SetChanged(true);
    }
    // A closure marked not normal is stored first, so the next start can show that the final
    // SaveAllBooks set it to normal.
    books->SetNormalClosure(false);
    ASSERT_TRUE(books->SaveEntries(false));
    const std::string before = ReadFileBytes(EntriesFile());

    // Yes saves 一, and Cancel on 二 stops the loop, so 三 is never asked about. The list file and
    // the path file stay untouched.
    m_prompts.AnswerDialog(Mr::Yes);
    m_prompts.AnswerDialog(Mr::Cancel);
    EXPECT_EQ(books->SaveAllBooks(), Mr::Cancel);
    EXPECT_EQ(CountKind("dialog"), 2);
    EXPECT_TRUE(fs::exists(DefaultData() / "一/Preferences.oza"));
    EXPECT_FALSE(fs::exists(DefaultData() / "三/Preferences.oza"));
    EXPECT_EQ(ReadFileBytes(EntriesFile()), before);
    EXPECT_FALSE(fs::exists(SettingsFolder() / "PathInformation.oza"));

    // Asked again, the user saves the rest and the run ends normally.
    m_prompts.AnswerDialog(Mr::Yes);
    m_prompts.AnswerDialog(Mr::No);
    EXPECT_EQ(books->SaveAllBooks(), Mr::No);
    EXPECT_TRUE(fs::exists(DefaultData() / "二/Preferences.oza"));
    EXPECT_FALSE(fs::exists(DefaultData() / "三/Preferences.oza"));
    auto next = Start();
    next->LoadEntries();
    EXPECT_TRUE(next->NormalClosure());
}

TEST_F(BooksRegistryTest, UnreadableListFileIsReportedAndNeverOverwritten)
{
    // Plain text and XML with the wrong root element are both reported once as an error. The list
    // file is then locked.
    for (const std::string& bytes : {std::string("not a list\r\n"),
                                    std::string("<?xml version=\"1.0\" ?>\r\n<Other>\r\n</Other>\r\n")}) {
        m_prompts.clear();
        Put(EntriesFile(), bytes);
        auto books = Start();
        EXPECT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::Unreadable);
        ASSERT_EQ(m_prompts.asked().size(), 1u);
        EXPECT_EQ(m_prompts.asked()[0].type, MsgType::Error);
        EXPECT_TRUE(books->EntriesFileLocked());

        // With the file locked, SaveEntries fails while SaveAllBooks still returns Yes, and the
        // file keeps its original bytes.
        books->Add(books->CreateBook("新規"));
        EXPECT_FALSE(books->SaveEntries(true));
        EXPECT_EQ(books->SaveAllBooks(), Mr::Yes);
        EXPECT_EQ(ReadFileBytes(EntriesFile()), bytes);
    }
}

TEST_F(BooksRegistryTest, BooksThatCannotBeOpenedStayRegisteredReadOnly)
{
    // 壊れた has garbage settings, 旧形式 has only an old-format Bank.txt, and 普通 has no files at all.
    WriteEntries(574, {"壊れた", "旧形式", "普通"});
    Put(DefaultData() / "壊れた/Preferences.oza", "garbage\r\n");
    Put(DefaultData() / "旧形式/Bank.txt", "old\r\n");
    auto books = Start();
    ASSERT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::Loaded);
    EXPECT_EQ(Names(*books), (std::vector<std::string>{"壊れた", "旧形式", "普通"}));
    // One message is shown per unopenable book, in list order.
    EXPECT_EQ(m_prompts.texts().size(), 2u);
    EXPECT_NE(m_prompts.texts()[0].find("壊れた"), std::string::npos);
    EXPECT_NE(m_prompts.texts()[1].find("旧形式"), std::string::npos);
    EXPECT_TRUE(books->Book(0)->ReadOnly());
    EXPECT_TRUE(books->Book(1)->ReadOnly());
    EXPECT_FALSE(books->Book(2)->ReadOnly());
    // Unlike a too-new book, unopenable books do not block saving for the rest.
    EXPECT_FALSE(books->SavingBlocked());

    // Reloading keeps the place and the refusal; saving keeps the names.
    TORZA_Book* reloaded = books->ReloadBook(books->Book(0));
    EXPECT_EQ(books->IndexOf(reloaded), 0);
    EXPECT_TRUE(reloaded->ReadOnly());
    EXPECT_EQ(m_prompts.texts().size(), 2u); // told once, not at every reload
    // A book saved in this run keeps counting as saved (automatic backups).
    books->Book(2)->SetTrackChanges(true);
    books->Book(2)->MarkChanged();
    ASSERT_EQ(books->Book(2)->Save(false), Mr::Yes);
    EXPECT_TRUE(books->ReloadBook(books->Book(2))->SavedOnce());
    books->SetSavingBlocked(false);
    // Lifting the block leaves 壊れた read-only. Saving the list leaves its garbage file intact and
    // keeps all three names.
    EXPECT_TRUE(books->Book(0)->ReadOnly());
    ASSERT_TRUE(books->SaveEntries(true));
    EXPECT_EQ(ReadFileBytes(DefaultData() / "壊れた/Preferences.oza"), "garbage\r\n");
    auto next = Start();
    next->LoadEntries();
    EXPECT_EQ(Names(*next), Names(*books));
}

} // namespace
} // namespace orza
