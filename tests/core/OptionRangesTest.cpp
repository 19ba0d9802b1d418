// Options a damaged settings file brings in: every value the options dialog
// cannot show is clamped or set to its default, with a note; sound values
// stay untouched.

#include "core/OptionRanges.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBookOptions.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orza {
namespace {

// Eleven damaged fields give eleven notes, each of the form name, old value, arrow, new value.
// Some values go to a bound: OffsetTop 5000 becomes 1000, OffsetLeft -2000 becomes -1000, and
// TaxRate 250 becomes 100. Others are reset: FontSize 40 becomes 11 even though 16 is accepted
// below, and a NaN TaxRate becomes 5.
TEST(OptionRanges, DamagedValuesComeBackIntoRangeWithANote)
{
    TORZA_BookOptions options;
    options.FontSize = 40;
    options.FontSizeQS = 0;
    options.ShowStatus = -3;
    options.PrintSize = 5;
    options.CloseDay = 45;
    options.CloseShift = 7;
    options.CloseWhen = 2;
    options.FYStart = 13;
    options.OffsetTop = 5000;
    options.OffsetLeft = -2000;
    options.TaxRate = std::numeric_limits<double>::quiet_NaN();

    const std::vector<std::string> notes = ClampBookOptions(options);
    EXPECT_EQ(options.FontSize, 11);
    EXPECT_EQ(options.FontSizeQS, 9);
    EXPECT_EQ(options.ShowStatus, 1);
    EXPECT_EQ(options.PrintSize, 20);
    EXPECT_EQ(options.CloseDay, 1);
    EXPECT_EQ(options.CloseShift, 1);
    EXPECT_EQ(options.CloseWhen, 0);
    EXPECT_EQ(options.FYStart, 1);
    EXPECT_EQ(options.OffsetTop, 1000);
    EXPECT_EQ(options.OffsetLeft, -1000);
    EXPECT_EQ(options.TaxRate, 5.0);
    ASSERT_EQ(notes.size(), 11u);
    EXPECT_EQ(notes.front(), "FontSize 40 → 11");

    // Only TaxRate is out of range now, because the first call already repaired everything else,
    // so exactly one note comes back.
    options.TaxRate = 250;
    ASSERT_EQ(ClampBookOptions(options).size(), 1u);
    EXPECT_EQ(options.TaxRate, 100.0);
}

// In-range values, including CloseDay 0, CloseShift -1, OffsetRight -1000 and a fractional
// TaxRate, give no notes and leave the options equal to their copy. Default-constructed options
// give no notes either.
TEST(OptionRanges, SoundValuesAreLeftAlone)
{
    TORZA_BookOptions options;
    options.FontSize = 16;
    options.CloseDay = 0;
    options.CloseShift = -1;
    options.OffsetRight = -1000;
    options.TaxRate = 8.25;
    const TORZA_BookOptions before = options;
    EXPECT_TRUE(ClampBookOptions(options).empty());
    EXPECT_TRUE(options == before);
    TORZA_BookOptions defaults;
    EXPECT_TRUE(ClampBookOptions(defaults).empty());
}

// The damaged options are saved to the settings file and then read back on reopen. Reading applies
// the same repair, and each repair lands in ReadRepairs with an "option " prefix.
TEST(OptionRanges, ReadingADamagedSettingsFileRepairsAndNotesIt)
{
    test::TestBook tb(MonthDayCount(2024, 3, 1));
    tb.book->Options().FontSize = 40;
    tb.book->Options().OffsetBottom = -4000;
    tb.book->MarkChanged();
    ASSERT_EQ(tb.book->Save(false), Mr::Yes);
    tb.Reopen();
    EXPECT_EQ(tb.book->Options().FontSize, 11);
    EXPECT_EQ(tb.book->Options().OffsetBottom, -1000);
    const std::vector<std::string>& repairs = tb.book->ReadRepairs();
    EXPECT_NE(std::find(repairs.begin(), repairs.end(), "option FontSize 40 → 11"), repairs.end());
    EXPECT_NE(std::find(repairs.begin(), repairs.end(), "option OffsetBottom -4000 → -1000"),
              repairs.end());
}

} // namespace
} // namespace orza
