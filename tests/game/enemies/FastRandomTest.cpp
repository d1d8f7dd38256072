/*
 * Checks the game's random generator value for value against a sequence worked out here from its
 * recurrence, state times A modulo M. A draw uses the current state, scaled by Reciprocal, and
 * then steps on, so a seed's own state gives the first draw. The tests therefore depend on how
 * many states each call consumes and in which order. Others check range ends, rounding and spread
 * over long runs from fixed seeds, which makes even the counts repeatable. The last ones cover
 * seeding and which Range calls compile.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/SeedSource.h"
#include "game/enemies/FastRandom.h"

namespace game {
namespace {

// M is 2^31 - 1. Two factors below it multiply to less than 2^62, so the products here fit in
// uint64_t before the modulo.
constexpr uint64_t M = 2147483647;
constexpr uint64_t A = 1132489760;
constexpr double Reciprocal = 4.656612875245797e-10;  // 1 / M as the design writes it

// The generator's states worked out on their own: s, s*A, s*A^2, ... mod M.
std::vector<uint64_t> OracleStates(uint64_t first, int n) {
    // The first state is returned as given, not reduced, so it must already be below M.
    std::vector<uint64_t> states;
    for (uint64_t s = first; static_cast<int>(states.size()) < n; s = s * A % M)
        states.push_back(s);
    return states;
}

// A*A*...*A mod M by squaring, a route that shares nothing with the generator's loop.
uint64_t PowMod(uint64_t base, uint64_t exponent) {
    // Walks the exponent's bits from the lowest, squaring base each time. For exponent 5, binary
    // 101, result takes in base, skips base^2 and takes in base^4, giving base^5.
    uint64_t result = 1;
    base %= M;
    while (exponent > 0) {
        if (exponent & 1) result = result * base % M;
        base = base * base % M;
        exponent >>= 1;
    }
    return result;
}

// The product is formed in double and rounded to float once; the exact comparisons below rely on
// that.
float FloatOfState(uint64_t state) {
    return static_cast<float>(state * Reciprocal);
}

TEST(FastRandom, SeedingAndTheFirstDraws) {
    struct Case {
        int seed, storedSeed;
        uint64_t firstState;
    };
    // Seed 0 is stored as 1. Modulo M, 2^31 counts as 1 and 2^64 as 4, so -1 widens to 2^64 - 1
    // and gives 3, and the smallest int, 2^64 - 2^31, gives 3 as well: different stored seeds,
    // same sequence.
    const Case cases[] = {
        {0, 1, 1},
        {1, 1, 1},
        {-1, -1, 3},  // 2^64 - 1 mod M
        {-2147483647 - 1, -2147483647 - 1, 3},
        {2147483647, 2147483647, 0},
        {2147483646, 2147483646, 2147483646},
        {123456789, 123456789, 123456789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        FastRandom constructed(c.seed);
        // Started from another seed and moved on by a draw, so the checks pass only if NewSeed
        // replaces the state along with the stored seed.
        FastRandom reseeded(99);
        reseeded.GetFloat();
        reseeded.NewSeed(c.seed);
        EXPECT_EQ(constructed.Seed(), c.storedSeed);
        EXPECT_EQ(reseeded.Seed(), c.storedSeed);
        for (uint64_t state : OracleStates(c.firstState, 50)) {
            EXPECT_EQ(constructed.GetFloat(), FloatOfState(state));
            EXPECT_EQ(reseeded.GetFloat(), FloatOfState(state));
        }
    }
}

TEST(FastRandom, DrawsFromSeedOne) {
    FastRandom r(1);
    EXPECT_EQ(r.GetFloat(), static_cast<float>(1.0 / 2147483647));
    EXPECT_EQ(r.GetFloat(), static_cast<float>(1132489760.0 / 2147483647));
    EXPECT_EQ(r.GetFloat(), static_cast<float>(826537482.0 / 2147483647));  // 1132489760^2 mod M
}

TEST(FastRandom, FarIntoTheSequence) {
    FastRandom r(12345);
    for (int i = 0; i < 100000; ++i) r.GetFloat();
    const uint64_t state = 12345 * PowMod(A, 100000) % M;
    ASSERT_EQ(state, 292130768u);
    // With the span equal to M the scaling cancels out, so this draw shows the state itself. It
    // also steps the generator, which is why the next line expects state * A.
    EXPECT_EQ(r.Range(0, 2147483647), 292130768);
    EXPECT_EQ(r.GetInt(),
              static_cast<int>(state * A % M * Reciprocal * 4294967295.0 - 2147483648.0));
}

// A seed of M reduces to 0, and 0 * A stays 0. Each call then gives its low end: the minimum, the
// smallest int, or radius * (2 * 0 - 1) = -3 for a coordinate.
TEST(FastRandom, ZeroStateDrawsZeroForever) {
    FastRandom r(2147483647);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(r.GetFloat(), 0.0f);
        EXPECT_EQ(r.Range(-7, 9), -7);
        EXPECT_EQ(r.Range(2.5f, 4.0f), 2.5f);
        EXPECT_EQ(r.GetInt(), -2147483647 - 1);
        EXPECT_EQ(r.GetInsideCircle(3), hm::Vec2(-3, -3));
    }
}

TEST(FastRandom, IntegerRangesExcludeTheMaximum) {
    FastRandom r(20240601);
    std::map<int, int> zeroToFour, twoToFive;
    for (int i = 0; i < 400000; ++i) {
        ASSERT_EQ(r.Range(5, 5), 5);
        ASSERT_EQ(r.Range(0, 1), 0);
        const int v = r.Range(1, 10);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 9);
        ++zeroToFour[r.Range(0, 4)];
        ++twoToFive[r.Range(2, 5)];
    }
    ASSERT_EQ(zeroToFour.size(), 4u);
    for (const auto& [value, count] : zeroToFour) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 3);
        // 400000 draws over 4 values make 100000 each; the standard deviation is about 274, so
        // 1500 is a wide margin.
        EXPECT_NEAR(count, 100000, 1500) << "value " << value;
    }
    ASSERT_EQ(twoToFive.size(), 3u);
    EXPECT_EQ(twoToFive.begin()->first, 2);
    EXPECT_EQ(twoToFive.rbegin()->first, 4);
}

TEST(FastRandom, NegativeMinimumTruncatesTowardZero) {
    // s * 4 - 2 truncated: (-2, -1] gives -1, (-1, 1) gives 0, [1, 2) gives 1.
    FastRandom r(777);
    std::map<int, int> counts;
    const int n = 300000;
    for (int i = 0; i < n; ++i) ++counts[r.Range(-2, 2)];
    // Giving -2 would take a state of exactly 0, which a nonzero state never reaches because M is
    // prime. count() is used since [] would insert the missing key.
    EXPECT_EQ(counts.count(-2), 0u);
    EXPECT_EQ(counts.count(2), 0u);
    EXPECT_NEAR(counts[-1], n / 4, 1200);
    EXPECT_NEAR(counts[0], n / 2, 1200);
    EXPECT_NEAR(counts[1], n / 4, 1200);
}

TEST(FastRandom, FloatRangeRounding) {
    FastRandom wide(1);
    float lowest = 10, highest = -10;
    for (int i = 0; i < 100000; ++i) {
        const float v = wide.Range(0.1f, 2.0f);
        ASSERT_GE(v, 0.1f);
        // The maximum itself is allowed: a draw just under it can round up to it in float.
        ASSERT_LE(v, 2.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 0.101f);
    EXPECT_GT(highest, 1.999f);

    // The span is rounded to single precision, the sum is not: both matter for this draw.
    // A span kept in double gives 92.3666000366211, float arithmetic throughout a value
    // one step lower.
    FastRandom r(199);
    // The first state is 199. Floats near 1e9 are 64 apart, so the span 1e9 + 0.3 rounds to 1e9;
    // 199 / M * 1e9 is about 92.666596, and taking off 0.3 leaves about 92.366596.
    EXPECT_EQ(r.Range(-0.3f, 1e9f), 92.36659240722656f);
}

TEST(FastRandom, IntAndFloatOverTheirWholeRanges) {
    // The largest possible draw, (M - 1) / M, rounds up to 1 as a float.
    EXPECT_EQ(FastRandom(2147483646).GetFloat(), 1.0f);
    // GetInt scales in double. From a draw already rounded to 1 it would give 4294967295 -
    // 2147483648 = 2147483647 instead.
    EXPECT_EQ(FastRandom(2147483646).GetInt(), 2147483645);

    FastRandom r(31337);
    int lowest = 0, highest = 0;
    for (int i = 0; i < 10000; ++i) {
        const int v = r.GetInt();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -2000000000);
    EXPECT_GT(highest, 2000000000);
}

TEST(FastRandom, ExtremeIntegerSpansStayInRange) {
    // These spans wrap as 32-bit integers (to -1 and to -2^31), which puts the sums at or
    // below the smallest int; the result stays a valid int there instead of overflowing.
    const int lowest = -2147483647 - 1;
    FastRandom r(5);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(r.Range(lowest, 2147483647), lowest);
        ASSERT_EQ(r.Range(lowest, 0), lowest);
        // The sum is 2147483647 plus a fraction below 1, which truncates back to the minimum.
        ASSERT_EQ(r.Range(2147483647, lowest), 2147483647);  // wraps to +1
    }
}

TEST(FastRandom, PointsAndRotationsUseTheirDrawsInOrder) {
    // The calls below use states 0-1, 2-4, 5 and 6-9 in turn; the draw from state 10 at the end
    // shows that none took an extra one.
    const std::vector<uint64_t> states = OracleStates(33, 12);
    auto coordinate = [&](int i, float radius) {
        return radius * static_cast<float>(2.0 * (states[i] * Reciprocal) - 1.0);
    };
    FastRandom r(33);
    const hm::Vec2 c = r.GetInsideCircle(0.1f);
    EXPECT_EQ(c.x, coordinate(0, 0.1f));
    EXPECT_EQ(c.y, coordinate(1, 0.1f));
    // 2s - 1 is rounded to float before the radius: -0.1 * 0.99999997 rounds to this, not to
    // -0.1 as double arithmetic throughout would give.
    EXPECT_EQ(c.x, -0.09999999403953552f);

    const hm::Vec3 s = r.GetInsideSphere(3.7f);
    EXPECT_EQ(s, hm::Vec3(coordinate(2, 3.7f), coordinate(3, 3.7f), coordinate(4, 3.7f)));

    const hm::Quat onSurface = r.GetRotationOnSurface({1, 2, 3});
    EXPECT_EQ(onSurface, hm::Quat(FloatOfState(states[5]), 1, 2, 3));

    const hm::Quat q = r.GetRotation();
    // The quaternion's constructor takes w first, yet w is the last of the four drawn.
    EXPECT_EQ(
        q, hm::Quat(FloatOfState(states[9]), coordinate(6, 1), coordinate(7, 1), coordinate(8, 1)));
    EXPECT_EQ(r.GetFloat(), FloatOfState(states[10]));

    FastRandom many(4242);
    for (int i = 0; i < 10000; ++i) {
        const hm::Vec3 p = many.GetInsideSphere(2);
        for (float v : {p.x, p.y, p.z}) {
            ASSERT_GE(v, -2.0f);
            ASSERT_LT(v, 2.0f);
        }
    }
}

TEST(FastRandom, WritingTheSeedDoesNotReseed) {
    FastRandom a(1000), b(1000);
    a.GetFloat();
    b.GetFloat();
    // Only the reported seed changes; a and b stay in step, whereas a reseed would part them.
    a.SetSeed(5);
    EXPECT_EQ(a.Seed(), 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    a.NewSeed(1000);
    FastRandom fresh(1000);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.GetFloat(), fresh.GetFloat());
}

TEST(FastRandom, UnseededGeneratorsFollowTheSeedSource) {
    hm::SeedSource::Reproducible(2024);
    const int first = hm::SeedSource::Crypto();
    const int second = hm::SeedSource::Crypto();
    hm::SeedSource::Reproducible(2024);
    FastRandom a;
    // An explicit 0 takes nothing from the seed source, so the NewSeed() below gets the second
    // value.
    FastRandom b(0);
    b.NewSeed();
    hm::SeedSource::Cryptographic();
    EXPECT_EQ(a.Seed(), first == 0 ? 1 : first);
    EXPECT_EQ(b.Seed(), second == 0 ? 1 : second);
    FastRandom c(first);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.GetInt(), c.GetInt());
}

// As a concept, a call that does not compile yields false; written directly in the test it would
// break the build.
template <class R>
concept AcceptsMixedRange = requires(R r) {
    // For 0.1 both overloads need a conversion, but 2 matches int exactly, which would decide for
    // the integer one.
    r.Range(0.1, 2);
};
template <class R>
concept AcceptsFloatRange = requires(R r) {
    r.Range(0.1f, 2.0f);
};
template <class R>
concept AcceptsIntRange = requires(R r) {
    r.Range(0, 2);
};

TEST(FastRandom, AmbiguousRangeArgumentsAreRefused) {
    // Range(0.1, 2) would otherwise pick the integer overload and only ever give 0 or 1.
    static_assert(!AcceptsMixedRange<FastRandom&>);
    // Both types are checked because Range overloads declared in a derived class hide those of its
    // base.
    static_assert(!AcceptsMixedRange<IRandom&>);
    static_assert(AcceptsFloatRange<FastRandom&> && AcceptsFloatRange<IRandom&>);
    static_assert(AcceptsIntRange<FastRandom&> && AcceptsIntRange<IRandom&>);
    FastRandom r(3);
    IRandom& base = r;
    const float v = base.Range(0.1f, 2.0f);
    EXPECT_GE(v, 0.1f);
    EXPECT_LE(v, 2.0f);
}

}  // namespace
}  // namespace game
