#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace hm::test {
namespace {

using GlRender = GlScene;

TEST_F(GlRender, RedCubeInFrontOfTheCameraCoversTheCentreAndNoMore) {
    AddCamera({0, 0, 0}, Color{0, 0, 0.5f, 1});
    AddMesh("cube", {0, 0, 3}, MakeMaterial("Unlit", Color{1, 0, 0, 1}));
    DrawFrame();
    EXPECT_TRUE(Near(At(80, 60), Rgb{255, 0, 0})) << At(80, 60);
    // The front face (0.5 m half-size, 2.5 m away) spans tan⁻¹(0.2) either side; half the
    // 60° view is 60 pixels, so the face reaches 60 × 0.2 / tan 30° ≈ 20.8 pixels out.
    const int edge = static_cast<int>(60 * 0.2 / std::tan(30 * kDeg2Rad));
    EXPECT_TRUE(Near(At(80, 60 - edge + 2), Rgb{255, 0, 0})) << At(80, 60 - edge + 2);
    EXPECT_TRUE(Near(At(80, 60 - edge - 3), Rgb{0, 0, 128})) << At(80, 60 - edge - 3);
    EXPECT_TRUE(Near(At(80 + edge + 3, 60), Rgb{0, 0, 128})) << At(80 + edge + 3, 60);
    EXPECT_TRUE(Near(At(2, 2), Rgb{0, 0, 128}));
    EXPECT_EQ(render->Stats().drawCalls, 1);
    EXPECT_EQ(render->Stats().triangles, 12);
}

TEST_F(GlRender, DirectionalLightLightsTheFaceTurnedToItAndAmbientTheRest) {
    AddCamera();
    render->Settings().ambientLight = Color{0.2f, 0.2f, 0.2f, 1};
    SceneObject* sun = world->CreateObject("Sun");
    sun->GetTransform().SetRotation(EulerToQuat({0, 90, 0}));  // shines along +x
    Light* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 0.5f;
    // A sphere: its left side (normal -x) faces the light fully, its right side not at all.
    AddMesh("sphere", {0, 0, 2}, MakeMaterial("Standard", Color{1, 1, 1, 1}));
    DrawFrame();
    const Rgb lit = At(80 - 25, 60), dark = At(80 + 25, 60);
    // Lit: ambient 0.2 + 0.5 × cos(angle) at most; dark side: ambient only (51).
    EXPECT_GT(lit.r, 51 + 60) << lit;
    EXPECT_LE(lit.r, 180) << lit;
    EXPECT_TRUE(Near(dark, Rgb{51, 51, 51}, 2)) << dark;
}

TEST_F(GlRender, FogTintsAFarObjectByTheFogFactorOfItsDistance) {
    AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    RenderSettings& fog = render->Settings();
    fog.fog = true;
    fog.fogMode = FogMode::Linear;
    fog.fogStartDistance = 0;
    fog.fogEndDistance = 100;
    fog.fogColor = Color{0, 0, 1, 1};
    auto white = MakeMaterial("Unlit", Color{1, 1, 1, 1});
    AddMesh("cube", {-0.6f, 0, 3}, white);  // near: front face 2.5 m away
    MeshRenderer* far = AddMesh("cube", {0, 0, 50}, white);
    far->GetTransform().SetLocalScale({60, 60, 1});  // far: front face 49.5 m away
    DrawFrame();
    // Linear fog keeps (end - d) / (end - start) of the colour. The far face is 49.5 m
    // ahead; the ray through pixel 130 leans out by its share of the half view's width.
    const double lean = (130.5 - 80) / 80 * std::tan(30 * kDeg2Rad) * (160.0 / 120.0);
    const double farKeep = (100 - 49.5 * std::sqrt(1 + lean * lean)) / 100;
    const int farWhite = static_cast<int>(std::lround(255 * farKeep));
    const Rgb farColor = At(130, 60);
    EXPECT_TRUE(Near(farColor, Rgb{farWhite, farWhite, 255}, 3))
        << farColor << " expected " << farWhite;
    const Rgb nearColor = At(60, 60);
    EXPECT_TRUE(Near(nearColor, Rgb{249, 249, 255}, 4)) << nearColor;
    fog.fog = false;
    DrawFrame();
    EXPECT_TRUE(Near(At(130, 60), Rgb{255, 255, 255})) << At(130, 60);
}

TEST_F(GlRender, LayerBeyondItsCullingDistanceIsNotDrawn) {
    Camera* camera = AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    auto green = MakeMaterial("Unlit", Color{0, 1, 0, 1});
    AddMesh("cube", {-1.5f, 0, 10}, green, 0);
    AddMesh("cube", {1.5f, 0, 10}, green, 9);
    camera->layerCullDistances[9] = 5;  // nearer than the cube
    DrawFrame();
    const int left = 80 - 16, right = 80 + 16;  // 1.5 m at 10 m: 60 × 0.15 / tan 30° ≈ 15.6 px
    EXPECT_TRUE(Near(At(left, 60), Rgb{0, 255, 0})) << At(left, 60);
    EXPECT_TRUE(Near(At(right, 60), Rgb{0, 0, 0})) << At(right, 60);
    EXPECT_EQ(render->Stats().culled, 1);
    camera->layerCullDistances[9] = 12;
    DrawFrame();
    EXPECT_TRUE(Near(At(right, 60), Rgb{0, 255, 0})) << At(right, 60);
    camera->layerCullDistances[9] = 0;  // farClip
    camera->farClip = 8;
    DrawFrame();
    EXPECT_TRUE(Near(At(right, 60), Rgb{0, 0, 0})) << At(right, 60);
    EXPECT_TRUE(Near(At(left, 60), Rgb{0, 0, 0})) << At(left, 60);
}

TEST_F(GlRender, CullingMaskLeavesOutLayersAndSecondCameraDrawsOverFirst) {
    Camera* back = AddCamera({0, 0, 0}, Color{0.5f, 0, 0, 1});
    back->cullingMask = ~(1 << 5);
    AddMesh("cube", {0, 0, 3}, MakeMaterial("Unlit", Color{0, 1, 0, 1}), 5);
    DrawFrame();
    EXPECT_TRUE(Near(At(80, 60), Rgb{128, 0, 0})) << At(80, 60);
    // A camera of higher depth that clears only depth draws layer 5 over the first picture.
    Camera* front = AddCamera();
    front->depth = 1;
    front->cullingMask = 1 << 5;
    front->clearFlags = CameraClearFlags::Depth;
    DrawFrame();
    EXPECT_TRUE(Near(At(80, 60), Rgb{0, 255, 0})) << At(80, 60);
    EXPECT_TRUE(Near(At(2, 2), Rgb{128, 0, 0})) << At(2, 2);
    EXPECT_EQ(render->Stats().cameras, 2);
}

TEST_F(GlRender, DrawsAreSortedSoEachMaterialIsBoundOnce) {
    AddCamera();
    auto a = MakeMaterial("Unlit", Color{1, 0, 0, 1});
    auto b = MakeMaterial("Unlit", Color{0, 0, 1, 1});
    for (int i = 0; i < 10; ++i)
        AddMesh("cube", {static_cast<float>(i % 5) - 2, i < 5 ? 1.0f : -1.0f, 8}, i % 2 ? a : b);
    DrawFrame();
    const RenderStats& s = render->Stats();
    EXPECT_EQ(s.drawCalls, 10);
    EXPECT_EQ(s.programBinds, 1);
    EXPECT_EQ(s.materialBinds, 2);
    EXPECT_EQ(s.meshBinds, 1);
    EXPECT_EQ(s.stateChanges, s.programBinds + s.materialBinds + s.textureBinds + s.meshBinds);
}

}  // namespace
}  // namespace hm::test
