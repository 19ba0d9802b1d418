#include "base/WindowFit.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(FitFormToWorkArea({0, 0, 1500, 500}, right), (ScreenRect{1920, 0, 1280, 500}));
}

} // namespace
} // namespace orza
