/*
 * Checks which seed functions draw from the process-wide hm::SeedSource stream: Crypto must, Guid
 * and Time must not.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/SeedSource.h"
#include "game/enemies/RandomSeed.h"

namespace game {
namespace {

TEST(RandomSeed, CryptoFollowsTheSeedSource) {
    hm::SeedSource::Reproducible(99);
    const int a = RandomSeed::Crypto();
    const int b = RandomSeed::Crypto();
    // Seeding with 99 again restarts the stream, so direct draws must repeat a and b in order.
    hm::SeedSource::Reproducible(99);
    EXPECT_EQ(hm::SeedSource::Crypto(), a);
    EXPECT_EQ(hm::SeedSource::Crypto(), b);
    hm::SeedSource::Cryptographic();
}

TEST(RandomSeed, GuidSeedsDifferFromCallToCall) {
    // Fresh random bits each time: eight calls that agree would mean a stuck source.
    std::set<int> seeds;
    for (int i = 0; i < 8; ++i) seeds.insert(RandomSeed::Guid());
    // Needs seven distinct values of eight, so one chance repeat passes.
    EXPECT_GT(seeds.size(), 6u);
}

TEST(RandomSeed, GuidDoesNotTouchTheReproducibleStream) {
    hm::SeedSource::Reproducible(5);
    const int expected = hm::SeedSource::Crypto();
    hm::SeedSource::Reproducible(5);
    RandomSeed::Guid();
    RandomSeed::Time();
    // A draw by Guid or Time would have used up the first value.
    EXPECT_EQ(RandomSeed::Crypto(), expected);
    hm::SeedSource::Cryptographic();
}

}  // namespace
}  // namespace game
