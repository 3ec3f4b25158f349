/*
 * Checks the shared random generator by seeding it and looking at what it yields: repeatable
 * sequences, an even spread over closed integer ranges, and floats from 0 up to but not including
 * 1. Every test seeds before it draws, so results don't depend on which tests ran earlier.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using engine::Random;

namespace {

// Seeds anew on each call, so two calls with equal arguments can be compared directly.
std::vector<int> draws(std::uint64_t seed, int low, int high, int count) {
    Random::seed(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Random::integer(low, high));
    return out;
}

} // namespace

TEST(Random, SameSeedSameNumbersOnEveryPlatform) {
    EXPECT_EQ(draws(7, 1, 3, 50), draws(7, 1, 3, 50));
    EXPECT_NE(draws(7, 1, 1000, 20), draws(8, 1, 1000, 20));
    // Pinned: the mapping is our own, so these must not change with the standard library.
    EXPECT_EQ(draws(42, 1, 100, 8), (std::vector<int>{7, 25, 51, 63, 82, 29, 37, 45}));
}

TEST(Random, IntegerCoversTheClosedRangeEvenly) {
    struct Case {
        int low, high;
    };
    // Includes a range with negative numbers, one with a single value and one with its bounds
    // swapped, which must act like [1, 3].
    for (const Case c : {Case{1, 3}, Case{-2, 2}, Case{5, 5}, Case{3, 1}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.low << ", " << c.high << "]");
        const int lo = std::min(c.low, c.high), hi = std::max(c.low, c.high);
        const int buckets = hi - lo + 1;
        std::vector<int> counts(static_cast<std::size_t>(buckets));
        Random::seed(1);
        // [-2, 2] gives 5 buckets and 30000 draws, so about 6000 are expected in each; the limits
        // below allow 5 percent either way.
        const int n = 6000 * buckets;
        for (int i = 0; i < n; ++i) {
            const int v = Random::integer(c.low, c.high);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            ++counts[static_cast<std::size_t>(v - lo)];
        }
        for (int count : counts) {
            EXPECT_GT(count, 5700);
            EXPECT_LT(count, 6300);
        }
    }
}

TEST(Random, WholeIntRangeAndUnitInterval) {
    Random::seed(3);
    std::set<bool> signs;
    for (int i = 0; i < 1000; ++i)
        signs.insert(Random::integer(INT_MIN, INT_MAX) < 0);
    EXPECT_EQ(signs.size(), 2u); // both halves of the range are reached
    // Each starts at the opposite end, so the first draw replaces both.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        const float u = Random::unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    // With 100000 even draws, about 100 fall within 0.001 of each end.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}
