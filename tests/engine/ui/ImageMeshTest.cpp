// The geometry of images: filled parts by area, nine-slice borders, aspect fitting.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace hm::test {
namespace {

float Area(const Image::Mesh& m) {
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec2 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

bool Covers(const Image::Mesh& m, Vec2 p) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec2 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        const float d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
        const float d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
        const float d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

struct ImageOn {
    World world;
    Image* image = world.CreateObject("Image")->AddComponent<Image>();
};

TEST(UiImage, FilledImagesShowTheirFractionOfTheRectangle) {
    const Rect square{-50, -50, 100, 100};
    const struct {
        const char* name;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;    // fraction of the square, worked out by hand
        Vec2 covered;  // a point that must be filled
        Vec2 empty;    // and one that must not
    } cases[] = {
        {"left third", Image::FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {-45, 0}, {-15, 0}},
        {"from the right", Image::FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {45, 0}, {20, 0}},
        {"from the bottom", Image::FillMethod::Vertical, 0, true, 0.5f, 0.5f, {0, -10}, {0, 10}},
        // A quarter turn from the bottom clockwise sweeps the lower left quarter.
        {"radial quarter",
         Image::FillMethod::Radial360,
         0,
         true,
         0.25f,
         0.25f,
         {-20, -20},
         {20, -20}},
        // An eighth from the bottom clockwise: the triangle centre, bottom middle, corner.
        {"radial eighth",
         Image::FillMethod::Radial360,
         0,
         true,
         0.125f,
         0.125f,
         {-30, -45},
         {-45, -30}},
        {"radial half from the top, anticlockwise",
         Image::FillMethod::Radial360,
         2,
         false,
         0.5f,
         0.5f,
         {-30, 0},
         {30, 0}},
        {"radial full", Image::FillMethod::Radial360, 0, true, 1.0f, 1.0f, {49, 49}, {60, 60}},
        {"nothing", Image::FillMethod::Radial360, 0, true, 0.0f, 0.0f, {60, 60}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageOn on;
        on.image->type = Image::Type::Filled;
        on.image->fillMethod = c.method;
        on.image->fillOrigin = c.origin;
        on.image->fillClockwise = c.clockwise;
        on.image->fillAmount = c.amount;
        Image::Mesh mesh;
        on.image->BuildMesh(square, mesh);
        EXPECT_NEAR(Area(mesh), c.area * 100 * 100, 1.0f);
        if (c.area > 0) {
            EXPECT_TRUE(Covers(mesh, c.covered));
        }
        EXPECT_FALSE(Covers(mesh, c.empty));
    }
}

TEST(UiImage, SlicedImageKeepsItsBorders) {
    ImageOn on;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>(64, 64);
    sprite->rect = {0, 0, 64, 64};
    sprite->border = {8, 16, 8, 16};  // left, bottom, right, top
    on.image->sprite = sprite;
    on.image->type = Image::Type::Sliced;
    Image::Mesh mesh;
    on.image->BuildMesh({0, 0, 300, 100}, mesh);
    ASSERT_EQ(mesh.indices.size(), 9u * 6u);
    // The lower left corner piece is the border's size and maps to the texture's corner.
    EXPECT_EQ(mesh.positions[0], Vec2(0, 0));
    EXPECT_EQ(mesh.positions[2], Vec2(8, 16));
    EXPECT_NEAR(mesh.uvs[2].x, 8.0f / 64, 1e-6);
    EXPECT_NEAR(mesh.uvs[2].y, 1 - 16.0f / 64, 1e-6);
    EXPECT_NEAR(Area(mesh), 300 * 100, 0.5f);

    on.image->fillCenter = false;
    on.image->BuildMesh({0, 0, 300, 100}, mesh);
    EXPECT_NEAR(Area(mesh), 300 * 100 - (300 - 16) * (100 - 32), 0.5f);
}

TEST(UiImage, PreserveAspectFitsTheSpriteByThePivot) {
    ImageOn on;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>(200, 100);
    sprite->rect = {0, 0, 200, 100};
    on.image->sprite = sprite;
    on.image->preserveAspect = true;
    Image::Mesh mesh;
    // A 100 x 100 rectangle with the pivot in the middle: a 100 x 50 band through it.
    on.image->BuildMesh({-50, -50, 100, 100}, mesh);
    EXPECT_NEAR(Area(mesh), 100 * 50, 0.5f);
    EXPECT_TRUE(Covers(mesh, {0, 20}));
    EXPECT_FALSE(Covers(mesh, {0, 30}));
    // Pivot at the bottom: the band sits on the bottom edge.
    on.image->BuildMesh({-50, 0, 100, 100}, mesh);
    EXPECT_TRUE(Covers(mesh, {0, 10}));
    EXPECT_FALSE(Covers(mesh, {0, 60}));
}

}  // namespace
}  // namespace hm::test
