/*
 * Loads short scene texts through SceneFile into a World and checks what becomes of the mesh
 * fields of its MeshRenderer and MeshCollider components. A Loader prepares the world's services
 * and physics, then hands back the load result while keeping the world open to inspection. The
 * first test follows a good scene from the loaded mesh through the collision shape and a raycast
 * to the JSON written back. The second feeds in four bad mesh values and checks the text and order
 * of the errors. Each test builds its own Loader, so neither depends on the other.
 */
#include <gtest/gtest.h>

#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

// Scenes whose assets come from the test fixtures: "mesh/crate" is tests/fixtures/mesh/crate.gltf.
struct Loader {
    // The world is handed the addresses of this object's own members, so a Loader has to stay
    // where it was built. The project settings are loaded before PhysicsWorld::Install receives
    // them.
    Loader() {
        EXPECT_TRUE(project.Load(std::filesystem::path(HM_DATA_DIR) / "project.json").Ok());
        world.SetService<Resources>(&resources);
        world.SetService<const ProjectSettings>(&project);
        physics = &PhysicsWorld::Install(world, &project);
    }
    SceneLoadResult Load(const char* text) {
        // The text comes from memory; "props.json" is just the name that error messages start
        // with, as the second test expects.
        return SceneFile(world, resources, project).LoadJson(Json::parse(text), "props.json");
    }

    World world;
    Resources resources{HM_FIXTURES_DIR};
    ProjectSettings project;
    PhysicsWorld* physics = nullptr;
};

TEST(MeshAssetScene, RendererAndColliderShareTheAssetAndWriteItBack) {
    Loader l;
    const SceneLoadResult r = l.Load(R"({"objects": [
      {"name": "Crate", "position": [0, 0, 10], "components": [
        {"type": "MeshRenderer", "mesh": {"asset": "mesh/crate"}},
        {"type": "MeshCollider", "mesh": {"asset": "mesh/crate"}}]},
      {"name": "Box", "components": [{"type": "MeshCollider", "mesh": "cube"}]}
    ]})");
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.status.Errors());
    auto* renderer = l.world.Find("Crate")->GetComponent<MeshRenderer>();
    auto* collider = l.world.Find("Crate")->GetComponent<MeshCollider>();
    ASSERT_NE(renderer->GetMesh(), nullptr);
    EXPECT_EQ(renderer->GetMesh()->TriangleCount(), 12);
    EXPECT_EQ(collider->mesh.asset, renderer->GetMesh()) << "loaded once, shared";
    EXPECT_EQ(collider->Shape().kind, ShapeKind::Mesh);
    EXPECT_EQ(l.world.Find("Box")->GetComponent<MeshCollider>()->Shape().kind, ShapeKind::Box)
        << "primitives keep their analytic shapes";
    // The crate spans x -2..0, y 1..3, z 12..14 here.
    RaycastHit hit;
    // The mesh spans z 2..4 on its own and the object's position adds 10, so the near face is 12
    // from the ray's start. A distance of 2 would mean the position was ignored.
    ASSERT_TRUE(l.physics->Raycast(Vec3(-1, 2, 0), Vec3(0, 0, 1), 50, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_NEAR(hit.distance, 12, 1e-3f);

    const Json asset = Json{{"asset", "mesh/crate"}};
    // An asset is written back as its reference, not its geometry. With a null asset, the
    // primitive's name is written instead.
    EXPECT_EQ(FieldCodec<MeshSource>::Write(collider->mesh), asset);
    EXPECT_EQ(FieldCodec<MeshSource>::Write(MeshSource{MeshPrimitive::Plane, nullptr}),
              Json("plane"));
}

TEST(MeshAssetScene, ABrokenOrMissingAssetIsAnErrorNamingTheFileAndThePlace) {
    Loader l;
    const SceneLoadResult r = l.Load(R"({"objects": [
      {"name": "Lamp", "components": [{"type": "MeshRenderer",
          "mesh": {"asset": "mesh/bad_points"}}]},
      {"name": "Rock", "components": [{"type": "MeshCollider",
          "mesh": {"asset": "mesh/bad_index"}}]},
      {"name": "Ghost", "components": [{"type": "MeshCollider",
          "mesh": {"asset": "mesh/nothing"}}]},
      {"name": "Odd", "components": [{"type": "MeshCollider", "mesh": 3}]}
    ]})");
    EXPECT_FALSE(r.Ok());
    // Loading goes on after a bad object, so one pass reports all four. This has to be an ASSERT
    // because the loop below indexes the errors by number.
    ASSERT_EQ(r.status.Errors().size(), 4u) << ::testing::PrintToString(r.status.Errors());
    const struct {
        const char* place;
        const char* says;
    } expected[] = {
        {"props.json: Lamp: MeshRenderer.mesh: ",
         "mesh/bad_points.gltf: mesh 0 primitive 1: draws points; only triangles are supported"},
        {"props.json: Rock: MeshCollider.mesh: ",
         "mesh/bad_index.gltf: mesh 0 primitive 0: index 7"},
        {"props.json: Ghost: MeshCollider.mesh: ", "no asset 'mesh/nothing'"},
        {"props.json: Odd: MeshCollider.mesh: ", "expected a primitive mesh name or {\"asset\""},
    };
    for (size_t i = 0; i < 4; ++i) {
        // Calling rfind with position 0 tests for a prefix: the place must open the message, while
        // the reason may stand anywhere in it.
        EXPECT_EQ(r.status.Errors()[i].rfind(expected[i].place, 0), 0u) << r.status.Errors()[i];
        EXPECT_NE(r.status.Errors()[i].find(expected[i].says), std::string::npos)
            << r.status.Errors()[i];
    }
    EXPECT_EQ(l.world.ObjectCount(), 0u);
}

}  // namespace
}  // namespace hm
