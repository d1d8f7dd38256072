// The menu screens' helpers: the first control's focus, the version label and the safe
// area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "engine/platform/DeviceServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/SafeArea.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

using hm::Json;
using hm::test::TestApp;

// Components are created from this list, so the object can be named both as a selection and as the
// Button that FirstSelect refers to.
Json Button(const char* name) {
    return {{"name", name}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}};
}

// FirstSelect names the second button, so a panel that simply picked its first child would fail
// here. The panel starts inactive, which makes each SetActive(true) a fresh showing.
TEST(PanelFix, AShownPanelGivesItsFirstControlTheFocusAfterTheFrame) {
    Json panel{{"name", "Panel"},
               {"active", false},
               {"components",
                {{{"type", "RectTransform"}},
                 {{"type", "PanelFix"},
                  {"FirstSelect", {{"object", "Canvas/Panel/Second"}, {"component", "Button"}}}}}},
               {"children", {Button("First"), Button("Second")}}};
    Json scene{{"objects",
                {{{"name", "Canvas"},
                  {"components", {{{"type", "Canvas"}}}},
                  {"children", {Button("Hud"), panel}}}}}};
    TestApp app(scene);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    hm::EventSystem& events = app.GetWorld().Service<hm::EventSystem>();
    // The focus starts outside the panel, so finding it on "Second" later proves that the panel
    // moved it.
    events.SetSelected(app.Find("Canvas/Hud"));
    app.Frame();
    app.Find("Canvas/Panel")->SetActive(true);
    app.Frame();
    ASSERT_TRUE(events.CurrentSelected());
    EXPECT_EQ(events.CurrentSelected()->Name(), "Second");
    // Shown again after the player moved on: the focus returns to its first control.
    events.SetSelected(app.Find("Canvas/Panel/First"));
    // Hiding the panel for a frame makes the next activation a new showing rather than a call on
    // an object that is already active.
    app.Find("Canvas/Panel")->SetActive(false);
    app.Frame();
    app.Find("Canvas/Panel")->SetActive(true);
    app.Frame();
    EXPECT_EQ(events.CurrentSelected()->Name(), "Second");
}

TEST(UIVersion, ShowsTheBuildsVersion) {
    Json scene{{"objects",
                {{{"name", "Canvas"},
                  {"components", {{{"type", "Canvas"}}}},
                  {"children",
                   {{{"name", "Version"},
                     {"components", {{{"type", "Text"}, {"text", "?"}}, {{"type", "UIVersion"}}}}},
                    {{"name", "Bare"}, {"components", {{{"type", "UIVersion"}}}}}}}}}}};
    TestApp app(scene);
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    const std::string text = app.Get<hm::Text>("Canvas/Version")->text;
    EXPECT_EQ(text, "Version: " + hm::DeviceServices::ApplicationVersion());
    // regex_match needs the whole text to fit: "Version: 1.2.3" passes, while "Version: 1.2" or
    // any trailing text fails.
    EXPECT_TRUE(std::regex_match(text, std::regex("Version: [0-9]+\\.[0-9]+\\.[0-9]+"))) << text;
    EXPECT_TRUE(app.Find("Canvas/Bare")) << "without a text it changes nothing";
}

TEST(SafeArea, FitsItsRectangleIntoTheSafeAreaOrRemovesAnObjectWithoutOne) {
    // The four numbers are x, y, width and height in pixels. They have to be in the environment
    // before the app is built, because the variable is gone again by the first frame.
    setenv("HM_SAFE_AREA", "64,36,1152,648", 1);
    Json scene{{"objects",
                {{{"name", "Canvas"},
                  {"components", {{{"type", "Canvas"}}}},
                  {"children",
                   {{{"name", "Safe"},
                     {"components", {{{"type", "RectTransform"}}, {{"type", "SafeArea"}}}}}}}},
                 {{"name", "Loose"}, {"components", {{{"type", "SafeArea"}}}}}}}};
    TestApp app(scene);
    // Removed before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the variable set for later tests.
    unsetenv("HM_SAFE_AREA");
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    const auto* safe = app.Get<SafeArea>("Canvas/Safe");
    ASSERT_TRUE(safe);
    EXPECT_EQ(safe->safeAreaRect, hm::Vec4(64, 36, 1152, 648));
    const hm::RectTransform& rect = *app.Get<hm::RectTransform>("Canvas/Safe");
    // The anchors are fractions of a 1280x720 screen: 64/1280 and 36/720 give 0.05, (64+1152)/1280
    // and (36+648)/720 give 0.95.
    EXPECT_FLOAT_EQ(rect.AnchorMin().x, 0.05f);
    EXPECT_FLOAT_EQ(rect.AnchorMin().y, 0.05f);
    EXPECT_FLOAT_EQ(rect.AnchorMax().x, 0.95f);
    EXPECT_FLOAT_EQ(rect.AnchorMax().y, 0.95f);
    // "Loose" is a root object with neither a Canvas nor a RectTransform, so there is nothing to
    // fit; the object itself goes, not just its component.
    EXPECT_FALSE(app.Find("Loose"));
    EXPECT_TRUE(app.Log().Contains(
        "SafeArea: the safe area cannot be applied: the scene object has no UI rectangle: Loose"));
}

}  // namespace
}  // namespace game
