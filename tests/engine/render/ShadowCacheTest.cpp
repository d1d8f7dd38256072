// Which shadow layers are drawn again from frame to frame, worked out without a GPU.
#include <gtest/gtest.h>

#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/DrawListBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShadowCache.h"
#include "engine/render/ShadowPlanner.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

class ShadowLayers : public ::testing::Test {
protected:
    void SetUp() override {
        render = world.AddSystem(std::make_unique<RenderSystem>(world, Vec2(320, 240)));
        render->Shaders().SetDataFolder(HM_DATA_DIR);
        opaque = std::make_shared<Material>(render->Shaders().Find("Standard"));
    }

    SceneObject* Box(Vec3 at) {
        SceneObject* o = world.CreateObject("Box");
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh.primitive = "cube";
        r->SetSharedMaterial(opaque);
        return o;
    }

    Light* AddLight(LightType type, Vec3 at) {
        SceneObject* o = world.CreateObject("Light");
        o->GetTransform().SetPosition(at);
        auto* l = o->AddComponent<Light>();
        l->type = type;
        l->range = 6;
        l->spotAngle = 90;
        l->shadows = true;
        return l;
    }

    // A point light with a box on each of its six sides.
    Light* BoxedPointLight(Vec3 at) {
        Light* l = AddLight(LightType::Point, at);
        const Vec3 sides[6] = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
        for (const Vec3& s : sides) Box(at + s);
        return l;
    }

    // One frame drawn: the views drawn into their layers.
    int Frame(int budget, int maxLights = 3, Vec3 eye = {0, 0, -8}, int resolution = 256) {
        DrawListBuilder::CollectLights(render->Lights(), lights);
        ShadowPlanner::Plan(eye, maxLights, resolution, render->Renderers(), lights, views,
                            casters);
        cache.Update(lights, views, casters, resolution, budget, ++frame);
        int drawn = 0;
        for (const ShadowView& v : views) drawn += v.draw ? 1 : 0;
        return drawn;
    }

    bool LayerHolds(int layer, const Mat4& m) const {
        return std::memcmp(cache.Matrices() + layer * 16, glm::value_ptr(m), sizeof m) == 0;
    }

    World world;
    RenderSystem* render = nullptr;
    std::shared_ptr<Material> opaque;
    std::vector<LightData> lights;
    std::vector<ShadowView> views;
    std::vector<ShadowCaster> casters;
    ShadowCache cache;
    int64_t frame = 0;  // of the run, drawn or not
};

TEST_F(ShadowLayers, AViewIsDrawnAgainOnlyWhenItDiffersFromWhatItsLayerHeldWhenLastDrawn) {
    AddLight(LightType::Spot, {0, 0, 0});
    SceneObject* box = Box({0, 0, 3});
    EXPECT_EQ(Frame(0), 1) << "first frame: the layer is empty";
    EXPECT_EQ(Frame(0), 0) << "nothing moved";
    // Moved while frames went by undrawn: the next drawn frame still sees it.
    box->GetTransform().SetPosition({0.5f, 0, 3});
    box->GetTransform().SetPosition({0.6f, 0, 3});
    EXPECT_EQ(Frame(0), 1) << "moved since the layer was drawn";
    EXPECT_EQ(Frame(0), 0) << "stood still since";
    // Moved away and back between two drawn frames: the layer already shows that.
    box->GetTransform().SetPosition({2, 0, 3});
    box->GetTransform().SetPosition({0.6f, 0, 3});
    EXPECT_EQ(Frame(0), 0) << "back where it was drawn";
    // The light itself turning changes its view.
    render->Lights()[0]->GetTransform().SetRotation(glm::angleAxis(0.1f, Vec3(0, 1, 0)));
    EXPECT_EQ(Frame(0), 1) << "the light turned";
    // Other maps' size: every layer is new.
    EXPECT_EQ(Frame(0, 3, {0, 0, -8}, 512), 1) << "another resolution";
}

TEST_F(ShadowLayers, AMovingPointLightRedrawsItsSidesWithinTheBudgetLongestWaitingFirst) {
    Light* bulb = BoxedPointLight({0, 0, 0});
    ASSERT_EQ(Frame(2), 6) << "new layers are drawn whatever the budget";
    const int first = lights[0].shadowLayer;
    bulb->GetTransform().SetPosition({0.1f, 0, 0});
    // Each frame draws the two sides that waited longest; every side once in three frames.
    int drawnCount[6] = {};
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(Frame(2), 2) << "frame " << step;
        for (int f = 0; f < 6; ++f) {
            const ShadowView& v = views[static_cast<size_t>(f)];
            drawnCount[f] += v.draw ? 1 : 0;
            // A side not drawn yet is sampled as it was drawn, from where the light was.
            EXPECT_EQ(LayerHolds(first + f, v.viewProjection), drawnCount[f] == 1)
                << "frame " << step << ", side " << f;
        }
    }
    for (int f = 0; f < 6; ++f) EXPECT_EQ(drawnCount[f], 1) << "side " << f;
    EXPECT_EQ(Frame(2), 0) << "all sides caught up";
    EXPECT_EQ(lights[0].shadowLayer, first);
    // No budget: all six at once.
    bulb->GetTransform().SetPosition({0.2f, 0, 0});
    EXPECT_EQ(Frame(0), 6);
}

TEST_F(ShadowLayers, AfterFramesThatWereNotDrawnEveryMovedSideIsDrawnAtOnce) {
    Light* bulb = BoxedPointLight({0, 0, 0});
    ASSERT_EQ(Frame(2), 6);
    bulb->GetTransform().SetPosition({0.1f, 0, 0});
    EXPECT_EQ(Frame(2), 2) << "the next frame: within the budget";
    // A second of frames not drawn (a picture run waiting for its next screenshot).
    frame += 60;
    bulb->GetTransform().SetPosition({0.2f, 0, 0});
    EXPECT_EQ(Frame(2), 6) << "no side may show where the light was a second ago";
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(
            LayerHolds(lights[0].shadowLayer + f, views[static_cast<size_t>(f)].viewProjection))
            << "side " << f;
}

TEST_F(ShadowLayers, ASideWithNothingToCastIsNotDrawnAgainWhenItsLightMoves) {
    Light* bulb = AddLight(LightType::Point, {0, 0, 0});
    Box({2, 0, 0});  // only the +x side has a caster
    ASSERT_EQ(Frame(0), 6);
    bulb->GetTransform().SetPosition({0.1f, 0, 0});
    EXPECT_EQ(Frame(0), 1);
    EXPECT_TRUE(views[0].draw);
}

TEST_F(ShadowLayers, LightsKeepTheirLayersWhenTheirOrderChangesAndNewcomersAreDrawn) {
    BoxedPointLight({-3, 0, 0});
    AddLight(LightType::Spot, {3, 0, 0});
    Box({3, 0, 2});
    ASSERT_EQ(Frame(0, 2, {-10, 0, 0}), 7);
    const int pointLayer = lights[0].shadowLayer, spotLayer = lights[1].shadowLayer;
    // The eye walks to the other side: the spot light is now the nearer.
    EXPECT_EQ(Frame(0, 2, {10, 0, 0}), 0);
    EXPECT_EQ(lights[0].shadowLayer, pointLayer);
    EXPECT_EQ(lights[1].shadowLayer, spotLayer);
    // A third light nearer still takes the point light's place in a budget of two.
    AddLight(LightType::Spot, {8, 0, 0});
    Box({8, 0, 2});
    EXPECT_EQ(Frame(0, 2, {10, 0, 0}), 1);
    EXPECT_EQ(lights[0].shadowLayer, -1);
    EXPECT_EQ(lights[1].shadowLayer, spotLayer);
    EXPECT_GE(lights[2].shadowLayer, 0);
    EXPECT_NE(lights[2].shadowLayer, spotLayer);
}

}  // namespace
}  // namespace hm
