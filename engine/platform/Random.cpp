#include "engine/platform/Random.h"

#include <limits>
#include <mutex>
#include <random>

namespace engine {

namespace {

struct RandomState {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
};

RandomState& state() {
    static RandomState s;
    return s;
}

// The mapping onto a range is our own (rejection of the uneven tail), not a standard
// distribution: those differ between standard libraries, and a seed must give the same
// numbers on every platform.
std::uint64_t below(std::mt19937_64& engine, std::uint64_t span) {
    if (span == 0) return engine(); // the whole 64-bit range
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t draw = engine();
    while (draw >= limit)
        draw = engine();
    return draw % span;
}

} // namespace

int Random::integer(int low, int high) {
    if (low > high) std::swap(low, high);
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(static_cast<std::int64_t>(low) +
                            static_cast<std::int64_t>(below(s.engine, span)));
}

float Random::unit() {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The top 24 bits fill a float's mantissa exactly, so the result is below 1.
    return static_cast<float>(s.engine() >> 40) * (1.0f / 16777216.0f);
}

void Random::seed(std::uint64_t seed) {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.engine.seed(seed);
}

} // namespace engine
