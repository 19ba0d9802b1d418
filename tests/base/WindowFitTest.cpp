/*
 * Tests the window-sizing helpers: FitFormToWorkArea, which moves and shrinks a window rectangle
 * into a screen work area, and FontScale, which turns measured font widths into a scale factor.
 * ScaledSize and ScaledSizes apply that factor to pixel sizes, and GrowToContent widens columns to
 * what their content needs.
 */
#include "base/WindowFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orza {
namespace {

TEST(FitFormToWorkArea, Table)
{
    // A 1920x1040 work area below a 40-pixel top panel.
    const ScreenRect area{0, 40, 1920, 1040};
    struct Case {
        const char* what;
        ScreenRect window;
        ScreenRect fitted;
    };
    // In the last case the window is 1919 wide and its leftover is 1 pixel, which halves to 0 by
    // integer division.
    const Case cases[] = {
        {"fits: untouched", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"wider than the area: area width at its left edge",
         {300, 100, 2500, 600}, {0, 100, 1920, 600}},
        {"off to the left: centred horizontally", {-100, 100, 400, 600}, {760, 100, 400, 600}},
        {"off the right: centred horizontally", {1800, 100, 400, 600}, {760, 100, 400, 600}},
        {"above the area: centred vertically", {100, 0, 800, 600}, {100, 260, 800, 600}},
        {"off the bottom: centred vertically", {100, 900, 800, 600}, {100, 260, 800, 600}},
        {"taller than the area", {100, 100, 800, 2000}, {100, 40, 800, 1040}},
        {"exactly the area", {0, 40, 1920, 1040}, {0, 40, 1920, 1040}},
        {"odd leftover truncates", {-5, 100, 1919, 600}, {0, 100, 1919, 600}},
    };
    for (const auto& c : cases) {
        const ScreenRect r = FitFormToWorkArea(c.window, area);
        EXPECT_EQ(r, c.fitted) << c.what << ": got " << r.left << "," << r.top << " " << r.width
                               << "x" << r.height;
    }

    // A work area that does not start at the origin (a second monitor).
    const ScreenRect right{1920, 0, 1280, 1000};
    // A width of 1500 exceeds the 1280 available, so it is cut to 1280 and placed at the area's
    // own left edge, 1920.
    EXPECT_EQ(FitFormToWorkArea({0, 0, 1500, 500}, right), (ScreenRect{1920, 0, 1280, 500}));
}

TEST(FontScale, Table)
{
    struct Case {
        const char* what;
        FontWidths font;
        double scale;
    };
    // The reference is a 9-point font with digit width 6 and kana width 12, and widths are
    // compared after scaling to that point size. 12 points with widths 8 and 16 is 1.0, and digits
    // of 7.5 against 6 give 1.25. A point size of 0 is taken as 9, and a scale never drops below
    // 1.
    const Case cases[] = {
        {"the reference itself", {9, 6, 12}, 1.0},
        {"the reference at 12 points", {12, 8, 16}, 1.0},
        {"wider digits", {9, 7.5, 12}, 1.25},
        {"wider kana", {9, 6, 15}, 1.25},
        {"the wider of the two wins", {9, 6.6, 15}, 1.25},
        {"wider digits at 12 points", {12, 10, 16}, 1.25},
        {"a narrower font keeps the sizes", {9, 5, 10}, 1.0},
        {"no point size: taken as 9", {0, 7.5, 12}, 1.25},
        {"nothing measured", {0, 0, 0}, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FontScale(c.font), c.scale) << c.what;
}

TEST(ScaledSize, RoundsUpWithTheSizeAsFloor)
{
    EXPECT_EQ(ScaledSize(64, 1.0), 64);
    EXPECT_EQ(ScaledSize(64, 1.25), 80);
    // The result is rounded up: 206 × 1.1 = 226.6 becomes 227. A scale below 1, or NaN, leaves the
    // size unchanged.
    EXPECT_EQ(ScaledSize(206, 1.1), 227);  // 226.6
    EXPECT_EQ(ScaledSize(21, 1.01), 22);   // 21.21: a fraction is a pixel more
    EXPECT_EQ(ScaledSize(64, 0.5), 64);
    EXPECT_EQ(ScaledSize(64, std::nan("")), 64);
    EXPECT_EQ(ScaledSizes({40, 120, 90}, 1.5), (std::vector<int>{60, 180, 135}));
}

TEST(GrowToContent, OnlyCutColumnsGrow)
{
    // Each column takes the larger of its width and its need: 80 grows to 95, while 170 stays
    // above 100.
    EXPECT_EQ(GrowToContent({50, 80, 170, 60}, {0, 95, 100, 60}), (std::vector<int>{50, 95, 170, 60}));
    // Fewer needs than columns: the rest keep their widths.
    EXPECT_EQ(GrowToContent({50, 80}, {70}), (std::vector<int>{70, 80}));
}

} // namespace
} // namespace orza
