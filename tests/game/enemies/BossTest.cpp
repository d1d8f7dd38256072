#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/enemies/Boss.h"
#include "game/enemies/EnemyScene.h"

namespace game::test {
namespace {

// The boss of the game's template, far enough from the player to stand unprovoked, and the
// two objects its ending lists switch on.
struct BossWorld : EnemyWorld {
    explicit BossWorld(hm::Vec3 bossAt = {0, 0, 0})
        : EnemyWorld(hm::Json::array(
              {{{"name", "Ending1"}, {"active", false}},
               {{"name", "Ending2"}, {"active", false}},
               {{"template", "templates/boss.json"},
                {"name", "Boss"},
                {"position", {bossAt.x, bossAt.y, bossAt.z}},
                {"components",
                 {{{"type", "Boss"},
                   {"EnterEvents_1",
                    {{{"object", "Ending1"}, {"call", "SetActive"}, {"arg", true}}}},
                   {"EnterEvents_2",
                    {{{"object", "Ending2"}, {"call", "SetActive"}, {"arg", true}}}}}}}}})) {}
    Boss& BossRef() { return *Get<Boss>("Boss"); }
    bool Active(const std::string& path) {
        hm::SceneObject* o = app.Find(path);
        return o && o->ActiveSelf();
    }
};

// With 100 health the arms fall below 80, 60, 40 and 20: one hit of 45 drops two at once,
// each swapped for its loose copy, which leaves the body.
TEST(Boss, AHeavyHitDropsSeveralArmsAtOnce) {
    BossWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Boss& boss = w.BossRef();
    hm::SceneObject* loose1 = boss.m_RGLeftArm1.Get();
    hm::SceneObject* loose2 = boss.m_RGLeftArm2.Get();
    hm::SceneObject* loose3 = boss.m_RGRightArm1.Get();
    ASSERT_TRUE(loose1 && loose2 && loose3);
    EXPECT_FALSE(loose1->ActiveSelf());
    w.Run(0.1);
    boss.Damage(45);
    EXPECT_FLOAT_EQ(boss.health, 55);
    EXPECT_FALSE(boss.m_LeftArm1->ActiveSelf());
    EXPECT_FALSE(boss.m_LeftArm2->ActiveSelf());
    EXPECT_TRUE(boss.m_RightArm1->ActiveSelf());
    EXPECT_TRUE(boss.m_RightArm2->ActiveSelf());
    EXPECT_TRUE(loose1->ActiveSelf());
    EXPECT_TRUE(loose2->ActiveSelf());
    EXPECT_FALSE(loose3->ActiveSelf());
    EXPECT_EQ(loose1->GetTransform().Parent(), nullptr);
    const float y = loose1->GetTransform().Position().y;
    w.Run(0.5);
    EXPECT_LT(loose1->GetTransform().Position().y, y - 0.2f);  // it falls
}

// A loose arm drops from the shoulder hanging straight down, so it lands on its hand end.
// It must topple and come to rest lying along the floor as a limb would, never standing on
// an end. Each arm is dropped on its own, from where it hangs, with the boss out of the way.
TEST(Boss, LooseArmsComeToRestLyingDown) {
    for (const char* name : {"RGLeftArm1", "RGLeftArm2", "RGRightArm1", "RGRightArm2"}) {
        SCOPED_TRACE(name);
        BossWorld w;
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Boss& boss = w.BossRef();
        w.PlacePlayer({0, 0, 30});
        hm::SceneObject* arm = w.app.Find(std::string("Boss/") + name);
        ASSERT_TRUE(arm);
        boss.Owner().SetActive(false);
        arm->SetActive(true);
        arm->GetTransform().SetParent(nullptr, true);
        w.Run(6);
        const hm::Transform& t = arm->GetTransform();
        // The arm's length runs along its local y: lying, that axis is near the floor's plane.
        EXPECT_LT(std::abs(t.Up().y), 0.5f)
            << "up " << t.Up().x << " " << t.Up().y << " " << t.Up().z;
        EXPECT_LT(t.Position().y, 0.5f);
        auto* body = arm->GetComponent<hm::Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_LT(hm::Magnitude(body->velocity()), 0.05f);  // at rest, not still rolling
    }
}

// A hit within 0.3 s of the last is ignored; one 0.5 s later lands and restarts the 1 s
// flinch, during which the boss does not move.
TEST(Boss, HitGateAndFlinch) {
    BossWorld w({0, 0, 0});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Boss& boss = w.BossRef();
    w.PlacePlayer({0, 0, 8});
    w.Run(0.3);
    ASSERT_EQ(boss.State, TState::Walk);
    boss.Damage(10);
    EXPECT_EQ(boss.State, TState::Damage);
    w.Run(0.2);
    boss.Damage(10);
    EXPECT_FLOAT_EQ(boss.health, 90);
    w.Run(0.3);
    boss.Damage(10);
    EXPECT_FLOAT_EQ(boss.health, 80);
    const hm::Vec3 at = boss.GetTransform().Position();
    w.Run(0.9);
    EXPECT_EQ(boss.State, TState::Damage);
    EXPECT_NEAR(boss.GetTransform().Position().z, at.z, 1e-4);
    w.Run(0.2);
    EXPECT_EQ(boss.State, TState::Walk);
    w.Run(0.3);
    EXPECT_GT(boss.GetTransform().Position().z, at.z + 0.2f);
}

struct EndingCase {
    const char* name;
    int score;
    bool kill;
    bool ending1, ending2;
};

class BossEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(BossEnding, ChosenByTheScore) {
    const EndingCase c = GetParam();
    BossWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    GameManager::Instance->SetScore(c.score);
    w.Run(0.1);
    if (c.kill) {
        w.BossRef().Damage(100);
    } else {
        w.BossRef().Death(false);
    }
    EXPECT_TRUE(w.BossRef().IsDead());
    EXPECT_EQ(w.Active("Ending1"), c.ending1);
    EXPECT_EQ(w.Active("Ending2"), c.ending2);
    w.Run(2);
    EXPECT_TRUE(w.BossRef().IsDead());  // it stays dead
}

INSTANTIATE_TEST_SUITE_P(Boss, BossEnding,
                         ::testing::Values(EndingCase{"Below", 4999, true, true, false},
                                           EndingCase{"AtTheThreshold", 5000, true, false, true},
                                           EndingCase{"SilentDeath", 5000, false, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The player within reach is pushed back every step of the attack, and the boss stands.
TEST(Boss, PushesThePlayerBackWithinReach) {
    BossWorld w({0, 0, 0.9f});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Boss& boss = w.BossRef();
    w.PlacePlayer({0, 0, 0});
    int attackSteps = 0;
    float bossMoved = 0;
    const hm::Vec3 at = boss.GetTransform().Position();
    w.RunEach(0.2, [&] {
        if (boss.State == TState::Attack) {
            ++attackSteps;
            bossMoved = std::max(bossMoved, glm::length(boss.GetTransform().Position() - at));
        }
    });
    EXPECT_GT(attackSteps, 3);
    EXPECT_LT(bossMoved, 1e-4f);
    EXPECT_LT(w.PlayerRef().GetTransform().Position().z, -0.1f);  // pushed away
}

// A dead player counts as far: the boss never attacks but keeps walking at the body.
TEST(Boss, ADeadPlayerIsNeverAttacked) {
    BossWorld w({0, 0, 3});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Boss& boss = w.BossRef();
    w.PlacePlayer({0, 0, 0});
    w.PlayerRef().IsActive = false;
    bool attacked = false;
    w.RunEach(3, [&] { attacked = attacked || boss.State == TState::Attack; });
    EXPECT_FALSE(attacked);
    EXPECT_LT(boss.GetTransform().Position().z, 1.5f);
}

// The boss strikes through the damage volume in front of it, which its attack animation
// switches on while the arms come down; walking, hurt or dead it is off.
TEST(Boss, StrikesOnlyThroughItsSwingingAttack) {
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead boss" : "attacking boss");
        BossWorld w({0, 0, 6});
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Boss& boss = w.BossRef();
        hm::SceneObject* volume = w.app.Find("Boss/AttackVolume");
        ASSERT_NE(volume, nullptr);
        w.PlacePlayer({0, 0, 0});
        bool onWhileWalking = false;
        w.RunEach(1, [&] { onWhileWalking = onWhileWalking || volume->ActiveSelf(); });
        EXPECT_FALSE(onWhileWalking);
        if (dead) boss.Death(false);
        bool seenOn = false, seenOffAfterOn = false;
        w.RunEach(8, [&] {
            seenOn = seenOn || volume->ActiveSelf();
            seenOffAfterOn = seenOffAfterOn || (seenOn && !volume->ActiveSelf());
        });
        EXPECT_EQ(seenOn, !dead);
        EXPECT_EQ(seenOffAfterOn, !dead) << "off again between swings";
    }
}

}  // namespace
}  // namespace game::test
