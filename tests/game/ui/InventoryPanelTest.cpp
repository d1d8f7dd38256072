/*
 * Drives the item panel through a small JSON scene and checks what it shows for a given inventory.
 * A test fills the inventory with Add, switches the panel on with Open, and reads the children of
 * the stack as a Shown snapshot. The inventory is reached through static calls, so the panel and
 * the test share it without passing it along. Stock has to be added before Open, because the
 * buttons are read as they stand after that opening.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/UIStackPanel.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

// Keys in extra are merged over the base record, so a caller can add anchors or sizes; without an
// argument the record holds just its type.
hm::Json Rect(hm::Json extra = hm::Json::object()) {
    hm::Json r{{"type", "RectTransform"}};
    r.update(extra);
    return r;
}

// The inventory with the game's item records and a closed panel with its information box.
hm::Json PanelScene() {
    // The panel starts inactive, so the first Open is a real change from off to on. The references
    // are full paths from the root object: renaming or moving a child means changing its path here
    // and in the tests.
    hm::Json panel{{"name", "Panel"},
                   {"active", false},
                   {"components",
                    {Rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}),
                     {{"type", "UIStackPanel"},
                      {"m_ItemStack", {{"object", "Canvas/Panel/Stack"}}},
                      {"m_InfoPanel", {{"object", "Canvas/Panel/Info"}}},
                      {"m_ItemPrefab", {{"asset", "templates/inventory_button"}}},
                      {"m_InfoIcon", {{"object", "Canvas/Panel/Info/Icon"}}},
                      {"m_InfoText", {{"object", "Canvas/Panel/Info/Text"}}}}}},
                   {"children",
                    {{{"name", "Stack"}, {"components", {Rect({{"sizeDelta", {500, 400}}})}}},
                     {{"name", "Info"},
                      {"components", {Rect()}},
                      {"children",
                       {{{"name", "Icon"}, {"components", {Rect(), {{"type", "Image"}}}}},
                        {{"name", "Text"}, {"components", {Rect(), {{"type", "Text"}}}}}}}}}}};
    return {{"objects",
             {{{"name", "Manager"},
               {"components", {{{"type", "LocalizationManager"}}, {{"type", "InventorySystem"}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}, Rect()}},
               {"children", {panel}}}}}};
}

// The two vectors run in parallel: counts[i] belongs to buttons[i]. The pointers are borrowed from
// the scene and go stale once the panel rebuilds its buttons and a frame ends.
struct Shown {
    std::vector<hm::SceneObject*> buttons;
    std::vector<std::string> counts;  // "" where the count is hidden
};

// Opens the panel and lets the frame end, so that the buttons of an earlier showing are gone.
Shown Open(hm::test::TestApp& app) {
    app.Find("Canvas/Panel")->SetActive(true);
    app.Frame();
    Shown shown;
    for (hm::Transform* child : app.Find("Canvas/Panel/Stack")->GetTransform().Children()) {
        shown.buttons.push_back(&child->Object());
        hm::Text* count = child->Object().GetComponentInChildren<hm::Text>(true);
        // A button without a text and one whose text object is switched off both give an empty
        // string, so the counts stay aligned with the buttons.
        shown.counts.push_back(count && count->Owner().ActiveSelf() ? count->text : "");
    }
    return shown;
}

void Close(hm::test::TestApp& app) {
    app.Find("Canvas/Panel")->SetActive(false);
    app.Frame();
}

class InventoryPanel : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so the tests use the scene
    // without checking again that it loaded. The instance is looked at after one frame has run.
    void SetUp() override {
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.Frame();
        ASSERT_TRUE(InventorySystem::Instance);
    }
    // The same shared record is added once per unit, so three units are three calls with one
    // pointer. The assertion leaves this helper but not the calling test, which goes on with a
    // recorded failure.
    void Add(const std::string& name, int units = 1) {
        auto record = InventorySystem::GetItemData(name);
        ASSERT_TRUE(record) << name;
        for (int n = 0; n < units; ++n) InventorySystem::AddItem(record);
    }
    hm::test::TestApp app{PanelScene()};
};

TEST_F(InventoryPanel, AnEmptyInventoryShowsNoButtonsAndAClosedInformationBox) {
    // Switched on by hand first, so the last expectation proves that opening the panel closes the
    // box.
    app.Find("Canvas/Panel/Info")->SetActive(true);
    const Shown shown = Open(app);
    EXPECT_TRUE(shown.buttons.empty());
    EXPECT_FALSE(app.Find("Canvas/Panel/Info")->ActiveSelf());
}

TEST_F(InventoryPanel, OneButtonPerKindInFirstOrderWithCountsTrapsAndFirstAidIncluded) {
    // One k1, three trp and two fa make three kinds in the order they were added. A single unit
    // has its count hidden, hence "", "3", "2".
    Add("k1");
    Add("trp", 3);
    Add("fa", 2);
    const Shown shown = Open(app);
    ASSERT_EQ(shown.buttons.size(), 3u);
    EXPECT_EQ(shown.counts, (std::vector<std::string>{"", "3", "2"}));
    EXPECT_EQ(shown.buttons[1]->GetComponent<hm::Image>()->sprite,
              InventorySystem::GetItemData("trp")->Icon());
    // Two null sprites would also compare equal above; this rules that out.
    ASSERT_TRUE(InventorySystem::GetItemData("trp")->Icon());

    // The buttons fill a row before the next: the second sits one button and a gap to the
    // right of the first, on the same line.
    auto* a = shown.buttons[0]->GetComponent<hm::RectTransform>();
    auto* b = shown.buttons[1]->GetComponent<hm::RectTransform>();
    EXPECT_FLOAT_EQ(b->AnchoredPosition().x - a->AnchoredPosition().x,
                    a->SizeDelta().x + UIStackPanel::kButtonGap);
    EXPECT_FLOAT_EQ(b->AnchoredPosition().y, a->AnchoredPosition().y);

    // Shown again after a change: rebuilt from the inventory, not added to the old buttons.
    Close(app);
    // The only k1 goes, so its whole button disappears and the other two move up. Had the old
    // buttons stayed, five counts would be read here.
    InventorySystem::RemoveItem(InventorySystem::GetItemData("k1"));
    const Shown again = Open(app);
    EXPECT_EQ(again.counts, (std::vector<std::string>{"3", "2"}));
}

TEST_F(InventoryPanel, AButtonOpensTheInformationBoxWithTheIconAndTheDescription) {
    Add("trp", 3);
    const Shown shown = Open(app);
    ASSERT_EQ(shown.buttons.size(), 1u);
    // Pressing the component runs the button's own click handling, so the wiring made when the
    // panel was filled is tested too. The log entry checked at the end shows that the click
    // carried the right item name.
    shown.buttons[0]->GetComponent<hm::Button>()->Press();
    EXPECT_TRUE(app.Find("Canvas/Panel/Info")->ActiveSelf());
    EXPECT_EQ(app.Get<hm::Image>("Canvas/Panel/Info/Icon")->sprite,
              InventorySystem::GetItemData("trp")->Icon());
    const std::string text = app.Get<hm::Text>("Canvas/Panel/Info/Text")->text;
    EXPECT_FALSE(text.empty());
    // The fallback for an unknown key contains "not found", so its absence means that a
    // description was really looked up.
    EXPECT_EQ(text.find("not found"), std::string::npos) << text;
    EXPECT_TRUE(app.Log().Contains("UIStackPanel.ClickItem(trp)"));
}

TEST_F(InventoryPanel, AnItemWithoutItsDescriptionShowsTheMissingText) {
    // This record is made on the spot and is not one of the loaded ones. Its name becomes part of
    // the text key, nox giving info_nox, and the fallback repeats that key.
    InventorySystem::AddItem(std::make_shared<ItemData>("nox"));
    const Shown shown = Open(app);
    ASSERT_EQ(shown.buttons.size(), 1u);
    shown.buttons[0]->GetComponent<hm::Button>()->Press();
    EXPECT_EQ(app.Get<hm::Text>("Canvas/Panel/Info/Text")->text,
              "Localized text not found: info_nox");
}

}  // namespace
}  // namespace game
