/*
 * Records the order in which a World calls its components, using probes that write each callback
 * with their object's name into a shared Journal. Tests set up objects, often inside a batch so
 * that nothing wakes early, then step frames and compare the lines. Hooks on a probe let a test
 * activate or destroy other objects in the middle of a callback, which is where the order matters
 * most. The rules covered run from waking and starting through updates and physics steps to
 * disabling and destruction, including explicit execution order and clearing the scene.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "support/engine/Probe.h"

namespace hm {
namespace {

using test::AddProbe;
using test::Journal;
using test::Probe;
using Lines = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

TEST(Lifecycle, LoadedObjectsAwakeAndEnableBeforeAnyStartThenUpdateInOrder) {
    World world;
    Journal j;
    // Outside a batch, adding a component to an active object wakes and enables it at once. The
    // batch holds that back until the whole tree stands.
    world.BeginBatch();
    SceneObject* a = world.CreateObject("A");
    SceneObject* b = world.CreateObject("B", &a->GetTransform());
    SceneObject* c = world.CreateObject("C");
    AddProbe(*a, j);
    AddProbe(*b, j);
    AddProbe(*c, j);
    EXPECT_TRUE(j.lines.empty()) << "nothing runs inside an open batch";
    world.EndBatch();
    // Each object is woken and enabled before the next is woken; there is no separate pass of
    // OnEnable calls. Parents come before their children.
    EXPECT_EQ(j.lines,
              (Lines{"Awake A", "OnEnable A", "Awake B", "OnEnable B", "Awake C", "OnEnable C"}));
    j.lines.clear();
    world.Frame(kFrame);
    EXPECT_EQ(j.With("Start"), (Lines{"Start A", "Start B", "Start C"}));
    EXPECT_EQ(j.With("Update"), (Lines{"Update A", "Update B", "Update C"}));
    // Start comes before the first Update of every component.
    EXPECT_LT(std::find(j.lines.begin(), j.lines.end(), "Start C") - j.lines.begin(),
              std::find(j.lines.begin(), j.lines.end(), "Update A") - j.lines.begin());
}

TEST(Lifecycle, InactiveObjectWaitsForItsFirstActivation) {
    World world;
    Journal j;
    world.BeginBatch();
    SceneObject* parent = world.CreateObject("Parent");
    SceneObject* child = world.CreateObject("Child", &parent->GetTransform());
    AddProbe(*child, j);
    // Done before the batch closes, so the child's probe has not been woken when its parent goes
    // inactive.
    parent->SetActive(false);
    world.EndBatch();
    world.Frame(kFrame);
    EXPECT_TRUE(j.lines.empty());
    // The child's own switch stays on; it is inactive only through its parent.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    // These lines appear inside SetActive, with no frame in between.
    EXPECT_EQ(j.lines, (Lines{"Awake Child", "OnEnable Child"}));
    world.Frame(kFrame);
    // Off and on again between two frames: this gives one OnDisable and a second OnEnable, while
    // Awake and Start happen once in a component's life.
    parent->SetActive(false);
    parent->SetActive(true);
    world.Frame(kFrame);
    EXPECT_EQ(j.Count("Awake Child"), 1);
    EXPECT_EQ(j.Count("Start Child"), 1);
    EXPECT_EQ(j.Count("OnEnable Child"), 2);
    EXPECT_EQ(j.Count("OnDisable Child"), 1);
}

TEST(Lifecycle, DisabledComponentAwakesButNeitherEnablesNorStartsUntilEnabled) {
    World world;
    Journal j;
    world.BeginBatch();
    SceneObject* o = world.CreateObject("O");
    Probe* p = AddProbe(*o, j);
    p->SetEnabled(false);
    world.EndBatch();
    world.Frame(kFrame);
    // Awake depends on the object being active, not on the component being enabled, so it is the
    // only call here.
    EXPECT_EQ(j.lines, (Lines{"Awake O"}));
    p->SetEnabled(true);
    world.Frame(kFrame);
    // FixedUpdate shows up because this second frame takes time to 0.033 s, past the first 0.02 s
    // step. Start still comes ahead of it.
    EXPECT_EQ(j.lines, (Lines{"Awake O", "OnEnable O", "Start O", "FixedUpdate O", "Update O",
                              "LateUpdate O"}));
}

TEST(Lifecycle, ObjectActivatedInsideAnotherCallbackRunsItsChainAtOnce) {
    World world;
    Journal j;
    world.BeginBatch();
    SceneObject* trigger = world.CreateObject("Trigger");
    SceneObject* sleeper = world.CreateObject("Sleeper");
    SceneObject* third = world.CreateObject("Third");
    // Both are switched off inside the batch, so their first Awake is left to the hooks below.
    sleeper->SetActive(false);
    third->SetActive(false);
    AddProbe(*sleeper, j)->onAwake = [third](Probe&) { third->SetActive(true); };
    AddProbe(*third, j);
    AddProbe(*trigger, j)->onUpdate = [sleeper](Probe&) { sleeper->SetActive(true); };
    world.EndBatch();
    world.Frame(kFrame);
    // The chain of activations runs to completion inside Trigger's Update.
    const Lines expected{"Awake Trigger",  "OnEnable Trigger", "Start Trigger",
                         "Update Trigger", "Awake Sleeper",    "Awake Third",
                         "OnEnable Third", "OnEnable Sleeper", "LateUpdate Trigger"};
    // Third is woken from Sleeper's Awake hook, so it finishes enabling before Sleeper's own
    // OnEnable. Neither gets a LateUpdate in this frame, as neither has started.
    EXPECT_EQ(j.lines, expected);
    j.lines.clear();
    world.Frame(kFrame);
    // Newly active components start on the next frame, in the order they were enabled.
    EXPECT_EQ(j.With("Start"), (Lines{"Start Third", "Start Sleeper"}));
    EXPECT_EQ(j.Count("Update Sleeper"), 1);
}

TEST(Lifecycle, DestroyDeactivatesAtOnceAndFreesAtTheEndOfTheFrame) {
    World world;
    Journal j;
    SceneObject* victim = world.CreateObject("Victim");
    SceneObject* child = world.CreateObject("Child", &victim->GetTransform());
    AddProbe(*child, j);
    // Handles are taken while both are alive, because the raw pointers cannot be tested once the
    // frame has freed their targets.
    Ref<SceneObject> victimRef(victim);
    Ref<Probe> probeRef(child->GetComponent<Probe>());
    SceneObject* killer = world.CreateObject("Killer");
    bool sawAliveInFrame = false;
    AddProbe(*killer, j)->onUpdate = [&](Probe&) {
        // Killer updates in the second frame too, when the victim is gone and Get would give null.
        if (!victimRef) return;
        world.Destroy(victimRef.Get());
        // Inactive at once, but the handle still reads until the frame ends.
        sawAliveInFrame = victimRef && !victimRef->ActiveInHierarchy() && probeRef;
    };
    world.Frame(kFrame);
    EXPECT_TRUE(sawAliveInFrame);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(probeRef);
    // The probe sits on Child, so these counts show that destroying a parent takes its children
    // through the full shutdown.
    EXPECT_EQ(j.Count("OnDisable Child"), 1);
    EXPECT_EQ(j.Count("OnDestroy Child"), 1);
    // Child (created before Killer) updated once in that frame, and never again.
    world.Frame(kFrame);
    EXPECT_EQ(j.Count("Update Child"), 1);
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST(Lifecycle, ComponentDestroyedByAnEarlierOneInTheSameUpdateIsNotCalled) {
    World world;
    Journal j;
    world.BeginBatch();
    SceneObject* a = world.CreateObject("A");
    SceneObject* b = world.CreateObject("B");
    Probe* pa = AddProbe(*a, j);  // created first, so it updates first
    Probe* pb = AddProbe(*b, j);
    pa->onUpdate = [&world, pb](Probe& self) {
        // B is already awake and started by now and is next in this same update pass, so the pass
        // has to notice that it has gone.
        world.Destroy(pb);
        self.onUpdate = nullptr;
    };
    world.EndBatch();
    world.Frame(kFrame);
    EXPECT_EQ(j.Count("Update B"), 0);
    EXPECT_EQ(j.Count("OnDisable B"), 1);
    EXPECT_EQ(j.Count("OnDestroy B"), 1);
    // Only the component was destroyed; object B lives on without it.
    EXPECT_EQ(b->GetComponent<Probe>(), nullptr);
}

TEST(Lifecycle, PhysicsStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    World world;
    Journal j;
    AddProbe(*world.CreateObject("O"), j);
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    EXPECT_EQ(j.Count("FixedUpdate O"), 50);  // one second at 0.02 s steps
    EXPECT_EQ(j.Count("Update O"), 60);

    world.GetTime().SetTimeScale(0);
    // Starts at a value that DeltaTime should not give, so the 0 checked below proves that the
    // hook ran.
    float seenDelta = -1;
    world.FindObjectOfType<Probe>()->onUpdate = [&](Probe& p) {
        seenDelta = p.GetTime().DeltaTime();
    };
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    EXPECT_EQ(j.Count("FixedUpdate O"), 50);
    // Update keeps running once per frame at time scale zero, making 60 + 60; only the physics
    // steps stop.
    EXPECT_EQ(j.Count("Update O"), 120);
    EXPECT_EQ(seenDelta, 0.0f);
    // The scaled clock stops at one second while the unscaled one goes on to two. The tolerance
    // takes up rounding from adding 120 float frames.
    EXPECT_NEAR(world.GetTime().TimeSinceStart(), 1.0, 1e-4);
    EXPECT_NEAR(world.GetTime().UnscaledTime(), 2.0, 1e-4);
}

class Ordered : public Component {
public:
    // A lower order runs earlier. The probes it is compared with declare none here, and -10 puts
    // this class before them.
    static constexpr int kExecutionOrder = -10;
    // Must be set before the first frame, since Start and Update use it without a null check.
    test::Journal* journal = nullptr;
    void Start() override { journal->Add("Start early"); }
    void Update() override { journal->Add("Update early"); }
};

TEST(Lifecycle, ExecutionOrderRunsEarlierClassesFirst) {
    World world;
    Journal j;
    AddProbe(*world.CreateObject("Late"), j);
    // The journal is assigned only after AddComponent has returned. That is early enough because
    // the class writes from Start and Update, which wait for a frame.
    world.CreateObject("Early")->AddComponent<Ordered>()->journal = &j;
    world.Frame(kFrame);
    EXPECT_EQ(j.With("Update"), (Lines{"Update early", "Update Late"}));
}

// Start too: a class that others rely on at their start (a language table) starts first
// whatever the order of creation; equal orders keep theirs, and a component enabled by a
// Start starts in the same pass.
TEST(Lifecycle, ExecutionOrderRunsEarlierStartsFirstInEitherOrderOfCreation) {
    // Both orders of creation must give the same lines, so that the result can only come from the
    // execution order.
    for (const bool earlyFirst : {false, true}) {
        World world;
        Journal j;
        auto addEarly = [&] { world.CreateObject("Early")->AddComponent<Ordered>()->journal = &j; };
        if (earlyFirst) addEarly();
        Probe* late = AddProbe(*world.CreateObject("Late"), j);
        SceneObject* woken = world.CreateObject("Woken");
        // Switched off before the probe is added; otherwise the probe would be enabled at once and
        // start ahead of Late2.
        woken->SetActive(false);
        AddProbe(*woken, j);
        late->onStart = [woken](Probe&) { woken->SetActive(true); };
        AddProbe(*world.CreateObject("Late2"), j);
        if (!earlyFirst) addEarly();
        world.Frame(kFrame);
        // Woken's object is older than Late2, yet it starts last because its probe is enabled only
        // during Late's Start.
        EXPECT_EQ(j.With("Start"),
                  (Lines{"Start early", "Start Late", "Start Late2", "Start Woken"}))
            << (earlyFirst ? "created first" : "created last");
    }
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    World world;
    Journal j;
    SceneObject* hidden = world.CreateObject("Hidden");
    hidden->SetActive(false);
    SceneObject* o = world.CreateObject("O");
    AddProbe(*o, j);
    // Moving under an inactive parent disables within the call, just as switching the object off
    // would.
    o->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_FALSE(o->ActiveInHierarchy());
    EXPECT_EQ(j.Count("OnDisable O"), 1);
    o->GetTransform().SetParent(nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    // One from adding the probe to an active object, one from coming back out to the root.
    EXPECT_EQ(j.Count("OnEnable O"), 2);
}

TEST(Lifecycle, ClearSceneKeepsPersistentRoots) {
    World world;
    Journal j;
    SceneObject* keep = world.CreateObject("Keep");
    keep->MarkPersistent();
    AddProbe(*world.CreateObject("Go"), j);
    world.ClearScene();
    EXPECT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Roots().front(), keep);
    // Counted without running a frame: ClearScene finishes the destruction before it returns,
    // unlike Destroy.
    EXPECT_EQ(j.Count("OnDestroy Go"), 1);
}

}  // namespace
}  // namespace hm
