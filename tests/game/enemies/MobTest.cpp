#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/Utils.h"
#include "game/enemies/EnemyScene.h"
#include "game/objects/ObjectDoor.h"
#include "game/services/Chase.h"

namespace game::test {
namespace {

// Runs until the mob's first player check (it comes 0.05 s after the start).
void RunToFirstCheck(EnemyWorld& w, Mob& mob) {
    const float before = mob.lastCheckPlayerDistance;
    w.app.RunUntil([&] { return mob.lastCheckPlayerDistance > before; }, 1.0);
}

struct ReachCase {
    const char* name;
    float d2;
    TState expected;
};

class MobReach : public ::testing::TestWithParam<ReachCase> {};

// The chase starts strictly below d² = 30; the attack strictly below 1.
TEST_P(MobReach, StateAtTheFirstCheck) {
    const ReachCase c = GetParam();
    EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    // The player placed so that the squared distance the mob measures is exactly d², and
    // held there (its capsule settling on the floor would shift it by a few ulps).
    w.PlayerRef().SetEnabled(false);
    w.app.Get<hm::CharacterController>("Player")->SetEnabled(false);
    const hm::Vec2 offset = ExactOffset(c.d2);
    w.PlacePlayer({offset.x, 0, offset.y});
    ASSERT_EQ(
        Utils::FastDistance(w.PlayerRef().GetTransform().Position(), mob.GetTransform().Position()),
        c.d2);
    RunToFirstCheck(w, mob);
    EXPECT_EQ(mob.State, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Mob, MobReach,
                         ::testing::Values(ReachCase{"AtThirtyNoChase", 30, TState::Idle},
                                           ReachCase{"JustUnderThirtyChases", 29.9f, TState::Walk},
                                           ReachCase{"ExactlyOneWalks", 1, TState::Walk},
                                           ReachCase{"JustUnderOneAttacks", 0.99f, TState::Attack}),
                         [](const auto& p) { return std::string(p.param.name); });

struct HealthCase {
    const char* name;
    float health;
    bool chases;
};

class MobChaseHealth : public ::testing::TestWithParam<HealthCase> {};

// A mob at 10 health or less wanders and never chases, even with the player beside it.
TEST_P(MobChaseHealth, ChasesOnlyAboveTen) {
    const HealthCase c = GetParam();
    EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0}, {{"health", c.health}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    w.PlacePlayer({2, 0, 0});
    bool chased = false;
    w.RunEach(3, [&] {
        chased = chased || mob.State == TState::Attack || mob.targetPosition != mob.startPosition;
    });
    EXPECT_EQ(chased, c.chases);
}

INSTANTIATE_TEST_SUITE_P(Mob, MobChaseHealth,
                         ::testing::Values(HealthCase{"Ten", 10, false},
                                           HealthCase{"Five", 5, false},
                                           HealthCase{"JustAboveTen", 10.5f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct HitCase {
    const char* name;
    std::vector<std::pair<float, float>> hits;  // (seconds after the previous hit, damage)
    float health;
    int scoreAdded;
};

class MobHits : public ::testing::TestWithParam<HitCase> {};

// The 0.3 s gate, exact kills and the score of a kill.
TEST_P(MobHits, HealthAndScore) {
    const HitCase c = GetParam();
    EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    w.Run(0.5);
    const int score = GameManager::Instance->Score();
    for (const auto& [wait, damage] : c.hits) {
        w.Run(wait);
        mob.Damage(damage);
    }
    w.Run(0.5);
    EXPECT_FLOAT_EQ(mob.health, c.health);
    EXPECT_EQ(mob.IsDead(), c.health == 0);
    EXPECT_EQ(GameManager::Instance->Score() - score, c.scoreAdded);
    if (c.health == 0) {
        EXPECT_EQ(mob.State, TState::Death);
        EXPECT_FALSE(mob.m_CharacterController->Enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mob, MobHits,
    ::testing::Values(HitCase{"SecondHitWithinTheGateIgnored", {{0, 30}, {0.2f, 30}}, 70, 0},
                      HitCase{"SecondHitAfterTheGateCounts", {{0, 30}, {0.35f, 30}}, 40, 0},
                      HitCase{"ExactRemainingHealthKills", {{0, 100}}, 0, 5},
                      HitCase{"SecondHitForTheRestKills", {{0, 60}, {0.4f, 40}}, 0, 5},
                      HitCase{"HitsOnTheDeadAddNoScoreWithinTheGate",
                              {{0, 200}, {0.1f, 200}, {0.1f, 200}},
                              0,
                              5}),
    [](const auto& p) { return std::string(p.param.name); });

// A silent death, as a restored save asks for, adds nothing and still respawns.
TEST(Mob, SilentDeathAddsNoScoreAndRespawns) {
    EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0}, {{"m_RespawnTimeSec", 2}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    const int score = GameManager::Instance->Score();
    mob.Death(false);
    EXPECT_TRUE(mob.IsDead());
    EXPECT_EQ(GameManager::Instance->Score(), score);
    EXPECT_TRUE(w.app.RunUntil([&] { return !mob.IsDead(); }, 6));
}

// Back after m_RespawnTimeSec + 2.5 s, where it died, in Walk, immortal and showing the
// immortal material until m_ImmortalityTimeSec has passed.
TEST(Mob, RespawnsWhereItDiedImmortalForAWhile) {
    EnemyWorld w(hm::Json::array(
        {MobAt("Mob", {0, 0, 0}, {{"m_RespawnTimeSec", 3}, {"m_ImmortalityTimeSec", 2}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    hm::LogCapture log;
    mob.GetTransform().SetPosition({3, 0, 0});
    const auto normal = mob.m_SkinnedMesh->SharedMaterial();
    ASSERT_TRUE(normal);
    w.Run(0.2);
    const double killed = w.app.Now();
    mob.Damage(100);
    const hm::Vec3 place = mob.GetTransform().Position();
    ASSERT_TRUE(mob.IsDead());
    ASSERT_TRUE(w.app.RunUntil([&] { return !mob.IsDead(); }, 10));
    EXPECT_NEAR(w.app.Now() - killed, 3 + 2.5, 0.1);
    EXPECT_EQ(mob.State, TState::Walk);
    EXPECT_FLOAT_EQ(mob.health, 100);
    EXPECT_NEAR(mob.GetTransform().Position().x, place.x, 0.1);
    EXPECT_NE(place.x, mob.startPosition.x);
    EXPECT_EQ(log.Count("Mob01.Respawn();"), 1);
    EXPECT_TRUE(mob.m_CharacterController->Enabled());
    EXPECT_EQ(mob.m_SkinnedMesh->SharedMaterial(), mob.m_Immortal);
    w.Run(1);
    mob.Damage(50);
    EXPECT_FLOAT_EQ(mob.health, 100);  // immortal
    w.Run(1.2);
    EXPECT_FALSE(mob.isImmortal);
    EXPECT_EQ(mob.m_SkinnedMesh->SharedMaterial(), normal);
    mob.Damage(50);
    EXPECT_FLOAT_EQ(mob.health, 50);
}

hm::Json DoorAhead() {
    return {{"name", "Door"},
            {"position", {0, 0, 2}},
            {"components",
             {{{"type", "BoxCollider"}, {"center", {0, 1, 0}}, {"size", {1.4, 2, 0.1}}},
              {{"type", "ObjectDoor"}, {"m_openDoorAngle", {0, 90, 0}}}}}};
}

// A wandering mob knocks on the closed door (sound, trigger, log line) and clicks it open,
// then wanders on 1.5 s later; a chasing one clicks it and keeps walking.
TEST(Mob, KnocksOnADoorWhileWanderingClicksItWhileChasing) {
    for (const bool chasing : {false, true}) {
        SCOPED_TRACE(chasing ? "chasing" : "wandering");
        EnemyWorld w(hm::Json::array({DoorAhead(), MobAt("Mob", {0, 0, 0})}));
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Mob& mob = w.MobRef();
        ObjectDoor& door = *w.Get<ObjectDoor>("Door");
        hm::LogCapture log;
        if (chasing) {
            w.PlacePlayer({0, 0, 4.5f});
        } else {
            mob.State = TState::Wander;
            mob.incAngle = 0;
            mob.waitForSeconds = 100;
            mob.lastUpdate = static_cast<float>(w.app.Now());
        }
        bool knocked = false, knockState = false, knockSound = false, wentOn = false;
        TState stateAtSwing = TState::None;
        double knockAt = -1;
        // The first probe of a scene comes 4 s in (the gate's base starts at -1 s): this mob
        // last probed long ago.
        mob.lastJumpTime = static_cast<float>(w.app.Now()) - 6;
        w.RunEach(4, [&] {
            if (stateAtSwing == TState::None && door.IsMoving()) stateAtSwing = mob.State;
            if (mob.State == TState::Knock && knockAt < 0) knockAt = w.app.Now();
            knockState = knockState || mob.State == TState::Knock;
            knocked = knocked || mob.m_Animator->IsInState("Knock");
            for (const auto& v : mob.m_Audio->Voices()) {
                knockSound = knockSound || v.clip == mob.m_KnockSound;
            }
            if (knockAt > 0 && !wentOn && mob.State == TState::Wander) {
                wentOn = true;
                EXPECT_NEAR(w.app.Now() - knockAt, 1.5, 0.1);
            }
        });
        EXPECT_EQ(log.Count("ObjectDoor.Click();"), 1);
        EXPECT_TRUE(door.IsMoving() || door.IsOpen);
        EXPECT_EQ(log.Count("KnockKnockKnock"), chasing ? 0 : 1);
        EXPECT_EQ(knockState, !chasing);
        EXPECT_EQ(knocked, !chasing);
        EXPECT_EQ(knockSound, !chasing);
        if (chasing) {
            EXPECT_EQ(stateAtSwing, TState::Walk);
        } else {
            EXPECT_TRUE(wentOn);
        }
    }
}

// A side contact with nothing ahead at 0.7 m makes the mob jump at 4.5 m/s; the next probe
// waits 5 s beyond a base set 0.1 to 0.5 s into the future.
TEST(Mob, JumpsALowObstacleAndProbesAgainOnlyAfterTheWait) {
    hm::Json block{{"name", "Block"},
                   {"position", {0, 0.25, 1.5}},
                   {"components", {{{"type", "BoxCollider"}, {"size", {4, 0.5, 0.4}}}}}};
    EnemyWorld w(hm::Json::array({block, MobAt("Mob", {0, 0, 0})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    w.PlacePlayer({0, 0, 20});
    mob.State = TState::Walk;
    mob.targetPosition = {0, 0, 20};
    mob.waitForSeconds = 100;
    mob.lastJumpTime = static_cast<float>(w.app.Now()) - 6;
    float jumpedAt = -1, highest = 0;
    w.RunEach(2.5, [&] {
        if (jumpedAt < 0 && mob.moveVector.y == Mob::JUMP_HEIGHT) jumpedAt = mob.t;
        highest = std::max(highest, mob.GetTransform().Position().y);
    });
    ASSERT_GT(jumpedAt, 0);
    EXPECT_GT(highest, 0.4f);
    EXPECT_GT(mob.GetTransform().Position().z, 1.8f);  // over the block
    const float base = mob.lastJumpTime;
    EXPECT_GE(base - jumpedAt, 0.1f - 0.03f);
    EXPECT_LE(base - jumpedAt, 0.5f);
    // Further side contacts with nothing ahead: a probe only more than 5 s after the base.
    hm::ControllerColliderHit side;
    side.normal = {0, 0, -1};
    for (const auto& [after, jumps] : {std::pair{4.99f, false}, std::pair{5.01f, true}}) {
        mob.jumpPower = 0;
        mob.m_CollisionFlags = hm::CollisionFlags::Sides;
        mob.t = base + after;
        mob.OnControllerColliderHit(side);
        EXPECT_EQ(mob.jumpPower == Mob::JUMP_HEIGHT, jumps) << after;
    }
}

// Footsteps need two clips; with two they alternate strictly.
TEST(Mob, FootstepsAlternateWithTwoClipsAndNeverSoundWithOne) {
    for (const int clips : {1, 2}) {
        SCOPED_TRACE(clips);
        EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0})}));
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Mob& mob = w.MobRef();
        auto a = Clip("stepA", 3), b = Clip("stepB", 3);
        mob.m_FootstepSounds = {a};
        if (clips == 2) mob.m_FootstepSounds.push_back(b);
        w.PlacePlayer({0, 0, 20});
        mob.State = TState::Walk;
        mob.targetPosition = {0, 0, 20};
        mob.waitForSeconds = 100;
        w.Run(2);
        std::vector<std::string> steps;
        for (const auto& v : mob.m_Audio->Voices()) {
            if (v.clip == a || v.clip == b) steps.push_back(v.clip->Name());
        }
        if (clips == 1) {
            EXPECT_TRUE(steps.empty());
        } else {
            EXPECT_GE(steps.size(), 6u);
            for (size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << i;
        }
    }
}

// Far from the player the mob sleeps hidden without collisions; it wakes when the player
// returns unless it is dead. A dead player counts as far.
TEST(Mob, SleepsFarFromThePlayerAndWakesOnReturn) {
    struct Case {
        const char* name;
        bool dead;
    };
    for (const Case c : {Case{"alive", false}, Case{"dead", true}}) {
        SCOPED_TRACE(c.name);
        EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0}, {{"m_ActiveDistance", 5}})}));
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Mob& mob = w.MobRef();
        hm::SceneObject* body = w.app.Find("Mob/Body");
        w.PlacePlayer({0, 0, -8});
        if (c.dead) mob.Death(false);
        w.Run(0.2);
        EXPECT_TRUE(mob.isStop);
        EXPECT_FALSE(body->ActiveSelf());
        EXPECT_FALSE(mob.m_CharacterController->Enabled());
        EXPECT_FALSE(mob.m_CharacterController->detectCollisions);
        EXPECT_FALSE(mob.m_Audio->Enabled());
        EXPECT_TRUE(mob.m_Animator->IsInPlayback());
        w.PlacePlayer({0, 0, -4});
        w.Run(0.2);
        EXPECT_EQ(mob.isStop, c.dead);
        EXPECT_EQ(body->ActiveSelf(), !c.dead);
        EXPECT_EQ(mob.m_CharacterController->Enabled(), !c.dead);
        EXPECT_EQ(mob.m_Animator->IsInPlayback(), c.dead);
    }
}

TEST(Mob, ADeadPlayerSendsMobsToSleep) {
    EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    w.PlacePlayer({0, 0, -3});
    w.Run(0.2);
    ASSERT_FALSE(mob.isStop);
    ASSERT_EQ(mob.State, TState::Walk);
    w.PlayerRef().IsActive = false;
    w.Run(0.2);
    EXPECT_TRUE(mob.isStop);
    EXPECT_FALSE(w.app.Find("Mob/Body")->ActiveSelf());
}

// A chasing mob reports its distance to the post-process effect; its kill reports the far
// distance one second on; disabling it clears its share.
TEST(Mob, ReportsItsDistanceToTheEffect) {
    NoiseRecorder noise;
    EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    w.PlacePlayer({0, 0, 4});
    w.Run(0.3);
    ASSERT_FALSE(noise.reports.empty());
    EXPECT_NEAR(noise.reports.front().second, 16, 0.5);
    EXPECT_LT(noise.reports.back().second, 16);  // it comes nearer
    noise.reports.clear();
    mob.Damage(500);
    ASSERT_EQ(noise.reports.size(), 1u);
    EXPECT_FLOAT_EQ(noise.reports[0].first, mob.timeDeath + 1);
    EXPECT_FLOAT_EQ(noise.reports[0].second, Mob::FAR_DISTANCE);
    noise.reports.clear();
    mob.SetEnabled(false);
    ASSERT_EQ(noise.reports.size(), 1u);
    EXPECT_FLOAT_EQ(noise.reports[0].second, Mob::FAR_DISTANCE);
}

// A chasing mob is counted while the chase lasts, so no rewarded video is offered; the count
// goes back when the player gets away, when the mob dies, sleeps or is switched off.
TEST(Mob, CountedAsAChaserOnlyWhileChasing) {
    struct Case {
        const char* name;
        std::function<void(EnemyWorld&, Mob&)> end;
    };
    const Case cases[] = {
        {"player gets away",
         [](EnemyWorld& w, Mob&) {
             w.PlacePlayer({0, 0, 12});
         }},
        {"mob dies", [](EnemyWorld&, Mob& mob) { mob.Damage(500); }},
        {"mob sleeps",
         [](EnemyWorld& w, Mob&) {
             w.PlacePlayer({0, 0, 40});
         }},
        {"mob switched off", [](EnemyWorld&, Mob& mob) { mob.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chase::chasers = 0;
        EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0})}));
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Mob& mob = w.MobRef();
        w.PlacePlayer({0, 0, 7});
        w.Run(0.3);
        EXPECT_EQ(Chase::chasers, 0);
        w.PlacePlayer({0, 0, 4});
        w.Run(0.3);
        EXPECT_EQ(Chase::chasers, 1);
        w.Run(0.3);  // further checks of the same chase count nothing more
        EXPECT_EQ(Chase::chasers, 1);
        c.end(w, mob);
        w.Run(0.3);
        EXPECT_EQ(Chase::chasers, 0);
    }
}

// The template's body is the skinned monster: its bones are made below the mob and the
// animator moves them by the model's clips: asleep the pose is frozen, walking at the
// player swings a thigh.
TEST(Mob, TheTemplatesSkinnedBodyIsPosedByTheAnimator) {
    EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0}, {{"m_ActiveDistance", 5}})}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = w.MobRef();
    ASSERT_TRUE(mob.m_SkinnedMesh);
    EXPECT_TRUE(dynamic_cast<hm::SkinnedMeshRenderer*>(mob.m_SkinnedMesh.Get()));
    EXPECT_EQ(&mob.m_SkinnedMesh->Owner(), w.app.Find("Mob/Body"));
    hm::SceneObject* thigh = w.app.Find("Mob/Hips/Thigh.L");
    ASSERT_TRUE(thigh);
    EXPECT_TRUE(w.app.Find("Mob/Hips/Spine/Chest/Neck/Head"));
    // The largest turn of the thigh, in degrees, from where it was at the start.
    const auto swing = [&](double seconds) {
        const hm::Quat first = thigh->GetTransform().LocalRotation();
        float most = 0;
        for (int i = 0; i < 10; ++i) {
            w.Run(seconds / 10);
            const float d = std::abs(glm::dot(first, thigh->GetTransform().LocalRotation()));
            most = std::max(most, 2 * std::acos(std::min(d, 1.0f)) * hm::kRad2Deg);
        }
        return most;
    };
    w.PlacePlayer({0, 0, -8});  // far off: the mob sleeps
    w.Run(0.2);
    ASSERT_TRUE(mob.isStop);
    const float asleep = swing(0.6);
    w.PlacePlayer({0, 0, -3});
    w.Run(0.5);  // awake, walking at the player, past the cross-fade
    ASSERT_EQ(mob.State, TState::Walk);
    const float walking = swing(1.2);
    EXPECT_EQ(asleep, 0);
    EXPECT_GT(walking, 10) << "walking " << walking;
}

// The mob's strike is the damage volume in front of it, switched on by its attack animation
// only while the arms swing: a mob that attacks hurts the player standing there, a dead one
// in the same place never does, and between swings the volume is off.
TEST(Mob, HurtsOnlyThroughItsSwingingAttack) {
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead mob" : "attacking mob");
        EnemyWorld w(hm::Json::array({MobAt("Mob", {0, 0, 0})}));
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Mob& mob = w.MobRef();
        hm::SceneObject* volume = w.app.Find("Mob/AttackVolume");
        ASSERT_NE(volume, nullptr);
        w.PlacePlayer({0, 0, 12});
        w.Run(5.5);  // the player takes no damage in a scene's first seconds
        EXPECT_FALSE(volume->ActiveSelf()) << "off while the mob idles";
        if (dead) mob.Death(false);
        w.PlacePlayer({0, 0, 0.9f});  // within reach, in front (the mob faces +z)
        bool seenOn = false, seenOffAfterOn = false;
        w.RunEach(4, [&] {
            seenOn = seenOn || volume->ActiveSelf();
            seenOffAfterOn = seenOffAfterOn || (seenOn && !volume->ActiveSelf());
        });
        EXPECT_EQ(seenOn, !dead);
        EXPECT_EQ(seenOffAfterOn, !dead) << "the volume goes off again between swings";
        if (dead) {
            EXPECT_EQ(w.PlayerRef().Health(), 100);
        } else {
            EXPECT_LT(w.PlayerRef().Health(), 100);
        }
    }
}

}  // namespace
}  // namespace game::test
