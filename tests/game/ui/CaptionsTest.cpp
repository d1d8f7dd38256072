// The sound captions: the table that ships, bad entries left out with one warning, the cue
// from where a sound is heard, and the lines the display keeps up.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Status.h"
#include "engine/data/Resources.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/localization/LocalizationData.h"
#include "game/ui/CaptionDisplay.h"
#include "game/ui/SoundCaptions.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

using Cue = CaptionDisplay::Cue;

TEST(SoundCaptions, TheShippedTableNamesClipsThatExistAndKeysThatAreDeclared) {
    // The capture must exist before the load, since the warning about bad entries is written while
    // the table is read.
    hm::LogCapture log;
    hm::Resources resources(HM_DATA_DIR);
    const auto captions = resources.Load<SoundCaptions>("audio/captions");
    ASSERT_TRUE(captions);
    EXPECT_EQ(log.Count("captions left out"), 0);
    // The file is parsed a second time, without the game's reader, to learn how many entries it
    // has. Comparing the sizes shows a dropped entry even if no warning was logged.
    std::ifstream in(std::filesystem::path(HM_DATA_DIR) / "audio/captions.json");
    const hm::Json table = hm::Json::parse(in);
    EXPECT_EQ(captions->Size(), table.size()) << "every entry was taken";
    // Keys of the table are clip paths below audio without the extension, hence the added ".wav".
    for (const auto& [clip, entry] : table.items()) {
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::path(HM_DATA_DIR) / "audio" / (clip + ".wav")))
            << clip;
    }
    for (const char* clip : {"creature_knock", "creature_step_1", "creature_growl_1", "door_open",
                             "door_close", "blackout", "boss_roar"}) {
        EXPECT_NE(captions->Find(clip), nullptr) << clip << " is a sound that matters";
    }
    EXPECT_EQ(captions->Find("step_floor_1"), nullptr) << "the player's own steps are not";
}

TEST(SoundCaptions, EntriesThatCannotBeUsedAreLeftOutAndNamed) {
    // Two entries are usable and four are not, each for a different reason, so one read covers the
    // default time, the upper limit and the four messages.
    const hm::Json table = hm::Json::parse(R"({
        "good": {"caption": "caption_knock"},
        "long": {"caption": "caption_growl", "seconds": 50},
        "text": "caption_knock",
        "nocaption": {"seconds": 2},
        "typo": {"caption": "caption_knok"},
        "badtime": {"caption": "caption_knock", "seconds": "soon"}
    })");
    SoundCaptions captions;
    std::vector<std::string> problems;
    captions.Read(table, problems);
    ASSERT_NE(captions.Find("good"), nullptr);
    EXPECT_EQ(captions.Find("good")->key, "caption_knock");
    EXPECT_EQ(captions.Find("good")->seconds, SoundCaptions::kDefaultSeconds);
    ASSERT_NE(captions.Find("long"), nullptr);
    // A time that is too long is cut to the limit and the entry kept, with no problem reported;
    // only a time that is not a number costs the entry.
    EXPECT_EQ(captions.Find("long")->seconds, SoundCaptions::kMaxSeconds);
    EXPECT_EQ(captions.Size(), 2u);
    // In the file's order.
    const std::vector<std::string> expected = {
        "text (not an object)",
        "nocaption (\"caption\" is not a text)",
        "typo (\"caption_knok\" is not a language key of the game)",
        "badtime (\"seconds\" is not a number)",
    };
    EXPECT_EQ(problems, expected);
}

TEST(SoundCaptions, AFileThatIsNotAnObjectIsNotLoadedAndNamed) {
    const std::filesystem::path dir = hm::test::MakeTempDir("captions");
    std::filesystem::create_directories(dir / "audio");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load below.
    std::ofstream(dir / "audio/captions.json") << R"(["creature_knock"])";
    hm::Resources resources(dir);
    hm::Status status;
    // With valid JSON of the wrong kind the load gives nothing at all, unlike a single bad entry,
    // which leaves the rest usable. The status has to name the file.
    EXPECT_FALSE(resources.Load<SoundCaptions>("audio/captions", &status));
    ASSERT_FALSE(status.Errors().empty());
    EXPECT_NE(status.Errors()[0].find("audio/captions.json"), std::string::npos)
        << status.Errors()[0];
    std::filesystem::remove_all(dir);
}

TEST(CaptionDisplay, TheCueIsWhereTheListenerHearsTheSound) {
    const hm::Quat ahead = hm::EulerToQuat({0, 0, 0});
    const hm::Quat east = hm::EulerToQuat({0, 90, 0});  // facing +x
    // Unturned, the listener faces +z with +x to the right. A sound at (3, 0, 4) is 37 degrees off
    // and still counts as ahead, while (5, 0, 4) is 51 degrees off and is Right. On the far side
    // (4, 0, -1) at 104 degrees is still Right, and (-3, 0, -4) at 143 degrees is Behind.
    const struct {
        hm::Quat facing;
        hm::Vec3 sound;
        Cue cue;
    } cases[] = {
        {ahead, {0, 0, 5}, Cue::None},     {ahead, {3, 0, 4}, Cue::None},  // 37 degrees
        {ahead, {5, 0, 4}, Cue::Right},    {ahead, {-5, 0, 0}, Cue::Left},
        {ahead, {4, 0, -1}, Cue::Right},   {ahead, {0, 0, -5}, Cue::Behind},
        {ahead, {-3, 0, -4}, Cue::Behind}, {ahead, {0.2f, 0, -0.3f}, Cue::None},  // too near
        {ahead, {-5, 9, 0}, Cue::Left},  // above counts by its place on the floor
        {east, {0, 0, 5}, Cue::Left},      {east, {0, 0, -5}, Cue::Right},
        {east, {-5, 0, 0}, Cue::Behind},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptionDisplay::CueOf({0, 0, 0}, c.facing, c.sound), c.cue)
            << c.sound.x << ", " << c.sound.y << ", " << c.sound.z;
    }
    // The offset is (-5, 0, 0), straight to the left. Taken from the origin, (5, 0, 10) would be
    // 27 degrees to the right and give no cue.
    EXPECT_EQ(CaptionDisplay::CueOf({10, 0, 10}, ahead, {5, 0, 10}), Cue::Left)
        << "from the listener, not from the origin";
}

TEST(CaptionDisplay, ARepeatKeepsItsLineUpAndTheOldestGoesFirst) {
    // The display drops its lines while captions are off, so the setting has to be on before the
    // first frame.
    GameManager::GameSettings.captions = true;
    hm::Json line{{"name", "Line"},
                  {"components",
                   {{{"type", "RectTransform"}},
                    {{"type", "Text"}},
                    {{"type", "CaptionDisplay"}, {"m_MaxLines", 3}}}}};
    hm::test::TestApp app(hm::Json{
        {"objects",
         {{{"name", "Hud"}, {"components", {{{"type", "Canvas"}}}}, {"children", {line}}}}}});
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    auto& display = *app.Get<CaptionDisplay>("Hud/Line");
    // Reads the keys from the top line down, so the comparisons below check the order as well as
    // the content.
    const auto keys = [&] {
        std::vector<std::string> k;
        for (const auto& l : display.lines) k.push_back(l.key);
        return k;
    };
    display.Show("caption_steps", Cue::Left, 2);
    app.RunFor(1.5);
    display.Show("caption_steps", Cue::Left, 2);  // kept up until 3.5 s from now's start
    // Same key but another side, so it gets a line of its own. Key and cue together decide what
    // counts as a repeat, which is why three calls leave two lines.
    display.Show("caption_steps", Cue::Right, 2);
    EXPECT_EQ(keys(), (std::vector<std::string>{"caption_steps", "caption_steps"}));
    display.Show("caption_knock", Cue::None, 3);
    // This would be the fourth line with a limit of three, so the left steps line at the front
    // goes, although it was renewed at 1.5 s.
    display.Show("caption_growl", Cue::Behind, 3);
    EXPECT_EQ(keys(), (std::vector<std::string>{"caption_steps", "caption_knock", "caption_growl"}))
        << "three lines at most: the oldest went";
    EXPECT_EQ(display.lines[0].cue, Cue::Right);
    // At 3.7 s from the first Show the right steps line, due until 1.5 + 2 = 3.5 s, is gone; the
    // other two run until 4.5 s.
    app.RunFor(2.2);
    EXPECT_EQ(keys(), (std::vector<std::string>{"caption_knock", "caption_growl"}));
    // At 4.7 s those have ended too, and the Text component must be emptied along with the list.
    app.RunFor(1.0);
    EXPECT_TRUE(display.lines.empty());
    EXPECT_EQ(app.Get<hm::Text>("Hud/Line")->text, "");
    display.Show("caption_knock", Cue::None, 3);
    // The line has nearly its full 3 s left, so only the setting can explain its going within one
    // frame.
    GameManager::GameSettings.captions = false;
    app.Frame();
    EXPECT_TRUE(display.lines.empty()) << "switching captions off takes them down";
    // The settings are static and outlive the app; later tests in the same process expect the
    // defaults.
    GameManager::GameSettings = SGameSettings{};
}

}  // namespace
}  // namespace game
