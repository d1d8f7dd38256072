/*
 * Checks that a fixed seed gives a repeatable stream of draws and that switching back ends it. The
 * mode is static state shared by the whole process, so the fixture's TearDown returns to
 * cryptographic draws after each test, failed or not. A test that needs a fixed stream must
 * therefore seed it before drawing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/SeedSource.h"

namespace hm {
namespace {

class SeedSourceTest : public testing::Test {
protected:
    void TearDown() override { SeedSource::Cryptographic(); }

    static std::vector<int32_t> Draw(int n) {
        std::vector<int32_t> values;
        for (int i = 0; i < n; ++i) values.push_back(SeedSource::Crypto());
        return values;
    }
};

TEST_F(SeedSourceTest, ReproducibleStreamIsSplitMix64OfTheSeed) {
    // Published splitmix64 outputs for the seed 1234567; a draw keeps the low 32 bits.
    const uint64_t published[] = {6457827717110365317u, 3203168211198807973u, 9817491932198370423u,
                                  4593380528125082431u, 16408922859458223821u};
    SeedSource::Reproducible(1234567);
    // The first output has the low half 4211670149, above INT32_MAX, so the expected draw wraps to
    // -83297147.
    for (uint64_t expected : published)
        EXPECT_EQ(SeedSource::Crypto(), static_cast<int32_t>(static_cast<uint32_t>(expected)));
}

TEST_F(SeedSourceTest, SameSeedSameStreamOtherSeedOtherStream) {
    SeedSource::Reproducible(42);
    const std::vector<int32_t> first = Draw(16);
    SeedSource::Reproducible(42);
    EXPECT_EQ(Draw(16), first);
    SeedSource::Reproducible(43);
    const std::vector<int32_t> other = Draw(16);
    EXPECT_NE(other, first);
    // Draws within a stream move on.
    EXPECT_GT(std::set<int32_t>(first.begin(), first.end()).size(), 14u);
    EXPECT_EQ(SeedSource::FixedSeed(), std::optional<uint64_t>(43));
}

TEST_F(SeedSourceTest, CryptographicLeavesTheFixedStream) {
    SeedSource::Reproducible(7);
    const std::vector<int32_t> fixed = Draw(4);
    // Seeding again rewinds the stream, so the draws below would repeat `fixed` if the next call
    // left it running.
    SeedSource::Reproducible(7);
    SeedSource::Cryptographic();
    EXPECT_FALSE(SeedSource::FixedSeed().has_value());
    // Matching four 32-bit values by chance is out of the question.
    EXPECT_NE(Draw(4), fixed);
    const std::vector<int32_t> fresh = Draw(16);
    // Passes with 15 or 16 distinct values, so one chance repeat is tolerated.
    EXPECT_GT(std::set<int32_t>(fresh.begin(), fresh.end()).size(), 14u);
}

}  // namespace
}  // namespace hm
