/*
 * Exercises a workbench that turns two inventory items into a trap over five seconds, while a
 * progress bar fills and a wave of monsters is activated. The fixture loads a scene with inactive
 * traps and waves and then gives the bench its items from code. A click either refuses with a hint
 * and takes nothing, or starts a build that runs over later frames; tests use Click to look at the
 * first moment and Build to reach the end. Inactive means free for a trap and unused for a wave,
 * so tests free a trap by deactivating it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "game/objects/WorldObjectScene.h"
#include "game/puzzles/QuestWorkbench.h"
#include "game/ui/InventorySystem.h"

namespace game::test {
namespace {

// A workbench with a pool of `pool` traps, a trap point, a bar and two waves.
hm::Json WorkbenchScene(int pool) {
    // Traps and references are filled in the same order, so Trap0 is the first free object of the
    // pool.
    hm::Json traps = hm::Json::array();
    hm::Json poolRefs = hm::Json::array();
    for (int i = 0; i < pool; ++i) {
        traps.push_back({{"name", "Trap" + std::to_string(i)}, {"active", false}});
        poolRefs.push_back(Ref("Traps/Trap" + std::to_string(i)));
    }
    // The bench has no position of its own and the point lies one unit above it, so a finished
    // trap ends up at (0, 1, 0).
    return hm::Json::array(
        {{{"name", "Bench"},
          {"components",
           {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
            {{"type", "QuestWorkbench"},
             {"m_PollObjects", poolRefs},
             {"m_TrapPoint", Ref("Bench/Point")},
             {"m_ProgressBar", Ref("BarCanvas/Bar")},
             {"m_MonsterWaves", {Ref("Waves/W0"), Ref("Waves/W1")}}}}},
          {"children", {{{"name", "Point"}, {"position", {0, 1, 0}}}}}},
         {{"name", "Traps"}, {"children", traps}},
         {{"name", "Waves"},
          {"children", {{{"name", "W0"}, {"active", false}}, {{"name", "W1"}, {"active", false}}}}},
         {{"name", "BarCanvas"},
          {"components", {{{"type", "Canvas"}}}},
          {"children",
           {{{"name", "Bar"},
             {"active", false},
             {"components", {{{"type", "RectTransform"}}, {{"type", "Slider"}}}}}}}}});
}

class Workbench : public ::testing::Test {
protected:
    ObjectWorld w;
    QuestWorkbench* bench = nullptr;
    std::shared_ptr<ItemData> part;
    std::shared_ptr<ItemData> powder;
    // Declared after the world, so it is constructed after it and destroyed before it.
    hm::LogCapture log;

    explicit Workbench(int pool = 2) : w(WorkbenchScene(pool)) {}
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // bench pointer without checking it.
        ASSERT_TRUE(w.app.Ok()) << w.app.ErrorText();
        bench = w.Get<QuestWorkbench>("Bench");
        part = w.Item("ptp", 1);
        powder = w.Item("pw", 1);
        bench->m_Items = {part, powder};
        bench->m_Not = Clip("not");
    }
    // Adds one of each item to whatever is already held, which is exactly what one build takes.
    void GiveParts() {
        InventorySystem::AddItem(part);
        InventorySystem::AddItem(powder);
    }
    hm::SceneObject& Obj(const std::string& path) { return *w.app.Find(path); }
    int ActiveWaves() {
        return static_cast<int>(Obj("Waves/W0").ActiveSelf()) +
               static_cast<int>(Obj("Waves/W1").ActiveSelf());
    }
    void Click() { bench->Click(hm::RaycastHit{}); }
    void Build() {
        Click();
        // A refused click is never busy, so without this check the wait below would end at once
        // and look like a finished build.
        ASSERT_TRUE(bench->isBusy);
        ASSERT_NE(w.FramesUntil([&] { return !bench->isBusy; }, 600), -1);
    }
};

TEST_F(Workbench, AMissingPartIsNamedAndNothingIsTaken) {
    InventorySystem::AddItem(part);
    // Clears earlier text, so the hint checked below can only come from the click.
    w.ClearHint();
    Click();
    EXPECT_EQ(w.Hint(), "You need powder.");  // workbench_need_pw
    EXPECT_EQ(InventorySystem::CountItem(part), 1);
    EXPECT_FALSE(bench->isBusy);
    EXPECT_EQ(ActiveWaves(), 0);
    EXPECT_FALSE(Obj("Traps/Trap0").ActiveSelf());
    EXPECT_EQ(log.Count("QuestWorkbench.Click();"), 1);
}

TEST_F(Workbench, ABuildTakesOneOfEachPartFillsTheBarOverFiveSecondsAndShowsTheTrap) {
    GiveParts();
    InventorySystem::AddItem(part);  // two trap parts: one stays
    auto* collider = w.Get<hm::Collider>("Bench");
    // Checkpoints are taken on the scaled clock, measured from just before the click.
    const float start = w.ScaledTime();
    Click();
    // The parts are gone as soon as the click returns, before a frame of the build has run.
    EXPECT_EQ(InventorySystem::CountItem(part), 1);
    EXPECT_EQ(InventorySystem::CountItem(powder), 0);
    EXPECT_TRUE(bench->isBusy);
    EXPECT_FALSE(collider->Enabled());
    EXPECT_FALSE(Obj("Traps/Trap0").ActiveSelf()) << "hidden during the build";
    EXPECT_EQ(ActiveWaves(), 1);
    EXPECT_TRUE(Obj("Waves/W0").ActiveSelf());
    RunToScaled(w, start + 2.5f);
    EXPECT_TRUE(Obj("BarCanvas/Bar").ActiveSelf());
    // Half of five seconds fills half the bar. The tolerance of 0.03 stands for 0.15 seconds of
    // the build.
    EXPECT_NEAR(w.Get<hm::Slider>("BarCanvas/Bar")->Value(), 0.5f, 0.03f);
    EXPECT_TRUE(bench->isBusy);
    // This check and the one at 5.05 enclose the end of the build, so it can be neither clearly
    // short nor clearly late.
    RunToScaled(w, start + 4.9f);
    EXPECT_TRUE(bench->isBusy);
    RunToScaled(w, start + 5.05f);
    EXPECT_FALSE(bench->isBusy);
    // Exact on purpose: the last frame may overshoot, say to 5.02 / 5 = 1.004, and progress must
    // still end at 1.
    EXPECT_EQ(bench->progress, 1.0f);
    EXPECT_TRUE(collider->Enabled());
    EXPECT_FALSE(Obj("BarCanvas/Bar").ActiveSelf());
    hm::SceneObject& trap = Obj("Traps/Trap0");
    EXPECT_TRUE(trap.ActiveSelf());
    EXPECT_EQ(trap.GetTransform().Position(), hm::Vec3(0, 1, 0));
    EXPECT_FALSE(Obj("Traps/Trap1").ActiveSelf());
    EXPECT_EQ(ActiveWaves(), 1);
}

TEST_F(Workbench, RefusesWhileTheTrapLiesOnTheTableAndBuildsOnceItIsTaken) {
    GiveParts();
    Build();
    // New parts are added before the click, so the refusal cannot come from a missing item.
    GiveParts();
    w.ClearHint();
    Click();
    EXPECT_EQ(w.Hint(), "Take the finished trap first.");
    EXPECT_FALSE(bench->isBusy);
    EXPECT_EQ(InventorySystem::CountItem(part), 1);
    EXPECT_EQ(ActiveWaves(), 1);
    Obj("Traps/Trap0").SetActive(false);  // picked up
    Build();
    EXPECT_TRUE(Obj("Traps/Trap0").ActiveSelf()) << "the first free pool object again";
    EXPECT_EQ(InventorySystem::CountItem(part), 0);
    EXPECT_EQ(ActiveWaves(), 2);
}

TEST_F(Workbench, OneWavePerBuildWhileInactiveWavesRemain) {
    for (int build = 1; build <= 3; ++build) {
        GiveParts();
        Build();
        // The third build finds no inactive wave and must still finish, so the expected counts are
        // 1, 2 and 2.
        EXPECT_EQ(ActiveWaves(), std::min(build, 2)) << "after build " << build;
        // Clears the table and frees both pool objects; otherwise the next click would be refused.
        Obj("Traps/Trap0").SetActive(false);
        Obj("Traps/Trap1").SetActive(false);
    }
}

// TEST_F default-constructs its fixture, so a different pool size needs a class of its own to pass
// it on.
class FullPool : public Workbench {
protected:
    FullPool() : Workbench(3) {}
};

TEST_F(FullPool, AUsedUpPoolNamesItsSizeAndTakesNothing) {
    // The traps are activated where they stand, not at the trap point, so the refusal concerns the
    // pool and not the table.
    for (int i = 0; i < 3; ++i) Obj("Traps/Trap" + std::to_string(i)).SetActive(true);
    GiveParts();
    w.ClearHint();
    Click();
    EXPECT_EQ(w.Hint(), "No more traps can be built. All 3 are in use.");
    EXPECT_FALSE(bench->isBusy);
    EXPECT_EQ(InventorySystem::CountItem(part), 1);
    EXPECT_EQ(InventorySystem::CountItem(powder), 1);
    EXPECT_EQ(ActiveWaves(), 0);
    // With no free object left there is nothing to place, and the call returns null.
    EXPECT_EQ(bench->PutObjectAtPoint(nullptr), nullptr);
}

}  // namespace
}  // namespace game::test
