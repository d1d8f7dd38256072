// Lit materials drawn and read back: texture repeats that follow the object's size, world-
// space mapping, normal maps, mipmaps and the real surface textures.
#include <cmath>
#include <string>

#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace hm::test {
namespace {

using GlMaterial = GlScene;

// `width` × 1 pixels: the left half black, the right half white; repeats.
std::shared_ptr<Texture> Stripes(int width = 2, Texture::Filter filter = Texture::Filter::Point) {
    auto t = std::make_shared<Texture>(width, 1);
    for (int x = 0; x < width; ++x) {
        const uint8_t v = x < width / 2 ? 0 : 255;
        for (int c = 0; c < 3; ++c) t->Pixels()[static_cast<size_t>(x) * 4 + c] = v;
        t->Pixels()[static_cast<size_t>(x) * 4 + 3] = 255;
    }
    t->filter = filter;
    t->repeat = true;
    t->MarkChanged();
    return t;
}

std::shared_ptr<Texture> OneColour(uint8_t r, uint8_t g, uint8_t b) {
    auto t = std::make_shared<Texture>(1, 1);
    t->Pixels() = {r, g, b, 255};
    t->MarkChanged();
    return t;
}

int Luma(Rgb c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

class LitByAmbient : public GlMaterial {
protected:
    void SetUp() override {
        GlMaterial::SetUp();
        if (IsSkipped()) return;
        AddCamera();
        render->Settings().ambientLight = Color{1, 1, 1, 1};
    }

    // Dark stretches along row y from x0 to x1 (a stripe pattern's repeats).
    int DarkRuns(int y, int x0, int x1) const {
        int runs = 0;
        bool dark = false;
        for (int x = x0; x <= x1; ++x) {
            const bool d = Luma(At(x, y)) < 110;
            if (d && !dark) ++runs;
            dark = d;
        }
        return runs;
    }

    std::shared_ptr<Material> Textured(std::shared_ptr<Texture> texture) {
        auto m = MakeMaterial("Standard", Color{1, 1, 1, 1});
        m->SetTexture("_MainTex", std::move(texture));
        return m;
    }

    // A wall `width` metres wide and 1.5 m tall, its face 2.95 m ahead.
    MeshRenderer* Wall(float width, std::shared_ptr<Material> material, float x = 0) {
        MeshRenderer* r = AddMesh("cube", {x, 0, 3}, std::move(material));
        r->GetTransform().SetLocalScale({width, 1.5f, 0.1f});
        return r;
    }
};

TEST_F(LitByAmbient, AStretchedBoxRepeatsItsTextureOncePerMetreInsteadOfStretchingIt) {
    // The face spans ±width/2 of the ±2.27 m the view shows at that depth: 70 pixels for 4 m.
    const struct {
        float width;
        Vec4 tiling;  // _MainTex_ST
        int repeats;
    } cases[] = {
        {4, {1, 1, 0, 0}, 4},
        {2, {1, 1, 0, 0}, 2},
        {4, {0.5f, 1, 0, 0}, 2},  // tiling scales the metres
    };
    for (const auto& c : cases) {
        auto material = Textured(Stripes());
        material->SetVector("_MainTex_ST", c.tiling);
        MeshRenderer* wall = Wall(c.width, material);
        DrawFrame();
        const int half = static_cast<int>(80 * (c.width / 2) / 2.27f);
        EXPECT_EQ(DarkRuns(60, 80 - half + 2, 80 + half - 2), c.repeats)
            << c.width << " m wide, tiling " << c.tiling.x;
        world->Destroy(&wall->Owner());
    }
}

TEST_F(LitByAmbient, TriplanarMappingKeepsThePatternInTheWorldWhenTheBoxMoves) {
    for (const bool triplanar : {true, false}) {
        auto material = Textured(Stripes());
        if (triplanar) material->EnableKeyword("_TRIPLANAR");
        MeshRenderer* wall = Wall(4, material);
        DrawFrame();
        std::vector<int> before;
        for (int x = 30; x <= 130; x += 5) before.push_back(Luma(At(x, 60)));
        // Half a stripe period: the object's own pattern moves with it and turns over.
        wall->GetTransform().SetPosition({0.5f, 0, 3});
        DrawFrame();
        int same = 0, total = 0;
        for (int x = 30, i = 0; x <= 130; x += 5, ++i, ++total) {
            if (std::abs(Luma(At(x, 60)) - before[static_cast<size_t>(i)]) < 40) ++same;
        }
        if (triplanar)
            EXPECT_GE(same, total - 3) << "world-mapped stripes stay where they are";
        else
            EXPECT_LE(same, 5) << "object-mapped stripes travel with the box";
        world->Destroy(&wall->Owner());
    }
}

TEST_F(LitByAmbient, FarTexturesAreAveragedByTheirMipmapsInsteadOfShimmering) {
    // Stripes of one pixel, 64 to a metre, on a floor far ahead: each pixel of the picture
    // covers many stripes. Mipmapped it shows their mean; point-sampled it shows noise.
    for (const auto filter : {Texture::Filter::Bilinear, Texture::Filter::Point}) {
        auto texture = Stripes(2, filter);
        auto material = Textured(texture);
        material->SetVector("_MainTex_ST", Vec4(64, 64, 0, 0));
        MeshRenderer* floor = AddMesh("plane", {0, -1, 30}, material);
        floor->GetTransform().SetLocalScale({4, 1, 4});
        DrawFrame();
        int lo = 255, hi = 0;
        for (int x = 40; x < 120; ++x) {
            const int l = Luma(At(x, 64));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        if (filter == Texture::Filter::Bilinear) {
            EXPECT_LT(hi - lo, 40) << "mipmapped: " << lo << ".." << hi;
            EXPECT_GT(lo, 90) << "the mean of black and white, not either";
        } else {
            EXPECT_GT(hi - lo, 100) << "point-sampled: " << lo << ".." << hi;
        }
        world->Destroy(&floor->Owner());
    }
}

TEST_F(LitByAmbient, TheBrickTextureShowsItsPatternAcrossAWall) {
    auto brick = std::make_shared<Texture>();
    ASSERT_EQ(
        ReadImageFile(std::string(HM_DATA_DIR) + "/textures/surfaces/brick_albedo.png", *brick)
            .Text(),
        "");
    brick->repeat = true;
    const auto rowVariance = [&] {
        double sum = 0, sq = 0;
        int n = 0;
        for (int x = 20; x < 140; ++x, ++n) {
            const double l = Luma(At(x, 60));
            sum += l;
            sq += l * l;
        }
        return sq / n - (sum / n) * (sum / n);
    };
    MeshRenderer* plain = Wall(4, MakeMaterial("Standard", Color{0.6f, 0.4f, 0.3f, 1}));
    DrawFrame();
    const double flat = rowVariance();
    world->Destroy(&plain->Owner());
    Wall(4, Textured(brick));
    DrawFrame();
    const double textured = rowVariance();
    EXPECT_LT(flat, 1.0);
    EXPECT_GT(textured, 10.0) << "bricks and joints differ along the row";
}

TEST_F(GlMaterial, ANormalMapTurnsTheLightASurfaceTakesFromEachSide) {
    AddCamera();
    render->Settings().ambientLight = Color{0, 0, 0, 1};
    // Every texel's normal leans 37° towards +u (the viewer's right): (0.6, 0, 0.8).
    auto bumped = MakeMaterial("Standard", Color{1, 1, 1, 1});
    bumped->SetTexture("_BumpMap", OneColour(204, 128, 230));
    bumped->EnableKeyword("_NORMALMAP");
    bumped->SetFloat("_Roughness", 1);
    auto flat = MakeMaterial("Standard", Color{1, 1, 1, 1});
    flat->SetFloat("_Roughness", 1);
    MeshRenderer* quad = AddMesh("quad", {0, 0, 2}, bumped);
    quad->GetTransform().SetLocalScale({2, 2, 1});
    SceneObject* sun = world->CreateObject("Sun");
    Light* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 0.8f;
    const auto brightness = [&](float yaw) {
        // 45° from the left (shining towards +x) or from the right.
        sun->GetTransform().SetRotation(EulerToQuat({0, yaw, 0}));
        DrawFrame();
        return Luma(At(80, 60));
    };
    const int fromLeft = brightness(45), fromRight = brightness(-45);
    EXPECT_GT(fromRight, fromLeft + 60) << fromLeft << " from the left, " << fromRight;
    quad->SetSharedMaterial(flat);
    const int flatLeft = brightness(45), flatRight = brightness(-45);
    EXPECT_NEAR(flatLeft, flatRight, 3);
    EXPECT_GT(flatLeft, fromLeft + 20);
}

}  // namespace
}  // namespace hm::test
