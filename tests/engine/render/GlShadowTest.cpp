// Shadows drawn and read back: a box between a light and a wall darkens the wall behind it,
// from spot and point lights, and only while the light casts shadows and the quality allows.
#include <cmath>
#include <vector>

#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace hm::test {
namespace {

int Luma(Rgb c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

// A wall 5.9 m ahead, a 0.5 m box 4 m ahead in the middle, and a light at (1.5, 0, 2):
// the box's shadow falls on the wall about 1.43 m left of the middle (pixel 55), where
// the camera sees only wall; at 1.43 m right of the middle (pixel 105) the wall is lit.
class GlShadow : public GlScene {
protected:
    void SetUp() override {
        GlScene::SetUp();
        if (IsSkipped()) return;
        AddCamera();
        render->Settings().ambientLight = Color{0.05f, 0.05f, 0.05f, 1};
        auto grey = MakeMaterial("Standard", Color{0.8f, 0.8f, 0.8f, 1});
        AddMesh("cube", {0, 0, 6}, grey)->GetTransform().SetLocalScale({8, 5, 0.2f});
        box = AddMesh("cube", {0, 0, 4}, grey);
        box->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        SceneObject* o = world->CreateObject("Light");
        o->GetTransform().SetPosition({1.5f, 0, 2});
        light = o->AddComponent<Light>();
        light->intensity = 1.2f;
        light->range = 12;
        light->shadows = true;
    }

    void Aim(LightType type) {
        light->type = type;
        light->spotAngle = 90;
        // Towards the middle of the wall's shadowed part.
        const Vec3 to = Normalized(Vec3(-1.43f, 0, 5.9f) - Vec3(1.5f, 0, 2));
        light->GetTransform().SetRotation(LookRotation(to, kVecUp));
    }

    MeshRenderer* box = nullptr;
    Light* light = nullptr;
};

TEST_F(GlShadow, ABoxBetweenTheLightAndTheWallDarkensTheWallBehindIt) {
    for (const LightType type : {LightType::Spot, LightType::Point}) {
        Aim(type);
        light->shadows = false;
        DrawFrame();
        const int litBehind = Luma(At(55, 60)), litAside = Luma(At(80, 30));
        light->shadows = true;
        DrawFrame();
        const int shadowed = Luma(At(55, 60)), aside = Luma(At(80, 30));
        const char* name = type == LightType::Spot ? "spot" : "point";
        EXPECT_GT(litBehind, 60) << name << ": the wall is lit without shadows";
        EXPECT_LT(litAside, 250) << name << ": not saturated, so speckles would show";
        EXPECT_LT(shadowed, litBehind / 2) << name << ": the box's shadow";
        // Outside the shadow the wall is as lit as before (no speckle of self-shadowing).
        EXPECT_NEAR(aside, litAside, 3) << name << " above the box's shadow";
        EXPECT_GT(render->Stats().shadowViews, 0);
    }
    EXPECT_EQ(render->Stats().shadowViews, 6) << "a point light sees six sides";
}

TEST_F(GlShadow, TheShadowFollowsTheBoxAndQualityZeroTurnsShadowsOff) {
    Aim(LightType::Spot);
    DrawFrame();
    const int before = Luma(At(55, 60));
    // Moved up out of the light's path to that part of the wall.
    box->GetTransform().SetPosition({0, 1.2f, 4});
    DrawFrame();
    EXPECT_GT(Luma(At(55, 60)), before * 2) << "the shadow left with the box";
    box->GetTransform().SetPosition({0, 0, 4});
    render->Quality().SetShadowQuality(0);
    DrawFrame();
    EXPECT_EQ(render->Stats().shadowViews, 0);
    EXPECT_GT(Luma(At(55, 60)), before * 2) << "no shadows at the lowest quality";
}

// Layers that stood still are not drawn again and still shadow; the smaller maps of a lower
// quality shadow the same place (not a corner of the old, larger maps).
TEST_F(GlShadow, StillLayersKeepTheirShadowAndALowerQualityShadowsTheSamePlace) {
    Aim(LightType::Point);
    light->shadows = false;
    DrawFrame();
    const int lit = Luma(At(55, 60));
    light->shadows = true;
    DrawFrame();
    EXPECT_EQ(render->Stats().shadowViewsDrawn, 6) << "every side is new";
    const struct {
        int quality;
        int drawn;
        const char* what;
    } frames[] = {
        {5, 0, "nothing moved"},
        {2, 6, "256-texel maps"},
        {2, 0, "nothing moved at 256"},
        {5, 6, "back to 512"},
    };
    for (const auto& f : frames) {
        render->Quality().SetShadowQuality(f.quality);
        DrawFrame();
        EXPECT_EQ(render->Stats().shadowViewsDrawn, f.drawn) << f.what;
        EXPECT_EQ(render->Stats().shadowViews, 6) << f.what;
        EXPECT_LT(Luma(At(55, 60)), lit / 2) << f.what << ": the box's shadow";
        EXPECT_GT(Luma(At(105, 60)), lit / 2) << f.what << ": the lit side of the wall";
    }
}

// A candle a hand's width from a wall lights the wall at every angle from head-on to
// grazing: with nothing between them, casting shadows must not darken any of it.
TEST_F(GlScene, ALightCloseToAWallDoesNotShadowTheWallItself) {
    AddCamera();
    render->Settings().ambientLight = Color{0, 0, 0, 1};
    auto grey = MakeMaterial("Standard", Color{0.7f, 0.7f, 0.7f, 1});
    AddMesh("cube", {0, 0, 3}, grey)->GetTransform().SetLocalScale({8, 6, 0.2f});
    SceneObject* o = world->CreateObject("Candle");
    o->GetTransform().SetPosition({0, 0, 2.5f});
    Light* light = o->AddComponent<Light>();
    light->range = 4;
    light->intensity = 1.5f;
    for (const LightType type : {LightType::Point, LightType::Spot}) {
        light->type = type;
        light->spotAngle = 150;
        light->shadows = false;
        DrawFrame();
        const std::vector<uint8_t> unshadowed = pixels;
        light->shadows = true;
        DrawFrame();
        int worst = 0, worstX = 0;
        for (int x = 80; x < 160; x += 4) {
            const size_t i = (60 * static_cast<size_t>(kWidth) + static_cast<size_t>(x)) * 4;
            const int d = std::abs(static_cast<int>(unshadowed[i]) - static_cast<int>(pixels[i]));
            if (d > worst) worst = d, worstX = x;
        }
        EXPECT_LE(worst, 4) << (type == LightType::Point ? "point" : "spot") << ": pixel " << worstX
                            << " darkened by its own shadow";
    }
}

}  // namespace
}  // namespace hm::test
