// The example HUD panel of docs/engine/ui.md, loaded as written and played with a mouse,
// a finger and a gamepad.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/engine/TestApp.h"

namespace hm::test {
namespace {

Json ExampleFromDocs() {
    std::ifstream in(std::string(HM_SOURCE_DIR) + "/docs/engine/ui.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const size_t marker = doc.find("<!-- example-hud -->");
    const size_t start = doc.find("```json", marker);
    const size_t end = doc.find("```", start + 7);
    if (marker == std::string::npos || start == std::string::npos || end == std::string::npos)
        return nullptr;
    return Json::parse(doc.substr(start + 7, end - start - 7), nullptr, false);
}

TEST(UiHudExample, TheDocumentedPanelLoadsAndPlays) {
    const Json scene = ExampleFromDocs();
    ASSERT_TRUE(scene.is_object()) << "the example in docs/engine/ui.md is missing or not JSON";
    TestAppOptions options;
    options.script = MouseAt(0.1, {1080, 600}) + MouseButton(0.15, true) + MouseButton(0.2, false) +
                     TouchLine(0.3, 2, "down", {1080, 490}) +
                     TouchLine(0.4, 2, "move", {1192, 495}) + TouchLine(0.5, 2, "up", {1192, 495}) +
                     "0.6 pad button a down\n0.65 pad button a up\n" +
                     "0.8 pad button dpup down\n0.85 pad button dpup up\n" +
                     "0.9 pad button a down\n0.95 pad button a up\n";
    TestApp app(scene, options);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();

    // Where the document says things are.
    const Rect panel = app.Find("HUD/Panel")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_EQ(panel, Rect(900, 440, 360, 260));
    const Vec3 resume = app.Find("HUD/Panel/Resume")->GetTransform().Position();
    EXPECT_EQ(resume, Vec3(1080, 600, 0));
    const Rect track = app.Find("HUD/Panel/Volume")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_EQ(track, Rect(940, 478, 280, 24));
    EXPECT_EQ(app.Get<Text>("HUD/Panel/Title")->Layout().missingGlyphs, 0);
    EXPECT_GT(app.Get<Text>("HUD/Panel/Resume/Label")->Layout().glyphs.size(), 0u);

    auto* slider = app.Get<Slider>("HUD/Panel/Volume");
    EXPECT_EQ(slider->Value(), 5);
    app.RunFor(0.25);
    EXPECT_EQ(app.Log().Count("resume clicked"), 1);
    app.RunFor(0.3);
    EXPECT_EQ(slider->Value(), 9);                    // (1192 - 940) / 280 of 10, rounded
    EXPECT_EQ(app.Log().Count("volume changed"), 1);  // the press at the middle keeps 5
    // The finger's press selected the slider, so "a" has nothing to click ...
    app.RunFor(0.2);
    EXPECT_EQ(app.Log().Count("resume clicked"), 1);
    // ... until the d-pad moves the selection up from the slider to the button.
    app.RunFor(0.2);
    ASSERT_TRUE(app.GetWorld().Service<EventSystem>().CurrentSelected());
    EXPECT_EQ(app.GetWorld().Service<EventSystem>().CurrentSelected()->Name(), "Resume");
    app.RunFor(0.2);
    EXPECT_EQ(app.Log().Count("resume clicked"), 2);
}

}  // namespace
}  // namespace hm::test
