// Window bounds and column widths remembered in the book's "SizeRec".

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaXml.h"
#include "ledger/SizeRecorder.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// An opened book of its own; reopening reads back only what was saved.
class SizeRecorderTest : public ::testing::Test, protected test::TestBook {
protected:
    // Each test gets its own book from TestBook, which takes a MonthDayCount day and a name; a
    // fresh book has no SizeRec node, as the first test asserts.
    SizeRecorderTest() : TestBook(MonthDayCount(2026, 12, 12), "家計簿") {}
};

TEST_F(SizeRecorderTest, StoringTheSameBoundsAgainChangesNothing)
{
    // The SizeRec node is created on the first store, not when the book opens.
    ASSERT_EQ(book->SizeRec(), nullptr);
    TORZA_SizeRecorder recorder(*book);
    // The fields are in the order top, left, width, height, maximized, so this stores T=10, L=20,
    // W=800, H=600 and S=false, as the reads below check.
    WindowBounds bounds{10, 20, 800, 600, false};

    // StoreWindow returns true only when it wrote something, here by creating both the SizeRec
    // node and the key's child.
    EXPECT_TRUE(recorder.StoreWindow(bounds, "main"));
    ASSERT_NE(book->SizeRec(), nullptr);
    EXPECT_EQ(book->SizeRec()->Name(), "SizeRec");
    // Each window key becomes a child element named by the key, and each bound is an attribute on
    // it.
    const TXMLItem* main = book->SizeRec()->FindChild("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetAttrInt("T", 0), 10);
    EXPECT_EQ(main->GetAttrInt("L", 0), 20);
    EXPECT_EQ(main->GetAttrInt("W", 0), 800);
    EXPECT_EQ(main->GetAttrInt("H", 0), 600);
    EXPECT_FALSE(main->GetAttrBool("S"));

    // The stored attributes are compared one by one with the new bounds, so storing identical
    // bounds returns false and writes nothing.
    EXPECT_FALSE(recorder.StoreWindow(bounds, "main")) << "closing without moving";
    bounds.width = 801;
    EXPECT_TRUE(recorder.StoreWindow(bounds, "main"));
    bounds.maximized = true;
    EXPECT_TRUE(recorder.StoreWindow(bounds, "main")) << "maximizing alone is a change";
    EXPECT_FALSE(recorder.StoreWindow(bounds, "main"));
    // Keys are independent, so storing the same bounds under a new key still creates a child and
    // returns true.
    EXPECT_TRUE(recorder.StoreWindow(bounds, "search")) << "a new key";

    // An unreadable stored value is rewritten, not taken as equal.
    book->SizeRec()->Children()[0].SetAttr("T", "x");
    EXPECT_TRUE(recorder.StoreWindow(bounds, "main"));
    // GetAttrInt falls back to 0 on an unparsable value, so reading 10 here shows the attribute
    // was rewritten.
    EXPECT_EQ(book->SizeRec()->FindChild("main")->GetAttrInt("T", 0), 10);
}

TEST_F(SizeRecorderTest, RestoreGivesBackWhatWasStoredOrLeavesTheWindowAlone)
{
    TORZA_SizeRecorder recorder(*book);
    WindowBounds window{1, 2, 3, 4, true};
    // With no SizeRec node, RestoreWindow returns false and leaves every field of the window as it
    // was.
    EXPECT_FALSE(recorder.RestoreWindow(window, "main")) << "no SizeRec at all";
    EXPECT_EQ(window, (WindowBounds{1, 2, 3, 4, true}));

    // Off-screen values such as a negative top are stored and restored unchanged; fitting a window
    // to the screens is FitToWorkAreas' job.
    recorder.StoreWindow({-30, 1900, 1024, 700, true}, "main");
    // A missing key under an existing node also returns false without touching the window.
    EXPECT_FALSE(recorder.RestoreWindow(window, "search"));
    EXPECT_EQ(window, (WindowBounds{1, 2, 3, 4, true}));
    // The key lookup ignores case, so "MAIN" finds the child stored as "main".
    ASSERT_TRUE(recorder.RestoreWindow(window, "MAIN")) << "element names ignore case";
    EXPECT_EQ(window, (WindowBounds{-30, 1900, 1024, 700, true}));

    // Values missing from a damaged file keep the window's own; a width or
    // height of 0 would make the window vanish.
    TXMLItem& stored = book->SizeRec()->Children()[0];
    // Worked case: W "0" is refused and width stays 640, the empty T keeps top 5, L 1900 and H 700
    // are taken, and "FALSE" is read as false regardless of case, giving {5, 1900, 640, 700,
    // false}.
    stored.SetAttr("W", "0");
    stored.SetAttr("T", "");
    stored.SetAttr("S", "FALSE");
    window = {5, 6, 640, 480, true};
    ASSERT_TRUE(recorder.RestoreWindow(window, "main"));
    EXPECT_EQ(window, (WindowBounds{5, 1900, 640, 700, false}));
}

TEST_F(SizeRecorderTest, ColumnsAreStoredAndRestoredByName)
{
    TORZA_SizeRecorder recorder(*book);
    const char* names = "date,shop,comment";
    // Names are comma-separated and paired by position with the widths, and each width becomes an
    // attribute named after its column.
    EXPECT_TRUE(recorder.StoreColumns({80, 120, 200}, "maingrid", names));
    EXPECT_FALSE(recorder.StoreColumns({80, 120, 200}, "maingrid", names));
    EXPECT_TRUE(recorder.StoreColumns({80, 121, 200}, "maingrid", names));

    // The grid gained a column since: it keeps its own width, and a column
    // that moved is found by its name, not its place.
    std::vector<int> widths{10, 10, 10, 10};
    // Names are trimmed and matched by name, so the widths are shop 121, balance 10 (never stored,
    // so kept), date 80 and comment 200.
    ASSERT_TRUE(recorder.RestoreColumns(widths, "maingrid", "shop, balance ,date,comment"));
    EXPECT_EQ(widths, (std::vector<int>{121, 10, 80, 200}));

    std::vector<int> untouched{1, 2};
    // An unknown grid key returns false and leaves the vector as it was.
    EXPECT_FALSE(recorder.RestoreColumns(untouched, "gridss", names));
    EXPECT_EQ(untouched, (std::vector<int>{1, 2}));

    // More names than columns and empty names are harmless.
    EXPECT_TRUE(recorder.StoreColumns({5}, "gridss", ",x,y"));
    EXPECT_FALSE(book->SizeRec()->FindChild("gridss")->HasAttr("x"));
}

TEST_F(SizeRecorderTest, RecordsTravelThroughTheSettingsFile)
{
    {
        // The first recorder lives in its own scope so that it is gone before Reopen replaces the
        // book.
        TORZA_SizeRecorder recorder(*book);
        recorder.StoreWindow({10, 20, 800, 600, true}, "main");
        recorder.StoreColumns({80, 120}, "maingrid", "date,shop");
        book->MarkChanged();
        ASSERT_EQ(book->Save(false), Mr::Yes);
    }
    // Reopen loads the book again from the saved files, so anything restored after this point came
    // from disk.
    Reopen();
    TORZA_SizeRecorder recorder(*book);
    WindowBounds window;
    ASSERT_TRUE(recorder.RestoreWindow(window, "main"));
    EXPECT_EQ(window, (WindowBounds{10, 20, 800, 600, true}));
    std::vector<int> widths{0, 0};
    ASSERT_TRUE(recorder.RestoreColumns(widths, "maingrid", "date,shop"));
    EXPECT_EQ(widths, (std::vector<int>{80, 120}));
    // The round trip keeps all five values exactly, so storing the restored bounds reports no
    // change.
    EXPECT_FALSE(recorder.StoreWindow(window, "main"));
}

// FitToWorkAreas takes a window rectangle and the list of screen work areas; it needs no book.
TEST(FitToWorkAreasTest, WindowsLandOnTheAreaTheyOverlapOrThePrimaryOne)
{
    // ScreenRect is {x, y, width, height}, so the second screen starts where the primary ends, at
    // x 1920.
    const ScreenRect primary{0, 0, 1920, 1040};
    const ScreenRect second{1920, 0, 1280, 984};
    struct Case {
        const char* what;
        ScreenRect window;
        std::vector<ScreenRect> areas;
        ScreenRect expected;
    };
    // An axis that sticks out of the chosen area is centred in it: 1920+(1280-800)/2 = 2160,
    // (1920-800)/2 = 560 and (1040-600)/2 = 220, while an axis that fits keeps its coordinate, and
    // a window larger than the area is cut to the area's size.
    const Case cases[] = {
        {"fits already", {100, 100, 800, 600}, {primary, second}, {100, 100, 800, 600}},
        {"mostly on the second", {1800, 50, 800, 600}, {primary, second}, {2160, 50, 800, 600}},
        {"second monitor gone", {2200, 100, 800, 600}, {primary}, {560, 100, 800, 600}},
        {"far off above", {100, -5000, 800, 600}, {primary, second}, {100, 220, 800, 600}},
        {"larger than the area", {0, 0, 2500, 1200}, {primary}, {0, 0, 1920, 1040}},
        {"no screens", {5, 5, 10, 10}, {}, {5, 5, 10, 10}},
    };
    // Each expectation carries its case's label, so a failure names the case.
    for (const Case& c : cases)
        EXPECT_EQ(FitToWorkAreas(c.window, c.areas), c.expected) << c.what;
}

} // namespace
} // namespace orza
