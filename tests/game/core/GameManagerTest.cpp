/*
 * Builds a small scene for each test, lets the manager start in it, then calls the manager and
 * checks what comes out on the HUD texts, the clock, the audio sources, the camera and the scene
 * objects. The calls go through its static functions or through Instance, which belongs to the
 * scene that is running. Two clocks matter here: RunToScaledTime waits on the scaled clock that
 * most of the manager's delays follow, while RunFor lets real seconds pass and so also works
 * during a pause. Checks are set shortly before and shortly after a limit, because time moves on
 * in whole frames and a limit is seldom hit exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/host/Platform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/ItemData.h"
#include "support/engine/TestApp.h"
#include "tests/game/core/GameCoreScene.h"

namespace game {
namespace {

using hm::test::TestApp;
using test::GameCoreScene;
using test::RunToScaledTime;
using test::SilentClip;

// Looks up the text by its scene path and also finds it on an inactive object, which the dialog
// and task texts are at first. The callers use the pointer without a null check, so the path has
// to name a text of GameCoreScene.
hm::Text* TextAt(TestApp& app, const char* path) {
    return app.Get<hm::Text>(path);
}
// Returned as a float so that it can be compared for equality with the times the manager stores,
// such as timeTaskText and lastSound, when no frame has run between the call and the reading.
float ScaledNow(TestApp& app) {
    return app.GetWorld().GetTime().TimeSinceStart();
}

// An accepted announcement stores the current scaled time in timeTaskText and a refused one leaves
// it alone. The field therefore tells at once which of the two happened, long before a text would
// appear.
TEST(GameManager, TaskAnnouncementsAreAtLeastSevenSecondsApartFromMinusFive) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_NE(gm, nullptr);
    hm::Text* task = TextAt(app, "Hud/NewTask");

    // The gate starts at -5: the first announcement is refused until 2 s have passed.
    RunToScaledTime(app, 1.9);
    // At 1.9 s only 6.9 s separate the clock from -5. At 2.1 s it is 7.1 s, and the same call goes
    // through.
    GameManager::ShowTaskText("door_locked");
    EXPECT_EQ(gm->timeTaskText, -5);
    RunToScaledTime(app, 2.1);
    // Tried when the gate is already open, so only the empty name can be the reason for the
    // refusal. It must not use up the gate either, or the real task on the next call would be
    // refused.
    GameManager::ShowTaskText("");
    EXPECT_EQ(gm->timeTaskText, -5) << "an empty name is no task";
    GameManager::ShowTaskText("door_locked");
    const float first = ScaledNow(app);
    EXPECT_EQ(gm->timeTaskText, first);

    // Shown two seconds later, localized, on its now active object.
    RunToScaledTime(app, first + 1.9);
    // The object starts inactive in the scene and is switched on only with the text, two seconds
    // after the call. Looking at 1.9 s and again at 2.05 s brackets that delay.
    EXPECT_FALSE(task->Owner().ActiveSelf());
    RunToScaledTime(app, first + 2.05);
    EXPECT_TRUE(task->Owner().ActiveSelf());
    EXPECT_EQ(task->text, "Locked.");

    // 3 s after the first: refused. 8 s after: accepted.
    RunToScaledTime(app, first + 3);
    GameManager::ShowTaskText("door_unlocked");
    EXPECT_EQ(gm->timeTaskText, first);
    // 6.95 s is still short of seven. The refusals at 3 s and here must not move the gate: counted
    // from the one at 3 s, the call at 8 s would be only 5 s later and would be refused as well.
    RunToScaledTime(app, first + 6.95);
    GameManager::ShowTaskText("door_unlocked");
    EXPECT_EQ(gm->timeTaskText, first);
    RunToScaledTime(app, first + 8);
    GameManager::ShowTaskText("door_unlocked");
    // Accepted at 8 s plus the two seconds of delay makes 10 s, with a tenth to spare for the
    // frame that shows it.
    RunToScaledTime(app, first + 10.1);
    EXPECT_EQ(task->text, "The lock gives way.");
}

// An open dialog sets the time scale to 0, so the scaled clock cannot measure how long it has been
// open. The guard against closing it too early has to count unscaled time, or the dialog could
// never be closed again.
TEST(GameManager, DialogPausesAndIgnoresATapWithinSixTenthsOfAnUnscaledSecond) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(1);
    GameManager* gm = GameManager::Instance.Get();
    hm::Text* dialog = TextAt(app, "Hud/Dialog");
    EXPECT_FALSE(dialog->Owner().ActiveSelf()) << "hidden when the scene starts";

    // The argument is a key of the language table, not the text itself: menu_help is shown as
    // Help. Text, object and time scale all change inside the call, without a frame in between.
    gm->EventShowDialogText("menu_help");
    EXPECT_TRUE(dialog->Owner().ActiveSelf());
    EXPECT_EQ(dialog->text, "Help");
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 0);
    const float scaledAtShow = ScaledNow(app);

    app.RunFor(0.5);
    gm->EventHideDialogText();
    EXPECT_TRUE(dialog->Owner().ActiveSelf()) << "too soon: the tap is ignored";
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 0);
    EXPECT_EQ(ScaledNow(app), scaledAtShow) << "the guard cannot be a scaled clock";

    // 0.5 s and 0.15 s make 0.65 s since the dialog was shown, just past the guard. The ignored
    // tap must not start the guard anew, as then only 0.15 s would count here and this tap would
    // be ignored too.
    app.RunFor(0.15);
    gm->EventHideDialogText();
    EXPECT_FALSE(dialog->Owner().ActiveSelf());
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 1);
}

TEST(GameManager, CountersPadTheScoreToEightDigitsAndShowPartsOfTheTotal) {
    // The total behind the slash is the number of entries in m_Part_Transformer, three here. The
    // objects they refer to need no components, they only have to exist among the extra roots.
    TestApp app(
        GameCoreScene({{"m_Part_Transformer",
                        {{{"object", "PartA"}}, {{"object", "PartB"}}, {{"object", "PartC"}}}}},
                      {{{"name", "PartA"}}, {{"name", "PartB"}}, {{"name", "PartC"}}}));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager* gm = GameManager::Instance.Get();
    EXPECT_EQ(TextAt(app, "Hud/Score")->text, "00000000") << "refreshed when the scene starts";
    EXPECT_EQ(TextAt(app, "Hud/Parts")->text, "0/3");
    struct Case {
        int score;
        const char* shown;
    };
    // Zeros are added in front up to eight digits but nothing is ever cut off: 1234567 gains one
    // zero, while the nine digits of 123456789 stay whole. The 0 comes last to show that a longer
    // text is replaced completely, and the check after the loop relies on the zeros it leaves.
    for (const Case& c :
         {Case{5, "00000005"}, Case{1234567, "01234567"}, Case{12345678, "12345678"},
          Case{123456789, "123456789"}, Case{0, "00000000"}}) {
        gm->SetScore(c.score);
        EXPECT_EQ(TextAt(app, "Hud/Score")->text, c.shown);
        EXPECT_EQ(TextAt(app, "Hud/Score")->text.size(), std::max<size_t>(8, strlen(c.shown)));
    }
    // Writing the field goes around SetScore, so the HUD keeps its old text until UpdateScore is
    // called. Code that changes score directly has to make that call itself.
    gm->score = 42;
    EXPECT_EQ(TextAt(app, "Hud/Score")->text, "00000000") << "only UpdateScore refreshes";
    gm->UpdateScore();
    EXPECT_EQ(TextAt(app, "Hud/Score")->text, "00000042");
}

TEST(GameManager, PartsCounterCountsTheCarriedUnitsOfThePartItem) {
    // The inventory system sits on a root object of its own. It is not the Hud/Inventory panel,
    // which has the same name but only a RectTransform.
    TestApp app(
        GameCoreScene({{"m_Part_Transformer", {{{"object", "PartA"}}, {{"object", "PartB"}}}}},
                      {{{"name", "PartA"}},
                       {{"name", "PartB"}},
                       {{"name", "Inventory"}, {"components", {{{"type", "InventorySystem"}}}}}}));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager* gm = GameManager::Instance.Get();
    auto part = std::make_shared<ItemData>("pt");
    auto other = std::make_shared<ItemData>("gr");
    // The counter needs to know which item is the part, and this field tells it. Of the three
    // units added below two are that item, so the HUD ends at 2/2; counting the other item as well
    // would give 3/2.
    gm->m_Data_Part_Transformer = part;
    InventorySystem::AddItem(part);
    InventorySystem::AddItem(other);
    InventorySystem::AddItem(part);
    EXPECT_EQ(TextAt(app, "Hud/Parts")->text, "0/2") << "changes only through UpdateScore";
    // Setting the score refreshes the parts counter too, and so picks up what was added to the
    // inventory in the meantime.
    gm->SetScore(7);
    EXPECT_EQ(TextAt(app, "Hud/Parts")->text, "2/2");
}

// A bare object that starts switched off, so that a respawn can be seen as ActiveSelf turning
// true.
hm::Json Inactive(const std::string& name) {
    return {{"name", name}, {"active", false}};
}
// Collectables under one parent, so that paths find them while they are inactive.
hm::Json Pickups(hm::Json children) {
    // GameCoreScene loops over its extra objects as a list of roots, so the single parent is
    // wrapped in an array explicitly.
    return hm::Json::array({{{"name", "Pickups"}, {"children", std::move(children)}}});
}

// With a single entry there is nothing to draw from, so the manager leaves both lists alone. The
// interval is 1 s and the run lasts 5 s, which would have been time for several respawns.
TEST(GameManager, RespawnNeedsAtLeastTwoEntries) {
    TestApp app(GameCoreScene({{"m_RespawnObjectsTime", 1},
                               {"m_RespawnObjects", {{{"object", "Pickups/Coin"}}}},
                               {"m_Powder", {{{"object", "Pickups/Powder"}}}}},
                              Pickups({Inactive("Coin"), Inactive("Powder")})));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(5);
    EXPECT_FALSE(app.Find("Pickups/Coin")->ActiveSelf());
    EXPECT_FALSE(app.Find("Pickups/Powder")->ActiveSelf());
    EXPECT_EQ(GameManager::Instance->lastUpdate, 0) << "nothing happened, so the clock stays";
}

TEST(GameManager, RespawnActivatesOneEntryWithThePowderOfTheSameIndex) {
    // Coins and powders are two parallel lists: entry i of one belongs to entry i of the other.
    // All eight objects lie side by side under Pickups and start inactive.
    hm::Json coins = hm::Json::array(), powders = hm::Json::array(), extra = hm::Json::array();
    for (int i = 0; i < 4; ++i) {
        coins.push_back({{"object", "Pickups/Coin" + std::to_string(i)}});
        powders.push_back({{"object", "Pickups/Powder" + std::to_string(i)}});
        extra.push_back(Inactive("Coin" + std::to_string(i)));
        extra.push_back(Inactive("Powder" + std::to_string(i)));
    }
    TestApp app(GameCoreScene(
        {{"m_RespawnObjectsTime", 2}, {"m_RespawnObjects", coins}, {"m_Powder", powders}},
        Pickups(extra)));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // Returns the indices of the active coins. On the way it checks for all four indices that coin
    // and powder are in the same state, so a powder switched on without its coin is noticed as
    // well.
    auto active = [&] {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i) {
            const bool coin = app.Find("Pickups/Coin" + std::to_string(i))->ActiveSelf();
            EXPECT_EQ(coin, app.Find("Pickups/Powder" + std::to_string(i))->ActiveSelf()) << i;
            if (coin) on.push_back(i);
        }
        return on;
    };
    std::set<int> seen;
    float previous = 0;
    // The next round is timed from the manager's own lastUpdate rather than from the time this
    // loop aimed at. The small overshoot of a round therefore does not add up over the twelve.
    for (int round = 1; round <= 12; ++round) {
        RunToScaledTime(app, previous + 2 - 0.05);
        EXPECT_TRUE(active().empty()) << "round " << round;
        RunToScaledTime(app, previous + 2 + 0.1);
        const std::vector<int> on = active();
        ASSERT_EQ(on.size(), 1u) << "round " << round;
        seen.insert(on[0]);
        // More than 2 s after the last: the first physics step past it.
        const float last = GameManager::Instance->lastUpdate;
        EXPECT_GT(last, previous + 2);
        // The bound leaves room for one physics step and some rounding. In the first round
        // lastUpdate must lie above 2 and at most at 2.021.
        EXPECT_LE(last, previous + 2 + 0.021f);
        previous = last;
        // Switches everything off again, as a player collecting the pair would leave it. Without
        // this the next round would find the old entry still active and both its checks would
        // fail.
        for (int i = 0; i < 4; ++i) {
            app.Find("Pickups/Coin" + std::to_string(i))->SetActive(false);
            app.Find("Pickups/Powder" + std::to_string(i))->SetActive(false);
        }
    }
    // Asking for three of the four leaves room for chance. With even and independent draws, twelve
    // rounds would miss at least one entry about once in eight runs, but would stay within two
    // entries only about once in seven hundred.
    EXPECT_GE(seen.size(), 3u) << "the index is drawn, not fixed";
}

// The manager plays positional sounds through one shared source, which it moves to the place of
// the sound. A second call takes that source over, with its own clip, volume and position.
TEST(GameManager, ANewPositionalSoundCutsOffTheOneBefore) {
    TestApp app(
        GameCoreScene({{"m_RigidbodySource", {{"object", "Positional"}}}},
                      {{{"name", "Positional"},
                        {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}}}));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    auto* source = app.Get<hm::AudioSource>("Positional");
    // Both clips last ten seconds, so the first is far from over when the second begins half a
    // second later. Only the new call can have ended it.
    const auto knock = SilentClip("knock", 10);
    const auto creak = SilentClip("creak", 10);

    GameManager::PlaySoundAtPosition(knock, 0.5f, {1, 2, 3});
    app.RunFor(0.5);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Clip(), knock);
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_EQ(source->GetTransform().Position(), hm::Vec3(1, 2, 3));

    GameManager::PlaySoundAtPosition(creak, 1, {-4, 0, 9});
    app.Frame();
    // Sounds laid over one another would show up as two voices here. A single voice holding the
    // new clip proves that the old one was replaced and not mixed in.
    ASSERT_EQ(source->Voices().size(), 1u) << "one source, one sound";
    EXPECT_EQ(source->Voices()[0].clip, creak);
    EXPECT_EQ(source->Clip(), creak);
    // The knock had played for about 0.5 s. A time under 0.1 s shows that the position was not
    // carried over to the creak.
    EXPECT_LT(source->Time(), 0.1) << "the new sound starts from its beginning";
    EXPECT_FLOAT_EQ(source->Volume(), 1);
    EXPECT_EQ(source->GetTransform().Position(), hm::Vec3(-4, 0, 9));
}

// The scene leaves m_RigidbodySource unset, and the call must then return quietly. The loop looks
// at all sources of the world, so a sound sent to some other source would be caught too.
TEST(GameManager, PositionalSoundWithoutASourceDoesNothing) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager::PlaySoundAtPosition(SilentClip("knock", 1), 1, {0, 0, 0});
    app.Frame();
    for (hm::AudioSource* s : app.GetWorld().FindObjectsOfType<hm::AudioSource>()) {
        EXPECT_FALSE(s->IsPlaying());
    }
}

TEST(GameManager, PauseHoldsEverySourceButMusicPlayerAndPointSource) {
    hm::Json sources = hm::Json::array();
    // The four sources have the same settings and get the same clip below. Only the object name
    // differs, so the name alone decides which of them go on playing; renaming such an object in a
    // scene changes how it behaves in a pause.
    for (const char* name : {"Music_Player", "Point_Source", "Wind", "Radio"}) {
        sources.push_back(
            {{"name", name}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}});
    }
    TestApp app(GameCoreScene({{"m_KeyboardControl", true}}, sources));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    // Thirty seconds outlast the whole test, so a source that is found silent was held and did not
    // simply reach its end.
    const auto clip = SilentClip("loop", 30);
    for (const char* name : {"Music_Player", "Point_Source", "Wind", "Radio"}) {
        auto* s = app.Get<hm::AudioSource>(name);
        s->SetClip(clip);
        s->Play();
    }
    app.RunFor(0.5);
    hm::Input& input = app.GetInput();

    GameManager::Pause();
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 0);
    EXPECT_FALSE(app.Find("Hud/Interaction")->ActiveSelf());
    EXPECT_TRUE(input.CursorVisible());
    EXPECT_FALSE(input.CursorLocked());
    // Real seconds are needed here. RunToScaledTime would wait for a clock that stands still and
    // give up only at its limit.
    app.RunFor(1);
    EXPECT_TRUE(app.Get<hm::AudioSource>("Music_Player")->IsPlaying());
    EXPECT_TRUE(app.Get<hm::AudioSource>("Point_Source")->IsPlaying());
    // Half a second before the pause and one second during it make about 1.5 s. A held source
    // stays near 0.5 s, as Wind does below.
    EXPECT_GT(app.Get<hm::AudioSource>("Music_Player")->Time(), 1.4) << "it went on playing";
    EXPECT_FALSE(app.Get<hm::AudioSource>("Wind")->IsPlaying());
    EXPECT_FALSE(app.Get<hm::AudioSource>("Radio")->IsPlaying());
    EXPECT_NEAR(app.Get<hm::AudioSource>("Wind")->Time(), 0.5, 0.05) << "held where it was";

    GameManager::UnPause();
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 1);
    EXPECT_TRUE(app.Find("Hud/Interaction")->ActiveSelf());
    EXPECT_FALSE(input.CursorVisible());
    EXPECT_TRUE(input.CursorLocked());
    app.Frame();
    // The held sources must resume, and the two that were never held must not be disturbed by the
    // end of the pause.
    for (const char* name : {"Music_Player", "Point_Source", "Wind", "Radio"}) {
        EXPECT_TRUE(app.Get<hm::AudioSource>(name)->IsPlaying()) << name;
    }
}

TEST(GameManager, AmbientSoundNeverRepeatsTheClipJustPlayed) {
    TestApp app(
        GameCoreScene({{"m_EnvironmentSource", {{"object", "Ambience"}}}},
                      {{{"name", "Ambience"},
                        {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}}}));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager* gm = GameManager::Instance.Get();
    auto* source = app.Get<hm::AudioSource>("Ambience");

    // One clip is not enough to alternate: nothing plays.
    gm->m_EnvironmentMoveSounds = {SilentClip("only", 1)};
    gm->PlayEnvironmentSound({0, 0, 0});
    EXPECT_EQ(source->Clip(), nullptr);
    // A call that plays nothing must not stamp the time either.
    EXPECT_EQ(gm->lastSound, 0);

    gm->m_EnvironmentMoveSounds = {SilentClip("a", 1), SilentClip("b", 1), SilentClip("c", 1),
                                   SilentClip("d", 1)};
    // Away from the origin, so that a position not taken relative to the player would fall outside
    // the bounds below. The sound belongs at x 80 to 120, y 6 and z -70 to -30.
    const hm::Vec3 player(100, 5, -50);
    std::shared_ptr<hm::AudioClip> previous;
    std::set<std::string> played;
    // No frame runs inside the loop, so all 300 calls happen at the same scaled time. That is why
    // lastSound can be compared with the clock exactly at the end.
    for (int i = 0; i < 300; ++i) {
        gm->PlayEnvironmentSound(player);
        ASSERT_NE(source->Clip(), nullptr);
        // The clip played last is found at index 0 of the list after the call, which sets it apart
        // from the others. If c was just drawn it waits there, and the next call has to choose
        // among a, b and d. This reorders the list, so nothing may rely on the order in which the
        // clips were assigned.
        EXPECT_NE(source->Clip(), previous) << "draw " << i;
        EXPECT_EQ(gm->m_EnvironmentMoveSounds[0], source->Clip()) << "the clip waits at 0";
        EXPECT_TRUE(source->IsPlaying());
        const hm::Vec3 offset = source->GetTransform().Position() - player;
        EXPECT_LE(std::fabs(offset.x), 20);
        EXPECT_LE(std::fabs(offset.z), 20);
        EXPECT_FLOAT_EQ(offset.y, 1);
        previous = source->Clip();
        played.insert(previous->Name());
    }
    EXPECT_EQ(played.size(), 4u) << "every clip comes round";
    EXPECT_EQ(gm->lastSound, ScaledNow(app));
}

TEST(GameManager, HintShowsAtOnceAndFadesOverItsDurationInScaledTime) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    hm::Text* hint = TextAt(app, "Hud/Hint");
    EXPECT_EQ(hint->color.a, 0) << "hidden when the scene starts";

    GameManager::Instance->EventShowHintText("door_locked");
    EXPECT_EQ(hint->text, "Locked.");
    EXPECT_EQ(hint->color.a, 1);
    const float start = ScaledNow(app);
    // Half the opacity is gone after two seconds, so a hint shown by EventShowHintText fades
    // evenly over four.
    RunToScaledTime(app, start + 2);
    EXPECT_NEAR(hint->color.a, 0.5, 0.01);

    // Paused, the fade stands still.
    GameManager::Pause();
    // A real second passes while the scaled clock stands still. On an unscaled clock the fade
    // would have gone on to about 0.25.
    app.RunFor(1);
    EXPECT_NEAR(hint->color.a, 0.5, 0.01);
    GameManager::UnPause();

    // A new hint replaces the old and starts its own fade.
    GameManager::ShowHintText("plain words", 1, false, false);
    // These words are shown as passed, whereas door_locked above was looked up in the language
    // table. The second argument is the duration: one second, so the opacity is at a half after
    // 0.5 s.
    EXPECT_EQ(hint->text, "plain words");
    EXPECT_EQ(hint->color.a, 1);
    const float second = ScaledNow(app);
    RunToScaledTime(app, second + 0.5);
    EXPECT_NEAR(hint->color.a, 0.5, 0.02);
    // About 3.05 s have passed since the first hint. Its four second fade, if it were still
    // running, would be writing an opacity of about 0.24 to the same text.
    RunToScaledTime(app, second + 1.05);
    EXPECT_EQ(hint->color.a, 0);
    // Looks once more after the first fade would have ended at four seconds, to be sure that
    // nothing of it is left.
    RunToScaledTime(app, start + 5);
    EXPECT_EQ(hint->color.a, 0) << "the first fade does not come back";
}

TEST(GameManager, ReplaceTextFillsInTheLocalizedText) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    EXPECT_EQ(GameManager::ReplaceText("doll_no_cash", "%count%", "10"),
              "The doll wants 10 points. You do not have them.");
    // The inserted value contains the placeholder itself and must come out unchanged. The
    // replacement may not search the text it has just put in, or it would find new placeholders
    // without end.
    EXPECT_EQ(GameManager::ReplaceText("workbench_max_traps", "%count%", "%count%%count%"),
              "No more traps can be built. All %count%%count% are in use.");
}

TEST(GameManager, SceneStartSetsCullDistancesVSyncAndTheMenuEntries) {
    TestApp app(GameCoreScene({{"m_DistanceAll", 250}, {"m_DistanceFarObjects", 1500}}));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    const hm::Camera* camera = app.Get<hm::Camera>("MainCamera");
    ASSERT_EQ(camera->layerCullDistances.size(), 32u);
    // Layers 9, 10 and 16 keep a distance of 20 whatever the scene says, layer 11 takes
    // m_DistanceFarObjects and the others take m_DistanceAll. The scene uses 250 and 1500 so that
    // the three groups cannot be mistaken for one another.
    for (int layer = 0; layer < 32; ++layer) {
        const float expected = layer == 9 || layer == 10 || layer == 16 ? 20
                               : layer == 11                            ? 1500
                                                                        : 250;
        EXPECT_EQ(camera->layerCullDistances[static_cast<size_t>(layer)], expected) << layer;
    }
    EXPECT_FALSE(app.App().GetPlatform().VSync());
    EXPECT_FALSE(app.App().GetPlatform().ScreenSaverAllowed()) << "the screen stays awake";
    // A fresh start offers Resume and hides Load; the end of the game turns this round. ActiveSelf
    // is the object's own flag, so it can be read while the menu above it is closed.
    EXPECT_TRUE(app.Find("Hud/Menu/Resume")->ActiveSelf());
    EXPECT_FALSE(app.Find("Hud/Menu/Load")->ActiveSelf());
    EXPECT_TRUE(app.Get<hm::Image>("Hud/MapButton")->Enabled()) << "touch play shows them";
    EXPECT_TRUE(GameManager::IsReady());
    EXPECT_TRUE(GameManager::IsAvailableMarks());
}

TEST(GameManager, KeyboardControlHidesTheMapAndMenuButtons) {
    TestApp app(GameCoreScene({{"m_KeyboardControl", true}}));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager* gm = GameManager::Instance.Get();
    // The buttons are hidden by switching off their Image, so the component's Enabled flag is what
    // to look at.
    EXPECT_FALSE(app.Get<hm::Image>("Hud/MapButton")->Enabled());
    EXPECT_FALSE(app.Get<hm::Image>("Hud/MenuButton")->Enabled());
    // Takes effect within the call, as no frame runs before the next checks.
    gm->SetKeyboardControl(false);
    EXPECT_TRUE(app.Get<hm::Image>("Hud/MapButton")->Enabled());
    EXPECT_TRUE(app.Get<hm::Image>("Hud/MenuButton")->Enabled());
}

TEST(GameManager, GameOverShowsTheMenuWithTheLoadEntryNineSecondsLater) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager::GameOver();
    // The entries are exchanged at once, although the menu that holds them opens only nine seconds
    // later. By the time the player sees it, it is already right.
    EXPECT_FALSE(app.Find("Hud/Menu/Resume")->ActiveSelf());
    EXPECT_TRUE(app.Find("Hud/Menu/Load")->ActiveSelf());
    const float start = ScaledNow(app);
    RunToScaledTime(app, start + 8.9);
    EXPECT_FALSE(app.Find("Hud/Menu")->ActiveSelf());
    // Play goes on during the wait. It has to, because the nine seconds are counted on the scaled
    // clock; pausing at once would keep the menu from ever opening.
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 1);
    RunToScaledTime(app, start + 9.05);
    EXPECT_TRUE(app.Find("Hud/Menu")->ActiveSelf());
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 0);
}

TEST(GameManager, GameEndLeavesOnlyLoadAndPlaysOn) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager::Instance->EventGameEnd();
    EXPECT_FALSE(app.Find("Hud/Menu/Resume")->ActiveSelf());
    EXPECT_TRUE(app.Find("Hud/Menu/Load")->ActiveSelf());
    EXPECT_FALSE(app.Find("Hud/Health")->ActiveSelf());
    EXPECT_FALSE(app.Find("Hud/Inventory")->ActiveSelf());
    // The map button goes with the rest of the HUD, but the menu button stays, since the game is
    // not paused and the menu has to be opened by hand.
    EXPECT_FALSE(app.Get<hm::Image>("Hud/MapButton")->Enabled());
    EXPECT_TRUE(app.Get<hm::Image>("Hud/MenuButton")->Enabled());
    EXPECT_EQ(app.GetWorld().GetTime().TimeScale(), 1);

    // A further step after the end: Load and New both go and NewResume takes their place.
    GameManager::HideLoadAndResume();
    EXPECT_FALSE(app.Find("Hud/Menu/Load")->ActiveSelf());
    EXPECT_FALSE(app.Find("Hud/Menu/New")->ActiveSelf());
    EXPECT_TRUE(app.Find("Hud/Menu/NewResume")->ActiveSelf());
}

// A task pointer with its marker as a child, hidden.
hm::Json Pointer(const std::string& parent, const std::string& name, bool active = true) {
    // The target is given as a full scene path, so parent must be the name of the root that will
    // hold this object. Pointer("Tasks", "Cellar") refers to Tasks/Cellar/Mark.
    return {
        {"name", name},
        {"active", active},
        {"components",
         {{{"type", "TaskPointer"}, {"m_Target", {{"object", parent + "/" + name + "/Mark"}}}}}},
        {"children", {{{"name", "Mark"}, {"active", false}}}}};
}

TEST(GameManager, TaskMarksShowForTheirDurationAndASecondRequestIsRefused) {
    hm::Json tasks{{"name", "Tasks"},
                   {"children",
                    {Pointer("Tasks", "Cellar"), Pointer("Tasks", "Attic"),
                     Pointer("Tasks", "Later", false)}}};
    TestApp app(GameCoreScene({{"m_DurationVisibleMarks", 5}, {"m_Tasks", {{"object", "Tasks"}}}},
                              hm::Json::array({tasks})));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    // The states in the order Cellar, Attic, Later, read afresh from the scene on each call.
    auto marks = [&] {
        return std::vector<bool>{app.Find("Tasks/Cellar/Mark")->ActiveSelf(),
                                 app.Find("Tasks/Attic/Mark")->ActiveSelf(),
                                 app.Find("Tasks/Later/Mark")->ActiveSelf()};
    };
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    GameManager::SetVisibleMarks();
    const float start = ScaledNow(app);
    EXPECT_FALSE(GameManager::IsAvailableMarks());
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false})) << "inactive tasks keep theirs";
    RunToScaledTime(app, start + 3);
    GameManager::SetVisibleMarks();  // refused: the marks are up
    RunToScaledTime(app, start + 4.9);
    EXPECT_FALSE(GameManager::IsAvailableMarks());
    RunToScaledTime(app, start + 5.05);
    EXPECT_TRUE(GameManager::IsAvailableMarks());
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    // A timer started by the refused request at 3 s would run out at 8 s. Looking at 9 s covers
    // the time in which it could still have changed something.
    RunToScaledTime(app, start + 9);
    EXPECT_TRUE(GameManager::IsAvailableMarks()) << "no second timer was running";
}

// Both forms bind from event lists: without an argument the marks show for their duration
// (the form a level's trigger calls), with one they show or hide and stay so.
TEST(GameManager, TaskMarksBindFromEventListsInTheTimedAndTheUntimedForm) {
    struct Case {
        const char* name;
        hm::Json call;
        // Whether the marks are still up once m_DurationVisibleMarks has passed: false for the
        // timed form, true for the one with an argument.
        bool upAfterTheDuration;
    };
    const hm::Json timed{
        {"object", "Game"}, {"component", "GameManager"}, {"call", "SetVisibleMarks"}};
    // Copied so that the two calls differ in nothing but the argument. Its presence is then what
    // selects the form.
    hm::Json untimed = timed;
    untimed["arg"] = true;
    for (const Case& c : {Case{"timed", timed, false}, Case{"untimed", untimed, true}}) {
        hm::Json tasks{{"name", "Tasks"}, {"children", {Pointer("Tasks", "Cellar")}}};
        hm::Json button{
            {"name", "ShowMarks"},
            {"components", {{{"type", "Image"}}, {{"type", "Button"}, {"onClick", {c.call}}}}}};
        TestApp app(
            GameCoreScene({{"m_DurationVisibleMarks", 5}, {"m_Tasks", {{"object", "Tasks"}}}},
                          hm::Json::array({tasks, button})));
        ASSERT_TRUE(app.Ok()) << c.name << ": " << app.ErrorText();
        app.Frame();
        app.Get<hm::Button>("ShowMarks")->Click();
        const float start = ScaledNow(app);
        EXPECT_TRUE(app.Find("Tasks/Cellar/Mark")->ActiveSelf()) << c.name;
        RunToScaledTime(app, start + 5.1);
        EXPECT_EQ(app.Find("Tasks/Cellar/Mark")->ActiveSelf(), c.upAfterTheDuration) << c.name;
        // Marks that are up block a new request in either form. After the untimed call they stay
        // unavailable until someone hides them.
        EXPECT_EQ(GameManager::IsAvailableMarks(), !c.upAfterTheDuration) << c.name;
        // Hides the marks that the untimed form leaves up before this app goes away. In the timed
        // case they are down already.
        GameManager::Instance->SetVisibleMarks(false);
    }
}

TEST(GameManager, DisableAllTasksDeactivatesTheRedMarkerAndEveryActivePointer) {
    hm::Json green{{"name", "Green"},
                   {"children", {Pointer("Green", "G1"), Pointer("Green", "G2")}}};
    // Plain has no TaskPointer and stands for other objects that happen to lie under the same
    // parent. It must stay active.
    hm::Json gray{{"name", "Gray"}, {"children", {Pointer("Gray", "N1"), {{"name", "Plain"}}}}};
    // The red marker is one object that is switched off itself, while green and gray name parents
    // whose pointers are switched off one by one.
    TestApp app(
        GameCoreScene({{"m_TaskRed", {{"object", "Marks/Red"}}},
                       {"m_TaskGreen", {{"object", "Green"}}},
                       {"m_TaskGray", {{"object", "Gray"}}}},
                      {{{"name", "Marks"}, {"children", {{{"name", "Red"}}}}}, green, gray}));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    GameManager::Instance->EventDisableAllTasks();
    EXPECT_FALSE(app.Find("Marks/Red")->ActiveSelf());
    EXPECT_FALSE(app.Find("Green/G1")->ActiveSelf());
    EXPECT_FALSE(app.Find("Green/G2")->ActiveSelf());
    EXPECT_FALSE(app.Find("Gray/N1")->ActiveSelf());
    EXPECT_TRUE(app.Find("Gray/Plain")->ActiveSelf()) << "not a task pointer";
    EXPECT_TRUE(app.Find("Green")->ActiveSelf()) << "the parents stay";
}

TEST(GameManager, SecondManagerDestroysItsOwnObject) {
    // The intruder is appended after the Game object, so the manager under Game is the first to
    // claim Instance.
    TestApp app(
        GameCoreScene({}, {{{"name", "Intruder"}, {"components", {{{"type", "GameManager"}}}}}}));
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    // The whole object is gone after one frame, not just its manager component. Anything else
    // placed on such an object would be lost with it.
    EXPECT_EQ(app.Find("Intruder"), nullptr);
    EXPECT_EQ(&GameManager::Instance->Owner(), app.Find("Game"));
}

}  // namespace
}  // namespace game
