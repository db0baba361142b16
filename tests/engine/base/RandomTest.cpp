/*
 * Pins down the random source: its exact output for known seeds, the ends of its ranges and how
 * evenly it spreads. Every generator here is given a fixed seed before it is drawn from, so the
 * long loops see the same numbers on each run and a failure can be repeated. Whole-number ranges
 * leave out the upper end, while real ranges include both. The last test reseeds the shared source
 * and leaves it that way.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace eng {
namespace {

// Golden values from an independent implementation of splitmix64 + xoshiro256**: if these move, every
// recorded run and seeded test of the game changes with them.
TEST(Random, SameSeedGivesTheSameDrawsEverywhere) {
    Random r(1);
    EXPECT_EQ(r.next(), 0xb3f2af6d0fc710c5ull);
    EXPECT_EQ(r.next(), 0x853b559647364ceaull);
    EXPECT_EQ(r.next(), 0x92f89756082a4514ull);

    Random spawn(42);
    std::vector<int> lanesAhead;
    // Goes through range, so the step from raw bits to a bounded number is pinned as well as the
    // raw draws.
    for (int i = 0; i < 6; ++i) lanesAhead.push_back(spawn.range(475, 700));
    EXPECT_EQ(lanesAhead, (std::vector<int>{493, 560, 628, 683, 698, 648}));

    // Reseeding restarts the sequence; a different seed gives a different one.
    Random a(12345), b(999);
    // These two draws move the generator off its start, so the comparison below also shows that
    // seeding drops the old state.
    a.range(0, 10);
    a.value();
    a.seed(999);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next(), b.next());
    Random c(12345);
    EXPECT_EQ(c.next(), 0xbe6a36374160d49bull);
}

TEST(Random, SeedZeroStillProducesVariedOutput) {
    // A xoshiro state of all zeros would produce zero for ever, so seed 0 must be expanded into a
    // state that is not zero.
    Random r(0);
    std::set<uint64_t> seen;
    for (int i = 0; i < 16; ++i) seen.insert(r.next());
    EXPECT_EQ(seen.size(), 16u);
}

TEST(Random, WholeNumbersStayBelowTheUpperBoundAndReachEveryValue) {
    Random r(7);
    struct Case {
        int lo, hi;
    };
    for (Case c : {Case{0, 1}, Case{0, 2}, Case{2, 4}, Case{0, 4}, Case{-3, 3}, Case{475, 700}}) {
        std::set<int> seen;
        // The widest case has 225 values, so each is drawn about 89 times on average and a missing
        // one points to the mapping, not to luck.
        for (int i = 0; i < 20000; ++i) {
            int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LT(v, c.hi) << c.lo << ".." << c.hi;
            seen.insert(v);
        }
        // With both bounds checked above, a set of this size means that every value was reached.
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << c.lo << ".." << c.hi;
    }
}

TEST(Random, WholeNumbersAreEvenlySpread) {
    Random r(3);
    int counts[3] = {};
    const int n = 30000;
    for (int i = 0; i < n; ++i) ++counts[r.range(0, 3)];
    for (int k : counts)
        EXPECT_NEAR(k, n / 3, n / 30);  // within 10%: catches a bias such as modulo on few bits
}

TEST(Random, DegenerateAndExtremeWholeRanges) {
    Random r(5);
    // An empty or reversed whole range returns its first argument, so (9, 2) gives 9.
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(9, 2), 9);
    EXPECT_EQ(r.range(INT_MAX, INT_MIN), INT_MAX);
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(INT_MIN, INT_MAX);  // span 2^32 - 1: must not overflow
        ASSERT_LT(v, INT_MAX);
        int w = r.range(INT_MAX - 1, INT_MAX);
        ASSERT_EQ(w, INT_MAX - 1);
    }
}

TEST(Random, RealsStayInsideTheClosedRange) {
    Random r(11);
    struct Case {
        float lo, hi;
    };
    for (Case c :
         {Case{0, 1}, Case{0.3f, 0.5f}, Case{-10, 10}, Case{1e-8f, 2e-8f}, Case{5, 2}, Case{-3e38f, 3e38f}}) {
        // Unlike whole ranges, reversed real ends are accepted: (5, 2) draws between 2 and 5. In
        // the last case the difference of the ends, 6e38, is more than a float can hold.
        float a = c.lo < c.hi ? c.lo : c.hi, b = c.lo < c.hi ? c.hi : c.lo;
        for (int i = 0; i < 20000; ++i) {
            float v = r.range(c.lo, c.hi);
            ASSERT_GE(v, a) << c.lo << ".." << c.hi;
            ASSERT_LE(v, b) << c.lo << ".." << c.hi;
        }
    }
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, ValueCoversZeroToOneWithBothEnds) {
    Random r(13);
    // Each extreme starts at the opposite end, so that the draws themselves must move it.
    float lo = 1, hi = 0, sum = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, 1e-3f);
    EXPECT_GT(hi, 1 - 1e-3f);
    EXPECT_NEAR(sum / n, 0.5f, 0.01f);
}

TEST(Random, SharedIsOneSource) {
    Random& s = Random::shared();
    EXPECT_EQ(&s, &Random::shared());
    s.seed(42);
    Random copy(42);
    // Seeded through one reference and drawn through another call, so the state itself must be
    // shared.
    EXPECT_EQ(Random::shared().range(475, 700), copy.range(475, 700));
}

}  // namespace
}  // namespace eng
