// Moving the data folder and the backup folder: refusals, a move that fails
// half way, and switching to a folder that already holds books.

#include "books/DataFolderMove.h"

#include "books/OrzaBooks.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/ScriptedPrompts.h"
#include "support/StaticFixedFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;

// Copies that fail, or come out damaged, from the nth copy on.
class FlakyCopyFileOps final : public LocalFileOps {
public:
    // Each call counts up. Calls before failFrom copy normally. From failFrom on, the copy either
    // runs and then every copied regular file is overwritten with "torn" while the real result is
    // returned, or it fails with "disk full".
    FileResult CopyInto(const std::vector<fs::path>& sources, const fs::path& target) override
    {
        if (++m_copies < failFrom)
            return LocalFileOps::CopyInto(sources, target);
        if (damage) {
            const FileResult copied = LocalFileOps::CopyInto(sources, target);
            for (const fs::path& source : sources) {
                if (fs::is_regular_file(target / source.filename()))
                    test::WriteFileBytes(target / source.filename(), "torn");
            }
            return copied;
        }
        return FileResult::Fail("disk full");
    }
    // The default of 1 << 30 means no test reaches the failing path unless it sets this value.
    int failFrom = 1 << 30;
    bool damage = false;

private:
    int m_copies = 0;
};

class DataFolderMoveTest : public ::testing::Test {
protected:
    // Every test starts from a data folder that holds a saved list and two opened books, 家計簿 and
    // 旅行, written by this constructor.
    DataFolderMoveTest() : m_folders(m_root.path().string())
    {
        auto books = Start();
        books->LoadEntries();
        for (const char* name : {"家計簿", "旅行"}) {
            AddBook(*books, name);
        }
        EXPECT_EQ(books->SaveAllBooks(), Mr::Yes);
    }

    static void AddBook(TORZA_Books& books, const std::string& name)
    {
        std::unique_ptr<TORZA_Book> book = books.CreateBook(name);
        // ASSERT_EQ returns only from this helper; the caller keeps running if the open fails.
        ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        // The value passed is the same as the fixed clock's value.
        book->GetMonthOf(45000, true);
        // Add returns the registered book. It is marked changed so that SaveAllBooks writes it.
        books.Add(std::move(book))->SetChanged(true);
    }

    std::unique_ptr<TORZA_Books> Start()
    {
        auto books = std::make_unique<TORZA_Books>(
            BookServices{&m_files, &m_prompts, &m_clock, nullptr});
        books->ResolveFolders(m_folders);
        return books;
    }
    std::unique_ptr<TORZA_Books> Loaded()
    {
        auto books = Start();
        EXPECT_EQ(books->LoadEntries(), TORZA_Books::LoadResult::Loaded);
        return books;
    }
    // Both folder texts end with a slash, the form DataPathText returns.
    std::string Old() const { return (m_root.path() / "data/Orza家計簿/data/").string(); }
    std::string New() const { return (m_root.path() / "usb/家計簿/").string(); }

    // A missing folder yields an empty list. Relative paths are sorted, so comparisons do not
    // depend on the order of directory iteration.
    static std::vector<std::string> Listing(const fs::path& folder)
    {
        std::vector<std::string> names;
        if (!fs::exists(folder))
            return names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.push_back(fs::relative(entry.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir m_root;
    StaticFixedFolders m_folders;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FixedClock m_clock{45000};
};

TEST_F(DataFolderMoveTest, MoveTakesEveryBookAlongAndTheNextStartFindsThem)
{
    auto books = Loaded();
    const std::vector<std::string> before = Listing(Old());
    ASSERT_FALSE(before.empty());

    // Passing true moves the contents. Done updates the data path and each book's folder, and the
    // old folder is removed.
    EXPECT_EQ(ChangeDataFolder(*books, m_files, New(), true), FolderMoveResult::Done);
    EXPECT_EQ(books->DataPathText(), New());
    EXPECT_EQ(books->Book(0)->Folder(), fs::path(New() + "家計簿"));
    EXPECT_EQ(Listing(New()), before);
    EXPECT_FALSE(fs::exists(Old()));

    // The path file names the new folder at once, not only at exit.
    auto next = Loaded();
    EXPECT_EQ(next->DataPathText(), New());
    ASSERT_EQ(next->Count(), 2);
    EXPECT_EQ(next->Book(1)->BookName(), "旅行");
    EXPECT_TRUE(m_prompts.asked().empty());
}

TEST_F(DataFolderMoveTest, MoveIsRefusedOntoBookDataAndInsideTheDataFolder)
{
    // New() holds a foreign list file, and clash holds an empty folder with the same name as an
    // existing book.
    fs::create_directories(New());
    test::WriteFileBytes(fs::path(New()) / "OrzaEntries.oza", "someone else's list");
    const std::string clash = (m_root.path() / "clash/").string();
    fs::create_directories(fs::path(clash) / "家計簿");

    struct Case {
        const char* what;
        std::string target;
        FolderMoveResult expected;
    };
    const Case cases[] = {
        {"target holds a list file", New(), FolderMoveResult::TargetHoldsData},
        {"target holds a book folder of the same name", clash, FolderMoveResult::TargetHoldsData},
        {"inside the data folder", Old() + "sub/", FolderMoveResult::TargetInsideCurrent},
        {"the data folder itself, other spelling", Old() + "./", FolderMoveResult::SameFolder},
    };
    auto books = Loaded();
    const std::vector<std::string> before = Listing(Old());
    // Every refusal leaves the data path and the old folder's contents unchanged. Old() + "./" is
    // a different spelling of the same folder and counts as SameFolder.
    for (const Case& c : cases) {
        EXPECT_EQ(ChangeDataFolder(*books, m_files, c.target, true), c.expected) << c.what;
        EXPECT_EQ(books->DataPathText(), Old()) << c.what;
        EXPECT_EQ(Listing(Old()), before) << c.what;
    }
    EXPECT_EQ(test::ReadFileBytes(fs::path(New()) / "OrzaEntries.oza"), "someone else's list");
    EXPECT_TRUE(fs::is_empty(fs::path(clash) / "家計簿"));
    EXPECT_FALSE(fs::exists(Old() + "sub"));
}

TEST_F(DataFolderMoveTest, FailureHalfWayLeavesEveryBookWhereItWas)
{
    for (const bool damage : {false, true}) {
        SCOPED_TRACE(damage ? "the list file's copy comes out damaged" : "the second copy fails");
        FlakyCopyFileOps flaky;
        // Without damage, the first copy succeeds and the second fails. With damage, every copy
        // from the first on comes out torn. Both cases must report CopyFailed.
        flaky.failFrom = damage ? 1 : 2;
        flaky.damage = damage;
        auto books = Loaded();
        const std::vector<std::string> before = Listing(Old());
        EXPECT_EQ(ChangeDataFolder(*books, flaky, New(), true), FolderMoveResult::CopyFailed);
        EXPECT_EQ(books->DataPathText(), Old());
        EXPECT_EQ(books->Book(0)->Folder(), fs::path(Old() + "家計簿"));
        EXPECT_EQ(Listing(Old()), before);
        // Listing is empty for a missing folder, so this holds whether New() was cleaned up or
        // never created.
        EXPECT_EQ(Listing(New()), std::vector<std::string>{});
        // A fresh start still finds both books at the old folder.
        EXPECT_EQ(Loaded()->Count(), 2);
    }
}

TEST_F(DataFolderMoveTest, SwitchingWithoutMovingLoadsTheBooksThere)
{
    {
        // Another data folder with a book of its own.
        auto other = Loaded();
        // This scope builds a second data folder at New() with one book of its own, then drops
        // that registry.
        other->SetDataPath(New());
        other->ClearBooks();
        AddBook(*other, "別の家計簿");
        ASSERT_EQ(other->SaveAllBooks(), Mr::Yes);
    }
    auto books = Loaded();
    books->SetDataPath(Old());
    // Passing false switches folders without copying and loads the books already found at New().
    EXPECT_EQ(ChangeDataFolder(*books, m_files, New(), false), FolderMoveResult::Done);
    ASSERT_EQ(books->Count(), 1);
    EXPECT_EQ(books->Book(0)->BookName(), "別の家計簿");
    EXPECT_EQ(books->Book(0)->Folder(), fs::path(New() + "別の家計簿"));
    // The old folder keeps its books.
    EXPECT_TRUE(fs::exists(Old() + "家計簿"));
}

TEST_F(DataFolderMoveTest, BackupFolderMovesItsArchives)
{
    auto books = Loaded();
    const fs::path old = books->AutoBackupPath();
    // The backup folder already exists because the fixture's save created it.
    test::WriteFileBytes(old / "Orza20250101-000000_家計簿.ozk", "archive");
    const std::string target = (m_root.path() / "backups").string();
    EXPECT_EQ(ChangeAutoBackupFolder(*books, m_files, target, true), FolderMoveResult::Done);
    // A target given without a trailing slash comes back with one.
    EXPECT_EQ(books->AutoBackupPath(), target + "/");
    EXPECT_EQ(test::ReadFileBytes(fs::path(target) / "Orza20250101-000000_家計簿.ozk"), "archive");
    EXPECT_FALSE(fs::exists(old));

    // The comparison ignores case and a trailing slash, but a longer name is still a different
    // folder.
    EXPECT_TRUE(SameFolderText("/Home/A/", "/home/a"));
    EXPECT_FALSE(SameFolderText("/home/a", "/home/ab"));
}

} // namespace
} // namespace orza
