/*
 * Tests the two list files a book keeps beside its settings. InputAssistList holds shop names
 * sorted without regard to letter case and refuses duplicates. SaveShopList and LoadShopList move
 * that list through a CP932 file of CR LF lines. SaveDescriptionList, LoadDescriptionList and
 * ParseDescriptionList do the same for a description-to-ID map stored as "ID:description" lines.
 * All file access goes through a file-ops object, so UnreadableFiles and FailingFileOps can inject
 * read and write failures. Every load replaces what the target held, even when the file is missing
 * or unreadable.
 */
#include "core/OrzaBookLists.h"

#include "support/TestSupport.h"
#include "support/FailingFileOps.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orza {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// CP932 of the texts used below.
const std::string kKonbini = "\x83\x52\x83\x93\x83\x72\x83\x6a";         // コンビニ
const std::string kSuupaa = "\x83\x58\x81\x5b\x83\x70\x81\x5b";          // スーパー
const std::string kDenkidai = "\x93\x64\x8b\x43\x91\xe3";                 // 電気代

// A file that is there but cannot be read (permissions do not stop a test
// running as root).
class UnreadableFiles : public LocalFileOps {
public:
    // Only ReadFile is overridden, so the file can exist on disk while every read fails with
    // EACCES. A load then reports ListFileState::Unreadable rather than Missing.
    FileResult ReadFile(const std::filesystem::path&, std::string&) const override
    {
        return FileResult::Fail("EACCES");
    }
};

// Copies the entries in the map's own iteration order, so comparing two results checks the key
// order as well as the content.
std::vector<std::pair<std::string, int>> Entries(const TAssocArrayInteger& map)
{
    return {map.begin(), map.end()};
}

TEST(ShopListTest, KeepsWordSortOrderWithoutDuplicates)
{
    InputAssistList list;
    EXPECT_TRUE(list.Add("スーパー"));
    EXPECT_TRUE(list.Add("Coop"));
    EXPECT_TRUE(list.Add("コンビニ"));
    EXPECT_TRUE(list.Add("aeon"));
    // Duplicate detection ignores letter case, so COOP is refused and the first spelling, Coop, is
    // the one kept.
    EXPECT_FALSE(list.Add("COOP")); // same shop for the word sort
    EXPECT_FALSE(list.Add("スーパー"));
    EXPECT_FALSE(list.Add(""));
    EXPECT_TRUE(list.Add("ｽｰﾊﾟｰ")); // half width is a different shop

    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list[0], "aeon");
    EXPECT_EQ(list[1], "Coop");
    EXPECT_TRUE(list.Contains("coop"));
    EXPECT_LT(list.IndexOf("コンビニ"), list.IndexOf("スーパー"));

    // Remove matches without regard to case too; the second call finds nothing and returns false.
    EXPECT_TRUE(list.Remove("cOOP"));
    EXPECT_FALSE(list.Remove("cOOP"));
    EXPECT_EQ(list.Count(), 4);
}

TEST(ShopListTest, FileIsSortedCp932Lines)
{
    TempDir dir;
    const auto path = dir / kShopListFileName;
    LocalFileOps files;

    InputAssistList list;
    list.Add("スーパー");
    list.Add("コンビニ");
    list.Add("Aeon");
    list.Add("A\r\nB"); // a line break must not become a second shop
    ASSERT_TRUE(SaveShopList(files, path, list));
    // The embedded CR LF became a single space. "A B" therefore sorts before "Aeon" because a
    // space comes before 'e', and each name is written as CP932 followed by CR LF.
    EXPECT_EQ(ReadFileBytes(path), "A B\r\nAeon\r\n" + kKonbini + "\r\n" + kSuupaa + "\r\n");

    // Hand-edited or older files: unsorted, mixed line ends, blanks, repeats.
    WriteFileBytes(path, kSuupaa + "\n\r\nzoo\rAeon\r\naeon\r\n" + kKonbini);
    InputAssistList loaded;
    loaded.Add("stale");
    // The stale entry shows that loading replaces content. Here CR LF, a bare LF and a bare CR
    // each end a line, and the blank line is dropped. "aeon" is dropped as a case duplicate of the
    // earlier "Aeon", and the rest comes back sorted.
    ASSERT_EQ(LoadShopList(files, path, loaded), ListFileState::Loaded);
    EXPECT_EQ(loaded.Names(),
              (std::vector<std::string>{"Aeon", "zoo", "コンビニ", "スーパー"}));
}

TEST(ShopListTest, MissingOrUnreadableFileGivesEmptyList)
{
    TempDir dir;
    const auto path = dir / kShopListFileName;
    InputAssistList list;
    list.Add("stale");
    // A path that was never written gives Missing, and the list is still emptied.
    EXPECT_EQ(LoadShopList(LocalFileOps{}, path, list), ListFileState::Missing);
    EXPECT_TRUE(list.Empty());

    WriteFileBytes(path, "Aeon\r\n");
    list.Add("stale");
    // This time the file exists; the failed read reports Unreadable and also clears the list.
    EXPECT_EQ(LoadShopList(UnreadableFiles{}, path, list), ListFileState::Unreadable);
    EXPECT_TRUE(list.Empty());
}

TEST(ShopListTest, FailedSaveKeepsThePreviousFile)
{
    TempDir dir;
    const auto path = dir / kShopListFileName;
    WriteFileBytes(path, "Old\r\n");
    InputAssistList list;
    list.Add("New");

    FailingFileOps files;
    // Failing at the Write step makes SaveShopList return false, and the file keeps its old bytes.
    files.FailWritesAt(FailingFileOps::Step::Write);
    EXPECT_FALSE(SaveShopList(files, path, list));
    EXPECT_EQ(ReadFileBytes(path), "Old\r\n");
}

TEST(DescriptionListTest, FileListsIdAndDescriptionInKeyOrder)
{
    TempDir dir;
    const auto path = dir / kDescriptionListFileName;
    LocalFileOps files;

    TAssocArrayInteger map;
    map.SetValue("電気代", 105);
    map.SetValue("Coffee", 12);
    map.SetValue("a:b", 0);
    map.SetValue("refund", -3);
    ASSERT_TRUE(SaveDescriptionList(files, path, map));
    // Lines follow the key order without regard to case (a:b, Coffee, refund, then the CP932
    // description), not ID order. Negative and zero IDs are written as plain numbers.
    EXPECT_EQ(ReadFileBytes(path),
              "0:a:b\r\n12:Coffee\r\n-3:refund\r\n105:" + kDenkidai + "\r\n");

    TAssocArrayInteger back;
    ASSERT_EQ(LoadDescriptionList(files, path, back), ListFileState::Loaded);
    EXPECT_EQ(Entries(back), Entries(map));

    FailingFileOps failing;
    failing.FailWritesAt(FailingFileOps::Step::Rename);
    map.SetValue("extra", 1);
    // Even a failure at the last step, Rename, leaves the earlier four-entry file readable, so the
    // added "extra" entry never appears.
    EXPECT_FALSE(SaveDescriptionList(failing, path, map));
    ASSERT_EQ(LoadDescriptionList(files, path, back), ListFileState::Loaded);
    EXPECT_EQ(back.Count(), 4);
}

TEST(DescriptionListTest, LinesSplitAtTheFirstColon)
{
    struct Case {
        std::string line;
        std::string description;
        int id;
    };
    // The ID is the text before the first colon, read as an int, and a leading space is accepted.
    // With no colon, a non-numeric prefix or a number past int range (99999999999), the ID is 0.
    // The description is whatever follows the first colon, or the whole line when there is no
    // colon.
    const Case cases[] = {
        {"12:lunch", "lunch", 12},
        {"3:time 12:30", "time 12:30", 3},
        {"no colon at all", "no colon at all", 0},
        {kDenkidai, "電気代", 0},
        {"x1:rent", "rent", 0},
        {":bare", "bare", 0},
        {" 7:padded", "padded", 7},
        {"-1000000001:debt", "debt", -1000000001},
        {"99999999999:huge", "huge", 0},
        {"105:" + kDenkidai, "電気代", 105},
    };
    for (const Case& c : cases) {
        TAssocArrayInteger map;
        ParseDescriptionList(c.line + "\r\n", map);
        ASSERT_EQ(map.Count(), 1) << c.line;
        EXPECT_EQ(map.KeyAt(0), c.description) << c.line;
        EXPECT_EQ(map.ValueAt(0), c.id) << c.line;
    }

    // Empty descriptions are dropped; a repeated description keeps the later
    // ID; the previous content is replaced.
    TAssocArrayInteger map;
    map.SetValue("stale", 9);
    // Trace: "5:" has an empty description and is dropped, and the blank line is dropped. "1:tea"
    // is read, then "TEA" (no colon, ID 0) matches it without regard to case and sets its ID to 0
    // under the spelling "tea". "2:coffee" is read even though no line end follows it.
    ParseDescriptionList("5:\r\n\r\n1:tea\nTEA\r2:coffee", map);
    EXPECT_EQ(Entries(map), (std::vector<std::pair<std::string, int>>{{"coffee", 2}, {"tea", 0}}));
}

TEST(DescriptionListTest, MissingFileGivesEmptyMap)
{
    TempDir dir;
    TAssocArrayInteger map;
    map.SetValue("stale", 1);
    EXPECT_EQ(LoadDescriptionList(LocalFileOps{}, dir / kDescriptionListFileName, map),
              ListFileState::Missing);
    EXPECT_TRUE(map.Empty());
}

} // namespace
} // namespace orza
