// The UI drawn by the GL renderer on a hidden surface (Xvfb with Mesa when there is no
// display), read back where the rectangles say; writes a picture of the example panel
// into the build tree. Skips where there is no display or no GL 3.3.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/GlSurface.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "support/engine/Display.h"

namespace hm::test {
namespace {

struct Rgb {
    int r, g, b;
};

// A real renderer and UI over a hidden surface. A test calls Open first, builds objects under a
// canvas, then calls DrawFrame, which fills the pixels that At reads.
class GlUi : public ::testing::Test {
protected:
    void Open(int width, int height) {
        std::string reason;
        auto surface = MakeHiddenGlSurface(width, height, reason);
        if (!surface) GTEST_SKIP() << reason;
        world = std::make_unique<World>();
        resources = std::make_unique<Resources>(HM_DATA_DIR);
        world->SetService<Resources>(resources.get());
        // The same settings object is offered under both its const and its plain type.
        world->SetService<const ProjectSettings>(&project);
        world->SetService<ProjectSettings>(&project);
        render = world->AddSystem(std::make_unique<RenderSystem>(*world, std::move(surface),
                                                                 &ShaderLibrary::Of(*resources)));
        if (render->IsNull()) GTEST_SKIP() << "the GL context cannot be used by the renderer";
        // The UI system draws into the renderer's overlay, so the renderer has to exist first.
        ui = world->AddSystem(std::make_unique<UISystem>(*world, &render->Overlay()));
        world->SetService<EventSystem>(&ui->Events());
        SceneObject* camera = world->CreateObject("Camera");
        // A blue of 0.2 reads back as 0.2 * 255 = 51, the background colour the tests compare
        // with.
        camera->AddComponent<Camera>()->backgroundColor = {0, 0, 0.2f, 1};
        w = width;
        h = height;
    }

    // With anchors and pivot all at the lower left corner, the anchored position is the box's own
    // lower left corner measured from the parent's, and the size delta is its full size. A
    // rectangle of {100, 100, 200, 100} therefore spans x 100..300 and y 100..200.
    SceneObject* AddBox(SceneObject* parent, const char* name, Rect canvasRect) {
        SceneObject* o = world->CreateObject(name, &parent->GetTransform());
        RectTransform* r = o->AddComponent<RectTransform>();
        r->SetAnchors({0, 0}, {0, 0});
        r->SetPivot({0, 0});
        r->SetSizeDelta(canvasRect.Size());
        r->SetAnchoredPosition(canvasRect.Min());
        return o;
    }

    // Runs one frame of 1/60 second and copies the screen into pixels, whose size must match the
    // one given to Open because At computes its index from it.
    void DrawFrame() {
        world->Frame(1.0f / 60.0f);
        int rw = 0, rh = 0;
        ASSERT_TRUE(render->ReadScreen(pixels, rw, rh));
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
    }

    // x, y in pixels from the bottom left, like the UI.
    Rgb At(int x, int y) const {
        // The rows are stored top first with four bytes per pixel, so y is flipped. On a 320 x 180
        // screen, (60, 75) is row 180 - 1 - 75 = 104 and byte (104 * 320 + 60) * 4 = 133360.
        const size_t i =
            (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    ProjectSettings project;
    std::unique_ptr<Resources> resources;
    // Declared after project and resources, so it is destroyed before them: the world holds plain
    // pointers to both as services. It also owns the systems that render and ui point to.
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    UISystem* ui = nullptr;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
};

// Compares channel by channel; the tolerance leaves room for rounding and blending in the
// renderer.
bool Near(Rgb a, Rgb b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST_F(GlUi, ImageAndTextLandWhereTheirRectanglesSay) {
    Open(640, 360);
    // The 1280 x 720 reference on a 640 x 360 screen: half a pixel per canvas unit.
    SceneObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Image* image = AddBox(canvas, "Red", {100, 100, 200, 100})->AddComponent<Image>();
    image->color = {1, 0, 0, 1};
    Text* text = AddBox(canvas, "Label", {700, 400, 400, 120})->AddComponent<Text>();
    text->text = "Hollowmere ЖŞ";
    text->fontSize = 48;
    text->color = {1, 1, 1, 1};
    DrawFrame();

    // The image covers screen x 50..150, y 50..100 and nothing around it.
    const Rgb red{255, 0, 0}, background{0, 0, 51};
    // Points just inside two opposite corners, and the middle. Pixel (149, 99) is the last one
    // covered at the upper right.
    for (const auto& p : std::vector<std::pair<int, int>>{{51, 51}, {149, 99}, {100, 75}}) {
        EXPECT_TRUE(Near(At(p.first, p.second), red)) << p.first << "," << p.second;
    }
    // One point just beyond each of the four edges.
    for (const auto& p :
         std::vector<std::pair<int, int>>{{48, 75}, {152, 75}, {100, 48}, {100, 102}}) {
        EXPECT_TRUE(Near(At(p.first, p.second), background)) << p.first << "," << p.second;
    }

    // The text is white inside its rectangle (screen x 350..550, y 200..260) and leaves
    // every pixel outside it alone.
    int lit = 0, strayOutside = 0;
    // The scan takes in a margin of at least 50 pixels around the text's rectangle, so glyphs that
    // spill over are noticed. It starts at x 300, clear of the red image.
    for (int y = 150; y < 320; ++y) {
        for (int x = 300; x < 640; ++x) {
            // Green must be high as well as red; the blue background has neither, and faint glyph
            // edges do not count.
            const bool bright = At(x, y).r > 128 && At(x, y).g > 128;
            const bool inside = x >= 350 && x < 550 && y >= 200 && y < 260;
            lit += bright && inside;
            strayOutside += bright && !inside;
        }
    }
    // A low bar on purpose of 300 out of 200 * 60 = 12000 pixels: it shows that text was drawn
    // without depending on exact glyph shapes.
    EXPECT_GT(lit, 300);
    EXPECT_EQ(strayOutside, 0);
}

TEST_F(GlUi, ScreenshotOfTheExamplePanel) {
    Open(1280, 720);
    std::ifstream in(std::string(HM_SOURCE_DIR) + "/docs/engine/ui.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string s = doc.str();
    // The search starts at the marker, so other JSON blocks earlier in the document are passed
    // over. The 7 added to start below is the length of the opening fence with its "json".
    const size_t start = s.find("```json", s.find("<!-- example-hud -->"));
    const size_t end = s.find("```", start + 7);
    ASSERT_NE(start, std::string::npos);
    const Json scene = Json::parse(s.substr(start + 7, end - start - 7));
    SceneFile file(*world, *resources, project);
    const SceneLoadResult result = file.LoadJson(scene, "ui.md");
    ASSERT_TRUE(result.Ok()) << (result.status.Errors().empty() ? ""
                                                                : result.status.Errors().front());
    const std::filesystem::path shot = std::filesystem::path(HM_BINARY_DIR) / "ui-panel.png";
    // A picture left by an earlier run would satisfy the existence check below.
    std::filesystem::remove(shot);
    world->Frame(1.0f / 60.0f);
    // The request only asks for the picture; the file is looked for after DrawFrame has rendered
    // another frame.
    ASSERT_TRUE(render->RequestScreenshot(shot));
    DrawFrame();
    EXPECT_TRUE(std::filesystem::exists(shot));
    // The panel's dark fill, the button's red and the slider's fill where the doc says.
    EXPECT_TRUE(Near(At(920, 460), {13, 13, 20}, 8));
    EXPECT_TRUE(Near(At(1000, 590), {140, 31, 26}, 6));
    // The track spans x 940..1220 and the slider starts at 5 of 10, so x 950 lies in the filled
    // half.
    EXPECT_TRUE(Near(At(950, 490), {204, 179, 77}, 6));
}

// The two radial fills sweep opposite ways; a renderer that dropped triangles of one winding would
// lose one of them.
TEST_F(GlUi, FilledImagesAndWrappedTextDrawBothWindings) {
    Open(960, 540);  // 0.75 pixels per canvas unit
    SceneObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Two radial quarters from the bottom, one each way round, and a half bar.
    Image* cw = AddBox(canvas, "Clockwise", {100, 100, 200, 200})->AddComponent<Image>();
    Image* ccw = AddBox(canvas, "Anticlockwise", {400, 100, 200, 200})->AddComponent<Image>();
    // The fill method and origin stay at their defaults, which the checks below expect to be
    // radial from the bottom.
    for (Image* img : {cw, ccw}) {
        img->type = Image::Type::Filled;
        img->fillAmount = 0.25f;
        img->color = {0, 1, 0, 1};
    }
    ccw->fillClockwise = false;
    Image* bar = AddBox(canvas, "Bar", {700, 100, 400, 60})->AddComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    bar->color = {1, 1, 0, 1};
    Text* text = AddBox(canvas, "Words", {100, 400, 500, 250})->AddComponent<Text>();
    text->text = "The lantern flickers twice before the cellar door gives way to the dark.";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    const std::filesystem::path shot = std::filesystem::path(HM_BINARY_DIR) / "ui-fills.png";
    world->Frame(1.0f / 60.0f);
    ASSERT_TRUE(render->RequestScreenshot(shot));
    DrawFrame();
    const Rgb green{0, 255, 0}, yellow{255, 255, 0}, background{0, 0, 51};
    const float s = 0.75f;
    // Takes canvas units and samples the screen pixel there: (150, 150) becomes 112.5 and is cut
    // to (112, 112).
    auto at = [&](float x, float y) {
        return At(static_cast<int>(x * s), static_cast<int>(y * s));
    };
    // Clockwise from the bottom: the lower left quarter; anticlockwise: the lower right.
    EXPECT_TRUE(Near(at(150, 150), green));
    // The first box is centred on x 200 and the second on x 500, so each pair of points lies left
    // and right of a centre, below the middle.
    EXPECT_TRUE(Near(at(250, 150), background));
    EXPECT_TRUE(Near(at(550, 150), green));
    EXPECT_TRUE(Near(at(450, 150), background));
    // Half of the 400 wide bar is filled, x 700..900: 800 is inside and 1000 is in the empty part.
    EXPECT_TRUE(Near(at(800, 130), yellow));
    EXPECT_TRUE(Near(at(1000, 130), background));
    EXPECT_GE(text->Layout().lines.size(), 3u);
}

TEST_F(GlUi, SpritesKeepTheirTopUpAndSlicedCornersTheirSize) {
    Open(320, 180);
    SceneObject* canvas = world->CreateObject("Canvas");
    Canvas* c = canvas->AddComponent<Canvas>();
    // One canvas unit is one pixel here, so the boxes below are given directly in screen pixels.
    c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    // An 8 x 8 texture: the top half red, the bottom half blue, a white 2-pixel frame.
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>(8, 8);
    // Point sampling keeps the colour edges hard when 8 texels are stretched over 80 pixels.
    sprite->texture->filter = Texture::Filter::Point;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &sprite->texture->Pixels()[static_cast<size_t>(y * 8 + x) * 4];
            const bool frame = x < 2 || y < 2 || x > 5 || y > 5;
            // Red is on in the frame and the top half, blue in the frame and the bottom half,
            // green in the frame alone. Texel (3, 3) is red, (3, 4) blue and (0, 0) white.
            p[0] = frame || y < 4 ? 255 : 0;
            p[1] = frame ? 255 : 0;
            p[2] = frame || y >= 4 ? 255 : 0;
            p[3] = 255;
        }
    }
    sprite->texture->MarkChanged();
    sprite->rect = {0, 0, 8, 8};
    // The border matches the painted frame, so the slices are cut exactly where the white ends.
    sprite->border = {2, 2, 2, 2};
    Image* plain = AddBox(canvas, "Plain", {20, 20, 80, 80})->AddComponent<Image>();
    plain->sprite = sprite;
    Image* sliced = AddBox(canvas, "Sliced", {150, 20, 150, 100})->AddComponent<Image>();
    sliced->sprite = sprite;
    sliced->type = Image::Type::Sliced;
    DrawFrame();
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};
    // Each texel covers 10 pixels of the plain image. Screen y 75 is 25 below its top at 100,
    // which is texel row 2, the first one under the frame.
    EXPECT_TRUE(Near(At(60, 75), red));   // upper middle
    EXPECT_TRUE(Near(At(60, 40), blue));  // lower middle
    EXPECT_TRUE(Near(At(22, 60), white));
    // The sliced frame stays 2 pixels wide however large the image.
    EXPECT_TRUE(Near(At(151, 70), white));
    // Plain stretching would make the left frame 150 * 2 / 8 = 37.5 pixels wide, and this pixel
    // would be white.
    EXPECT_TRUE(Near(At(153, 70), red));
    EXPECT_TRUE(Near(At(225, 21), white));
    // Likewise the bottom frame covers only y 20 and 21; stretched, it would reach 25 pixels up.
    EXPECT_TRUE(Near(At(225, 23), blue));
}

}  // namespace
}  // namespace hm::test
