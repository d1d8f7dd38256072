/*
 * Fills a fresh ScreenDrawList in each test and reads back what it built, without drawing
 * anything. Quads and lines share one vertex list and one index list, and a command is a run of
 * indices with one texture and one clip, so call order decides where commands split.
 */
#include <gtest/gtest.h>

#include "engine/render/ScreenDrawList.h"
#include "engine/render/Texture.h"

namespace hm {
namespace {

TEST(ScreenDrawList, QuadsOfOneTextureAndClipShareOneCommand) {
    ScreenDrawList list;
    Texture atlas(4, 4);
    list.AddQuad({10, 20}, {30, 60}, Color{1, 0, 0, 1}, &atlas);
    list.AddQuad({0, 0}, {5, 5}, Color{0, 1, 0, 1}, &atlas);
    ASSERT_EQ(list.Commands().size(), 1u);
    // Six indices a quad, two triangles over four shared vertices: 2 * 6 = 12 indices and 2 * 4 =
    // 8 vertices.
    EXPECT_EQ(list.Commands()[0].indexCount, 12u);
    ASSERT_EQ(list.Vertices().size(), 8u);
    // The second quad's triangles point at its own four vertices.
    for (size_t i = 6; i < 12; ++i) EXPECT_GE(list.Indices()[i], 4u);
    // Corners and texture coordinates: top left gets uvMin, bottom right uvMax.
    EXPECT_EQ(list.Vertices()[0].position, Vec2(10, 20));
    EXPECT_EQ(list.Vertices()[0].uv, Vec2(0, 0));
    EXPECT_EQ(list.Vertices()[2].position, Vec2(30, 60));
    EXPECT_EQ(list.Vertices()[2].uv, Vec2(1, 1));
}

TEST(ScreenDrawList, TextureOrClipChangeStartsANewCommandInOrder) {
    ScreenDrawList list;
    Texture a(1, 1), b(1, 1);
    list.AddQuad({0, 0}, {1, 1}, Color{}, &a);
    list.AddQuad({0, 0}, {1, 1}, Color{}, &b);
    list.PushClip({10, 10, 100, 50});
    list.AddQuad({0, 0}, {1, 1}, Color{}, &b);
    list.PushClip({50, 0, 100, 100});  // nested: the intersection
    list.AddLine({0, 0}, {10, 0}, Color{}, 2);
    list.PopClip();
    list.PopClip();
    list.AddQuad({0, 0}, {1, 1}, Color{}, &b);

    const auto& c = list.Commands();
    // The last quad has the second one's texture and clip again, yet joining that command would
    // draw it before the clipped quad and the line.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].texture, &a);
    EXPECT_EQ(c[1].texture, &b);
    EXPECT_LT(c[1].clip.z, 0);
    EXPECT_EQ(c[2].clip, Vec4(10, 10, 100, 50));
    EXPECT_EQ(c[3].texture, nullptr);
    // x runs from max(10, 50) to min(110, 150), y from max(10, 0) to min(60, 100): 60 wide, 50
    // high.
    EXPECT_EQ(c[3].clip, Vec4(50, 10, 60, 50));
    EXPECT_LT(c[4].clip.z, 0);
    // Commands cover the index list one after another.
    uint32_t next = 0;
    for (const auto& cmd : c) {
        EXPECT_EQ(cmd.firstIndex, next);
        next += cmd.indexCount;
    }
    EXPECT_EQ(next, list.Indices().size());
}

TEST(ScreenDrawList, LineIsAQuadOfItsWidthAroundTheSegment) {
    ScreenDrawList list;
    list.AddLine({0, 0}, {10, 0}, Color{}, 4);
    ASSERT_EQ(list.Vertices().size(), 4u);
    // Half the width lies on either side of the segment, at y = 2 and y = -2.
    for (const auto& v : list.Vertices()) EXPECT_FLOAT_EQ(std::abs(v.position.y), 2.0f);
    list.AddLine({5, 5}, {5, 5}, Color{}, 4);  // no length: nothing
    EXPECT_EQ(list.Vertices().size(), 4u);
    list.Clear();
    EXPECT_TRUE(list.Commands().empty());
    EXPECT_TRUE(list.Vertices().empty());
}

}  // namespace
}  // namespace hm
