// Footsteps and the head's height.
#include <vector>

#include <gtest/gtest.h>

#include "game/player/PlayerHeadBob.h"
#include "game/player/PlayerScene.h"

namespace game::test {
namespace {

TEST(PlayerHeadBob, TheFirstStepComesAfterFourTenthsOfAMetreThenEveryStepLength) {
    PlayerApp p(Scene({Floor(), Player()}), WithScript("0.5 axis Vertical 1\n"));
    p.app.RunFor(0.1);  // the player finds its head before its first frame
    PlayerHeadBob& bob = *p.Player().m_PlayerHeadBob.Get();
    const hm::Vec3 start = p.Position();
    std::vector<float> steps;
    bob.OnStep.AddListener([&] { steps.push_back(Flat(p.Position(), start)); });
    p.app.RunFor(3.0);
    ASSERT_GE(steps.size(), 5u);
    // One frame at 3 m/s moves 5 cm: a step comes in the frame that passes its distance,
    // and the next is counted from there.
    const float frame = 3.0f / 60 + 0.005f;
    EXPECT_GE(steps[0], 0.4f);
    EXPECT_LT(steps[0], 0.4f + frame);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 1.1f - 0.005f) << "step " << i;
        EXPECT_LT(steps[i] - steps[i - 1], 1.1f + frame) << "step " << i;
    }
}

TEST(PlayerHeadBob, TheHeadRestsAtTheCapsuleHeightLessATenthAndDipsAtSteps) {
    PlayerApp p(Scene({Floor(), Player()}), WithScript("1.0 axis Vertical 1\n"));
    p.app.RunFor(0.9);
    PlayerHeadBob& bob = *p.Player().m_PlayerHeadBob.Get();
    const float rest = bob.GetTransform().LocalPosition().y;
    EXPECT_NEAR(rest, 1.8f - 0.1f, 0.005f);
    // Walking at 3 m/s: a dip of -0.03 x 3 - 0.02 m for 0.6 / 3 s.
    EXPECT_NEAR(bob.bobHeight, -0.11f, 1e-5);
    EXPECT_NEAR(bob.bobDuration, 0.2f, 1e-5);
    float lowest = rest;
    p.app.RunUntil(
        [&] {
            lowest = std::min(lowest, bob.GetTransform().LocalPosition().y);
            return false;
        },
        2.0);
    EXPECT_LT(lowest, rest - 0.03f);
    EXPECT_GT(lowest, rest - 0.11f) << "the smoothing keeps the dip shallower than its target";
}

}  // namespace
}  // namespace game::test
