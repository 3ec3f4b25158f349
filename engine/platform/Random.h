// Random: uniform integers, seedable so tests are repeatable.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    /// Uniform integer in [low, high] (both included; reversed bounds are swapped). A seed
    /// gives the same numbers on every platform.
    static int integer(int low, int high);
    /// Uniform float in [0, 1).
    static float unit();
    static void seed(std::uint64_t seed);
};

} // namespace engine
