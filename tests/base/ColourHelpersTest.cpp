/*
 * Tests RandomColour, which draws a colour from a base colour, a strength and a caller-supplied
 * generator, and ChartColourPreset, which maps a preset number to a fixed ChartColours set. The
 * random tests check properties over many draws instead of exact values. The one exception is the
 * seed test, which compares two runs that start from the same seed.
 */
#include "base/ColourHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace orza {
namespace {

int Channel(int colour, int shift)
{
    // The shift picks one byte of the 24-bit colour: 0, 8 or 16. For example, Channel(0xE0F0FF, 8)
    // is 0xF0.
    return (colour >> shift) & 0xFF;
}

TEST(RandomColour, StrengthEightStaysLightAndAwayFromTheBase)
{
    std::mt19937 generator(12345);
    const int bases[] = {0xFFFFFF, 0x000000, 0x808080, 0xE0F0FF};
    for (int base : bases) {
        for (int i = 0; i < 200; ++i) {
            const int colour = RandomColour(base, 8, generator);
            int distance = 0;
            for (int shift : {0, 8, 16}) {
                const int value = Channel(colour, shift);
                EXPECT_GE(value, 136);
                EXPECT_LE(value, 255);
                // Every channel must be one of the 16 levels 0, 17, …, 255. The lower bound of 136
                // leaves only levels 8 to 15.
                EXPECT_EQ(value % 17, 0);
                // The base channel is rounded to its nearest level by adding 8 before dividing:
                // 0x80 is 128, and (128 + 8) / 17 gives 8. The level gaps of the three channels
                // are summed and must reach 6.
                distance += std::abs(value / 17 - (Channel(base, shift) + 8) / 17);
            }
            EXPECT_GE(distance, 6) << std::hex << base << " " << colour;
            // No bit above the low 24 may be set.
            EXPECT_EQ(colour & ~0xFFFFFF, 0);
        }
    }
}

TEST(RandomColour, SameSeedSameColours)
{
    std::mt19937 first(7);
    // Equal seeds must give equal colours, which holds only if RandomColour draws on the generator
    // it is handed and nothing else.
    std::mt19937 second(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(RandomColour(0x336699, 10, first), RandomColour(0x336699, 10, second));
}

TEST(RandomColour, UnreachableDistanceStillEnds)
{
    // Strength 1 allows only level 15, which is white itself.
    std::mt19937 generator(1);
    EXPECT_EQ(RandomColour(0xFFFFFF, 1, generator), 0xFFFFFF);
    // Out-of-range strengths are clamped instead of producing channels
    // beyond 255 or an empty range.
    for (int strength : {0, -5, 40}) {
        const int colour = RandomColour(0x000000, strength, generator);
        for (int shift : {0, 8, 16})
            EXPECT_LE(Channel(colour, shift), 255);
        EXPECT_EQ(colour & ~0xFFFFFF, 0);
    }
}

TEST(ChartColourPreset, Table)
{
    // Whole structs are compared, and the colour fields are written as decimal RGB; 16777215 is
    // 0xFFFFFF.
    EXPECT_EQ(ChartColourPreset(1), (ChartColours{0, 12632256, 255, 16777215, true}));
    EXPECT_EQ(ChartColourPreset(3), (ChartColours{3, 16711680, 16777215, 255, false}));
    EXPECT_EQ(ChartColourPreset(8), (ChartColours{6, 12484095, 16777215, 8253594, true}));
    EXPECT_EQ(ChartColourPreset(12), (ChartColours{0, 10485760, 255, 16777215, true}));
    const ChartColours plain{0, 16777215, 16777215, 65535, true};
    // Numbers outside the table (0, 13 and -1) all fall back to the same plain set.
    EXPECT_EQ(ChartColourPreset(0), plain);
    EXPECT_EQ(ChartColourPreset(13), plain);
    EXPECT_EQ(ChartColourPreset(-1), plain);
}

} // namespace
} // namespace orza
