#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFile.h"
#include "engine/physics/MeshCollider.h"

namespace hm {
namespace {

using test::PhysicsScene;

constexpr int kAll = LayerMask::kEverything;
constexpr float kSkin = 0.08f;  // the controller's default skin width

std::shared_ptr<Mesh> Fixture(const char* name) {
    std::string error;
    auto mesh = MeshFile::Load(std::filesystem::path(HM_FIXTURES_DIR) / "mesh" / name, error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

MeshCollider* AddMeshCollider(PhysicsScene& s, const char* name, std::shared_ptr<Mesh> mesh,
                              Vec3 position) {
    SceneObject* o = s.world.CreateObject(name);
    o->GetTransform().SetPosition(position);
    auto* c = o->AddComponent<MeshCollider>();
    c->mesh.asset = std::move(mesh);
    return c;
}

// crate.gltf in our axes: a 2 m box spanning x -2..0, y 1..3, z 2..4 of its object.
TEST(MeshAssetCollider, RayHitsTheCrateWhereItIsAndFollowsScaleAndMirroring) {
    PhysicsScene s;
    MeshCollider* crate = AddMeshCollider(s, "Crate", Fixture("crate.gltf"), Vec3(0));
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(Vec3(-1, 2, -5), Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_EQ(hit.collider, crate);
    EXPECT_NEAR(hit.distance, 7, 1e-3f);
    EXPECT_NEAR(Distance(hit.normal, Vec3(0, 0, -1)), 0, 1e-3f);
    ASSERT_TRUE(s.physics->Raycast(Vec3(-1, 10, 3), Vec3(0, -1, 0), 20, kAll, hit));
    EXPECT_NEAR(hit.point.y, 3, 1e-3f);
    EXPECT_FALSE(s.physics->Raycast(Vec3(1, 2, -5), Vec3(0, 0, 1), 20, kAll, hit))
        << "beside the crate";
    EXPECT_FALSE(s.physics->Raycast(Vec3(-1, 3.2f, -5), Vec3(0, 0, 1), 20, kAll, hit))
        << "over the crate";
    const Bounds b = crate->Bounds();
    EXPECT_NEAR(Distance(b.min, Vec3(-2, 1, 2)), 0, 1e-4f);
    EXPECT_NEAR(Distance(b.max, Vec3(0, 3, 4)), 0, 1e-4f);

    // Stretched along z: the front face moves from 2 to 4 m.
    crate->GetTransform().SetLocalScale(Vec3(1, 1, 2));
    ASSERT_TRUE(s.physics->Raycast(Vec3(-1, 2, -5), Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3f);
    // Mirrored in x: the crate now spans x 0..2.
    crate->GetTransform().SetLocalScale(Vec3(-1, 1, 1));
    EXPECT_FALSE(s.physics->Raycast(Vec3(-1, 2, -5), Vec3(0, 0, 1), 20, kAll, hit));
    ASSERT_TRUE(s.physics->Raycast(Vec3(1, 2, -5), Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_NEAR(hit.distance, 7, 1e-3f);
}

// floor_hole.gltf: 3 x 3 m at y = 0 facing up, with no floor in its middle square metre.
TEST(MeshAssetCollider, FloorWithAHoleStopsRaysAndHoldsAController) {
    PhysicsScene s;
    auto floor = Fixture("floor_hole.gltf");
    MeshCollider* c = AddMeshCollider(s, "Floor", floor, Vec3(0));
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(Vec3(1, 5, 1), Vec3(0, -1, 0), 20, kAll, hit));
    EXPECT_EQ(hit.collider, c);
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_NEAR(Distance(hit.normal, kVecUp), 0, 1e-3f);
    EXPECT_FALSE(s.physics->Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 20, kAll, hit))
        << "through the hole";
    EXPECT_FALSE(s.physics->Raycast(Vec3(0, 5, 1.6f), Vec3(0, -1, 0), 20, kAll, hit))
        << "past the edge";

    CharacterController* cc = s.Controller("Player", Vec3(1, 0.3f, 1));
    s.Settle(*cc);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->GetTransform().Position().y, kSkin, 2e-3f);
    // Walking along the floor keeps it on the floor.
    EXPECT_EQ(s.Walk(*cc, Vec3(0, -1, -2), 20), CollisionFlags::Below);
    EXPECT_NEAR(cc->GetTransform().Position().z, 1 - 2 * 20 * test::kStep, 1e-3f);
    EXPECT_NEAR(cc->GetTransform().Position().y, kSkin, 2e-3f);

    // A second floor of the same mesh, lower down and twice as wide, holds the controller
    // that walked off the first one's edge.
    SceneObject* lower = s.world.CreateObject("Lower");
    lower->GetTransform().SetPosition(Vec3(0, -2, 0));
    lower->GetTransform().SetLocalScale(Vec3(4, 1, 4));
    lower->AddComponent<MeshCollider>()->mesh.asset = floor;
    s.Walk(*cc, Vec3(3, -6, 0), 50);
    EXPECT_GT(cc->GetTransform().Position().x, 1.5f + 0.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->GetTransform().Position().y, -2 + kSkin, 2e-3f);
}

TEST(MeshAssetCollider, OnADynamicBodyItFallsAsItsHullAndRestsOnAMeshFloor) {
    PhysicsScene s;
    LogCapture log;
    // A floor of triangles, 30 m wide (its hole, 10 m wide, is in the middle).
    MeshCollider* floor = AddMeshCollider(s, "Floor", Fixture("floor_hole.gltf"), Vec3(0));
    floor->GetTransform().SetLocalScale(Vec3(10, 1, 10));
    // The crate's box sits 2..4 m off its object's origin; the body must still land flat.
    // It starts above x = 10, z = 0, clear of the hole.
    MeshCollider* crate = AddMeshCollider(s, "Crate", Fixture("crate.gltf"), Vec3(11, 3, -3));
    Rigidbody* rb = s.Body(*crate, 10);
    s.Step(150);
    const Bounds b = crate->Bounds();
    EXPECT_NEAR(b.min.y, 0, 0.03f) << "resting on the floor";
    EXPECT_NEAR(b.max.y - b.min.y, 2, 0.02f) << "upright";
    EXPECT_LT(Magnitude(rb->velocity()), 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(b.Center() + Vec3(0, 5, 0), Vec3(0, -1, 0), 20, kAll, hit));
    EXPECT_EQ(hit.collider, crate);
    EXPECT_NEAR(hit.point.y, b.max.y, 0.03f);
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
}

TEST(MeshAssetCollider, AMeshBrokenByCodeIsLoggedOnceAndCollidesOnceMended) {
    PhysicsScene s;
    LogCapture log;
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0)};
    mesh->indices = {0, 1, 7};
    mesh->MarkChanged();
    AddMeshCollider(s, "Rock", mesh, Vec3(0, 0, 5));
    s.Step(3);
    RaycastHit hit;
    EXPECT_FALSE(s.physics->Raycast(Vec3(0.2f, 0.2f, 0), Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_EQ(log.Count(": Rock: MeshCollider: the mesh has an index past its last vertex"), 1)
        << ::testing::PrintToString(log.Lines());
    // Mended, it becomes its triangle at the next step.
    mesh->indices = {0, 1, 2};
    mesh->MarkChanged();
    s.Step();
    ASSERT_TRUE(s.physics->Raycast(Vec3(0.2f, 0.2f, 0), Vec3(0, 0, 1), 20, kAll, hit));
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
}

}  // namespace
}  // namespace hm
