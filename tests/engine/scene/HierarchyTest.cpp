/*
 * Checks how objects are placed and found in a World's tree: transforms composed through parents,
 * moves between parents, lookups by name, path, type and interface, and handles that go empty.
 * Each test builds a small tree of its own and compares world values within a tolerance, as
 * rotations leave small float errors. The handle test depends on frames, because a destroyed
 * object or component stays readable through its handles until the frame ends.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace hm {
namespace {

::testing::AssertionResult Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    // `eps` bounds the straight-line distance between the points, not each axis. On failure both
    // points are printed, since EXPECT_TRUE alone would show neither.
    if (Distance(a, b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(Hierarchy, WorldValuesComposeThroughParents) {
    World world;
    Transform& parent = world.CreateObject("P")->GetTransform();
    Transform& child = world.CreateObject("C", &parent)->GetTransform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    // The offset is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the parent's 10 to
    // reach x = 12.
    child.SetLocalPosition({0, 0, 1});
    // Yaw 90 turns the child's forward offset towards +x; scale 2 doubles it.
    EXPECT_TRUE(Near(child.Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child.Forward(), {1, 0, 0}));
    // The same steps undone in reverse: take off 10, turn back, halve.
    EXPECT_TRUE(Near(parent.InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
    EXPECT_TRUE(Near(child.LossyScale(), {2, 2, 2}));

    // Only growth is checked, not the amount, so a move may raise the version by more than one.
    const uint64_t before = child.WorldVersion();
    parent.SetLocalPosition({0, 0, 0});
    EXPECT_GT(child.WorldVersion(), before) << "a parent's move changes the child's world";
    EXPECT_TRUE(Near(child.Position(), {2, 0, 0}));

    // Sets a world position, so the parent's turn and scale have to be undone: under yaw 90 and
    // scale 2 this point is (-2.5, 2.5, 2.5) in local terms.
    child.SetPosition({5, 5, 5});
    EXPECT_TRUE(Near(child.Position(), {5, 5, 5}));
}

TEST(Hierarchy, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    World world;
    Transform& a = world.CreateObject("A")->GetTransform();
    Transform& b = world.CreateObject("B")->GetTransform();
    Transform& item = world.CreateObject("Item")->GetTransform();
    a.SetLocalPosition({1, 2, 3});
    a.SetLocalEulerAngles({0, 45, 0});
    item.SetLocalPosition({4, 0, 0});
    // By default the world pose is kept, so the local values must change to cancel A's offset and
    // 45 degree turn.
    item.SetParent(&a);
    EXPECT_TRUE(Near(item.Position(), {4, 0, 0}));
    EXPECT_NEAR(Angle(item.Rotation(), kQuatIdentity), 0.0f, 1e-3);
    // With false the local values are kept instead. B sits at the origin unturned, so local and
    // world position then agree.
    item.SetParent(&b, false);
    EXPECT_TRUE(Near(item.Position(), item.LocalPosition()));
    EXPECT_EQ(world.Roots().size(), 2u);
    // No cycles.
    b.SetParent(&item);
    // The refused call leaves both links as they were: B is still a root and Item still lies under
    // it.
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_EQ(b.Find("Item"), &item);
    EXPECT_EQ(world.Find("B/Item"), &item.Object());
}

// Has no tie to Component, so a lookup by this type must match a component through its other base.
struct IMarker {
    virtual ~IMarker() = default;
    virtual int Mark() const = 0;
};
class Marked : public Component, public IMarker {
public:
    int mark = 0;
    int Mark() const override { return mark; }
};
class Other : public Component {};

TEST(Hierarchy, LookupsByTypeAndInterfaceIncludeSelfAndRespectActivity) {
    World world;
    SceneObject* root = world.CreateObject("Root");
    SceneObject* mid = world.CreateObject("Mid", &root->GetTransform());
    SceneObject* leaf = world.CreateObject("Leaf", &mid->GetTransform());
    leaf->AddComponent<Marked>()->mark = 3;
    mid->AddComponent<Other>();
    root->AddComponent<Marked>()->mark = 1;

    EXPECT_EQ(root->GetComponent<IMarker>()->Mark(), 1);
    EXPECT_EQ(mid->GetComponentInChildren<IMarker>()->Mark(), 3);
    EXPECT_EQ(leaf->GetComponentInParent<Other>(), mid->GetComponent<Other>());
    EXPECT_EQ(leaf->GetComponentInParent<Marked>()->mark, 3) << "the object itself comes first";
    EXPECT_EQ(root->GetComponentsInChildren<IMarker>().size(), 2u);
    EXPECT_EQ(world.FindObjectsOfType<IMarker>().size(), 2u);

    // Takes Leaf out of the active hierarchy along with Mid, leaving Root's marker as the one
    // active match; passing true counts both again.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<IMarker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<IMarker>(true).size(), 2u);
    EXPECT_EQ(world.FindObjectsOfType<IMarker>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<IMarker>(true).size(), 2u);
    EXPECT_EQ(world.Find("Leaf"), nullptr) << "a bare name finds active objects only";
    EXPECT_EQ(world.Find("Root/Mid/Leaf"), leaf) << "a path finds inactive ones too";
}

TEST(Hierarchy, HandlesReadAsNoneOnceTheirObjectIsGone) {
    World world;
    SceneObject* o = world.CreateObject("O");
    Marked* m = o->AddComponent<Marked>();
    Ref<SceneObject> objectRef(o);
    Ref<Marked> componentRef(m);
    // The typed, interface and base handles all refer to the same component, so all three must go
    // empty together.
    Ref<IMarker> interfaceRef = Ref<IMarker>::FromParts(m, m);
    Ref<Component> baseRef(componentRef);
    EXPECT_EQ(interfaceRef->Mark(), 0);
    world.Destroy(m);
    EXPECT_TRUE(componentRef) << "still there until the frame ends";
    world.Frame(1.0f / 60);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(interfaceRef);
    EXPECT_FALSE(baseRef);
    // Destroying a component leaves its object alone.
    EXPECT_TRUE(objectRef);
    world.Destroy(o);
    // After this frame `o` must not be used; the handle is what can still be asked.
    world.Frame(1.0f / 60);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(objectRef.Get(), nullptr);
}

}  // namespace
}  // namespace hm
