// Menu screens: navigation kept inside the topmost open screen, Tab in reading order,
// Escape and pad "b" going back one screen, and the visible focus outline.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusFrame.h"
#include "engine/ui/UIScreen.h"
#include "support/engine/TestApp.h"

namespace hm::test {
namespace {

std::string Key(double t, const char* key) {
    return std::to_string(t) + " key " + key + " down\n" + std::to_string(t + 0.05) + " key " +
           key + " up\n";
}

std::string Pad(double t, const char* button) {
    return std::to_string(t) + " pad button " + button + " down\n" + std::to_string(t + 0.05) +
           " pad button " + button + " up\n";
}

Json ButtonBox(const std::string& name, Rect r) {
    return Box(name, r, {{{"type", "Image"}}, {{"type", "Button"}}});
}

Json CountTo(const std::string& counter) {
    return {{{"object", counter}, {"component", "CallCounter"}, {"call", "Count"}}};
}

// A HUD button above a menu screen of three controls (A B on one row, C below), whose
// back goes to "MenuBack"; inside the menu, a confirmation screen (closed at first) of
// two buttons whose back goes to "ConfirmBack"; the focus outline last on the canvas.
Json MenuScene() {
    Json confirm = Box(
        "Confirm", {0, 0, 1280, 720}, {{{"type", "UIScreen"}, {"onBack", CountTo("ConfirmBack")}}},
        {ButtonBox("Yes", {100, 100, 200, 60}), ButtonBox("No", {400, 100, 200, 60})});
    confirm["active"] = false;
    Json menu = Box("Menu", {0, 0, 1280, 720},
                    {{{"type", "UIScreen"},
                      {"firstSelected", {{"object", "Canvas/Menu/B"}, {"component", "Button"}}},
                      {"onBack", CountTo("MenuBack")}}},
                    {ButtonBox("C", {100, 250, 200, 60}), ButtonBox("B", {400, 400, 200, 60}),
                     ButtonBox("A", {100, 400, 200, 60}), confirm});
    Json frame =
        Box("Focus", {0, 0, 10, 10}, {{{"type", "FocusFrame"}, {"thickness", 3}, {"padding", 4}}});
    Json scene = CanvasScene({ButtonBox("Hud", {100, 600, 200, 60}), menu, frame});
    for (const char* name : {"MenuBack", "ConfirmBack"}) {
        scene["objects"].push_back({{"name", name}, {"components", {{{"type", "CallCounter"}}}}});
    }
    return scene;
}

std::string SelectedName(TestApp& app) {
    const SceneObject* s = app.GetWorld().Service<EventSystem>().CurrentSelected();
    return s ? s->Name() : "(none)";
}

TEST(UiScreens, KeysAndPadStayInTheOpenScreenAndTabReadsItInOrder) {
    TestAppOptions options;
    options.script = Key(0.1, "Down") +  // nothing selected: the screen's first, B
                     Key(0.3, "Up") +    // the HUD button above is not in the screen
                     Key(0.5, "Tab") +   // reading order A B C: B -> C
                     Key(0.7, "Tab") +   // wraps: C -> A
                     "0.85 key Left Shift down\n" + Key(0.9, "Tab") +  // back: A -> C
                     "1.0 key Left Shift up\n" + Pad(1.1, "dpup") +    // C -> A (or B)
                     Key(1.3, "Escape") + Pad(1.5, "b");
    TestApp app(MenuScene(), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    const struct {
        double until;
        const char* selected;
    } steps[] = {{0.2, "B"}, {0.4, "B"}, {0.6, "C"}, {0.8, "A"}, {1.05, "C"}, {1.2, "A"}};
    double now = 0;
    for (const auto& s : steps) {
        app.RunFor(s.until - now);
        now = s.until;
        EXPECT_EQ(SelectedName(app), s.selected) << "at " << s.until;
    }
    EXPECT_EQ(app.Get<CallCounter>("MenuBack")->calls, 0);
    app.RunFor(0.2);
    EXPECT_EQ(app.Get<CallCounter>("MenuBack")->calls, 1);  // Escape
    app.RunFor(0.2);
    EXPECT_EQ(app.Get<CallCounter>("MenuBack")->calls, 2);  // pad b
}

TEST(UiScreens, TheScreenOpenedLastTakesTheFocusAndTheBack) {
    TestAppOptions options;
    options.script = Key(0.1, "Down") + Key(0.3, "Right") + Key(0.5, "Up") + Key(0.7, "Escape") +
                     Key(0.9, "Escape");
    TestApp app(MenuScene(), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(0.2);
    EXPECT_EQ(SelectedName(app), "B");
    // The confirmation opens over the menu, the selection still on the menu's B.
    app.Find("Canvas/Menu/Confirm")->SetActive(true);
    ASSERT_EQ(UIScreen::Top(app.GetWorld()), app.Get<UIScreen>("Canvas/Menu/Confirm"));
    app.RunFor(0.2);
    EXPECT_EQ(SelectedName(app), "Yes");  // a move from outside lands on its first control
    app.RunFor(0.2);
    EXPECT_EQ(SelectedName(app), "Yes");  // the menu's controls above are out of reach
    app.RunFor(0.2);
    EXPECT_EQ(app.Get<CallCounter>("ConfirmBack")->calls, 1);
    EXPECT_EQ(app.Get<CallCounter>("MenuBack")->calls, 0);
    // Closed again, the menu is the top screen and gets the next back.
    app.Find("Canvas/Menu/Confirm")->SetActive(false);
    app.RunFor(0.2);
    EXPECT_EQ(app.Get<CallCounter>("ConfirmBack")->calls, 1);
    EXPECT_EQ(app.Get<CallCounter>("MenuBack")->calls, 1);
}

TEST(UiScreens, TheFocusFrameOutlinesTheSelectionOnItsCanvasOnly) {
    Json scene = MenuScene();
    // A second canvas with a button of its own.
    scene["objects"].push_back(
        {{"name", "Other"},
         {"components", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}}},
         {"children", {ButtonBox("Far", {900, 100, 100, 60})}}});
    TestApp app(scene);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    const FocusFrame* frame = app.Get<FocusFrame>("Canvas/Focus");
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->FramedRect());  // nothing selected
    EventSystem& events = app.GetWorld().Service<EventSystem>();
    events.SetSelected(app.Find("Canvas/Menu/A"));
    app.Frame();
    const std::optional<Rect> r = frame->FramedRect();
    ASSERT_TRUE(r);
    // A is 200 x 60 at (100, 400); the outline's outer edge is 7 units out (scale 1).
    EXPECT_FLOAT_EQ(r->x, 93);
    EXPECT_FLOAT_EQ(r->y, 393);
    EXPECT_FLOAT_EQ(r->width, 214);
    EXPECT_FLOAT_EQ(r->height, 74);
    events.SetSelected(app.Find("Other/Far"));
    app.Frame();
    EXPECT_FALSE(frame->FramedRect());  // another canvas's control
    events.SetSelected(app.Find("Canvas/Menu/C"));
    app.Find("Canvas/Menu/C")->SetActive(false);
    app.Frame();
    EXPECT_FALSE(frame->FramedRect());  // a hidden control
}

}  // namespace
}  // namespace hm::test
