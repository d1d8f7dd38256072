/*
 * Checks how tasks reach the player: as rows of a panel, as announcements, and as struck-out lines
 * in the notepad. The panel and announcement tests build a scene from JSON and act by switching
 * objects on and off, since a task counts only while its object is active. The announcement test
 * also sets the static scene clock by hand and puts it back at the end. The notepad test needs no
 * app, because the strike text is computed from a string alone.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/ui/TaskPointer.h"
#include "game/ui/UINotePad.h"
#include "game/ui/UITaskPanel.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

// The panel refers to the row object alone; the test finds the text and the coloured mark by
// searching the row's children for a Text and an Image.
hm::Json Row(int i) {
    return {
        {"name", "Row" + std::to_string(i)},
        {"components", {{{"type", "RectTransform"}}}},
        {"children",
         {{{"name", "Label"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
          {{"name", "Mark"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}}}}};
}

// An empty key makes a task without text. An inactive task can be switched on later, which is how
// the announcement test triggers it.
hm::Json Task(const std::string& name, const std::string& key, bool active = true) {
    return {{"name", name},
            {"active", active},
            {"components", {{{"type", "TaskPointer"}, {"TaskDescription", key}}}}};
}

// A panel with four rows, and tasks under the three category parents.
hm::Json PanelScene() {
    // The rows and the references to them are filled in the same loop, so position i in
    // m_ItemsText is the object "Row" + i and the test can read the order from the names.
    hm::Json rows = hm::Json::array();
    hm::Json rowRefs = hm::Json::array();
    for (int i = 0; i < 4; ++i) {
        rows.push_back(Row(i));
        rowRefs.push_back({{"object", "Canvas/Panel/Row" + std::to_string(i)}});
    }
    // Of the seven tasks in the three groups, G3 is inactive and N2 has no text. That leaves five
    // for four rows, so exactly one, the red R1, is left out at first.
    hm::Json gray{
        {"name", "Gray"},
        {"children",
         {Task("G1", "task001_0"), Task("G2", "task002_0"), Task("G3", "task003_0", false)}}};
    hm::Json green{
        {"name", "Green"},
        {"children", {Task("N1", "task004_0"), Task("N2", ""), Task("N3", "task005_0")}}};
    hm::Json red{{"name", "Red"}, {"children", {Task("R1", "task006_0")}}};
    hm::Json panelComponent{{"type", "UITaskPanel"},
                            {"m_ItemsText", rowRefs},
                            {"m_TaskGrayColor", {0.5, 0.5, 0.5, 1}},
                            {"m_TaskGreenColor", {0, 1, 0, 1}},
                            {"m_TaskRedColor", {1, 0, 0, 1}},
                            {"m_TaskGray", {{"object", "Tasks/Gray"}}},
                            {"m_TaskGreen", {{"object", "Tasks/Green"}}},
                            {"m_TaskRed", {{"object", "Tasks/Red"}}}};
    hm::Json panel{
        {"name", "Panel"},
        {"active", false},
        {"components", hm::Json::array({hm::Json{{"type", "RectTransform"}}, panelComponent})},
        {"children", rows}};
    hm::Json canvas{{"name", "Canvas"},
                    {"components", hm::Json::array({hm::Json{{"type", "Canvas"}},
                                                    hm::Json{{"type", "RectTransform"}}})},
                    {"children", hm::Json::array({panel})}};
    hm::Json tasks{{"name", "Tasks"}, {"children", hm::Json::array({gray, green, red})}};
    return {{"objects", hm::Json::array({tasks, canvas})}};
}

TEST(TaskPanel, FourRowsTakeGrayThenGreenAndSkipTasksWithoutText) {
    hm::test::TestApp app(PanelScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    hm::SceneObject* panel = app.Find("Canvas/Panel");
    panel->SetActive(true);
    std::vector<std::string> keys;
    std::vector<hm::Color> colours;
    for (int i = 0; i < 4; ++i) {
        hm::SceneObject* row = app.Find("Canvas/Panel/Row" + std::to_string(i));
        ASSERT_TRUE(row->ActiveSelf()) << "row " << i;
        // Without a language table the rows show the missing-text answer, which holds the key.
        const std::string text = row->GetComponentInChildren<hm::Text>()->text;
        // Keeps what follows the last space, which is the key at the end of the answer. Without a
        // space, rfind gives npos, adding 1 wraps to 0 and the whole text is kept.
        keys.push_back(text.substr(text.rfind(' ') + 1));
        colours.push_back(row->GetComponentInChildren<hm::Image>()->color);
    }
    // Two gray, then the two green tasks with text (N2 has none); red finds no row; the
    // inactive G3 is not listed.
    EXPECT_EQ(keys, (std::vector<std::string>{"task001_0", "task002_0", "task004_0", "task005_0"}));
    EXPECT_EQ(colours[0], (hm::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(colours[2], (hm::Color{0, 1, 0, 1}));

    // Shown again after a task ended: the rows are rebuilt, and the red task now fits.
    panel->SetActive(false);
    // With G1 gone the list is G2, N1, N3, R1, so the red task lands in the last row. The panel is
    // hidden meanwhile and must pick this up when shown again.
    app.Find("Tasks/Gray/G1")->SetActive(false);
    panel->SetActive(true);
    const std::string last =
        app.Find("Canvas/Panel/Row3")->GetComponentInChildren<hm::Text>()->text;
    EXPECT_NE(last.find("task006_0"), std::string::npos) << last;
}

TEST(TaskPointer, AnnouncesOnlyWithTextAndAfterTheFirstHalfSecond) {
    hm::test::TestApp app(
        hm::Json{{"objects",
                  {{{"name", "Manager"}, {"components", {{{"type", "GameManager"}}}}},
                   {{"name", "Tasks"},
                    {"children",
                     {Task("Quiet", "", false), Task("Early", "task001_0", false),
                      Task("Late", "task002_0", false)}}}}}});
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.RunFor(3);  // the first announcement is accepted once 2 s of scaled time have passed
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_TRUE(gm);

    // The scene clock is a static value, so the test places each activation before or after the
    // half-second limit without waiting for it.
    GlobalManager::TimeStartScene = 0.4f;
    app.Find("Tasks/Early")->SetActive(true);
    // -5 is the value timeTaskText holds while nothing has been announced, so finding it unchanged
    // means that the activation was ignored.
    EXPECT_EQ(gm->timeTaskText, -5) << "within the first half second nothing is announced";

    GlobalManager::TimeStartScene = 5;
    app.Find("Tasks/Quiet")->SetActive(true);
    EXPECT_EQ(gm->timeTaskText, -5) << "a task without text is not announced";
    app.Find("Tasks/Late")->SetActive(true);
    // An accepted announcement stamps timeTaskText with the current time, and no frame has run
    // since the activation, so the two agree.
    EXPECT_FLOAT_EQ(gm->timeTaskText, app.GetWorld().GetTime().TimeSinceStart());
    // The value is static and would otherwise carry over into later tests in the same process.
    GlobalManager::TimeStartScene = 0;
}

// The line has one "=" more than the text has characters, with the count capped at 55, and then
// the fixed ending: 10 characters give 11, while 55 and 80 both give 56.
TEST(NotePad, StrikeLinesCountCharactersUpTo55) {
    struct Case {
        std::string text;
        // Characters are counted as UTF-16 units, not bytes: "Дверь" is ten bytes but five units,
        // hence 6, and the last case is four bytes but two units, hence 3.
        size_t equals;
    };
    const Case cases[] = {
        {"", 1},
        {"0123456789", 11},
        {std::string(55, 'x'), 56},
        {std::string(80, 'x'), 56},
        {"Дверь", 6},             // five Cyrillic letters, two bytes each in UTF-8
        {"Kapı açık", 10},        // Turkish letters count once
        {"\xF0\x9F\x94\x91", 3},  // a character beyond the basic plane counts twice
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UINotePad::GetStrikeText(c.text), std::string(c.equals, '=') + "   V") << c.text;
    }
}

}  // namespace
}  // namespace game
