// Layout of rectangles on a scaled canvas, checked against positions worked out by hand
// for two screen sizes, and the containment of screen points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace hm::test {
namespace {

struct Ui {
    World world;
    UISystem* ui = nullptr;
    SceneObject* canvas = nullptr;

    explicit Ui(Vec2 screen, float match = 0.5f) {
        ui = world.AddSystem(std::make_unique<UISystem>(world));
        ui->SetScreenSizeOverride(screen);
        canvas = world.CreateObject("Canvas");
        Canvas* c = canvas->AddComponent<Canvas>();
        c->referenceResolution = {1280, 720};
        c->matchWidthOrHeight = match;
    }
    RectTransform* Add(const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 pivot, Vec2 position, Vec2 size) {
        SceneObject* o = world.CreateObject(name, &(parent ? parent : canvas)->GetTransform());
        RectTransform* r = o->AddComponent<RectTransform>();
        r->SetAnchors(anchorMin, anchorMax);
        r->SetPivot(pivot);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        return r;
    }
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

TEST(UiRectTransform, LayoutMatchesHandComputedScreenRects) {
    // Screens and their scale factors: 1280x720 is the reference; 1920x1080 is 1.5 both
    // ways; 1600x720 blends width 1.25 and height 1.0 half and half: sqrt(1.25).
    const struct {
        Vec2 screen;
        float scale;
    } screens[] = {{{1280, 720}, 1.0f}, {{1920, 1080}, 1.5f}, {{1600, 720}, std::sqrt(1.25f)}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(testing::Message() << sc.screen.x << "x" << sc.screen.y);
        Ui ui(sc.screen);
        const float s = sc.scale;
        // The canvas in canvas units.
        const float cw = sc.screen.x / s, ch = sc.screen.y / s;
        RectTransform* corner =
            ui.Add("Corner", nullptr, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
        RectTransform* topRight =
            ui.Add("TopRight", nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100});
        RectTransform* inset =
            ui.Add("Inset", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
        // Hangs below the top-right box, centred on its bottom edge, 5 units lower.
        RectTransform* tab =
            ui.Add("Tab", &topRight->Owner(), {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -5}, {50, 20});
        // Stretched across the middle of the screen, 60 units high, pivot at its left.
        RectTransform* band =
            ui.Add("Band", nullptr, {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {0, 30}, {0, 60});
        ui.ui->Layout();

        EXPECT_NEAR(ui.canvas->GetComponent<Canvas>()->ScaleFactor(), s, 1e-5);
        ExpectRect(corner->ScreenRect(), {10 * s, 20 * s, 100 * s, 50 * s});
        ExpectRect(topRight->ScreenRect(), {(cw - 210) * s, (ch - 110) * s, 200 * s, 100 * s});
        ExpectRect(inset->ScreenRect(), {20 * s, 20 * s, (cw - 40) * s, (ch - 40) * s});
        const float tabCentre = cw - 110;  // middle of the top-right box
        ExpectRect(tab->ScreenRect(),
                   {(tabCentre - 25) * s, (ch - 110 - 5 - 20) * s, 50 * s, 20 * s});
        ExpectRect(band->ScreenRect(),
                   {cw * 0.25f * s, (ch * 0.5f + 30 - 30) * s, cw * 0.5f * s, 60 * s});

        // The object's world position is its pivot in screen pixels from the bottom left.
        const Vec3 pivot = tab->GetTransform().Position();
        EXPECT_NEAR(pivot.x, tabCentre * s, 1e-3);
        EXPECT_NEAR(pivot.y, (ch - 115) * s, 1e-3);
        EXPECT_EQ(tab->Rect(), Rect(-25, -20, 50, 20));

        // Points just inside and just outside each edge of the tab.
        const Rect r = tab->ScreenRect();
        const float e = 0.25f;
        const struct {
            Vec2 p;
            bool inside;
        } points[] = {{r.Center(), true},
                      {{r.x + e, r.y + e}, true},
                      {{r.XMax() - e, r.YMax() - e}, true},
                      {{r.x - e, r.Center().y}, false},
                      {{r.XMax() + e, r.Center().y}, false},
                      {{r.Center().x, r.y - e}, false},
                      {{r.Center().x, r.YMax() + e}, false}};
        for (const auto& pt : points) {
            EXPECT_EQ(tab->ContainsScreenPoint(pt.p), pt.inside) << pt.p.x << "," << pt.p.y;
        }
    }
}

TEST(UiRectTransform, MovingTheTransformMovesTheRectangle) {
    Ui ui({1280, 720});
    RectTransform* base =
        ui.Add("Joystick", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {240, 240});
    RectTransform* stick =
        ui.Add("Stick", &base->Owner(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    ui.ui->Layout();
    EXPECT_EQ(stick->GetTransform().Position(), Vec3(200, 200, 0));

    // What the on-screen joystick does with its stick.
    stick->GetTransform().SetLocalPosition({30, -40, 0});
    EXPECT_EQ(stick->AnchoredPosition(), Vec2(30, -40));
    EXPECT_EQ(stick->GetTransform().Position(), Vec3(230, 160, 0));
    ui.ui->Layout();
    EXPECT_EQ(stick->GetTransform().Position(), Vec3(230, 160, 0));
    ExpectRect(stick->ScreenRect(), {190, 120, 80, 80});

    // On a bigger screen the offset scales with the canvas and stays relative.
    ui.ui->SetScreenSizeOverride({2560, 1440});
    ui.ui->Layout();
    EXPECT_EQ(stick->AnchoredPosition(), Vec2(30, -40));
    EXPECT_EQ(stick->GetTransform().Position(), Vec3(460, 320, 0));
    EXPECT_TRUE(stick->ContainsScreenPoint({460 + 79, 320}));
    EXPECT_FALSE(stick->ContainsScreenPoint({460 + 81, 320}));
}

TEST(UiRectTransform, ConstantPixelSizeAndSizeWithAnchors) {
    Ui ui({1000, 500});
    Canvas* c = ui.canvas->GetComponent<Canvas>();
    c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    c->scaleFactor = 2;
    RectTransform* bar = ui.Add("Bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30});
    ui.ui->Layout();
    // 500 x 250 canvas units; a full-width bar 30 units high at the top.
    ExpectRect(bar->ScreenRect(), {0, 440, 1000, 60});
    bar->SetSizeWithCurrentAnchors(0, 100);
    EXPECT_EQ(bar->SizeDelta(), Vec2(-400, 30));
    ExpectRect(bar->ScreenRect(), {400, 440, 200, 60});
}

}  // namespace
}  // namespace hm::test
