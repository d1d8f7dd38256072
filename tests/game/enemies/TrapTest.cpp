#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyScene.h"
#include "game/enemies/LookAtPlayer.h"
#include "game/enemies/Trap.h"
#include "game/enemies/TriggerDamage.h"
#include "game/enemies/TriggerEnemyDamage.h"
#include "game/player/UIButton.h"
#include "game/ui/InventorySystem.h"

namespace game::test {
namespace {

// The player's own protection lasts until 5.3 s into a scene: hits on the player are
// looked at after it.
constexpr double kPlayerProtected = 5.5;

hm::Json TrapAt(hm::Json position, bool active = true, const char* name = "Trap") {
    return {{"template", "templates/trap.json"},
            {"name", name},
            {"active", active},
            {"position", std::move(position)}};
}

// A mob out of the way, held still, its own attack volume off, that a test moves.
Mob& QuietMob(EnemyWorld& w, const std::string& name = "Mob") {
    Mob& mob = w.MobRef(name);
    w.app.Find(name + "/AttackVolume")->SetActive(false);
    mob.m_Speed = 0;
    return mob;
}

struct TrapWorld : EnemyWorld {
    explicit TrapWorld(hm::Json extra = hm::Json::array())
        : EnemyWorld([&] {
              extra.push_back(TrapAt({0, 0, 0}));
              extra.push_back(MobAt("Mob", {0, 0, 8}));
              return extra;
          }()) {}
    Trap& TrapRef() { return *Get<Trap>("Trap/Volume"); }
    bool Shown(const char* path) { return app.Find(path)->ActiveSelf(); }
    bool MeshShown() { return TrapRef().m_MeshRenderer->Enabled(); }
};

// Armed traps hit the first living enemy; a dead one passes unharmed and leaves it armed.
TEST(Trap, FiresOnALivingEnemyOnly) {
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "living");
        TrapWorld w;
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Mob& mob = QuietMob(w);
        Trap& trap = w.TrapRef();
        if (dead) {
            mob.Death(false);
            // Its capsule kept in the world, so that the trap's own check is what spares it.
            mob.m_CharacterController->SetEnabled(true);
            mob.m_CharacterController->detectCollisions = true;
        }
        w.Run(0.2);
        mob.GetTransform().SetPosition({0, 0, 0});
        w.Run(0.3);
        EXPECT_EQ(w.Shown("Trap/Explosion"), !dead);
        EXPECT_TRUE(mob.IsDead());
        EXPECT_TRUE(trap.isActive);  // spent only 0.7 s after firing
        w.Run(0.6);
        EXPECT_EQ(trap.isActive, dead);
        EXPECT_EQ(w.Shown("Trap/Armed"), dead);
        EXPECT_EQ(w.Shown("Trap/Spent"), !dead);
        EXPECT_EQ(w.Shown("Trap/Repair"), !dead);
        EXPECT_EQ(trap.m_Collider->Enabled(), dead);
    }
}

// The player in a trap when it goes off loses 50 once; a player stepping in after the trap
// is spent loses nothing.
TEST(Trap, HurtsThePlayerInsideOncePerFiring) {
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside" : "steps in later");
        TrapWorld w;
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        Mob& mob = QuietMob(w);
        w.PlacePlayer(inside ? hm::Vec3{0.9f, 0, 0} : hm::Vec3{6, 0, 0});
        w.Run(kPlayerProtected);
        mob.GetTransform().SetPosition({0, 0, 0});
        w.Run(inside ? 2.0 : 1.0);
        if (!inside) {
            w.PlacePlayer({0.9f, 0, 0});
            w.Run(1);
        }
        EXPECT_FLOAT_EQ(w.PlayerRef().Health(), inside ? 50 : 100);
        EXPECT_FALSE(w.TrapRef().isActive);
    }
}

// An armed trap disappears from view after 5 s and still fires.
TEST(Trap, HidesAfterFiveSecondsAndStillFires) {
    TrapWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Mob& mob = QuietMob(w);
    w.Run(4.8);
    EXPECT_TRUE(w.MeshShown());
    w.Run(0.3);
    EXPECT_FALSE(w.MeshShown());
    EXPECT_TRUE(w.TrapRef().isActive);
    mob.GetTransform().SetPosition({0, 0, 0});
    w.Run(0.2);
    EXPECT_TRUE(mob.IsDead());
    EXPECT_TRUE(w.Shown("Trap/Explosion"));
}

struct RepairCase {
    const char* name;
    bool spent;
    int powder;
    bool armedAfter;
    int logLines;
    std::string hint;
    int powderLeft;
};

class TrapRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(TrapRepair, ArmsForOnePowder) {
    const RepairCase c = GetParam();
    TrapWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Trap& trap = w.TrapRef();
    auto powder = trap.m_RemoveItemForRepair;
    ASSERT_TRUE(powder);
    for (int i = 0; i < c.powder; ++i) InventorySystem::AddItem(powder);
    if (c.spent) {
        trap.isActive = false;
        trap.Init();
        ASSERT_TRUE(w.Shown("Trap/Repair"));
    }
    trap.m_EmptySound = Clip("empty");
    trap.m_RepairSound = Clip("repair");
    w.ClearHint();
    hm::LogCapture log;
    trap.Repair();
    EXPECT_EQ(log.Count("Trap.Repair()"), c.logLines);
    EXPECT_EQ(trap.isActive, c.armedAfter);
    EXPECT_EQ(w.Shown("Trap/Armed"), c.armedAfter);
    EXPECT_EQ(w.Shown("Trap/Spent"), !c.armedAfter);
    EXPECT_FALSE(w.Shown("Trap/Repair"));  // hidden after any attempt
    EXPECT_EQ(w.MeshShown(), c.armedAfter);
    EXPECT_EQ(trap.m_Collider->Enabled(), c.armedAfter);
    EXPECT_EQ(w.Hint(), c.hint);
    EXPECT_EQ(InventorySystem::CountItem(powder), c.powderLeft);
    const auto& voices = trap.as_Audio->Voices();
    const bool empty = !voices.empty() && voices.back().clip == trap.m_EmptySound;
    const bool repaired = !voices.empty() && voices.back().clip == trap.m_RepairSound;
    EXPECT_EQ(empty, c.spent && c.powder == 0);
    EXPECT_EQ(repaired, c.spent && c.powder > 0);
    if (c.spent && c.powder == 0) {
        // Shown for 4 s: it fades out over that time.
        auto alpha = [&] { return w.app.Get<hm::Text>("Hud/Hint")->color.a; };
        w.Run(3.8);
        EXPECT_GT(alpha(), 0);
        w.Run(0.4);
        EXPECT_EQ(alpha(), 0);
    }
    if (c.armedAfter && c.spent) {
        w.Run(5.1);
        EXPECT_FALSE(w.MeshShown());  // hidden again 5 s after the repair
    }
    InventorySystem::StorageFromString("");
}

INSTANTIATE_TEST_SUITE_P(Trap, TrapRepair,
                         ::testing::Values(RepairCase{"ArmedDoesNothing", false, 1, true, 0, "", 1},
                                           RepairCase{"SpentWithoutPowder", true, 0, false, 1,
                                                      "You have no powder.", 0},
                                           RepairCase{"SpentWithPowder", true, 2, true, 1, "", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// A restored save with a spent trap whose object is active: the spent look and the repair
// object; picking it up and placing it again keeps it spent.
TEST(Trap, ASpentTrapStaysSpentWhenEnabledAgain) {
    TrapWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    Trap& trap = w.TrapRef();
    hm::SceneObject* root = w.app.Find("Trap");
    root->SetActive(false);
    trap.isActive = false;
    root->SetActive(true);
    EXPECT_TRUE(w.Shown("Trap/Spent"));
    EXPECT_FALSE(w.Shown("Trap/Armed"));
    EXPECT_TRUE(w.Shown("Trap/Repair"));
    EXPECT_FALSE(w.MeshShown());
    EXPECT_FALSE(trap.m_Collider->Enabled());
}

// The inventory's trap button places a pool trap that is a real, armed trap.
TEST(Trap, TheInventoryPlacesAnArmedTrap) {
    hm::Json objects =
        hm::Json::array({TrapAt({0, 0, 20}, false, "Snare"), MobAt("Mob", {0, 0, 8})});
    EnemyWorld w(objects, {}, {{"m_PollTraps", {Ref("Snare")}}});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    hm::SceneObject* trap = w.Get<InventorySystem>("Inventory")->m_PollTraps.at(0).Get();
    ASSERT_TRUE(trap);
    ASSERT_FALSE(trap->ActiveSelf());
    InventorySystem::StorageFromString("trp");
    Mob& mob = QuietMob(w);
    w.PlacePlayer({0, 0, -10});
    w.Run(0.2);
    w.Get<UIButton>("Hud/Trap")->SetIsClick(true);
    w.Run(0.5);
    ASSERT_TRUE(trap->ActiveSelf());
    Trap* placed = trap->GetComponentInChildren<Trap>();
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->isActive);
    ASSERT_TRUE(placed->m_MeshRenderer);
    EXPECT_TRUE(placed->m_MeshRenderer->Enabled());
    EXPECT_TRUE(placed->m_TrapActive->ActiveSelf());
    EXPECT_EQ(InventorySystem::StorageToString(), "");
    mob.GetTransform().SetPosition(trap->GetTransform().Position());
    w.Run(0.3);
    EXPECT_TRUE(mob.IsDead());
    InventorySystem::SetFirstUseOfTrap(true);
}

// Two enemies in one volume share its interval: one hit per interval in all.
TEST(TriggerEnemyDamage, OneHitPerIntervalForAllEnemiesInside) {
    for (const int mobs : {1, 2}) {
        SCOPED_TRACE(mobs);
        hm::Json volume{{"name", "Pit"},
                        {"layer", "Ignore Raycast"},
                        {"components",
                         {{{"type", "BoxCollider"},
                           {"isTrigger", true},
                           {"center", {0, 1, 0}},
                           {"size", {6, 2, 6}}},
                          {{"type", "TriggerEnemyDamage"}, {"damage", 10}, {"damagefreq", 1}}}}};
        hm::Json objects = hm::Json::array({volume, MobAt("A", {-1, 0, 0})});
        if (mobs == 2) objects.push_back(MobAt("B", {1, 0, 0}));
        EnemyWorld w(objects);
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        float lost = 100 - QuietMob(w, "A").health;
        if (mobs == 2) lost += 100 - QuietMob(w, "B").health;
        w.Run(2.5);
        lost = 100 - w.MobRef("A").health;
        if (mobs == 2) lost += 100 - w.MobRef("B").health;
        EXPECT_FLOAT_EQ(lost, 30);  // hits at the start, after 1 s and after 2 s
    }
}

// The player in a damage volume: hurt at once, then each time the interval has passed.
TEST(TriggerDamage, HurtsAtOnceThenOncePerInterval) {
    hm::Json volume{{"name", "Spikes"},
                    {"layer", "Ignore Raycast"},
                    {"components",
                     {{{"type", "BoxCollider"},
                       {"isTrigger", true},
                       {"center", {0, 1, 0}},
                       {"size", {2, 2, 2}}},
                      {{"type", "TriggerDamage"}, {"m_Damage", 5}, {"m_DamageFreq", 1}}}}};
    EnemyWorld w(hm::Json::array({volume}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.Run(kPlayerProtected);
    w.PlacePlayer({0, 0, 0});
    w.Run(0.1);
    EXPECT_FLOAT_EQ(w.PlayerRef().Health(), 95);
    w.Run(0.85);
    EXPECT_FLOAT_EQ(w.PlayerRef().Health(), 95);
    w.Run(0.2);
    EXPECT_FLOAT_EQ(w.PlayerRef().Health(), 90);
    w.PlacePlayer({0, 0, -10});
    w.Run(2);
    EXPECT_FLOAT_EQ(w.PlayerRef().Health(), 90);
}

// An object turns to face the player while the player is inside the volume.
TEST(LookAtPlayer, FacesThePlayerWhileInside) {
    hm::Json watcher{{"name", "Watcher"},
                     {"layer", "Ignore Raycast"},
                     {"components",
                      {{{"type", "BoxCollider"},
                        {"isTrigger", true},
                        {"center", {0, 1, 0}},
                        {"size", {8, 2, 8}}},
                       {{"type", "LookAtPlayer"},
                        {"m_TargetObject", Ref("Watcher/Head")},
                        {"m_PlayerObject", Ref("Player")}}}},
                     {"children", {{{"name", "Head"}, {"position", {0, 1.5, 0}}}}}};
    EnemyWorld w(hm::Json::array({watcher}));
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    hm::Transform& head = w.app.Find("Watcher/Head")->GetTransform();
    w.PlacePlayer({3, 0, 0});
    w.Run(0.2);
    EXPECT_TRUE(w.Get<LookAtPlayer>("Watcher")->InTrigger);
    const hm::Vec3 toPlayer =
        hm::Normalized(w.PlayerRef().GetTransform().Position() - head.Position());
    EXPECT_GT(hm::Dot(head.Forward(), toPlayer), 0.999f);
    w.PlacePlayer({0, 0, -10});
    w.Run(0.2);
    EXPECT_FALSE(w.Get<LookAtPlayer>("Watcher")->InTrigger);
    const hm::Vec3 before = head.Forward();
    w.Run(0.2);
    EXPECT_GT(hm::Dot(head.Forward(), before), 0.9999f);  // no longer follows
}

}  // namespace
}  // namespace game::test
