/*
 * Draws two-dimensional shapes over a rendered picture and reads single pixels back to check their
 * place, texture, clipping and blending. A test hands a callback to Paint, which hangs it on a
 * component; during DrawFrame that component's OnGUI runs it on the render system's overlay list.
 */
#include <functional>

#include "engine/render/ScreenDrawList.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace hm::test {
namespace {

// Adds to the overlay from OnGUI, as immediate-mode labels do.
class OverlayPainter : public Component {
public:
    // Must be set before the first frame, because calling an empty std::function throws.
    std::function<void(ScreenDrawList&)> paint;
    void OnGUI() override { paint(GetWorld().Service<RenderSystem>().Overlay()); }
};

class GlOverlay : public GlScene {
protected:
    void Paint(std::function<void(ScreenDrawList&)> paint) {
        world->CreateObject("Painter")->AddComponent<OverlayPainter>()->paint = std::move(paint);
    }
};

TEST_F(GlOverlay, QuadIsDrawnOverTheSceneWhereItSaysInPixelsFromTheTopLeft) {
    AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    AddMesh("cube", {0, 0, 3}, MakeMaterial("Unlit", Color{1, 0, 0, 1}));
    Paint([](ScreenDrawList& list) { list.AddQuad({70, 10}, {110, 70}, Color{0, 1, 0, 1}); });
    DrawFrame();
    // The far corner is exclusive: x from 70 to 110 covers pixels 70 to 109, y from 10 to 70
    // covers rows 10 to 69.
    EXPECT_TRUE(Near(At(70, 10), Rgb{0, 255, 0})) << At(70, 10);    // first pixel inside
    EXPECT_TRUE(Near(At(109, 69), Rgb{0, 255, 0})) << At(109, 69);  // last pixel inside
    EXPECT_TRUE(Near(At(69, 10), Rgb{0, 0, 0})) << At(69, 10);
    EXPECT_TRUE(Near(At(110, 30), Rgb{0, 0, 0})) << At(110, 30);
    EXPECT_TRUE(Near(At(90, 9), Rgb{0, 0, 0})) << At(90, 9);
    // Over the cube, and the cube shows where the quad is not.
    EXPECT_TRUE(Near(At(80, 60), Rgb{0, 255, 0})) << At(80, 60);
    // The cube's front face is 2.5 m away and reaches about 20.8 pixels below the middle, to row
    // 80, so row 75 shows it beneath the quad.
    EXPECT_TRUE(Near(At(80, 75), Rgb{255, 0, 0})) << At(80, 75);
}

TEST_F(GlOverlay, TextureCoordinatesStartAtTheImagesTopLeft) {
    AddCamera();
    // Rows from the top: red, green / blue, white.
    Texture image(2, 2);
    image.filter = Texture::Filter::Point;
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::copy(std::begin(texels), std::end(texels), image.Pixels().begin());
    image.MarkChanged();
    // The callback holds image by reference, so image has to outlive every frame drawn here.
    Paint([&](ScreenDrawList& list) {
        list.AddQuad({40, 20}, {120, 100}, Color{1, 1, 1, 1}, &image);
    });
    DrawFrame();
    // Each texel covers 40 × 40 pixels, and the four probes hit their centres.
    EXPECT_TRUE(Near(At(60, 40), Rgb{255, 0, 0})) << At(60, 40);
    EXPECT_TRUE(Near(At(100, 40), Rgb{0, 255, 0})) << At(100, 40);
    EXPECT_TRUE(Near(At(60, 80), Rgb{0, 0, 255})) << At(60, 80);
    EXPECT_TRUE(Near(At(100, 80), Rgb{255, 255, 255})) << At(100, 80);
    // A change of the pixels reaches the screen on the next frame.
    image.Pixels()[0] = 0;
    // Bytes 0 and 2 are the red and blue of the top-left texel, which turns from red to blue.
    image.Pixels()[2] = 255;
    image.MarkChanged();
    DrawFrame();
    EXPECT_TRUE(Near(At(60, 40), Rgb{0, 0, 255})) << At(60, 40);
}

TEST_F(GlOverlay, ClipRectangleCutsAndAlphaBlends) {
    AddCamera({0, 0, 0}, Color{0, 0, 0, 1});
    Paint([](ScreenDrawList& list) {
        // The rectangle is x, y, width, height: it keeps columns 40 to 79 and rows 20 to 59.
        list.PushClip({40, 20, 40, 40});
        list.AddQuad({0, 0}, {160, 120}, Color{1, 1, 1, 1});
        list.PopClip();
        // Half of 255 over black gives 127.5, hence 128 with a tolerance. Drawn before PopClip,
        // this quad would be cut away entirely.
        list.AddQuad({100, 80}, {150, 110}, Color{1, 0, 0, 0.5f});
        // Two pixels thick around y = 115, it covers rows 114 and 115.
        list.AddLine({0, 115}, {160, 115}, Color{0, 0, 1, 1}, 2);
    });
    DrawFrame();
    EXPECT_TRUE(Near(At(50, 30), Rgb{255, 255, 255})) << At(50, 30);
    EXPECT_TRUE(Near(At(79, 59), Rgb{255, 255, 255})) << At(79, 59);
    EXPECT_TRUE(Near(At(85, 30), Rgb{0, 0, 0})) << At(85, 30);
    EXPECT_TRUE(Near(At(50, 65), Rgb{0, 0, 0})) << At(50, 65);
    EXPECT_TRUE(Near(At(120, 90), Rgb{128, 0, 0}, 2)) << At(120, 90);
    EXPECT_TRUE(Near(At(10, 115), Rgb{0, 0, 255})) << At(10, 115);
    EXPECT_TRUE(Near(At(10, 112), Rgb{0, 0, 0})) << At(10, 112);
    EXPECT_EQ(render->Stats().drawCalls, 2);  // the clipped quad; the quad and line after it
}

}  // namespace
}  // namespace hm::test
