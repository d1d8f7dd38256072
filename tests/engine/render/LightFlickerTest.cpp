// A flickering light's intensity over time: a pattern it follows, and seeded noise that a
// run with --seed repeats.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SeedSource.h"
#include "engine/render/Light.h"
#include "engine/render/LightFlicker.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

class Flicker : public ::testing::Test {
protected:
    // The seed source is set through static calls, so a Reproducible seed would outlast the test
    // that chose it; switching back here keeps tests independent of their order.
    void TearDown() override { SeedSource::Cryptographic(); }

    // The intensities of a light of intensity 2 over `frames` frames of 1/20 s.
    std::vector<float> Run(int frames, const std::vector<float>& pattern = {}, int seed = 0) {
        World world;
        world.AddSystem(std::make_unique<RenderSystem>(world, Vec2(64, 64)));
        SceneObject* o = world.CreateObject("Candle");
        Light* light = o->AddComponent<Light>();
        light->intensity = 2;
        auto* flicker = o->AddComponent<LightFlicker>();
        flicker->pattern = pattern;
        // Four steps a second make a step last 0.25 s, or five frames. With depth 0.5 an intensity
        // of 2 may fall to 1 at the lowest.
        flicker->rate = 4;
        flicker->depth = 0.5f;
        flicker->seed = seed;
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            world.Frame(0.05f);
            // Read after the frame, so out[0] belongs to t = 0.05 s, not 0.
            out.push_back(light->intensity);
        }
        return out;
    }
};

TEST_F(Flicker, NoiseStaysWithinItsDepthAndARunWithASeedRepeatsIt) {
    SeedSource::Reproducible(7);
    const std::vector<float> first = Run(80);
    // Seeding again restarts the sequence, so that this run draws the same seed as the first.
    SeedSource::Reproducible(7);
    const std::vector<float> again = Run(80);
    SeedSource::Reproducible(8);
    const std::vector<float> otherRun = Run(80);
    SeedSource::Reproducible(7);
    const std::vector<float> otherLight = Run(80, {}, 3);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, otherRun);
    EXPECT_NE(first, otherLight) << "two candles of one run flicker apart";
    float lo = 2, hi = 0, biggestStep = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        lo = std::min(lo, first[i]);
        hi = std::max(hi, first[i]);
        if (i) biggestStep = std::max(biggestStep, std::abs(first[i] - first[i - 1]));
    }
    EXPECT_GE(lo, 1.0f - 1e-4f) << "never below 1 - depth of the intensity";
    EXPECT_LE(hi, 2.0f + 1e-4f);
    EXPECT_GT(hi - lo, 0.3f) << "it does move";
    EXPECT_LT(biggestStep, 0.5f) << "eased, not jumping: at most one lattice step per frame";
}

TEST_F(Flicker, APatternIsFollowedStepByStepAndLooped) {
    // 4 steps a second: at t = 0.25 s the second value, at 0.75 s the first again.
    const std::vector<float> v = Run(20, {1, 0.25f, 1});
    // Turns a time into an index: 0.25 / 0.05 + 0.5 is about 5.5, cut to 5, less 1 gives v[4], the
    // fifth frame. The half guards against a quotient just below 5; t must be at least 0.05.
    const auto at = [&](double t) { return v[static_cast<size_t>(t / 0.05 + 0.5) - 1]; };
    EXPECT_NEAR(at(0.25), 2 * 0.25f, 1e-3f);
    EXPECT_NEAR(at(0.5), 2 * 1.0f, 1e-3f);
    EXPECT_NEAR(at(0.75), 2 * 1.0f, 1e-3f);
    // Three values last 0.75 s, so 1.0 s is step 4, and 4 mod 3 picks the second value again.
    EXPECT_NEAR(at(1.0), 2 * 0.25f, 1e-3f) << "looped";
    EXPECT_LT(at(0.15), 2.0f);
    EXPECT_GT(at(0.15), 0.5f) << "eased between steps";
}

}  // namespace
}  // namespace hm
