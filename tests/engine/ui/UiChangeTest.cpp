// The UI keeps what it computed (rectangles, image meshes, text layouts) until something it
// was made of changes: each kept value follows every change, and nothing is made again
// while nothing changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "support/engine/TestApp.h"

namespace hm::test {
namespace {

struct Ui {
    World world;
    UISystem* ui = nullptr;
    SceneObject* canvas = nullptr;

    Ui() {
        ui = world.AddSystem(std::make_unique<UISystem>(world));
        ui->SetScreenSizeOverride({1280, 720});
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        ui->Layout();
    }
    // A rectangle stretched over its parent, `inset` canvas units in from each edge.
    RectTransform* Stretched(const char* name, Transform& parent, float inset) {
        SceneObject* o = world.CreateObject(name, &parent);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->SetAnchors({0, 0}, {1, 1});
        r->SetSizeDelta({-2 * inset, -2 * inset});
        return r;
    }
    RectTransform* Fixed(const char* name, Transform& parent, Vec2 size) {
        SceneObject* o = world.CreateObject(name, &parent);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->SetSizeDelta(size);
        return r;
    }
};

void ExpectSize(const RectTransform& r, Vec2 size) {
    EXPECT_NEAR(r.Size().x, size.x, 1e-3f);
    EXPECT_NEAR(r.Size().y, size.y, 1e-3f);
}

TEST(UiKeptRectangles, FollowEveryChangeAboveThem) {
    Ui ui;
    RectTransform* panel = ui.Fixed("Panel", ui.canvas->GetTransform(), {400, 200});
    RectTransform* inner = ui.Stretched("Inner", panel->GetTransform(), 10);
    RectTransform* leaf = ui.Stretched("Leaf", inner->GetTransform(), 5);
    ui.ui->Layout();
    ExpectSize(*leaf, {370, 170});

    // The panel grows: both rectangles below it follow, and are placed again.
    panel->SetSizeDelta({600, 300});
    ExpectSize(*leaf, {570, 270});
    ui.ui->Layout();
    EXPECT_NEAR(leaf->ScreenRect().x, 640 - 300 + 15, 1e-3f);

    // Moved under another parent, the rectangles take its size.
    RectTransform* other = ui.Fixed("Other", ui.canvas->GetTransform(), {100, 80});
    inner->GetTransform().SetParent(&other->GetTransform(), false);
    ExpectSize(*leaf, {70, 50});
    ui.ui->Layout();
    EXPECT_NEAR(leaf->ScreenRect().width, 70, 1e-3f);

    // A plain object gets a rectangle later: the one below now stretches over it (before,
    // with no rectangle on its parent, it was its size delta alone).
    SceneObject* plain = ui.world.CreateObject("Plain", &ui.canvas->GetTransform());
    RectTransform* below = ui.Stretched("Below", plain->GetTransform(), -1);
    ExpectSize(*below, {2, 2});
    RectTransform* added = plain->AddComponent<RectTransform>();
    added->SetSizeDelta({50, 40});
    ExpectSize(*below, {52, 42});

    // That rectangle goes again.
    ui.world.Destroy(added);
    ui.world.Frame(1.0f / 60);
    ExpectSize(*below, {2, 2});

    // The screen changes size: the canvas and what is stretched over it follow.
    RectTransform* full = ui.Stretched("Full", ui.canvas->GetTransform(), 0);
    ui.ui->Layout();
    EXPECT_NEAR(full->ScreenRect().width, 1280, 1e-3f);
    ui.ui->SetScreenSizeOverride({640, 360});
    ui.ui->Layout();
    ExpectSize(*full, {1280, 720});  // canvas units: the canvas scales by a half
    EXPECT_NEAR(full->ScreenRect().width, 640, 1e-3f);
}

TEST(UiKeptRectangles, ALayoutPassVisitsOnlyWhatChanged) {
    Ui ui;
    RectTransform* root = &RectTransform::Of(*ui.canvas);
    RectTransform* panel = ui.Fixed("Panel", ui.canvas->GetTransform(), {400, 200});
    RectTransform* leaf = ui.Stretched("Leaf", panel->GetTransform(), 10);
    ui.ui->Layout();
    EXPECT_FALSE(root->LayoutPending());
    ui.ui->Layout();
    EXPECT_FALSE(root->LayoutPending());
    const uint64_t version = leaf->RectVersion();

    // A Transform moved by hand needs no pass: the rectangle is unchanged.
    leaf->GetTransform().SetLocalPosition({3, 4, 0});
    EXPECT_FALSE(root->LayoutPending());
    EXPECT_EQ(leaf->RectVersion(), version);

    // A change deep down marks the way up to the canvas, and the pass clears it.
    SceneObject* late = ui.world.CreateObject("Late", &leaf->GetTransform());
    late->AddComponent<RectTransform>();
    EXPECT_TRUE(root->LayoutPending());
    ui.ui->Layout();
    EXPECT_FALSE(root->LayoutPending());
    EXPECT_EQ(leaf->RectVersion(), version);
    panel->SetSizeDelta({401, 200});
    EXPECT_NE(leaf->RectVersion(), version);
}

TEST(UiKeptGeometry, ATextIsLaidOutOncePerChangeEvenWhenLong) {
    Json scene = CanvasScene(
        {Box("Label", {0, 0, 1280, 720}, {{{"type", "Text"}, {"text", "x"}, {"fontSize", 12}}}),
         Box("Bar", {0, 0, 200, 20},
             {{{"type", "Image"}, {"imageType", "filled"}, {"fillMethod", "horizontal"}}})});
    TestApp app(scene, {});
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.GetWorld().Service<UISystem>().SetBuildsGeometry(true);
    auto* text = app.Get<Text>("Canvas/Label");
    auto* bar = app.Get<Image>("Canvas/Bar");
    ASSERT_TRUE(text && bar);
    // A megabyte of words.
    std::string big;
    while (big.size() < (1u << 20)) big += "lantern cellar door ";
    text->text = big;
    app.Frame();
    ASSERT_TRUE(text->ResolvedFont());
    const int layouts = text->LayoutCount();
    const int builds = bar->MeshBuildCount();
    EXPECT_GT(text->Layout().glyphs.size(), 1000u);
    for (int i = 0; i < 5; ++i) app.Frame();
    EXPECT_EQ(text->LayoutCount(), layouts) << "nothing changed, nothing laid out";
    EXPECT_EQ(bar->MeshBuildCount(), builds);

    // Each kind of change lays out (or builds) once more, and only once.
    const struct {
        const char* what;
        std::function<void()> change;
        bool text;
    } changes[] = {
        {"one letter of the text", [&] { text->text[100] = 'X'; }, true},
        {"the font size", [&] { text->fontSize = 13; }, true},
        {"the text's rectangle",
         [&] {
             text->GetRectTransform()->SetSizeDelta({1000, 700});
         },
         true},
        {"the fill amount", [&] { bar->fillAmount = 0.5f; }, false},
        {"the image's rectangle",
         [&] {
             bar->GetRectTransform()->SetSizeDelta({300, 20});
         },
         false},
    };
    int expectedLayouts = layouts, expectedBuilds = builds;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        (c.text ? expectedLayouts : expectedBuilds) += 1;
        for (int i = 0; i < 3; ++i) app.Frame();
        EXPECT_EQ(text->LayoutCount(), expectedLayouts);
        EXPECT_EQ(bar->MeshBuildCount(), expectedBuilds);
    }
    // The bar's geometry in the overlay is the last one built: half of 300 wide.
    const ScreenDrawList& overlay = app.GetWorld().Service<UISystem>().Overlay();
    float left = 1e9f, right = -1e9f;
    for (const ScreenDrawCommand& cmd : overlay.Commands()) {
        if (cmd.texture) continue;
        for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
            const ScreenVertex& v = overlay.Vertices()[overlay.Indices()[i]];
            left = std::min(left, v.position.x);
            right = std::max(right, v.position.x);
        }
    }
    EXPECT_NEAR(right - left, 150, 1e-3f);
}

TEST(UiHeadless, NoGeometryIsMadeButTextsAreStillLaidOut) {
    Json scene =
        CanvasScene({Box("Label", {10, 10, 400, 60}, {{{"type", "Text"}, {"text", "Probes: 12"}}}),
                     Box("Back", {0, 0, 100, 100}, {{{"type", "Image"}}})});
    TestApp app(scene, {});
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    UISystem& ui = app.GetWorld().Service<UISystem>();
    EXPECT_FALSE(ui.BuildsGeometry());
    app.Frame();
    EXPECT_TRUE(ui.Overlay().Vertices().empty());
    EXPECT_EQ(app.Get<Image>("Canvas/Back")->MeshBuildCount(), 0);
    EXPECT_GT(app.Get<Text>("Canvas/Label")->Layout().glyphs.size(), 0u);
}

}  // namespace
}  // namespace hm::test
