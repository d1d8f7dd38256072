/*
 * Checks when trigger volumes act, on whom, and what they switch. Each test loads a small scene of
 * bodies and targets plus its own volumes, calls the enter, stay and exit hooks by hand, and reads
 * the result from the active state of the target or of the volume itself. The scene clock
 * GlobalManager::TimeStartScene is a shared static: loading sets it past the opening guard, one
 * test moves it by hand, and the fixture's destructor puts it back to 0. Delays and stays run on
 * the app's own clock, which advances only when a test runs frames.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "game/core/GlobalManager.h"
#include "game/triggers/TriggerActivator.h"
#include "game/triggers/TriggerAnimation.h"
#include "game/triggers/TriggerIn.h"
#include "game/triggers/TriggerInTimeActivator.h"
#include "game/triggers/TriggerOut.h"
#include "game/triggers/TriggerPlaySound.h"
#include "game/triggers/TriggerSimple.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

// The volumes are driven by calling their contact hooks directly with the colliders of a
// few bodies: the player (layer 12, tagged), a stranger on layer 12 without the tag, and
// an enemy on layer 17. The physics engine's own delivery is covered by the engine tests
// and the slice's end-to-end run.
hm::Json Scene(hm::Json volumes) {
    // The Lamp starts inactive and the Door active, so one can show a switching on and the other a
    // switching off. The Stranger and the Player share layer 12 and differ by the tag alone, which
    // tells a layer test from a tag test.
    hm::Json objects = hm::Json::array({
        {{"name", "Player"},
         {"layer", 12},
         {"tag", "Player"},
         {"components", {{{"type", "BoxCollider"}}}}},
        {{"name", "Stranger"}, {"layer", 12}, {"components", {{{"type", "BoxCollider"}}}}},
        {{"name", "Enemy"}, {"layer", 17}, {"components", {{{"type", "BoxCollider"}}}}},
        {{"name", "Lamp"}, {"active", false}},
        {{"name", "Door"}},
    });
    for (auto& v : volumes) objects.push_back(v);
    return {{"objects", objects}};
}

// The explicit array call keeps the component wrapped as a list of one; a braced list could be
// read by the JSON library as something else.
hm::Json Volume(const std::string& name, hm::Json component) {
    return {{"name", name}, {"components", hm::Json::array({component})}};
}

struct Volumes : ::testing::Test {
    std::unique_ptr<hm::test::TestApp> app;
    // Must run before the other helpers, which use app. The fatal assertion leaves only Load on
    // failure, not the test that called it.
    void Load(hm::Json volumes) {
        app = std::make_unique<hm::test::TestApp>(Scene(std::move(volumes)));
        ASSERT_TRUE(app->Ok()) << app->ErrorText();
        // 1 s lies beyond the first half second in which guarded volumes stay quiet, so tests that
        // do not set the clock themselves can fire at once.
        GlobalManager::TimeStartScene = 1;
    }
    hm::Collider& Collider(const char* name) { return *app->Get<hm::Collider>(name); }
    // Gives null for an unknown name, and the first match when a name occurs twice.
    hm::SceneObject* Object(const char* name) {
        hm::SceneObject* found = nullptr;
        app->GetWorld().ForEachObject([&](hm::SceneObject& o) {
            if (o.Name() == name && !found) found = &o;
        });
        return found;
    }
    ~Volumes() override { GlobalManager::TimeStartScene = 0; }
};

TEST_F(Volumes, GuardedVolumesAreQuietDuringTheSceneFirstHalfSecond) {
    Load(hm::Json::array({
        Volume("Activator",
               {{"type", "TriggerActivator"}, {"m_ActivateObject", {{"object", "Lamp"}}}}),
        Volume("Simple", {{"type", "TriggerSimple"}}),
        Volume("Anim", {{"type", "TriggerAnimation"}}),
        Volume("Sound", {{"type", "TriggerPlaySound"}}),
        Volume("In", {{"type", "TriggerIn"}, {"Target", {{"object", "Door"}}}}),
    }));
    app->Frame();  // TriggerIn hides its target before the first frame
    ASSERT_FALSE(Object("Door")->ActiveSelf());
    // A volume of these four kinds switches itself off when it fires, so its own active state
    // tells whether it did, even with no target set.
    const char* guarded[] = {"Activator", "Simple", "Anim", "Sound"};

    // No frame runs between setting the clock and calling the hooks, so the volumes see just this
    // value.
    GlobalManager::TimeStartScene = 0.3f;
    for (const char* name : guarded) {
        // Going through the component list lets one loop drive four different trigger types by
        // their common hook.
        for (auto& c : Object(name)->Components()) c->OnTriggerEnter(Collider("Player"));
        EXPECT_TRUE(Object(name)->ActiveSelf()) << name << " fired at 0.3 s";
    }
    EXPECT_FALSE(Object("Lamp")->ActiveSelf());
    // The in/out volumes have no guard.
    app->Get<TriggerIn>("In")->OnTriggerEnter(Collider("Player"));
    EXPECT_TRUE(Object("Door")->ActiveSelf());

    // 0.3 s and 0.6 s lie on either side of the guard's half second. The volumes are still active
    // from the first round, so the same objects can now fire.
    GlobalManager::TimeStartScene = 0.6f;
    for (const char* name : guarded) {
        for (auto& c : Object(name)->Components()) c->OnTriggerEnter(Collider("Player"));
        EXPECT_FALSE(Object(name)->ActiveSelf()) << name << " did not fire at 0.6 s";
    }
    EXPECT_TRUE(Object("Lamp")->ActiveSelf());
}

TEST_F(Volumes, OnlyThePlayerSetsThemOffAndTheSoundVolumeGoesByTag) {
    Load(hm::Json::array({
        Volume("Activator",
               {{"type", "TriggerActivator"}, {"m_ActivateObject", {{"object", "Lamp"}}}}),
        Volume("Sound", {{"type", "TriggerPlaySound"}}),
    }));
    auto* activator = app->Get<TriggerActivator>("Activator");
    auto* sound = app->Get<TriggerPlaySound>("Sound");
    // The bodies that must be refused come first: a volume that has fired is switched off and
    // could no longer show a refusal.
    activator->OnTriggerEnter(Collider("Enemy"));
    EXPECT_FALSE(Object("Lamp")->ActiveSelf()) << "an enemy is no player";
    sound->OnTriggerEnter(Collider("Stranger"));
    EXPECT_TRUE(Object("Sound")->ActiveSelf()) << "layer 12 without the Player tag";
    sound->OnTriggerEnter(Collider("Player"));
    EXPECT_FALSE(Object("Sound")->ActiveSelf());
    // The same body that the sound volume refused sets this one off, because it shares the
    // player's layer.
    activator->OnTriggerEnter(Collider("Stranger"));
    EXPECT_TRUE(Object("Lamp")->ActiveSelf()) << "the activator tests the layer, not the tag";
}

TEST_F(Volumes, ARepeatableActivatorUndoesItsSwitchingAfterTheLatestEntry) {
    Load(hm::Json::array({Volume("Activator", {{"type", "TriggerActivator"},
                                               {"m_ActivateObject", {{"object", "Lamp"}}},
                                               {"m_DeActivateObject", {{"object", "Door"}}},
                                               {"m_InvertInSeconds", 5},
                                               {"m_IsOnceActivator", false}})}));
    auto* activator = app->Get<TriggerActivator>("Activator");
    // One entry switches in both directions: the Lamp goes on and the Door off, and the countdown
    // later reverses both.
    activator->OnTriggerEnter(Collider("Player"));
    EXPECT_TRUE(Object("Lamp")->ActiveSelf());
    EXPECT_FALSE(Object("Door")->ActiveSelf());
    app->RunFor(3);
    activator->OnTriggerEnter(Collider("Player"));  // restarts the countdown
    // This is 7.9 s after the first entry and 4.9 s after the second. Had the countdown kept its
    // first start, the Lamp would have gone off at 5 s.
    app->RunFor(4.9);
    EXPECT_TRUE(Object("Lamp")->ActiveSelf()) << "5 s after the first entry is not the end";
    // Now 8.1 s have passed, just beyond the renewed end at 3 + 5 = 8 s.
    app->RunFor(0.2);
    EXPECT_FALSE(Object("Lamp")->ActiveSelf());
    EXPECT_TRUE(Object("Door")->ActiveSelf());
    EXPECT_TRUE(Object("Activator")->ActiveSelf()) << "repeatable";
}

TEST_F(Volumes, TheTimedActivatorNeedsOneUnbrokenStayOfItsTime) {
    Load(hm::Json::array({Volume("Timed", {{"type", "TriggerInTimeActivator"},
                                           {"m_Time", 10},
                                           {"m_ActivateObject", {{"object", "Lamp"}}}})}));
    auto* timed = app->Get<TriggerInTimeActivator>("Timed");
    hm::Collider& player = Collider("Player");
    app->RunFor(4);  // entries count only after the first 3 s of the run
    // Each physics-step stay is a frame here; the volume only reads the clock.
    auto stay = [&](double seconds) {
        // The small tolerance keeps rounding in the summed frame times from adding a frame at the
        // end. The loop also stops once the volume has switched itself off, so no stay is
        // delivered after it fired.
        const double end = app->Now() + seconds;
        while (app->Now() < end - 1e-9 && Object("Timed")->ActiveSelf()) {
            app->Frame();
            timed->OnTriggerStay(player);
        }
    };
    timed->OnTriggerEnter(player);
    stay(9);
    app->RunFor(2);  // outside
    // No exit hook was called for the time outside, so it is this second entry that must restart
    // the count. Measured from the first entry, 10 s would be reached early in the next stay.
    timed->OnTriggerEnter(player);
    stay(9);
    EXPECT_FALSE(Object("Lamp")->ActiveSelf()) << "9 s + 9 s is no 10 s stay";
    EXPECT_FALSE(app->Log().Contains("TriggerInTimeActivator.OnTriggerStay()"));
    // 9 s and 1.1 s of the same stay make 10.1 s, just over the required time. No new entry comes
    // between them.
    stay(1.1);
    EXPECT_TRUE(Object("Lamp")->ActiveSelf());
    EXPECT_FALSE(Object("Timed")->ActiveSelf());
    // The log line marks the firing: absent after the broken stays, and written once after the
    // full one.
    EXPECT_EQ(app->Log().Count("TriggerInTimeActivator.OnTriggerStay()"), 1);
}

TEST_F(Volumes, ADisabledSimpleVolumeIgnoresThePlayerUntilEnabled) {
    Load(hm::Json::array({Volume("Simple", {{"type", "TriggerSimple"},
                                            {"enabled", false},
                                            {"m_ActivateObject", {{"object", "Lamp"}}}})}));
    auto* simple = app->Get<TriggerSimple>("Simple");
    // The direct call reaches the component although it is disabled, so the entry has to be
    // refused on the component's side. Both the target and the volume must be left as they were.
    simple->OnTriggerEnter(Collider("Player"));
    EXPECT_FALSE(Object("Lamp")->ActiveSelf());
    EXPECT_TRUE(Object("Simple")->ActiveSelf());
    // Enabling does not make up for the earlier entry; a new one is needed.
    simple->SetEnabled(true);
    simple->OnTriggerEnter(Collider("Player"));
    EXPECT_TRUE(Object("Lamp")->ActiveSelf());
    EXPECT_FALSE(Object("Simple")->ActiveSelf());
}

TEST_F(Volumes, InAndOutVolumesFollowThePlayer) {
    Load(hm::Json::array(
        {Volume("In", {{"type", "TriggerIn"}, {"Target", {{"object", "Lamp"}}}}),
         Volume("Out", {{"type", "TriggerOut"}, {"Target", {{"object", "Door"}}}})}));
    // The first frame lets the volumes set up their targets before an entry is played.
    app->Frame();
    auto* in = app->Get<TriggerIn>("In");
    auto* out = app->Get<TriggerOut>("Out");
    in->OnTriggerEnter(Collider("Player"));
    // The two kinds are mirror images: entering shows the target of In and hides that of Out, and
    // leaving does the reverse.
    out->OnTriggerEnter(Collider("Player"));
    EXPECT_TRUE(Object("Lamp")->ActiveSelf());
    EXPECT_FALSE(Object("Door")->ActiveSelf());
    // Exits are filtered like entries, otherwise an enemy walking out would hide the target while
    // the player is still inside.
    in->OnTriggerExit(Collider("Enemy"));
    EXPECT_TRUE(Object("Lamp")->ActiveSelf());
    in->OnTriggerExit(Collider("Player"));
    out->OnTriggerExit(Collider("Player"));
    EXPECT_FALSE(Object("Lamp")->ActiveSelf());
    EXPECT_TRUE(Object("Door")->ActiveSelf());
}

}  // namespace
}  // namespace game
