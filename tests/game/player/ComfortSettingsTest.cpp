// The comfort settings as the player feels them: toggled running, head bob and camera
// shake switched off.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerHeadBob.h"
#include "game/player/PlayerScene.h"

namespace game::test {
namespace {

// The settings record is process-wide: every test starts and ends with the defaults.
class ComfortSettings : public ::testing::Test {
protected:
    void SetUp() override { GameManager::GameSettings = SGameSettings{}; }
    // GoogleTest runs this after a failed ASSERT as well, so a changed setting cannot reach the
    // next test through the static record.
    void TearDown() override { GameManager::GameSettings = SGameSettings{}; }
};

// Speed is averaged over three one-second windows, each clear of the key events. Holding runs only
// while Shift is down, so all three give the walking 3 m/s. When toggling, the first tap turns
// running on (6) and the second turns it off (3). The third turns it on again, so the 3 after the
// stop shows that standing still ended the run.
TEST_F(ComfortSettings, ToggledRunningKeepsRunningAfterTheReleaseUntilPressedOrStopped) {
    // W held from 0.3 s; Shift tapped at 0.5 s and at 2.5 s; a third tap at 5.0 s, then the
    // player stops (W up at 5.2 s) and walks on (W down at 5.6 s).
    const char* script =
        "0.3 key W down\n"
        "0.5 key Left Shift down\n0.6 key Left Shift up\n"
        "2.5 key Left Shift down\n2.6 key Left Shift up\n"
        "5.0 key Left Shift down\n5.1 key Left Shift up\n"
        "5.2 key W up\n5.6 key W down\n";
    struct Case {
        const char* name;
        bool toggle;
        float afterFirstTap, afterSecondTap, afterStopping;  // m/s
    };
    const Case cases[] = {
        {"hold to run", false, 3, 3, 3},
        {"toggle running", true, 6, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerApp p(Scene({Manager(true), Floor(), Player()}), WithScript(script));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        p.app.Frame();  // the game manager has read the (empty) store
        // Set after the first frame; set earlier, it could be replaced when the manager reads the
        // store.
        GameManager::GameSettings.runtoggle = c.toggle;
        // Time only moves forward, so the windows must be asked for in ascending order. The
        // predicate ends each run at its mark; the 10 is the limit should it fail to.
        const auto speedBetween = [&](double from, double to) {
            p.app.RunUntil([&] { return p.app.Now() >= from; }, 10);
            const hm::Vec3 start = p.Position();
            p.app.RunUntil([&] { return p.app.Now() >= to; }, 10);
            return Flat(p.Position(), start) / static_cast<float>(to - from);
        };
        EXPECT_NEAR(speedBetween(1.2, 2.2), c.afterFirstTap, 0.1f);
        EXPECT_NEAR(speedBetween(3.2, 4.2), c.afterSecondTap, 0.1f);
        EXPECT_NEAR(speedBetween(6.3, 7.3), c.afterStopping, 0.1f);
    }
}

TEST_F(ComfortSettings, WithoutHeadBobTheHeadKeepsItsHeightAndTheStepsGoOn) {
    for (const bool bob : {true, false}) {
        SCOPED_TRACE(bob ? "head bob on" : "head bob off");
        PlayerApp p(Scene({Manager(true), Floor(), Player()}), WithScript("1.0 key W down\n"));
        ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
        p.app.Frame();
        GameManager::GameSettings.headbob = bob;
        // W goes down at 1.0 s, so the height read next is that of a standing player.
        p.app.RunFor(0.9);
        PlayerHeadBob& head = *p.Player().m_PlayerHeadBob.Get();
        const float rest = head.GetTransform().LocalPosition().y;
        int steps = 0;
        head.OnStep.AddListener([&] { ++steps; });
        float lowest = rest, highest = rest;
        // The predicate samples the height and returns false, so the run lasts its full 2 s.
        p.app.RunUntil(
            [&] {
                const float y = head.GetTransform().LocalPosition().y;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
                return false;
            },
            2.0);
        // About 1.9 s at 3 m/s covers some 5.7 m. With the first step at 0.4 m and 1.1 m between
        // steps that makes five, so four leaves a margin.
        EXPECT_GE(steps, 4) << "footsteps are announced either way";
        if (bob) {
            EXPECT_LT(lowest, rest - 0.03f);
        } else {
            EXPECT_NEAR(lowest, rest, 1e-4f);
            EXPECT_NEAR(highest, rest, 1e-4f);
        }
    }
}

TEST_F(ComfortSettings, WithoutCameraShakeNeitherTheShakeNorTheJoltOfAHitPlays) {
    struct Case {
        const char* name;
        void (*start)(PlayerHeadBob&);
    };
    const Case moves[] = {
        {"shake", [](PlayerHeadBob& h) { h.Shake(1); }},
        {"peck", [](PlayerHeadBob& h) { h.Peck(); }},
    };
    for (const Case& move : moves) {
        for (const bool shake : {true, false}) {
            SCOPED_TRACE(std::string(move.name) + (shake ? ", shake on" : ", shake off"));
            PlayerApp p(Scene({Manager(true), Floor(), Player()}));
            ASSERT_TRUE(p.app.Ok()) << p.app.ErrorText();
            p.app.RunFor(0.1);
            GameManager::GameSettings.camerashake = shake;
            PlayerHeadBob& head = *p.Player().m_PlayerHeadBob.Get();
            const hm::Animation* animation = head.m_Animation.Get();
            ASSERT_NE(animation, nullptr);
            // An animation already playing here would make the check after the start meaningless.
            ASSERT_FALSE(animation->IsPlaying());
            move.start(head);
            // Read with no frame in between, so the setting must act at the moment of the call.
            // The case with shake on guards against a move that never plays.
            EXPECT_EQ(animation->IsPlaying(), shake);
        }
    }
}

}  // namespace
}  // namespace game::test
