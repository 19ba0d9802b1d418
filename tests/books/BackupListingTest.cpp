// What the restore window lists and the texts it shows for a header; the
// choices of the automatic-backup settings window.

#include "books/BackupListing.h"
#include "books/BackupMaker.h"
#include "books/BackupOptionChoice.h"
#include "core/UOrzaMonth.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace orza {
namespace {

namespace fs = std::filesystem;

// Tests the restore window's archive listing, the texts shown for an archive header, and how
// stored automatic-backup days map to the settings window's choices and back. ArchiveOf builds a
// header-only archive with FileCount 0 and a fixed January–February 2007 period, so a listing can
// group a file by the book name in its header without reading any records. The other tests call
// the text and option helpers directly, with day counts built by MonthDayCount.
std::string ArchiveOf(const std::string& bookName, int version = kArchiveCreatorVersion)
{
    BackupHeader header;
    header.CreatorVersion = version;
    header.BookName = bookName;
    header.FirstMonth = MonthDayCount(2007, 1, 1);
    header.LastMonth = MonthDayCount(2007, 2, 1);
    header.FileCount = 0;
    return EncodeArchiveHeader(header);
}

// Files are grouped by the book name in their header, not by their file name, so "renamed.ozk" is
// listed under b.
TEST(BackupListingTest, GroupsArchivesByBookAndLeavesOutWhatIsNoArchive)
{
    test::TempDir dir;
    // The archives are written out of date order, so the sorted result below is what gets checked.
    test::WriteFileBytes(dir / "Orza20130607-093005_b.ozk", ArchiveOf("b"));
    test::WriteFileBytes(dir / "Orza20130605-120000_b.ozk", ArchiveOf("b"));
    test::WriteFileBytes(dir / "Orza20130606-120000_b.ozk", ArchiveOf("b"));
    test::WriteFileBytes(dir / "Orza20130601-000000_A.OZK", ArchiveOf("A"));
    test::WriteFileBytes(dir / "old copy.ozk", ArchiveOf("a"));    // another book: case counts
    test::WriteFileBytes(dir / "renamed.ozk", ArchiveOf("b"));      // listed by its header
    // Long enough to be read as a header but not a valid one, so it is left out.
    test::WriteFileBytes(dir / "damaged.ozk", std::string(200, 'x'));
    // Shorter than a header, so it is left out.
    test::WriteFileBytes(dir / "short.ozk", "Orza");
    // Its content is a valid archive, but the extension is not .ozk, so it is left out.
    test::WriteFileBytes(dir / "note.txt", ArchiveOf("c"));
    // A folder whose name ends in .ozk is not an archive either.
    fs::create_directories(dir / "folder.ozk");

    LocalFileOps files;
    // The last argument, 41432, is the day count of 2013/06/07, as the header text test below
    // shows.
    const BackupListing listing = BackupListing::Scan(files, dir.path(), 41432.0);
    EXPECT_FALSE(listing.Empty());
    // Book names sort bytewise, so uppercase "A" comes before "a". The extension check ignores
    // case, which is why "A.OZK" is listed.
    EXPECT_EQ(listing.BookNames(), (std::vector<std::string>{"A", "a", "b"}));
    // File names sort as text: the fixed-width timestamps fall into date order, and "renamed.ozk"
    // comes last because 'r' sorts after 'O'.
    EXPECT_EQ(listing.FilesOf("b"),
              (std::vector<std::string>{"Orza20130605-120000_b.ozk", "Orza20130606-120000_b.ozk",
                                        "Orza20130607-093005_b.ozk", "renamed.ozk"}));
    EXPECT_EQ(listing.FilesOf("A"), (std::vector<std::string>{"Orza20130601-000000_A.OZK"}));
    EXPECT_TRUE(listing.FilesOf("c").empty());

    // A folder that does not exist gives an empty listing rather than an error.
    EXPECT_TRUE(BackupListing::Scan(files, dir / "missing", 0).Empty());
}

TEST(BackupListingTest, HeaderTexts)
{
    // 9:30:05 is 34205 of the 86400 seconds in a day, added as a fraction to the day count.
    const double created = MonthDayCount(2013, 6, 7) + (9 * 3600 + 30 * 60 + 5) / 86400.0;
    EXPECT_EQ(ArchiveCreatedText(created), "2013/06/07(金) 09:30:05");
    // Times are rounded to the millisecond, so a time just short of midnight
    // belongs to the next day.
    EXPECT_EQ(ArchiveCreatedText(MonthDayCount(2007, 1, 7) + 0.999999999), "2007/01/08(月) 00:00:00");
    // 0.99999 of a day is 86399.136 seconds, which rounds to 86399136 ms and stays on the 7th.
    // 0.999999999 rounds to 86400000 ms, which is the next day.
    EXPECT_EQ(ArchiveCreatedText(MonthDayCount(2007, 1, 7) + 0.99999), "2007/01/07(日) 23:59:59");
    EXPECT_EQ(ArchiveCreatedText(MonthDayCount(2007, 1, 7)), "2007/01/07(日) 00:00:00");

    // A month below 10 is padded to two characters with a space.
    EXPECT_EQ(ArchivePeriodText(MonthDayCount(2007, 1, 1), MonthDayCount(2008, 12, 1)),
              "2007年 1月 ～ 2008年12月");

    // The version is divided by 100 and shown with two decimals, so 508 becomes "5.08".
    EXPECT_EQ(ArchiveVersionText(593), "5.93");
    EXPECT_EQ(ArchiveVersionText(508), "5.08");
    EXPECT_EQ(ArchiveVersionText(0), "0.00");
    // 594 is above the highest restorable version, so the text adds a note that this version
    // cannot read it.
    EXPECT_EQ(ArchiveVersionText(594), "5.94(このバージョンでは読み込めません)");

    // Dates straight from a hostile file give no text instead of nonsense.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e300, -1e9}) {
        // NaN, infinity, a huge value and a negative value each give an empty string from both
        // helpers.
        EXPECT_EQ(ArchiveCreatedText(bad), "") << bad;
        EXPECT_EQ(ArchivePeriodText(bad, MonthDayCount(2007, 1, 1)), "") << bad;
        EXPECT_EQ(ArchivePeriodText(MonthDayCount(2007, 1, 1), bad), "") << bad;
    }
}

TEST(BackupListingTest, RestorableHeaders)
{
    // Restorable means the creator version is at most 593 and the book name is not empty.
    BackupHeader header;
    header.BookName = "家計簿";
    for (int version : {0, 508, 593})
        EXPECT_TRUE(IsRestorableHeader((header.CreatorVersion = version, header))) << version;
    header.CreatorVersion = 594;
    EXPECT_FALSE(IsRestorableHeader(header));
    header.CreatorVersion = 593;
    header.BookName.clear();
    EXPECT_FALSE(IsRestorableHeader(header));
}

TEST(BackupOptionChoiceTest, StoredDaysOpenAsTheLargestChoiceNotAbove)
{
    struct Case {
        int days;
        bool doBackup;
        int choice;
        int storedOnOk;
    };
    // The columns are: stored days, whether the box is ticked, the choice index, and the days
    // stored on OK. Each stored value opens as the largest choice not above it; for example 12
    // opens as choice 4, and OK stores 10. 0 days means unticked, and both above 30 and negative
    // values fall back to a fixed choice.
    const Case cases[] = {
        {0, false, -1, 0},  {1, true, 0, 1},   {2, true, 0, 1},    {10, true, 4, 10},
        {12, true, 4, 10},  {29, true, 6, 20}, {30, true, 7, 30},  {31, true, 7, 30},
        {999, true, 7, 30}, {-3, true, 4, 10},
    };
    for (const Case& c : cases) {
        // The second field is the trash flag, which must come through unchanged into both
        // MoveToTrash and the stored Trash.
        const BackupOptionState state = BackupOptionStateFor({c.days, true});
        EXPECT_EQ(state.DoBackup, c.doBackup) << c.days;
        EXPECT_EQ(state.StockChoice, c.choice) << c.days;
        EXPECT_TRUE(state.MoveToTrash);
        const BackupConfig stored = BackupSettingsFrom(state);
        EXPECT_EQ(stored.Days, c.storedOnOk) << c.days;
        EXPECT_TRUE(stored.Trash);
    }
}

TEST(BackupOptionChoiceTest, UntickedStoresZeroWhateverIsChosen)
{
    // The fields are DoBackup, StockChoice and MoveToTrash. When the box is unticked, 0 days are
    // stored even with a valid choice.
    EXPECT_EQ(BackupSettingsFrom({false, 7, false}).Days, 0);
    EXPECT_FALSE(BackupSettingsFrom({false, 7, false}).Trash);
    // A ticked box without a valid choice stores the default, never garbage.
    EXPECT_EQ(BackupSettingsFrom({true, -1, false}).Days, 10);
    EXPECT_EQ(BackupSettingsFrom({true, 99, false}).Days, 10);
}

} // namespace
} // namespace orza
