// Pointer events through the whole application, driven by input scripts: clicks by
// mouse and by touch, presses that leave, drags, two fingers at once, raycast blocking.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "support/engine/TestApp.h"

namespace hm::test {
namespace {

// Feeds timed mouse and touch scripts to a complete TestApp and checks which UI element gets the
// resulting events. Scenes are built as JSON; the script goes in through TestAppOptions before the
// app is constructed, RunFor then advances time past the scripted lines, and results are read from
// CallCounter, PointerRecorder, Slider or the EventSystem. Three button tests share RunButton,
// while the others build their own app, one of them with no script, calling Raycast directly. Code
// listeners must be attached after construction but before RunFor, or early events would go
// uncounted.
const Rect kButton{300, 400, 200, 80};  // screen pixels from the bottom left
// The exact centre of kButton, which spans x 300 to 500 and y 400 to 480. Moving the button means
// moving this point too, and keeping kOutside clear of both the button and the cover.
const Vec2 kInside{400, 440};
const Vec2 kOutside{700, 100};

// Builds the button with two observers: a designer onClick call that reaches "Counter" by object
// name, and a PointerRecorder for the raw events. A null overlayComponents means no cover at all,
// and overlayActive then has no effect.
Json ButtonScene(Json overlayComponents = nullptr, bool overlayActive = true) {
    Json button = Box(
        "Button", kButton,
        {{{"type", "Image"}},
         {{"type", "Button"},
          {"onClick", {{{"object", "Counter"}, {"component", "CallCounter"}, {"call", "Count"}}}}},
         {{"type", "PointerRecorder"}}});
    std::vector<Json> children{button};
    if (!overlayComponents.is_null()) {
        // Spans x 250 to 550 and y 350 to 550, so it overlaps the whole button. It is added after
        // the button, which puts it in front; swapping the order would leave the blocking cases
        // with nothing to block.
        Json cover = Box("Cover", {250, 350, 300, 200}, overlayComponents);
        cover["active"] = overlayActive;
        children.push_back(cover);
    }
    Json scene = CanvasScene(children);
    // The counter is a top-level object beside the canvas, not a child of it, so it takes no part
    // in hit testing.
    scene["objects"].push_back({{"name", "Counter"}, {"components", {{{"type", "CallCounter"}}}}});
    return scene;
}

// A button scene run to the end of its script, with a code handler counting too.
struct ButtonRun {
    // Kept after the run so that a test can still query the recorder or raycast into the final
    // state.
    std::unique_ptr<TestApp> app;
    // Copied from the CallCounter once the run ends, whereas code is incremented live by the
    // listener.
    int designer = 0;
    int code = 0;
};

// Plays the script against the scene for one second, so every script line must fall before 1.0. An
// app that fails to start is reported and both counts stay 0. EXPECT is used because ASSERT needs
// a function returning void.
std::unique_ptr<ButtonRun> RunButton(const Json& scene, const std::string& script) {
    auto run = std::make_unique<ButtonRun>();
    TestAppOptions options;
    options.script = script;
    run->app = std::make_unique<TestApp>(scene, options);
    TestApp& app = *run->app;
    EXPECT_TRUE(app.Ok()) << app.ErrorText();
    if (!app.Ok()) return run;
    // The listener keeps a raw pointer to the ButtonRun. That works because the run lives on the
    // heap: returning the unique_ptr moves ownership but not the object, so the address stays the
    // same.
    app.Get<Button>("Canvas/Button")->onClick.AddListener([r = run.get()] { ++r->code; });
    app.RunFor(1.0);
    run->designer = app.Get<CallCounter>("Counter")->calls;
    return run;
}

TEST(UiPointer, ButtonClickRunsDesignerCallsAndCodeHandlersOnceForMouseAndTouch) {
    // The last case puts down and up at the same time, 0.2, so the press has already ended when
    // the frame handles it. Code that looked just at the button state at the end of a frame would
    // miss the click.
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"mouse", MouseAt(0.1, kInside) + MouseButton(0.2, true) + MouseButton(0.3, false)},
        // The first finger also moves the mouse and presses its button: still one click.
        {"touch", TouchLine(0.1, 3, "down", kInside) + TouchLine(0.3, 3, "up", kInside)},
        {"tap within one frame",
         TouchLine(0.2, 0, "down", kInside) + TouchLine(0.2, 0, "up", kInside)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = RunButton(ButtonScene(), c.script);
        EXPECT_EQ(run->designer, 1);
        EXPECT_EQ(run->code, 1);
    }
}

TEST(UiPointer, ClickNeedsDownAndUpOnTheSameElement) {
    // The pointer field is the id used in recorded events: -1 for the mouse, otherwise the finger
    // number from the script. The last case shows that leaving does not cancel a press for good:
    // coming back before the release still clicks.
    const struct {
        const char* name;
        std::string script;
        int pointer;
        bool downOnButton;
        int clicks;
    } cases[] = {
        {"mouse leaves before release",
         MouseAt(0.1, kInside) + MouseButton(0.2, true) + MouseAt(0.3, kOutside) +
             MouseButton(0.4, false),
         -1, true, 0},
        {"finger leaves before release",
         TouchLine(0.1, 1, "down", kInside) + TouchLine(0.2, 1, "move", kOutside) +
             TouchLine(0.3, 1, "up", kOutside),
         1, true, 0},
        {"finger pressed elsewhere, released on the button",
         TouchLine(0.1, 1, "down", kOutside) + TouchLine(0.2, 1, "move", kInside) +
             TouchLine(0.3, 1, "up", kInside),
         1, false, 0},
        {"finger leaves and comes back",
         TouchLine(0.1, 1, "down", kInside) + TouchLine(0.2, 1, "move", kOutside) +
             TouchLine(0.3, 1, "move", kInside) + TouchLine(0.4, 1, "up", kInside),
         1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = RunButton(ButtonScene(), c.script);
        EXPECT_EQ(run->designer, c.clicks);
        EXPECT_EQ(run->code, c.clicks);
        // The up goes to the element that took the down, wherever the pointer is then.
        const auto* recorder = run->app->Get<PointerRecorder>("Canvas/Button");
        // Recorder entries are the event name, a space and the pointer id, such as "down -1" for a
        // mouse press.
        const std::string id = std::to_string(c.pointer);
        EXPECT_EQ(recorder->Count("down " + id), c.downOnButton ? 1 : 0);
        EXPECT_EQ(recorder->Count("up " + id), c.downOnButton ? 1 : 0);
    }
}

TEST(UiPointer, WhatBlocksTheButtonBeneath) {
    // Each cover lies over the button, and clicks says whether the press gets through to it: 1
    // when the cover is ignored, 0 when it takes the press.
    const struct {
        const char* name;
        Json cover;
        bool active;
        int clicks;
    } cases[] = {
        {"an image on top takes the press", {{{"type", "Image"}}}, true, 0},
        {"a disabled image is not hit", {{{"type", "Image"}, {"enabled", false}}}, true, 1},
        {"an image that is no raycast target",
         {{{"type", "Image"}, {"raycastTarget", false}}},
         true,
         1},
        {"an image on an inactive object", {{{"type", "Image"}}}, false, 1},
        {"a group that lets pointers through",
         {{{"type", "Image"}}, {{"type", "CanvasGroup"}, {"blocksRaycasts", false}}},
         true,
         1},
        {"a text is no raycast target by default", {{{"type", "Text"}, {"text", "over"}}}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run =
            RunButton(ButtonScene(c.cover, c.active),
                      TouchLine(0.1, 1, "down", kInside) + TouchLine(0.2, 1, "up", kInside));
        EXPECT_EQ(run->designer, c.clicks);
        // Asks the event system directly as well, so a wrong click count can be told apart from a
        // wrong hit. The same field gives the expected name: 1 means "Button" was reached, 0 means
        // "Cover" stopped the ray.
        SceneObject* hit = run->app->GetWorld().Service<EventSystem>().Raycast(kInside);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->Name(), c.clicks ? "Button" : "Cover");
    }
}

TEST(UiPointer, HitsGoFrontToBackAcrossCanvasesAndStopAtMasks) {
    // A second canvas with an image over the button; its sorting order decides.
    for (const int order : {-1, 1}) {
        SCOPED_TRACE(order);
        Json scene = ButtonScene();
        // Builds a whole scene just to take its canvas object out, then adds that to the first
        // scene under another name so the two canvases can be told apart. The sheet fills 1280 x
        // 720, so it overlaps the button for both orders.
        Json second = CanvasScene({Box("Sheet", {0, 0, 1280, 720}, {{{"type", "Image"}}})},
                                  {{"sortingOrder", order}})["objects"][0];
        second["name"] = "Popup";
        scene["objects"].push_back(second);
        TestAppOptions options;
        TestApp app(scene, options);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.Frame();
        SceneObject* hit = app.GetWorld().Service<EventSystem>().Raycast(kInside);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->Name(), order > 0 ? "Sheet" : "Button");
    }
    // A mask clips what lies outside it: the child sticking out is hit only inside.
    Json masked = CanvasScene({Box("Window", {100, 100, 200, 200}, {{{"type", "RectMask"}}},
                                   {Box("Wide", {0, 0, 600, 100}, {{{"type", "Image"}}})})});
    TestApp app(masked, {});
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    EventSystem& events = app.GetWorld().Service<EventSystem>();
    EXPECT_TRUE(events.Raycast({250, 150}));
    EXPECT_FALSE(events.Raycast({350, 150}));
}

TEST(UiPointer, TwoFingersHoldTwoWidgetsEachWithItsOwnEvents) {
    Json scene = CanvasScene(
        {Box("Left", {50, 50, 300, 300}, {{{"type", "Image"}}, {{"type", "PointerRecorder"}}}),
         Box("Right", {900, 50, 300, 300}, {{{"type", "Image"}}, {{"type", "PointerRecorder"}}})});
    TestAppOptions options;
    // The two fingers overlap in time and their lines alternate, so state shared between pointers
    // would show up as mixed events. The first moves, 60 and 90 pixels, each start a drag at once.
    options.script =
        TouchLine(0.1, 1, "down", {200, 200}) + TouchLine(0.15, 2, "down", {1000, 200}) +
        TouchLine(0.2, 1, "move", {260, 200}) + TouchLine(0.25, 2, "move", {1000, 290}) +
        TouchLine(0.3, 1, "move", {300, 230}) + TouchLine(0.35, 1, "up", {300, 230}) +
        TouchLine(0.4, 2, "move", {1050, 300}) + TouchLine(0.45, 2, "up", {1050, 300});
    TestApp app(scene, options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* left = app.Get<PointerRecorder>("Canvas/Left");
    auto* right = app.Get<PointerRecorder>("Canvas/Right");
    EventSystem& events = app.GetWorld().Service<EventSystem>();

    // Stops between finger 1's last move at 0.3 and its release at 0.35, while both fingers are
    // down. Id 7 never appears in the script and must report false.
    app.RunFor(0.32);
    EXPECT_TRUE(events.IsPointerOverUI(1));
    EXPECT_TRUE(events.IsPointerOverUI(2));
    EXPECT_FALSE(events.IsPointerOverUI(7));
    EXPECT_TRUE(events.IsPointerOverUI(-1));  // the first finger drives the mouse
    EXPECT_TRUE(events.AnyPointerOnUI());
    EXPECT_EQ(left->Count("down 1"), 1);
    EXPECT_EQ(right->Count("down 2"), 1);
    EXPECT_EQ(left->Count("up 1"), 0);

    app.RunFor(0.5);
    // The full lists are compared, so a stray event from the other finger or from the mouse (-1)
    // would fail too. The order is part of the check: up, then click even after a drag, then
    // enddrag, and exit once the finger is gone.
    const std::vector<std::string> leftExpected = {"enter 1", "down 1",    "begindrag 1",
                                                   "drag 1",  "drag 1",    "up 1",
                                                   "click 1", "enddrag 1", "exit 1"};
    const std::vector<std::string> rightExpected = {"enter 2", "down 2",    "begindrag 2",
                                                    "drag 2",  "drag 2",    "up 2",
                                                    "click 2", "enddrag 2", "exit 2"};
    EXPECT_EQ(left->events, leftExpected);
    EXPECT_EQ(right->events, rightExpected);
    // Each drag carries the movement since the previous event: together the whole way.
    EXPECT_EQ(left->dragSum[1], Vec2(100, 30));
    EXPECT_EQ(right->dragSum[2], Vec2(50, 100));
    EXPECT_EQ(left->pressPosition[1], Vec2(200, 200));
    EXPECT_FALSE(events.AnyPointerOnUI());
    EXPECT_FALSE(events.IsPointerOverUI(-1));
}

TEST(UiPointer, DragBeginsPastTheThresholdWithTheWholeMovement) {
    Json scene = CanvasScene(
        {Box("Pad", {0, 0, 600, 600}, {{{"type", "Image"}}, {{"type", "PointerRecorder"}}})});
    TestAppOptions options;
    // The moves are 3 pixels, then 10 from the press point, then none, then (-20, 20).
    options.script = TouchLine(0.1, 4, "down", {100, 100}) + TouchLine(0.2, 4, "move", {103, 100}) +
                     TouchLine(0.3, 4, "move", {110, 100}) + TouchLine(0.4, 4, "move", {110, 100}) +
                     TouchLine(0.5, 4, "move", {90, 120}) + TouchLine(0.6, 4, "up", {90, 120});
    TestApp app(scene, options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    auto* pad = app.Get<PointerRecorder>("Canvas/Pad");
    app.RunFor(0.25);
    EXPECT_EQ(pad->Count("begindrag 4"), 0);  // 3 px is below the 5 px threshold
    app.RunFor(0.6);
    EXPECT_EQ(pad->Count("begindrag 4"), 1);
    EXPECT_EQ(pad->Count("drag 4"), 2);  // standing still sends nothing
    // The first drag carries (10, 0), counted from the press, and the second (-20, 20), giving
    // (-10, 20). Dropping the 3 pixels made below the threshold would give (-13, 20).
    EXPECT_EQ(pad->dragSum[4], Vec2(-10, 20));
}

Json SliderScene(bool wholeNumbers) {
    // Anchors at opposite corners with a zero sizeDelta make a rectangle exactly fill its parent.
    // Both areas therefore match the slider's own 400 pixel width, which the expected positions in
    // the test rely on.
    const Json stretch = {{"type", "RectTransform"},
                          {"anchorMin", {0, 0}},
                          {"anchorMax", {1, 1}},
                          {"sizeDelta", {0, 0}}};
    Json handle = {
        {"name", "Handle"},
        {"components", {{{"type", "RectTransform"}, {"sizeDelta", {20, 0}}}, {{"type", "Image"}}}}};
    Json fill = {{"name", "Fill"}, {"components", {stretch, {{"type", "Image"}}}}};
    // The fill and handle are referenced by full path, so renaming an object or changing the
    // nesting means updating these strings. Json::array keeps the one-element lists as arrays,
    // since plain braces around a single Json value may collapse to the value itself.
    Json slider = Box("Slider", {100, 100, 400, 40},
                      {{{"type", "Image"}},
                       {{"type", "Slider"},
                        {"minValue", 0},
                        {"maxValue", 10},
                        {"wholeNumbers", wholeNumbers},
                        {"fillRect", {{"object", "Canvas/Slider/Fill Area/Fill"}}},
                        {"handleRect", {{"object", "Canvas/Slider/Handle Area/Handle"}}}}},
                      {{{"name", "Fill Area"},
                        {"components", Json::array({stretch})},
                        {"children", Json::array({fill})}},
                       {{"name", "Handle Area"},
                        {"components", Json::array({stretch})},
                        {"children", Json::array({handle})}}});
    return CanvasScene({slider});
}

TEST(UiPointer, SliderFollowsTheDraggedPointer) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole numbers" : "fractions");
        // Track from x 100 to 500: the value is (x - 100) / 400 x 10, clamped.
        const struct {
            // For example, x 396 gives 296 / 400 x 10 = 7.4, or 7 in whole numbers; x 650 gives
            // 13.75, clamped to 10; x 20 gives -2, clamped to 0. Those last two lie beyond the
            // slider's ends, so they also show that it keeps following a pointer that has left it.
            float x;
            float value;
        } steps[] = {
            {220, 3}, {396, whole ? 7.0f : 7.4f}, {650, 10}, {20, 0}, {158, whole ? 1.0f : 1.45f}};
        std::string script = TouchLine(0.1, 1, "down", {steps[0].x, 120});
        for (int i = 1; i < 5; ++i)
            script += TouchLine(0.1 + 0.1 * i, 1, "move", {steps[i].x, 130});
        script += TouchLine(0.7, 1, "up", {158, 130});
        TestAppOptions options;
        options.script = script;
        TestApp app(SliderScene(whole), options);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        auto* slider = app.Get<Slider>("Canvas/Slider");
        std::vector<float> heard;
        slider->onValueChanged.AddListener([&heard](float v) { heard.push_back(v); });
        for (int i = 0; i < 5; ++i) {
            // The press is at 0.1 and the moves follow every 0.1 s, so running 0.15 first and 0.1
            // after that samples midway between script lines, at 0.15, 0.25 and so on to 0.55.
            app.RunFor(i == 0 ? 0.15 : 0.1);
            EXPECT_NEAR(slider->Value(), steps[i].value, 1e-4) << "step " << i;
            // The handle sits at the value along the track, the fill reaches it.
            const Rect handle = app.Find("Canvas/Slider/Handle Area/Handle")
                                    ->GetComponent<RectTransform>()
                                    ->ScreenRect();
            // The handle follows the value, not the finger: at x 396 with whole numbers the value
            // is 7 and the handle's centre sits at 380.
            EXPECT_NEAR(handle.Center().x, 100 + 400 * steps[i].value / 10, 1e-3);
            const Rect fill = app.Find("Canvas/Slider/Fill Area/Fill")
                                  ->GetComponent<RectTransform>()
                                  ->ScreenRect();
            EXPECT_NEAR(fill.width, 400 * steps[i].value / 10, 1e-3);
        }
        // One notification per step, the first from the press itself. The run ends before the
        // release at 0.7, so that line plays no part in the count.
        ASSERT_EQ(heard.size(), 5u);
        EXPECT_NEAR(heard.back(), steps[4].value, 1e-4);
    }
}

}  // namespace
}  // namespace hm::test
