#include <cmath>

#include "engine/data/Resources.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace hm::test {
namespace {

using GlMeshAsset = GlScene;

// crate.gltf is a 2 m box at x -2..0, y 1..3, z 2..4 of its object (after the axis change).
// Placed so that it spans x 1.5..3.5, y -1..1, z 5..7, the camera at the origin sees its
// front face (normal -z) and its left face (normal -x). A light along +x lights only the
// left face: the picture shows that the triangles face out (culling keeps the outside) and
// that the normals came over with x negated.
TEST_F(GlMeshAsset, CrateFromAFileShowsItsOutsideLitByItsNormals) {
    Resources resources(HM_FIXTURES_DIR);
    auto crate = resources.Load<Mesh>("mesh/crate");
    ASSERT_NE(crate, nullptr);
    AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    render->Settings().ambientLight = Color{0.2f, 0.2f, 0.2f, 1};
    SceneObject* sun = world->CreateObject("Sun");
    sun->GetTransform().SetRotation(EulerToQuat({0, 90, 0}));  // shines along +x
    Light* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 0.5f;
    MeshRenderer* r = AddMesh("crate", {3.5f, -2, 3}, MakeMaterial("Standard", Color{1, 1, 1, 1}));
    r->SetMesh(crate);
    DrawFrame();
    EXPECT_EQ(render->Stats().triangles, 12);
    // Screen x of a point: 80 + 80 × (x / z) / (tan 30° × 4/3). The left face runs from
    // x/z = 0.214 to 0.3 (pixels 102 to 111), the front face from 0.3 to 0.7 (111 to 152).
    const auto column = [](float tangent) {
        return static_cast<int>(80 + 80 * tangent / (std::tan(30 * kDeg2Rad) * 4 / 3.0f));
    };
    const Rgb left = At(column(0.26f), 60), front = At(column(0.5f), 60);
    // Light adds up in linear values: ambient 0.2 (0.033 linear) plus 0.5 meeting the face
    // head on, less the 4% a dielectric reflects at that angle, shown display-encoded
    // (0.513 → 0.744 → 190). Unlit: the ambient alone, 0.2 → 51.
    EXPECT_TRUE(Near(left, Rgb{190, 190, 190}, 4)) << left;
    EXPECT_TRUE(Near(front, Rgb{51, 51, 51}, 3)) << front;
    // The front face is 5 m away and 1 m tall either side of the middle: 20.8 pixels.
    const int edge = static_cast<int>(60 * 0.2 / std::tan(30 * kDeg2Rad));
    EXPECT_TRUE(Near(At(column(0.5f), 60 - edge + 2), Rgb{51, 51, 51}, 3));
    EXPECT_TRUE(Near(At(column(0.5f), 60 - edge - 3), Rgb{0, 0, 0}));
    EXPECT_TRUE(Near(At(column(0.1f), 60), Rgb{0, 0, 0})) << "left of the crate";
}

// two_materials.gltf: two 1 m squares facing the camera, the left one red by its factor,
// the right one blue by its image (times a white factor, plus a dim emission).
TEST_F(GlMeshAsset, AModelWearsItsOwnMaterialsUnlessTheSceneGivesOne) {
    Resources resources(HM_FIXTURES_DIR);
    auto model = resources.Load<Mesh>("mesh/two_materials");
    ASSERT_NE(model, nullptr);
    AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    render->Settings().ambientLight = Color{1, 1, 1, 1};
    MeshRenderer* r = AddMesh("cube", {0, 0, 3}, nullptr);
    r->SetMesh(model);
    DrawFrame();
    // 0.6 m either side at 3 m: 80 ± 80 × 0.2 / (tan 30° × 4/3) ≈ 80 ± 21 pixels.
    const Rgb left = At(59, 60), right = At(101, 60);
    EXPECT_GT(left.r, 200) << left;
    EXPECT_LT(left.b, 60) << left;
    EXPECT_GT(right.b, 200) << right;
    EXPECT_GT(right.b, right.r + 80)
        << right << ": blue from the image, red only from the emission";
    EXPECT_EQ(render->Stats().drawCalls, 2) << "one draw per material";
    r->SetSharedMaterial(MakeMaterial("Standard", Color{0, 1, 0, 1}));
    DrawFrame();
    EXPECT_GT(At(59, 60).g, 200) << At(59, 60);
    EXPECT_GT(At(101, 60).g, 200) << At(101, 60);
    EXPECT_EQ(render->Stats().drawCalls, 1);
}

}  // namespace
}  // namespace hm::test
