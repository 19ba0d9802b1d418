#pragma once
// A small deterministic random generator (SplitMix64) for the programs that
// make books: the same seed gives the same book on every machine.

#include <cstdint>

namespace orza {

class FixedRandom {
public:
    explicit FixedRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
    bool Chance(int percent) { return Below(100) < percent; }
    // value ± percent, in whole units.
    int Around(int value, int percent)
    {
        const int spread = value * percent / 100;
        return spread > 0 ? value - spread + Below(2 * spread + 1) : value;
    }

private:
    std::uint64_t m_state;
};

} // namespace orza
