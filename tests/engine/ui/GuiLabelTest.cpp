// Immediate-mode labels drawn from OnGUI: GUI coordinates from the top left, over the
// canvases, for one frame only.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UISystem.h"
#include "support/engine/TestApp.h"

namespace hm::test {
namespace {

class LabelDrawer : public Component {
public:
    static void Reflect(TypeBuilder<LabelDrawer>&) {}
    bool draw = true;
    void OnGUI() override {
        if (!draw) return;
        GUIStyle style;
        style.fontSize = 30;
        style.textColor = {0, 1, 0, 1};
        GUI::Label(GetWorld(), {100, 720 - 172, 1280, 36}, "Probes: 12", style);
    }
};
HM_REGISTER_TYPE(LabelDrawer)

// Vertices of the overlay drawn in `color`, in drawing order.
std::vector<std::pair<size_t, Vec2>> VerticesOf(const ScreenDrawList& list, Color color) {
    std::vector<std::pair<size_t, Vec2>> out;
    for (size_t i = 0; i < list.Indices().size(); ++i) {
        const ScreenVertex& v = list.Vertices()[list.Indices()[i]];
        if (v.color == color) out.emplace_back(i, v.position);
    }
    return out;
}

TEST(UiGuiLabel, LabelIsDrawnInGuiCoordinatesAboveTheCanvasForThatFrame) {
    Json scene = CanvasScene(
        {Box("Backdrop", {0, 0, 1280, 720}, {{{"type", "Image"}, {"color", {0, 0, 1, 1}}}})});
    scene["objects"].push_back({{"name", "Probe"}, {"components", {{{"type", "LabelDrawer"}}}}});
    TestApp app(scene, {});
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // Headless runs make no overlay geometry unless asked: this test reads it.
    app.GetWorld().Service<UISystem>().SetBuildsGeometry(true);
    app.Frame();
    const ScreenDrawList& overlay = app.GetWorld().Service<UISystem>().Overlay();
    const auto label = VerticesOf(overlay, {0, 1, 0, 1});
    const auto backdrop = VerticesOf(overlay, {0, 0, 1, 1});
    ASSERT_FALSE(label.empty());
    ASSERT_FALSE(backdrop.empty());
    // "Probes: 12" without its space: nine glyph quads of six indices each.
    EXPECT_EQ(label.size(), 9u * 6u);
    float left = 1e9f, top = 1e9f, bottom = -1e9f;
    for (const auto& [index, p] : label) {
        EXPECT_GT(index, backdrop.back().first);  // drawn after, so above, the canvas
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    EXPECT_NEAR(left, 100, 4);  // the 'P' starts at the rectangle's left edge
    EXPECT_GE(top, 720 - 172);
    EXPECT_LE(bottom, 720 - 172 + 36);

    app.Get<LabelDrawer>("Probe")->draw = false;
    app.Frame();
    EXPECT_TRUE(VerticesOf(overlay, {0, 1, 0, 1}).empty());
}

}  // namespace
}  // namespace hm::test
