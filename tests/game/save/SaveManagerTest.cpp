/*
 * Plays the save path through in a small running scene. SaveManager::Save takes the scene's state
 * into gameData and starts a routine that writes it to Prefs 0.05 s later. The start-up load in
 * frame 2 reads that text and applies it, or starts a new game if there is none. SaveWorld has
 * already run frame 1 when its constructor returns, so a test that wants a game loaded puts the
 * text into Prefs before its first Frame(). A test that wants to save lets a frame pass first,
 * because saves are skipped until the load is done.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Trap.h"
#include "game/player/PlayerController.h"
#include "game/save/SaveScene.h"
#include "game/save/TriggerSave.h"
#include "game/ui/InventorySystem.h"

namespace game {
namespace {

using test::SaveWorld;

SGameData Parse(const std::string& text) {
    SGameData d;
    std::string error;
    EXPECT_TRUE(SGameData::FromJsonText(text, d, error)) << error;
    return d;
}

// Saves now and lets the write routine finish.
void SaveAndWrite(SaveWorld& w) {
    SaveManager::Save();
    // Well past the 0.05 s write delay. The routine stands still while the game is paused, so then
    // nothing would be written here.
    w.app.RunFor(0.2);
}

// A saved game of `w`'s scene with the player at `at`.
std::string SavedWithPlayerAt(SaveWorld& w, hm::Vec3 at) {
    SaveManager& m = w.Manager();
    m.Capture();
    // Capture must come first: a fresh record has no _player to dereference. The manager's own
    // record is changed here but Prefs is not, so the caller stores the text itself.
    m.gameData._player->p = std::array<float, 3>{at.x, at.y, at.z};
    return m.gameData.ToJsonText();
}

struct FirstStartCase {
    bool startMenu;
    bool newResumeShown;
};

TEST(SaveManager, AFirstStartWithoutASavedGameStartsANewGameAndWritesNothing) {
    for (const FirstStartCase c : {FirstStartCase{true, true}, FirstStartCase{false, false}}) {
        SCOPED_TRACE(c.startMenu ? "start menu due" : "start menu seen");
        SaveWorld w;
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        GlobalManager::SetStartMenu(c.startMenu);
        // Half speed is a marker: it would be back at 1 if the time scale were set again in a
        // later frame.
        w.World().GetTime().SetTimeScale(0.5f);
        EXPECT_EQ(w.Manager().frameCounter, 1);
        w.app.Frame();  // frame 2: the load finds nothing
        EXPECT_EQ(w.World().GetTime().TimeScale(), 0.5f) << "the time scale is set in frame 1 only";
        EXPECT_TRUE(w.Manager().StartupLoadDone());
        EXPECT_TRUE(w.app.Log().Contains("SaveManager.LoadGame()"));
        EXPECT_TRUE(w.app.Log().Contains("SaveManager.NewGame()"));
        EXPECT_EQ(w.Shown("Menu/NewResume"), c.newResumeShown);
        EXPECT_EQ(w.Shown("Menu/Resume"), !c.newResumeShown);
        EXPECT_EQ(w.Shown("Menu/Load"), !c.newResumeShown);
        EXPECT_EQ(w.Manager().gameData.ToJsonText(), SGameData{}.ToJsonText());
        w.RunTo(30);
        EXPECT_FALSE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME));
        EXPECT_FALSE(w.Shown("SaveIcon")) << "hidden before the first frame";
    }
}

TEST(SaveManager, FrameOneSetsTheTimeScaleToOne) {
    SaveWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    EXPECT_EQ(w.World().GetTime().TimeScale(), 1.0f);
}

TEST(SaveManager, ASaveVolumeRefusesToSaveWithinThreeSecondsOfTheLoad) {
    SaveWorld w(hm::Json::object(), {});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.app.Frame();  // the start-up load sets TimeLoad
    const float loaded = SaveManager::TimeLoad;
    EXPECT_NEAR(loaded, w.Now(), 0.05f);
    auto volume = [&](const char* name) {
        hm::SceneObject& o = *w.World().CreateObject(name);
        return o.AddComponent<TriggerSave>();
    };
    hm::Collider& player = *w.app.Find("Player")->GetComponent<hm::Collider>();
    hm::Collider& box = *w.app.Find("Box")->GetComponent<hm::Collider>();

    TriggerSave* early = volume("EarlyVolume");
    w.RunTo(loaded + 2.9);
    early->OnTriggerEnter(box);  // not the player: nothing at all
    EXPECT_TRUE(early->Owner().ActiveSelf());
    early->OnTriggerEnter(player);
    EXPECT_FALSE(early->Owner().ActiveSelf()) << "it switches itself off";
    // Longer than the write delay, so an empty store means the save was refused and is not just
    // pending.
    w.app.RunFor(0.3);
    EXPECT_FALSE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME)) << "without saving";

    TriggerSave* later = volume("LaterVolume");
    w.RunTo(loaded + 3.1);
    later->OnTriggerEnter(player);
    EXPECT_FALSE(later->Owner().ActiveSelf());
    EXPECT_TRUE(w.Shown("SaveIcon")) << "the icon shows while the write is pending";
    w.app.RunFor(0.3);
    EXPECT_FALSE(w.Shown("SaveIcon"));
    const SGameData stored = Parse(w.Stored());
    ASSERT_TRUE(stored._player);
    // A disabled volume does nothing.
    TriggerSave* off = volume("OffVolume");
    off->SetEnabled(false);
    off->OnTriggerEnter(player);
    // Staying active is the sign: a volume that reacts to the player switches its object off,
    // whether or not it saves.
    EXPECT_TRUE(off->Owner().ActiveSelf());
}

TEST(SaveManager, TheAutosaveWaitsForNoEnemyNearForAWholePeriod) {
    hm::test::TestAppOptions options;
    options.frameTime = 0.05f;
    // lastSave starts at 5, so the checks fall due after 65 s and 125 s. At 65 s the enemy seen at
    // 40 s is 25 s back, less than the period, and nothing is saved; at 125 s it is 85 s back and
    // the save goes through.
    SaveWorld w(hm::Json{{"m_Timer_Save", 60}}, options);
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.RunTo(40);
    PlayerController::CheckShield(w.Now(), 1);  // an enemy came near at 40 s
    w.RunTo(64.5);
    EXPECT_NEAR(w.Manager().lastSave, 5, 1e-6) << "the first check comes after 65 s";
    w.RunTo(66);
    // A check that declines still stamps lastSave, which puts the next one a whole period later
    // instead of in the next frame.
    EXPECT_GT(w.Manager().lastSave, 65) << "checked";
    EXPECT_FALSE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME)) << "25 s since the enemy";
    w.RunTo(124.5);
    EXPECT_FALSE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME)) << "no check in between";
    w.RunTo(126);
    EXPECT_TRUE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME)) << "85 s since the enemy";
}

TEST(SaveManager, AHurtPlayerIsNeverAutosaved) {
    const struct {
        float health;
        bool saved;
    } cases[] = {{10, false}, {5, false}, {10.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health);
        hm::test::TestAppOptions options;
        options.frameTime = 0.05f;
        SaveWorld w(hm::Json{{"m_Timer_Save", 2}}, options);
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        w.PlayerRef().SetHealth(c.health);
        // If lastSave starts at 5 as in the test above, the 2 s period gives checks from about 7 s
        // on. Several have passed by 12 s, so a missing save is a refusal.
        w.RunTo(12);
        EXPECT_EQ(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME), c.saved);
    }
    // Neither is a player out of control.
    hm::test::TestAppOptions options;
    options.frameTime = 0.05f;
    SaveWorld w(hm::Json{{"m_Timer_Save", 2}}, options);
    w.PlayerRef().IsActive = false;
    w.RunTo(12);
    EXPECT_FALSE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME));
}

TEST(SaveManager, TwoSavesCloseTogetherWriteOnceWithTheLaterState) {
    hm::test::TestAppOptions options;
    // Short frames are needed to look between the two due times. Counted from the first Save(),
    // the second comes at 0.02 s and the first write would be due at 0.05 s. The look at 0.06 s
    // finds nothing, and the second write, due at 0.07 s, is there at 0.09 s.
    options.frameTime = 0.01f;
    SaveWorld w(hm::Json::object(), options);
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.app.RunFor(1);
    GameManager::Instance->SetScore(10);
    SaveManager::Save();
    w.app.RunFor(0.02);
    GameManager::Instance->SetScore(20);
    SaveManager::Save();
    w.app.RunFor(0.04);  // past the first save's 0.05 s
    EXPECT_FALSE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME)) << "the first write is gone";
    w.app.RunFor(0.03);
    EXPECT_EQ(Parse(w.Stored())._score, 20);
    // A second write would have pushed the first text into PREVIOUS_1.
    EXPECT_FALSE(w.Prefs().HasKey(SaveManager::PREVIOUS_1)) << "only one write reached the store";

    // The text is made when the write happens, from the record as it is then.
    SaveManager::Save();
    // Changed between Save() and the write: had the text been made in Save(), the score would
    // still be 20.
    w.Manager().gameData._score = 30;
    w.app.RunFor(0.1);
    EXPECT_EQ(Parse(w.Stored())._score, 30);
}

TEST(SaveManager, TheListedStateComesBackAsSaved) {
    std::string text;
    {
        SaveWorld w;
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        // Without this frame the start-up load would be outstanding and the save below would be
        // skipped.
        w.app.Frame();
        auto key = w.Item("k1");
        w.Item("fa");
        InventorySystem::StorageFromString("k1,fa,fa");
        GameManager::Instance->SetScore(77);
        InventorySystem::SetFirstUseOfTrap(false);
        PlayerController& player = w.PlayerRef();
        player.GetTransform().SetPosition({2, 0, 6});
        player.SetHealth(64.5f);
        player.Axis.y = 12.5f;
        ObjectDoor& door = *w.Get<ObjectDoor>("Door");
        door.Open();
        w.app.RunFor(3);  // the door swings open and rests
        door.SetKeyData(key);
        door.FirstRun = false;
        Mob& mob = w.MobRef();
        mob.GetTransform().SetPosition({1.23456f, 0, 25});
        mob.SetHealth(40);
        hm::SceneObject& trap = *w.Object("Trap");
        trap.GetTransform().SetPosition({4, 0, 2});
        trap.SetActive(true);
        w.Get<Trap>("Trap/Volume")->SetIsActive(false);
        w.Get<QuestQueue>("Counter")->SetInSignals(3);
        w.Get<ObjectView>("Note")->SetIsActive(false);
        w.Get<hm::Animation>("Lamp")->Play();
        w.Get<hm::AudioSource>("Radio")->Play();
        w.app.Find("Crate")->SetActive(false);
        w.app.Find("Key")->SetActive(false);
        w.app.Find("Box")->GetTransform().SetLocalRotation(hm::EulerToQuat({0, 90, 0}));
        w.Get<hm::Collider>("Box")->SetEnabled(false);
        SaveAndWrite(w);
        text = w.Stored();
        ASSERT_FALSE(text.empty());
    }
    SaveWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.Item("k1");
    w.Item("fa");
    // Stored after frame 1 and before frame 2, the gap in which the start-up load can still find
    // it.
    w.Prefs().SetString(SaveManager::DATA_STRING_NAME, text);
    // Designed state first, to see the load change it.
    EXPECT_FALSE(w.Get<ObjectDoor>("Door")->IsOpen);
    EXPECT_TRUE(w.Get<ObjectView>("Note")->IsActive());
    w.app.Frame();  // the start-up load
    EXPECT_FALSE(w.app.Log().Contains("SaveManager.NewGame()"));

    PlayerController& player = w.PlayerRef();
    EXPECT_NEAR(player.GetTransform().Position().x, 2, 1e-3);
    EXPECT_NEAR(player.GetTransform().Position().z, 6, 1e-3);
    EXPECT_EQ(player.Health(), 64.5f);
    EXPECT_EQ(player.Axis.y, 12.5f);
    EXPECT_EQ(GameManager::Instance->Score(), 77);
    EXPECT_EQ(InventorySystem::StorageToString(), "k1,fa,fa");
    EXPECT_FALSE(InventorySystem::FirstUseOfTrap());
    // Put back to true so that the false loaded here does not carry over into later tests.
    InventorySystem::SetFirstUseOfTrap(true);

    ObjectDoor& door = *w.Get<ObjectDoor>("Door");
    EXPECT_TRUE(door.IsOpen);
    EXPECT_FALSE(door.FirstRun);
    EXPECT_EQ(door.GetKeyName(), "k1");
    // The load sets the open door's pose directly; no seconds of swinging have passed since.
    EXPECT_NEAR(door.GetTransform().LocalEulerAngles().y, 90, 0.1);
    Mob& mob = w.MobRef();
    EXPECT_EQ(mob.GetTransform().LocalPosition().x, 1.2346f) << "4 places";
    EXPECT_EQ(mob.Health(), 40);
    EXPECT_TRUE(w.Shown("Trap"));
    EXPECT_EQ(w.Object("Trap")->GetTransform().LocalPosition(), hm::Vec3(4, 0, 2));
    EXPECT_FALSE(w.Get<Trap>("Trap/Volume")->IsActive());
    EXPECT_EQ(w.Get<QuestQueue>("Counter")->GetInSignals(), 3);
    EXPECT_FALSE(w.Get<ObjectView>("Note")->IsActive());
    EXPECT_TRUE(w.Get<hm::Animation>("Lamp")->IsPlaying());
    w.app.Frame();
    EXPECT_TRUE(w.Get<hm::AudioSource>("Radio")->IsPlaying());
    EXPECT_FALSE(w.Shown("Crate"));
    EXPECT_FALSE(w.Shown("Key"));
    // For 90 degrees w and y are both about 0.70711 and both round to 0.7071. Their ratio, and
    // with it the angle, survives the rounding.
    EXPECT_NEAR(w.app.Find("Box")->GetTransform().LocalEulerAngles().y, 90, 0.01);
    EXPECT_FALSE(w.Get<hm::Collider>("Box")->Enabled());
}

TEST(SaveManager, ADeadEnemyStaysDeadAndAnUnrotatedObjectStaysUnrotated) {
    SaveWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.app.Find("Box")->GetTransform().SetLocalRotation(hm::kQuatIdentity);
    SaveManager& m = w.Manager();
    m.Capture();
    // Read with x first, these numbers would be half a turn about x.
    EXPECT_EQ(m.gameData._objects->at(0).r, (std::array<float, 4>{1, 0, 0, 0})) << "w first";
    // Health 0 is set in the record, not on the live enemy, so being dead must come out of the
    // load.
    m.gameData._mobs->at(0).h = 0;
    w.Prefs().SetString(SaveManager::DATA_STRING_NAME, m.gameData.ToJsonText());
    // Turned away after the capture, so the identity found below has to come from the load.
    w.app.Find("Box")->GetTransform().SetLocalRotation(hm::EulerToQuat({0, 45, 0}));
    w.app.Frame();
    EXPECT_TRUE(w.MobRef().IsDead());
    const hm::Quat q = w.app.Find("Box")->GetTransform().LocalRotation();
    EXPECT_EQ(q, hm::kQuatIdentity);
}

TEST(SaveManager, SwitchedOffItSavesNothingAndLoadsNothing) {
    SaveWorld w(hm::Json{{"m_IsOn", false}});
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    const std::string stored = SavedWithPlayerAt(w, {7, 0, 7});
    w.Prefs().SetString(SaveManager::DATA_STRING_NAME, stored);
    // A value the running clock does not have, so that a load stamping TimeLoad would show.
    SaveManager::TimeLoad = -1;
    w.app.Frame();
    EXPECT_EQ(SaveManager::TimeLoad, -1) << "TimeLoad is left alone";
    EXPECT_FALSE(w.app.Log().Contains("SaveManager.LoadGame()"));
    EXPECT_TRUE(w.app.Log().Contains("SaveManager.NewGame()"));
    EXPECT_NEAR(w.PlayerRef().GetTransform().Position().z, -10, 0.1) << "nothing applied";
    SaveAndWrite(w);
    EXPECT_EQ(w.Stored(), stored);
    EXPECT_FALSE(SaveManager::HasSavedGame());
}

TEST(SaveManager, StopSaveSuspendsSavesUntilRunSave) {
    SaveWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    // The load has to be done first. Otherwise the save would be skipped for that reason and the
    // check on EventStopSave would prove nothing.
    w.app.Frame();
    w.Manager().EventStopSave();
    SaveAndWrite(w);
    EXPECT_FALSE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME));
    w.Manager().EventRunSave();
    SaveAndWrite(w);
    EXPECT_TRUE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME));
}

TEST(SaveManager, ASceneLoadedAgainNeverStoresItsFreshStateOverTheSavedGame) {
    // In a scene loaded again later in a run the autosave condition holds from frame 1
    // (here: a negative period). With frames longer than the write delay, a save taken in
    // frame 1 would be written in frame 2 before the start-up load read the saved game.
    hm::test::TestAppOptions options;
    options.frameTime = 0.1f;
    SaveWorld w(hm::Json{{"m_Timer_Save", -100}}, options);
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    const std::string saved = SavedWithPlayerAt(w, {7, 0, 7});
    w.Prefs().SetString(SaveManager::DATA_STRING_NAME, saved);
    SaveManager::Save();  // a save volume the player stands in at the start, say
    for (int frame = 0; frame < 10; ++frame) {
        w.app.Frame();
        // The ring is looked at too: a fresh state that was soon overwritten would still turn up
        // in a PREVIOUS slot.
        for (const char* key :
             {SaveManager::DATA_STRING_NAME, SaveManager::PREVIOUS_1, SaveManager::PREVIOUS_2}) {
            if (!w.Prefs().HasKey(key)) continue;
            const SGameData stored = Parse(w.Stored(key));
            ASSERT_TRUE(stored._player) << key;
            // z tells the two states apart: 7 in the saved game, -10 in the fresh scene. The count
            // starts at frame 2 because SaveWorld has run frame 1.
            EXPECT_EQ((*stored._player->p)[2], 7) << key << " in frame " << frame + 2;
        }
    }
    EXPECT_NEAR(w.PlayerRef().GetTransform().Position().z, 7, 0.2);
    EXPECT_GT(
        w.app.Log().Count("SaveManager.SaveGame(): skipped, the saved game is not loaded yet"), 0);
}

TEST(SaveManager, ASaveStillPendingWhenTheSceneEndsIsWrittenThen) {
    SaveWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.app.Frame();
    GameManager::Instance->SetScore(42);
    SaveManager::Save();
    GameManager::Pause();  // the menu is up: the write routine stands still
    w.app.RunFor(0.2);
    EXPECT_FALSE(w.Prefs().HasKey(SaveManager::DATA_STRING_NAME));
    w.World().Destroy(w.app.Find("SaveManager"));  // the player loads or quits
    // Lets the destruction run, in which the pending write must be made although game time stands
    // still.
    w.app.Frame();
    // A second Prefs on the same file sees what has reached the disk, not what the first one holds
    // in memory.
    hm::Prefs disk;
    ASSERT_TRUE(disk.Open(w.Prefs().File()));
    EXPECT_EQ(Parse(disk.GetString(SaveManager::DATA_STRING_NAME))._score, 42);
}

TEST(SaveManager, NewGameStoresAFreshRecordThatLoadsAsNoSavedGame) {
    SaveWorld w;
    ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
    w.app.Frame();
    SaveAndWrite(w);
    const std::string progress = w.Stored();
    w.Manager().NewGame(true);
    // No frame has run since NewGame(true), so this store does not go through the delayed write
    // that Save() uses.
    EXPECT_EQ(w.Stored(), SGameData{}.ToJsonText()) << "stored at once";
    EXPECT_EQ(w.Stored(SaveManager::PREVIOUS_1), progress) << "the progress is kept in the ring";
    // The store has text, but a fresh record counts as no saved game, here and in HasSavedGame.
    // The old progress is one step back in the ring.
    EXPECT_FALSE(w.Manager().LoadGame());
    EXPECT_FALSE(SaveManager::HasSavedGame());
    EXPECT_TRUE(SaveManager::HasPreviousSave());
    // The store on disk holds it too.
    hm::Prefs disk;
    ASSERT_TRUE(disk.Open(w.Prefs().File()));
    EXPECT_EQ(disk.GetString(SaveManager::DATA_STRING_NAME), SGameData{}.ToJsonText());
}

}  // namespace
}  // namespace game
