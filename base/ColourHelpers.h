#pragma once
// Colours are 24-bit values 0xBBGGRR (255 is red, 0xFF0000 blue).

#include <random>

namespace orza {

// A new colour for a classification, drawn at random near the upper end of
// each channel and kept visibly different from baseColour. Each channel is a
// level 0-15 (value / 17, rounded); new levels are drawn from 16 - strength
// to 15 until their total distance from the base levels reaches
// round(strength * 0.75). With strength 8 every channel lies in 136..255.
//
// strength is clamped to 1..16. Some bases cannot be moved far enough with a
// small strength (strength 1 allows only level 15, so white can never differ);
// after kRandomColourTries draws the last one is taken as it is.
constexpr int kRandomColourTries = 1000;
int RandomColour(int baseColour, int strength, std::mt19937& generator);

// The chart background choices of the report window: gradient direction
// (index into the direction list), start, middle and end colours and whether
// only two of them are used.
struct ChartColours {
    int mode = 0;
    int start = 0;
    int middle = 0;
    int end = 0;
    bool twoColour = false;

    friend bool operator==(const ChartColours&, const ChartColours&) = default;
};

// Presets 1-12; 0 and any other index give the plain default.
ChartColours ChartColourPreset(int index);

} // namespace orza
