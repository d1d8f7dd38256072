/*
 * Feeds JSON text through the scene and project loaders and checks what arrives in the physics:
 * component fields, layer masks, the collision matrix and the error lists. The scene tests share a
 * small fixture that wires a world to the real project data, then loads a document held in memory.
 * A result is checked first as stored values and then, in some tests, by its effect, with a
 * raycast, a controller move or a few simulated steps. Bad input must give messages that name the
 * place, and must leave either no objects or the default settings behind.
 */
#include <gtest/gtest.h>
#include <fstream>

#include "PhysicsScene.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

using test::PhysicsScene;

// A world with the real project's settings and physics, loading scene documents.
struct Loader {
    // The project is loaded before it is handed to the world and to the physics, so both start
    // with its settings already read. EXPECT is used because gtest's ASSERT macros return from the
    // function and cannot stand in a constructor.
    Loader() {
        EXPECT_TRUE(project.Load(std::filesystem::path(HM_DATA_DIR) / "project.json").Ok());
        world.SetService<Resources>(&resources);
        world.SetService<const ProjectSettings>(&project);
        physics = &PhysicsWorld::Install(world, &project);
    }
    // No file is opened here: "physics.json" is only the document's name, which comes back as the
    // prefix of each load error.
    SceneLoadResult Load(const Json& doc) {
        return SceneFile(world, resources, project).LoadJson(doc, "physics.json");
    }

    World world;
    Resources resources{HM_DATA_DIR};
    ProjectSettings project;
    PhysicsWorld* physics = nullptr;
};

// The values differ from field to field within a component, so a reader that mixes up two fields
// is noticed. EXPECT_EQ on floats is deliberate: a number from the JSON must become the same float
// as the literal.
TEST(PhysicsSceneFile, LoadsEveryComponentWithItsFields) {
    Loader l;
    const Json doc = Json::parse(R"({"objects": [
      {"name": "Crate", "layer": "Small Objects", "position": [0, 5, 0], "components": [
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 2, 3], "isTrigger": true},
        {"type": "Rigidbody", "mass": 5, "drag": 0.5, "angularDrag": 0.2, "useGravity": false,
         "isKinematic": true, "freezeRotation": true, "interpolate": true,
             "continuousCollision": true}]},
      {"name": "Ball", "components": [{"type": "SphereCollider", "center": [1, 0, 0],
          "radius": 0.25}]},
      {"name": "Pill", "components": [
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 1.8,
            "direction": 2, "isTrigger": true}]},
      {"name": "Ground", "position": [20, 0, 0], "components": [{"type": "MeshCollider",
          "mesh": "plane"}]},
      {"name": "Player", "layer": 12, "position": [20, 0, 0], "components": [
        {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8,
            "stepOffset": 0.35,
         "slopeLimit": 50, "skinWidth": 0.05, "detectCollisions": false}]}
    ]})");
    const SceneLoadResult r = l.Load(doc);
    // Fatal, because the lookups below dereference what Find returns, and a failed load leaves no
    // objects to find.
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.status.Errors());

    auto* box = l.world.Find("Crate")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->center, Vec3(0, 0.5f, 0));
    EXPECT_EQ(box->size, Vec3(1, 2, 3));
    EXPECT_TRUE(box->isTrigger);
    auto* rb = l.world.Find("Crate")->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 5);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_EQ(rb->angularDrag, 0.2f);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(rb->freezeRotation);
    EXPECT_TRUE(rb->interpolate);
    EXPECT_TRUE(rb->continuousCollision);
    // The file names no link between the two; sharing one object is enough to attach the collider
    // to the body.
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    auto* sphere = l.world.Find("Ball")->GetComponent<SphereCollider>();
    EXPECT_EQ(sphere->center, Vec3(1, 0, 0));
    EXPECT_EQ(sphere->radius, 0.25f);
    EXPECT_FALSE(sphere->isTrigger);
    auto* capsule = l.world.Find("Pill")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->center, Vec3(0, 1, 0));
    EXPECT_EQ(capsule->radius, 0.3f);
    EXPECT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_EQ(l.world.Find("Ground")->GetComponent<MeshCollider>()->mesh.primitive,
              MeshPrimitive::Plane);
    auto* cc = l.world.Find("Player")->GetComponent<CharacterController>();
    EXPECT_EQ(cc->center, Vec3(0, 0.9f, 0));
    EXPECT_EQ(cc->radius, 0.4f);
    EXPECT_EQ(cc->height, 1.8f);
    EXPECT_EQ(cc->stepOffset, 0.35f);
    EXPECT_EQ(cc->slopeLimit, 50);
    EXPECT_EQ(cc->skinWidth, 0.05f);
    EXPECT_FALSE(cc->detectCollisions);

    // Loaded colliders are in the world: the plane (10 x 10 m) under the controller, which
    // is itself out of the world.
    RaycastHit hit;
    // The plane is centred on x = 20 and reaches 5 m each way, so it covers x from 15 to 25 and z
    // from -5 to 5. The ray at (24, 4) comes down just inside a corner.
    ASSERT_TRUE(
        l.physics->Raycast(Vec3(24, 5, 4), Vec3(0, -1, 0), 10, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.Object()->Name(), "Ground");
    // At x = 25.5 the ray passes 0.5 m beyond the edge, which shows that the plane is finite.
    EXPECT_FALSE(
        l.physics->Raycast(Vec3(25.5f, 5, 0), Vec3(0, -1, 0), 10, LayerMask::kEverything, hit));
    // Centre 0.9 and height 1.8 put the capsule's foot at y = 0, on the plane, so the downward
    // move is blocked at once. Its own moves still collide although detectCollisions is false.
    EXPECT_EQ(cc->Move(Vec3(0, -0.5f, 0)), CollisionFlags::Below);
}

// Each object carries one mistake, so the number of errors shows that loading goes on after the
// first. A 1 is not taken for true, a two-number size is not padded, and a misspelt key is
// reported instead of ignored.
TEST(PhysicsSceneFile, ReportsEachBadFieldWithItsPlace) {
    Loader l;
    const Json doc = Json::parse(R"({"objects": [
      {"name": "A", "components": [{"type": "SphereCollider", "radius": "big"}]},
      {"name": "B", "components": [{"type": "MeshCollider", "mesh": "banana"}]},
      {"name": "C", "components": [{"type": "MeshCollider", "mesh": {"asset": "meshes/rock"}}]},
      {"name": "D", "components": [{"type": "Rigidbody", "isKinematic": 1}]},
      {"name": "E", "components": [{"type": "CharacterController", "slopeLimit": [45]}]},
      {"name": "F", "components": [{"type": "BoxCollider", "size": [1, 2]}]},
      {"name": "G", "components": [{"type": "CapsuleCollider", "hieght": 2}]}
    ]})");
    const SceneLoadResult r = l.Load(doc);
    EXPECT_FALSE(r.Ok());
    const std::vector<std::string> places = {"physics.json: A: SphereCollider.radius: ",
                                             "physics.json: B: MeshCollider.mesh: ",
                                             "physics.json: C: MeshCollider.mesh: ",
                                             "physics.json: D: Rigidbody.isKinematic: ",
                                             "physics.json: E: CharacterController.slopeLimit: ",
                                             "physics.json: F: BoxCollider.size: ",
                                             "physics.json: G: CapsuleCollider.hieght: "};
    // Fatal, since the loop below indexes the errors by the expected places.
    ASSERT_EQ(r.status.Errors().size(), places.size())
        << ::testing::PrintToString(r.status.Errors());
    for (size_t i = 0; i < places.size(); ++i) {
        // rfind with position 0 can match only at the start, so this is a "starts with" test:
        // order and place are fixed while the rest of the wording stays free.
        EXPECT_EQ(r.status.Errors()[i].rfind(places[i], 0), 0u) << r.status.Errors()[i];
    }
    EXPECT_NE(r.status.Errors()[1].find("'banana' is no primitive mesh"), std::string::npos);
    EXPECT_EQ(l.world.ObjectCount(), 0u) << "nothing of a broken scene stays";
}

TEST(PhysicsSceneFile, ImplausibleSizesAreLoggedOnceAndTakenAsSmallPositives) {
    PhysicsScene s;
    // Capturing starts before the box exists, so a line logged at its creation counts too.
    LogCapture log;
    BoxCollider* box = s.Box("Flat", Vec3(0, 0, 0), Vec3(4, -1, 4));
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, LayerMask::kEverything, hit));
    // A size.y of -1 acts like 1: the top face lies at 0.5, and 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "a 1 m thick box all the same";
    s.Step(3);
    // Creation, the raycast and three steps all come before the count, so a warning repeated on
    // each use would give more than one.
    int lines = 0;
    for (const auto& line : log.Lines())
        lines += line.find("Flat: BoxCollider: size.y") != std::string::npos;
    EXPECT_EQ(lines, 1) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(box->Bounds().Size(), Vec3(4, 1, 4));
}

TEST(PhysicsSceneFile, TheApplicationInstallsPhysicsWithTheProjectSettings) {
    const Json scene = Json::parse(R"({"objects": [
      {"name": "Floor", "layer": "Terrain", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Crate", "position": [0, 3, 0], "components": [{"type": "BoxCollider"},
          {"type": "Rigidbody"}]}
    ]})");
    test::TestApp app(scene);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    PhysicsWorld& physics = Physics::Of(app.GetWorld());
    EXPECT_EQ(physics.Gravity(), Vec3(0, -9.81f, 0));
    EXPECT_FALSE(physics.QueriesHitTriggers());
    const ProjectSettings& project = app.GetWorld().Service<const ProjectSettings>();
    const int player = LayerMask::NameToLayer(project, "Player");
    // The two checks share the wall layer and differ in the other one: the pair decides, not a
    // single layer.
    EXPECT_FALSE(physics.LayersCollide(LayerMask::NameToLayer(project, "Player Wall"),
                                       LayerMask::NameToLayer(project, "Enemy")));
    EXPECT_TRUE(physics.LayersCollide(LayerMask::NameToLayer(project, "Player Wall"), player));
    // The crate falls 2.5 m, which takes sqrt(2 * 2.5 / 9.81), about 0.71 s; the rest of the 2 s
    // lets it settle on the floor's top at y = 0.
    app.RunFor(2);
    EXPECT_NEAR(app.Find("Crate")->GetTransform().Position().y, 0.5f, 0.02f);
}

TEST(LayerMaskNames, BuildMasksFromTheProjectsLayerNames) {
    ProjectSettings project;
    ASSERT_TRUE(project.Load(std::filesystem::path(HM_DATA_DIR) / "project.json").Ok());
    // The unknown name is passed over: it clears no bit and does not spoil the mask.
    const int mask =
        LayerMask::AllExcept(project, {"Player", "Ignore Raycast", "Player Wall", "No Such Layer"});
    // Runs through bit 31, the sign bit of the int mask, which must test as set like the others.
    for (int layer = 0; layer < 32; ++layer) {
        EXPECT_EQ(LayerMask::Contains(mask, layer), layer != 12 && layer != 2 && layer != 8)
            << layer;
    }
    EXPECT_EQ(LayerMask::GetMask(project, {"Terrain", "Enemy", "Nothing"}), (1 << 15) | (1 << 17));
    EXPECT_EQ(LayerMask::GetMask(project, {""}), 0) << "an unnamed layer is no name";
    EXPECT_EQ(LayerMask::NameToLayer(project, "Enemy Wall"), 14);
    // Unknown names give -1, which must be checked before it is used as a shift count.
    EXPECT_EQ(LayerMask::NameToLayer(project, "Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(project, 16), "Decals");
}

TEST(PhysicsSettingsFile, ReadsTheMatrixAndReportsMistakes) {
    const auto dir = test::MakeTempDir("hm-physics");
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Load reads it.
        std::ofstream(dir / "project.json") << R"({
          "layers": {"8": "Player Wall", "12": "Player", "13": "Enemy"},
          "physics": {"gravity": [0, -20], "queriesHitTriggers": "yes",
                      "layerCollisionMatrix": {"Player Wall": ["Player"], "Enemy": ["Enemy",
                          "Ghosts"],
                                               "Nowhere": []}}})";
    }
    const std::vector<std::string> expected{
        "project.json: physics.gravity: expected [x, y, z] in m/s²",
        "project.json: physics.queriesHitTriggers: expected true or false",
        "project.json: physics.layerCollisionMatrix.Enemy: \"Ghosts\" is no layer",
        "project.json: physics.layerCollisionMatrix.Nowhere: no layer of that name"};
    ProjectSettings project;
    // The section's mistakes are the project's load errors (the game does not start).
    EXPECT_EQ(project.Load(dir / "project.json").Errors(), expected);
    // The project keeps its parsed data after the failed load, so the section can be read again,
    // giving the same errors along with a usable value.
    const Result<PhysicsSettings> read = PhysicsSettings::FromProject(project);
    EXPECT_EQ(read.status.Errors(), expected);
    const PhysicsSettings& s = read.value;
    // The two-number gravity is dropped whole; its -20 is not taken over.
    EXPECT_EQ(s.gravity, Vec3(0, -9.81f, 0)) << "defaults stand in";
    EXPECT_FALSE(s.queriesHitTriggers);
    // A valid row lists the layers that its layer collides with and shuts out the others: row 8
    // names only 12, so 13 and 0 are refused. Row 13 is dropped, yet (13, 8) is still false
    // because row 8 counts in both directions. Pairs that no valid row touches collide.
    EXPECT_TRUE(s.Collides(8, 12));
    EXPECT_FALSE(s.Collides(8, 13));
    EXPECT_FALSE(s.Collides(13, 8)) << "symmetric";
    EXPECT_FALSE(s.Collides(8, 0));
    EXPECT_TRUE(s.Collides(13, 0)) << "a row with a mistake is left out whole";
    EXPECT_TRUE(s.Collides(0, 31));
    // The checks above are all EXPECT, so a failed one still reaches this clean-up.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hm
