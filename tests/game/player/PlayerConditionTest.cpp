// The player's condition: the damage gate, death, first aid, protection, the shield,
// teleports and the colours.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerScene.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/ItemData.h"

namespace game::test {
namespace {

// Past the 5 s of protection the player starts with (lastDamageTime starts at 5).
constexpr double kUnprotected = 5.5;

TEST(PlayerCondition, TheDamageGateMeasuresFromTheLastAcceptedHit) {
    struct Case {
        const char* name;
        std::vector<double> gaps;  // seconds before each hit of 10
        float health;
    };
    const Case cases[] = {
        {"a hit", {0}, 90},
        {"0.2 s apart: the second is ignored", {0, 0.2}, 90},
        // The ignored hit is not remembered: 0.35 s after the first counts.
        {"0, 0.2, 0.15", {0, 0.2, 0.15}, 80},
        {"0.35 s apart", {0, 0.35}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerApp p(Scene({Floor(), Player()}));
        p.app.RunFor(kUnprotected);
        for (double gap : c.gaps) {
            p.app.RunFor(gap);
            PlayerController::SetDamage(10);
        }
        EXPECT_FLOAT_EQ(p.Player().health, c.health);
    }
}

// Protection is granted at 6.0 s for 5 s, and hits are tried at 11.25 s and 11.35 s. The first is
// still refused, so the usual gap between hits comes on top of the 5 s. The same holds at the
// start, where a hit at exactly 5.0 s is ignored.
TEST(PlayerCondition, DamageBeforeFiveSecondsAndWhileProtectedIsIgnored) {
    PlayerApp p(Scene({Floor(), Player()}));
    p.app.RunFor(5.0);
    PlayerController::SetDamage(10);
    EXPECT_FLOAT_EQ(p.Player().health, 100) << "the scene starts protected";
    p.app.RunFor(1.0);
    p.Player().ProtectDamage(5);
    p.app.RunFor(5.25);
    PlayerController::SetDamage(10);
    EXPECT_FLOAT_EQ(p.Player().health, 100) << "5.25 s into a protection of 5 s";
    p.app.RunFor(0.1);
    PlayerController::SetDamage(10);
    EXPECT_FLOAT_EQ(p.Player().health, 90) << "5.35 s into it";
}

// Immortality does not turn the hit away: it is accepted with its blood and vibration, and only
// the loss of health is left out.
TEST(PlayerCondition, AHitShowsBloodAndVibratesAndImmortalityKeepsTheHealth) {
    PlayerApp p(Scene({Floor(), Player()}));
    p.app.RunFor(kUnprotected);
    p.Player().SetIsImmortal(true);
    PlayerController::SetDamage(30);
    EXPECT_FLOAT_EQ(p.Player().health, 100);
    EXPECT_TRUE(p.app.Find("Player/HUD/Blood")->ActiveSelf());
    // A headless run has nothing that vibrates.
    EXPECT_EQ(p.app.Log().Count("Vibration.Vibrate(20): no vibrator"), 1);
    p.app.RunFor(1.5);
    EXPECT_FALSE(p.app.Find("Player/HUD/Blood")->ActiveSelf()) << "the overlay fades and hides";
}

// A hit of 150 on 100 health stops at 0 instead of going negative. Death then hands the body to
// the physics, no longer kinematic and with gravity on, which is what lets it tip over in the
// seconds that follow.
TEST(PlayerCondition, DeathTipsTheBodyOverAndTakesControlAway) {
    PlayerApp p(Scene({Floor(), Player()}));
    p.app.RunFor(kUnprotected);
    PlayerController::SetDamage(150);
    PlayerController& player = p.Player();
    EXPECT_FLOAT_EQ(player.health, 0);
    EXPECT_FALSE(player.IsActive);
    const hm::Rigidbody* body = player.m_RigidBody.Get();
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_EQ(player.lastIcon, InteractionType::HideAll);
    EXPECT_FALSE(p.app.Find("Player/HUD/Crosshair")->ActiveSelf());
    // A full second is well past the gap between hits, so the damage gate cannot be what turns
    // away the next one.
    p.app.RunFor(1.0);
    PlayerController::SetDamage(10);  // the dead feel nothing
    EXPECT_FLOAT_EQ(player.health, 0);
    // The blood stays frozen on screen.
    EXPECT_TRUE(p.app.Find("Player/HUD/Blood")->ActiveSelf());
    p.app.RunFor(2.0);
    const float tilt = hm::Angle(player.GetTransform().Up(), hm::kVecUp);
    EXPECT_GT(tilt, 30.0f) << "the body has tipped over";
}

// The player and the inventory must share the same ItemData, since the test counts the kits by
// this pointer. Give sets the player's kit even when n is 0, so that case fails for lack of stock
// and not for lack of a kit type.
struct Kits {
    std::shared_ptr<ItemData> kit = std::make_shared<ItemData>("fa");
    void Give(PlayerController& player, int n) {
        player.m_FirstAid = kit;
        for (int i = 0; i < n; ++i) InventorySystem::AddItem(kit);
    }
};

// Holding the key for a second spans many frames, yet one kit at most may go: from 30 health with
// 2 kits the result is 100 and 1.
TEST(PlayerCondition, FirstAidHealsOnlyWhenHurtAndOnceperPress) {
    struct Case {
        const char* name;
        float health;
        int kits;
        float healthAfter;
        int kitsAfter;
    };
    const Case cases[] = {
        {"at full health the kit is kept", 100, 1, 100, 1},
        {"at 30 one kit heals to 100", 30, 2, 100, 1},
        {"without a kit nothing happens", 30, 0, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first-aid button is held for a whole second through its key.
        PlayerApp p(Scene({Manager(true), Inventory(), Floor(), Player()}),
                    WithScript("1.0 key Q down\n2.0 key Q up\n"));
        Kits kits;
        kits.Give(p.Player(), c.kits);
        p.app.RunFor(0.5);
        // Set half a second before Q goes down, so the press finds the health of the case.
        p.Player().SetHealth(c.health);
        p.app.RunFor(2.0);
        EXPECT_FLOAT_EQ(p.Player().health, c.healthAfter);
        EXPECT_EQ(InventorySystem::CountItem(kits.kit), c.kitsAfter);
    }
}

// A check without an item raises no shield but still starts the waiting time. The check 0.2 s
// later is refused and not remembered, since the next one, 0.4 s after the first, succeeds. The
// item is spent when the shield falls, not when it rises: at 2.9 s it is still counted, at 3.1 s
// it is gone.
TEST(PlayerCondition, TheShieldRisesForThreeSecondsAndSpendsOneItem) {
    PlayerApp p(Scene({Inventory(), Floor(), Player()}));
    auto shieldItem = std::make_shared<ItemData>("shield");
    PlayerController& player = p.Player();
    player.m_ShieldItem = shieldItem;
    p.app.RunFor(1.0);
    const auto now = [&] { return p.app.GetWorld().GetTime().TimeSinceStart(); };
    PlayerController::CheckShield(now(), 4);
    EXPECT_FALSE(player.m_Shield->ActiveSelf()) << "no shield item";
    EXPECT_LT(PlayerController::GetLastMobCheck(), 0.01f) << "the check still counts";

    InventorySystem::AddItem(shieldItem);
    p.app.RunFor(0.2);
    PlayerController::CheckShield(now(), 4);
    EXPECT_FALSE(player.m_Shield->ActiveSelf()) << "0.2 s after the last check";
    p.app.RunFor(0.2);
    PlayerController::CheckShield(now(), 4);
    EXPECT_TRUE(player.m_Shield->ActiveSelf());
    p.app.RunFor(2.9);
    EXPECT_TRUE(player.m_Shield->ActiveSelf());
    EXPECT_EQ(InventorySystem::CountItem(shieldItem), 1);
    p.app.RunFor(0.2);
    EXPECT_FALSE(player.m_Shield->ActiveSelf());
    EXPECT_EQ(InventorySystem::CountItem(shieldItem), 0);
    // The value is the time since the last check that counted, here the one that raised the
    // shield: 2.9 + 0.2 s.
    EXPECT_NEAR(PlayerController::GetLastMobCheck(), 3.1f, 0.02f);
}

// Accepted teleports are counted by their log line, so a refused call shows as an unchanged count.
TEST(PlayerCondition, ATeleportSettlesForTwoStepsAndIgnoresASecondOne) {
    PlayerApp p(Scene({Floor(), Player()}));
    p.app.RunFor(1.0);
    const hm::Vec3 a{5, 0, 5}, b{-5, 0, -5};
    PlayerController::Teleport(a, hm::EulerToQuat({20, 90, 0}));
    PlayerController::Teleport(b, hm::kQuatIdentity);
    EXPECT_EQ(p.app.Log().Count("PlayerController.Teleport()"), 1);
    EXPECT_TRUE(p.Player().isTeleport);
    p.app.Frame();
    p.app.Frame();
    PlayerController::Teleport(b, hm::kQuatIdentity);
    EXPECT_EQ(p.app.Log().Count("PlayerController.Teleport()"), 1) << "still settling";
    p.app.RunFor(0.1);
    EXPECT_FALSE(p.Player().isTeleport);
    EXPECT_NEAR(Flat(p.Position(), a), 0, 0.01f);
    // The rotation is split: the yaw of 90 turns the body, while the pitch of 20 goes to the look
    // axis.
    EXPECT_NEAR(p.Player().GetTransform().EulerAngles().y, 90, 0.01f);
    EXPECT_NEAR(p.Player().Axis.y, 20, 0.01f);
    EXPECT_TRUE(p.app.Find("Player/Overlay/WakeUp")->ActiveSelf());
    PlayerController::Teleport(b, hm::kQuatIdentity);
    EXPECT_EQ(p.app.Log().Count("PlayerController.Teleport()"), 2);
    // Read without a frame in between: an accepted teleport moves the player at once.
    EXPECT_NEAR(Flat(p.Position(), b), 0, 0.01f);
}

// With the second argument false the colour is there at once; with true it eases. IsBlack already
// answers true when the easing starts.
TEST(PlayerCondition, TheColourChangeEasesForFiveSecondsAndStopsShort) {
    PlayerApp p(Scene({Floor(), Player()}));
    PlayerController& player = p.Player();
    player.m_NormalColor = {1, 1, 1, 1};
    player.m_BlackColor = {0, 0, 0, 1};
    PlayerController::SetColor(false, false);
    EXPECT_EQ(player.PlayerCamera()->backgroundColor, player.m_NormalColor);
    PlayerController::SetColor(true, true);
    EXPECT_TRUE(PlayerController::IsBlack());
    // One second longer than the easing, so the colour has stopped changing.
    p.app.RunFor(6.0);
    // 250 steps of 0.02 s, each taking 1 % of what is left.
    const float left = std::pow(1 - 0.02f * 0.5f, 250);
    EXPECT_NEAR(player.PlayerCamera()->backgroundColor.r, left, 0.002f);
    EXPECT_FLOAT_EQ(player.changeColorTime, 0);
}

}  // namespace
}  // namespace game::test
