/*
 * Draws classification colours and hands out fixed chart backgrounds. RandomColour works on a grid
 * of 16 levels per channel: Level reduces the base colour to levels, RequiredDistance turns
 * strength into a required total level distance, and levels are drawn until that distance is met
 * and then scaled back to bytes. ChartColourPreset is a table lookup that falls back to its first
 * row.
 */
#include "base/ColourHelpers.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orza {

namespace {

// Channel values per level; level 15 is 255.
constexpr int kLevelStep = 17;

// Example: 136 gives (136 + 8) / 17 = 8, and 255 gives 15.
int Level(int channel)
{
    // channel / 17 is never exactly half-way (17 is odd), so plain rounding
    // and rounding half to even agree.
    return (channel + kLevelStep / 2) / kLevelStep;
}

// round(strength * 0.75), half to even.
int RequiredDistance(int strength)
{
    // Works in quarters to stay in integers. Strength 6 gives 18 quarters, whole 4, rest 2, and 4
    // is even, so the half rounds down to 4. Strength 2 gives whole 1, rest 2, and rounds up to 2.
    const int quarters = strength * 3; // distance x 4
    const int whole = quarters / 4;
    const int rest = quarters % 4;
    if (rest > 2 || (rest == 2 && whole % 2 != 0))
        return whole + 1;
    return whole;
}

} // namespace

int RandomColour(int baseColour, int strength, std::mt19937& generator)
{
    strength = std::clamp(strength, 1, 16);
    const std::array<int, 3> base = {Level(baseColour & 0xFF), Level((baseColour >> 8) & 0xFF),
                                     Level((baseColour >> 16) & 0xFF)};
    const int required = RequiredDistance(strength);
    std::uniform_int_distribution<int> draw(16 - strength, 15);

    std::array<int, 3> levels{};
    for (int attempt = 0; attempt < kRandomColourTries; ++attempt) {
        int distance = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            levels[i] = draw(generator);
            distance += std::abs(levels[i] - base[i]);
        }
        if (distance >= required)
            break;
    }
    // Each channel comes out as a multiple of 17, with the red level in the low byte.
    return (levels[0] * kLevelStep) | ((levels[1] * kLevelStep) << 8) |
           ((levels[2] * kLevelStep) << 16);
}

ChartColours ChartColourPreset(int index)
{
    static constexpr std::array<ChartColours, 13> kPresets = {{
        {0, 16777215, 16777215, 65535, true}, // 0 and anything unknown
        {0, 12632256, 255, 16777215, true},
        {0, 192, 10485760, 16777215, false},
        {3, 16711680, 16777215, 255, false},
        {0, 4091928, 3063249, 956393, false},
        {0, 8421631, 16744576, 16711808, false},
        {0, 1280242, 16744576, 8778234, false},
        {4, 2650111, 16777215, 13474815, true},
        {6, 12484095, 16777215, 8253594, true},
        {3, 12484095, 16744576, 8253594, false},
        {4, 11829503, 16777215, 11974326, true},
        {0, 39168, 16764573, 16714629, true},
        {0, 10485760, 255, 16777215, true},
    }};
    if (index < 1 || index >= static_cast<int>(kPresets.size()))
        return kPresets[0];
    return kPresets[static_cast<std::size_t>(index)];
}

} // namespace orza
