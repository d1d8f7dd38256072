// Keyboard and gamepad focus: moving the selection between selectables by direction,
// submitting with "a" and Return, sliders stepped by the d-pad, toggles and groups.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "support/engine/TestApp.h"

namespace hm::test {
namespace {

Json CountingButton(const std::string& name, Rect r) {
    return Box(
        name, r,
        {{{"type", "Image"}},
         {{"type", "Button"},
          {"onClick",
           {{{"object", "Counter" + name}, {"component", "CallCounter"}, {"call", "Count"}}}}}});
}

std::string Pad(double t, const char* button) {
    return std::to_string(t) + " pad button " + button + " down\n" + std::to_string(t + 0.05) +
           " pad button " + button + " up\n";
}

std::string Key(double t, const char* key) {
    return std::to_string(t) + " key " + key + " down\n" + std::to_string(t + 0.05) + " key " +
           key + " up\n";
}

TEST(UiNavigation, DpadMovesTheSelectionAndASubmits) {
    //   A
    //   B   C        (a column of two and one to the right of the lower)
    Json scene = CanvasScene(
        {CountingButton("A", {100, 500, 200, 60}), CountingButton("B", {100, 400, 200, 60}),
         CountingButton("C", {400, 400, 200, 60})},
        {{"firstSelected", {{"object", "Canvas/A"}}}});
    for (const char* name : {"A", "B", "C"}) {
        scene["objects"].push_back(
            {{"name", std::string("Counter") + name}, {"components", {{{"type", "CallCounter"}}}}});
    }
    TestAppOptions options;
    options.script = Pad(0.1, "dpdown") +   // nothing selected yet: the canvas's first
                     Pad(0.3, "dpdown") +   // A -> B
                     Pad(0.5, "dpright") +  // B -> C
                     Pad(0.7, "dpright") +  // nothing further right: stays
                     Pad(0.9, "a") +        // clicks C
                     Key(1.1, "Up") +       // C -> A, the only one above
                     Key(1.3, "Return");    // clicks A
    TestApp app(scene, options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    EventSystem& events = app.GetWorld().Service<EventSystem>();
    const struct {
        double until;
        const char* selected;
    } steps[] = {{0.2, "A"}, {0.4, "B"}, {0.6, "C"}, {0.8, "C"},
                 {1.0, "C"}, {1.2, "A"}, {1.4, "A"}};
    double now = 0;
    for (const auto& s : steps) {
        app.RunFor(s.until - now);
        now = s.until;
        ASSERT_TRUE(events.CurrentSelected()) << "at " << s.until;
        EXPECT_EQ(events.CurrentSelected()->Name(), s.selected) << "at " << s.until;
    }
    EXPECT_EQ(app.Get<CallCounter>("CounterA")->calls, 1);
    EXPECT_EQ(app.Get<CallCounter>("CounterB")->calls, 0);
    EXPECT_EQ(app.Get<CallCounter>("CounterC")->calls, 1);
    // The selected button shows its selected tint.
    EXPECT_EQ(app.Get<Button>("Canvas/A")->CurrentState(), Selectable::State::Selected);
    EXPECT_EQ(app.Get<Graphic>("Canvas/A")->TransitionTint(),
              app.Get<Button>("Canvas/A")->colors.selectedColor);
}

TEST(UiNavigation, HeldStickRepeatsAfterADelay) {
    std::vector<Json> children;
    for (int i = 0; i < 6; ++i) {
        children.push_back(Box("B" + std::to_string(i),
                               {100, 600.0f - 80 * static_cast<float>(i), 200, 60},
                               {{{"type", "Image"}}, {{"type", "Button"}}}));
    }
    TestAppOptions options;
    // Down on the stick (y grows downwards) from 0.1 s to 0.95 s: a move at once, then at
    // the 0.5 s repeat delay and every 0.1 s after it.
    options.script = "0.1 pad axis lefty 1.0\n0.95 pad axis lefty 0\n";
    TestApp app(CanvasScene(children, {{"firstSelected", {{"object", "Canvas/B0"}}}}), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    EventSystem& events = app.GetWorld().Service<EventSystem>();
    app.RunFor(0.15);
    ASSERT_TRUE(events.CurrentSelected());
    EXPECT_EQ(events.CurrentSelected()->Name(), "B0");  // the first move selects the start
    app.RunFor(0.4);
    EXPECT_EQ(events.CurrentSelected()->Name(), "B0");
    app.RunFor(0.45);  // repeats at 0.6, 0.7, 0.8, 0.9
    EXPECT_EQ(events.CurrentSelected()->Name(), "B4");
}

TEST(UiNavigation, SelectedSliderStepsWithTheDpad) {
    Json slider = Box("Slider", {100, 100, 400, 40},
                      {{{"type", "Image"}},
                       {{"type", "Slider"},
                        {"minValue", 0},
                        {"maxValue", 5},
                        {"wholeNumbers", true},
                        {"value", 2}}});
    TestAppOptions options;
    options.script = Pad(0.1, "dpright") + Pad(0.3, "dpright") + Pad(0.5, "dpright") +
                     Pad(0.7, "dpright") + Pad(0.9, "dpleft");
    TestApp app(CanvasScene({slider}, {{"firstSelected", {{"object", "Canvas/Slider"}}}}), options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* s = app.Get<Slider>("Canvas/Slider");
    app.RunFor(0.2);
    EXPECT_EQ(s->Value(), 2);  // the first press only selects
    app.RunFor(0.6);
    EXPECT_EQ(s->Value(), 5);  // 3, 4, then clamped at the maximum
    app.RunFor(0.2);
    EXPECT_EQ(s->Value(), 4);
}

TEST(UiNavigation, TogglesFlipByClickAndKeepOneOnInAGroup) {
    auto toggle = [](const std::string& name, Rect r, bool on) {
        return Box(
            name, r,
            {{{"type", "Image"}},
             {{"type", "Toggle"},
              {"isOn", on},
              {"group", {{"object", "Canvas/Group"}}},
              {"graphic", {{"object", "Canvas/" + name + "/Check"}, {"component", "Image"}}}}},
            {Box("Check", {0, 0, 20, 20}, {{{"type", "Image"}}})});
    };
    Json scene = CanvasScene({{{"name", "Group"}, {"components", {{{"type", "ToggleGroup"}}}}},
                              toggle("One", {100, 100, 100, 100}, true),
                              toggle("Two", {300, 100, 100, 100}, false)});
    TestAppOptions options;
    options.script = TouchLine(0.1, 1, "down", {350, 150}) + TouchLine(0.15, 1, "up", {350, 150}) +
                     TouchLine(0.3, 1, "down", {350, 150}) + TouchLine(0.35, 1, "up", {350, 150});
    TestApp app(scene, options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* one = app.Get<Toggle>("Canvas/One");
    auto* two = app.Get<Toggle>("Canvas/Two");
    std::vector<std::string> heard;
    one->onValueChanged.AddListener(
        [&](bool on) { heard.push_back(std::string("one ") + (on ? "on" : "off")); });
    two->onValueChanged.AddListener(
        [&](bool on) { heard.push_back(std::string("two ") + (on ? "on" : "off")); });
    app.Frame();
    EXPECT_EQ(app.Get<Graphic>("Canvas/Two/Check")->ShownAlpha(), 0);
    app.RunFor(0.2);
    EXPECT_FALSE(one->IsOn());
    EXPECT_TRUE(two->IsOn());
    EXPECT_EQ(app.Get<Graphic>("Canvas/One/Check")->ShownAlpha(), 0);
    EXPECT_EQ(app.Get<Graphic>("Canvas/Two/Check")->ShownAlpha(), 1);
    // Clicking the only toggle that is on cannot turn the group off.
    app.RunFor(0.2);
    EXPECT_TRUE(two->IsOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"one off", "two on"}));
}

}  // namespace
}  // namespace hm::test
