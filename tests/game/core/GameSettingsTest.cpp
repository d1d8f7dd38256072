/*
 * Follows the settings record from the stored preference text into the static
 * GameManager::GameSettings, on to the frame rate, the mixer and the language table, and back to
 * disk. The manager reads the record in the app's first frame, so a test stores its text after
 * building the app and before calling Frame; later reads need a call of LoadSettings. GameSettings
 * outlives the app, which is why some tests reset it before or after their work. The log serves as
 * a trace of the steps: the text as read, a line about a bad record, and the record as written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Json.h"
#include "engine/data/LoadContext.h"
#include "engine/host/Platform.h"
#include "game/core/GameManager.h"
#include "game/localization/LocalizationManager.h"
#include "support/engine/TestApp.h"
#include "tests/game/core/GameCoreScene.h"

namespace game {
namespace {

using hm::test::TestApp;
using test::GameCoreScene;
using Lines = std::vector<std::string>;

// Compared as a whole string, so the order of the members and the way numbers are written count
// too. A setting that is added, moved or given another default changes this text and the one
// expected in the SaveSettings test.
constexpr const char* kDefaultText =
    "{\"lang\":\"en\",\"music\":-16.5,\"effects\":0,\"mouse\":1.1,\"quality\":5,"
    "\"difficulty\":0,\"joytype\":0,\"invertmousey\":false,\"smoothing\":true,\"vsync\":true,"
    "\"postprocess\":true,\"antialiasing\":true,\"noise\":true,\"fog\":true,\"bloom\":true,"
    "\"lockfps\":false,\"gamma\":0,\"fov\":65,\"headbob\":true,\"camerashake\":true,"
    "\"runtoggle\":false,\"subtitlesize\":1,\"captions\":false}";

// The preference file as written to disk.
hm::Json PrefsOnDisk(TestApp& app) {
    // Reads the file and not the preferences in memory, so a value that was set but never saved is
    // noticed.
    std::ifstream in(app.UserDir() / "prefs.json");
    return hm::Json::parse(in);
}

// The log lines without the language table's.
Lines SettingsLines(const TestApp& app) {
    Lines out;
    for (const std::string& line : app.Log().Lines()) {
        // rfind with position 0 only matches at the start of the line, so this is a test for a
        // prefix. A line that mentions the words further on is kept.
        if (line.rfind("Data loaded", 0) != 0 && line.rfind("Cannot load file!", 0) != 0) {
            out.push_back(line);
        }
    }
    return out;
}

TEST(GameSettings, FirstRunStoresTheDefaultsAndAimsAt360Frames) {
    GameManager::GameSettings.lockfps = true;  // left over from an earlier scene
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // Building the app does not touch the settings yet; they are read and stored in the frame that
    // follows.
    EXPECT_FALSE(app.GetPrefs().HasKey("GameSettings"));
    app.Frame();

    EXPECT_EQ(app.GetPrefs().GetString("GameSettings"), kDefaultText);
    EXPECT_EQ(PrefsOnDisk(app)["strings"]["GameSettings"], kDefaultText) << "saved at once";
    EXPECT_EQ(app.App().GetPlatform().TargetFrameRate(), 360);
    EXPECT_EQ(GameManager::GameSettings.ToJsonText(), kDefaultText);
    // The stored text as read (none), then the record as written.
    EXPECT_EQ(SettingsLines(app), (Lines{"", kDefaultText}));
}

TEST(GameSettings, StoredRecordIsReadAndApplied) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // GameCoreScene has no mixer, so one is made here with the two parameters the settings drive.
    // It must be in place before the first frame, when the stored volumes are applied.
    auto mixer = std::make_shared<hm::AudioMixer>();
    hm::LoadContext ctx;
    ASSERT_TRUE(mixer->Parse(hm::Json::parse(R"({"groups": [{"name": "Master"},
        {"name": "Music"}, {"name": "Effects"}], "parameters": [
        {"name": "VolumeMusic", "group": "Music"}, {"name": "VolumeEffects",
            "group": "Effects"}]})"),
                             ctx))
        << ctx.GetStatus().Text();
    GameManager::Instance->m_AudioMixer = mixer;
    // Holds only five of the members, as a record from before the others existed would. The absent
    // ones must fall back to their defaults without the record counting as bad.
    const std::string stored =
        "{\"lang\":\"en\",\"music\":-30,\"effects\":-6.5,\"lockfps\":true,\"fog\":false}";
    app.GetPrefs().SetString("GameSettings", stored);
    app.Frame();

    // lockfps chooses between two targets: 30 when it is on and 360 when it is off.
    EXPECT_EQ(app.App().GetPlatform().TargetFrameRate(), 30);
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("VolumeMusic", db));
    EXPECT_EQ(db, -30);
    ASSERT_TRUE(mixer->GetFloat("VolumeEffects", db));
    EXPECT_EQ(db, -6.5f);
    EXPECT_FALSE(GameManager::GameSettings.fog);
    EXPECT_EQ(GameManager::GameSettings.mouse, 1.1f) << "a missing member keeps its default";
    // A good record is only read, not written again.
    EXPECT_EQ(app.GetPrefs().GetString("GameSettings"), stored);
    EXPECT_EQ(SettingsLines(app), (Lines{stored}));
}

TEST(GameSettings, LanguageOfTheRecordReachesTheTable) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.GetPrefs().SetString("GameSettings", R"({"lang":"zz"})");
    app.Frame();
    EXPECT_EQ(LocalizationManager::Instance->language, "zz");
    // There is no table for zz. The code is still taken over as the language, and the log names
    // the file that was looked for.
    EXPECT_TRUE(app.Log().Contains("Cannot load file! Resources/Localization/zz"));
}

// --lang shows its language for the run, over the stored one, and stores nothing.
TEST(GameSettings, TheCommandLineLanguageWinsForTheRunAndIsNotStored) {
    // The second value has the form of a system locale. Only its first two letters count, so
    // de_DE.UTF-8 selects de.
    for (const char* lang : {"fr", "de_DE.UTF-8"}) {
        SCOPED_TRACE(lang);
        hm::test::TestAppOptions options;
        options.lang = lang;
        TestApp app(GameCoreScene(), options);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.GetPrefs().SetString("GameSettings", R"({"lang":"en"})");
        app.Frame();
        const std::string code = std::string(lang).substr(0, 2);
        EXPECT_EQ(LocalizationManager::Instance->language, code);
        // Quit is the English text of this key. Any other text shows that the table was really
        // changed and not just the language code.
        EXPECT_NE(LocalizationManager::Instance->GetLocalizedValue("menu_exit"), "Quit")
            << "the table of " << code << " is loaded";
        EXPECT_EQ(GameManager::GameSettings.lang, "en");
        // Saving writes the record, which still says en, and not the language in use. Otherwise a
        // single run with the option would change the player's choice for good.
        GameManager::SaveSettings();
        EXPECT_NE(app.GetPrefs().GetString("GameSettings").find(R"("lang":"en")"),
                  std::string::npos);
    }
    // Without it, the stored language.
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.GetPrefs().SetString("GameSettings", R"({"lang":"tr"})");
    app.Frame();
    EXPECT_EQ(LocalizationManager::Instance->language, "tr");
}

// A stored language without a table: the English table, loaded before the game manager
// starts, stays in use, whether the scene lists the manager before or after the table.
TEST(GameSettings, LanguageTableLoadsBeforeTheManagerStartsInEitherOrderOfTheFile) {
    for (const bool managerFirst : {false, true}) {
        // The record is static, so the language read in the first round would otherwise be carried
        // into the second.
        GameManager::GameSettings = SGameSettings{};
        hm::Json scene = GameCoreScene();
        hm::Json& components = scene["objects"][0]["components"];
        // The swap below relies on the first object being Game with exactly this order of
        // components. Should the scene change, the test stops here instead of trying the same
        // order twice.
        ASSERT_EQ(components[0]["type"], "LocalizationManager");
        if (managerFirst) std::swap(components[0], components[1]);
        TestApp app(scene);
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.GetPrefs().SetString("GameSettings", R"({"lang":"zz"})");
        app.Frame();
        const char* order = managerFirst ? "manager listed first" : "table listed first";
        LocalizationManager* lm = LocalizationManager::Instance.Get();
        ASSERT_TRUE(lm) << order;
        EXPECT_EQ(lm->language, "zz") << order;
        EXPECT_EQ(lm->GetLocalizedValue("menu_exit"), "Quit") << order;
        const Lines& log = app.Log().Lines();
        // The log proves that the English table was read in this run, so the Quit above comes from
        // a loaded table.
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.starts_with("Data loaded, file: Resources/Localization/en,");
        })) << order;
    }
    // Leaves the defaults behind for the tests that follow.
    GameManager::GameSettings = SGameSettings{};
}

TEST(GameSettings, SaveSettingsWritesTheRecordAndTheFile) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    // 0.25 has an exact float value, so it is written as 0.25 with no further digits.
    GameManager::GameSettings.gamma = 0.25f;
    GameManager::GameSettings.lang = "de";
    GameManager::SaveSettings();
    // Equals kDefaultText except for lang and gamma, the two members changed above.
    const std::string expected =
        "{\"lang\":\"de\",\"music\":-16.5,\"effects\":0,\"mouse\":1.1,\"quality\":5,"
        "\"difficulty\":0,\"joytype\":0,\"invertmousey\":false,\"smoothing\":true,"
        "\"vsync\":true,\"postprocess\":true,\"antialiasing\":true,\"noise\":true,\"fog\":true,"
        "\"bloom\":true,\"lockfps\":false,\"gamma\":0.25,\"fov\":65,\"headbob\":true,"
        "\"camerashake\":true,\"runtoggle\":false,\"subtitlesize\":1,\"captions\":false}";
    EXPECT_EQ(app.GetPrefs().GetString("GameSettings"), expected);
    EXPECT_EQ(PrefsOnDisk(app)["strings"]["GameSettings"], expected);
    EXPECT_EQ(app.Log().Lines().back(), expected);
}

// A stored text that cannot be read is kept aside, named in one log line, and replaced by
// a good record; what could be read of it survives.
TEST(GameSettings, BadStoredTextIsKeptAsideAndReplacedByAGoodRecord) {
    struct Case {
        std::string stored;
        std::string logStart;  // the parser's own words may follow
        std::string logEnd;
        // The one member of the third text that can still be read. Its default is false, so true
        // shows that the good part of a bad record was kept.
        bool lockfps;  // as read
    };
    const std::string prefix = "GameManager.LoadSettings: preference \"GameSettings\" ";
    const std::string kept = ", and the old text is kept under \"GameSettings.bad\".";
    // The cases are a text cut off in the middle, valid JSON that is no object, and an object with
    // two members of the wrong type. The first text has 26 characters, so the parser reports
    // column 27, just past its end. In the third, the 0 for fog is not taken as false but refused.
    const Case cases[] = {
        {"{\"lang\":\"en\",\"lockfps\":tru", prefix + "is not valid JSON (line 1, column 27",
         "); the default settings stand in" + kept, false},
        {"[true]", prefix + "is not a JSON object but an array",
         "; the default settings stand in" + kept, false},
        {R"({"lockfps":true,"music":"loud","fog":0})",
         prefix + "has members of the wrong type (music: expected a number, found a string, fog: "
                  "expected true or false, found a number)",
         "; those keep their defaults" + kept, true},
    };
    for (const Case& c : cases) {
        GameManager::GameSettings = SGameSettings{};
        TestApp app(GameCoreScene());
        ASSERT_TRUE(app.Ok()) << app.ErrorText();
        app.GetPrefs().SetString("GameSettings", c.stored);
        app.Frame();

        // Built from the defaults plus the one value that was read. The same record must turn up
        // in memory, in the preferences, on disk and in the log.
        SGameSettings expected;
        expected.lockfps = c.lockfps;
        EXPECT_EQ(GameManager::GameSettings.ToJsonText(), expected.ToJsonText()) << c.stored;
        EXPECT_EQ(app.GetPrefs().GetString("GameSettings.bad"), c.stored);
        EXPECT_EQ(app.GetPrefs().GetString("GameSettings"), expected.ToJsonText());
        const hm::Json disk = PrefsOnDisk(app);
        EXPECT_EQ(disk["strings"]["GameSettings.bad"], c.stored);
        EXPECT_EQ(disk["strings"]["GameSettings"], expected.ToJsonText());
        // The text as read, one line saying what was wrong, the record as written.
        const Lines lines = SettingsLines(app);
        ASSERT_EQ(lines.size(), 3u) << c.stored;
        EXPECT_EQ(lines[0], c.stored);
        // Only the start and the end are compared, because for invalid JSON the parser's own words
        // stand between them.
        EXPECT_EQ(lines[1].substr(0, c.logStart.size()), c.logStart);
        EXPECT_TRUE(lines[1].ends_with(c.logEnd)) << lines[1];
        EXPECT_EQ(lines[2], expected.ToJsonText());
        EXPECT_EQ(app.App().GetPlatform().TargetFrameRate(), c.lockfps ? 30 : 360);
    }
}

// Every bad start keeps its text: the newest under "GameSettings.bad", the older ones after
// it; past five the oldest goes into the log with its text, and a text already kept as the
// newest is not kept twice.
TEST(GameSettings, BadTextsOfEarlierStartsAreKeptNewestFirst) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    app.Frame();
    hm::Prefs& prefs = app.GetPrefs();
    // Stands for another start of the game within the same app: a text is stored and then read as
    // the manager would read it.
    auto start = [&](const std::string& stored) {
        prefs.SetString("GameSettings", stored);
        GameManager::LoadSettings();
    };
    // After five texts the places are full. The sixth pushes out bad 1 and the seventh bad 2,
    // which leaves 7 down to 3. The repeated bad 7 equals the newest and shifts nothing; otherwise
    // bad 3 would be lost too.
    for (int n = 1; n <= 7; ++n) start("bad " + std::to_string(n));
    start("bad 7");
    const Lines expected{"bad 7", "bad 6", "bad 5", "bad 4", "bad 3"};
    const hm::Json disk = PrefsOnDisk(app);
    // Age 0 is the plain key GameSettings.bad, and ages 1 to 4 add their number to it.
    for (int age = 0; age < 5; ++age) {
        const std::string key = GameManager::BadSettingsKey(age);
        EXPECT_EQ(prefs.GetString(key), expected[static_cast<size_t>(age)]) << key;
        EXPECT_EQ(disk["strings"][key], expected[static_cast<size_t>(age)]) << key;
    }
    EXPECT_EQ(GameManager::BadSettingsKey(1), "GameSettings.bad.1");
    EXPECT_FALSE(prefs.HasKey("GameSettings.bad.5"));
    for (const char* dropped : {"bad 1", "bad 2"}) {
        EXPECT_EQ(app.Log().Count(std::string("GameManager.LoadSettings: only 5 unreadable "
                                              "settings texts are kept; the oldest, under "
                                              "\"GameSettings.bad.4\", is dropped: ") +
                                  dropped),
                  1)
            << dropped;
    }
    EXPECT_EQ(prefs.GetString("GameSettings"), kDefaultText);
    GameManager::GameSettings = SGameSettings{};
}

TEST(GameSettings, RecordStoredAsANumberIsKeptAsideToo) {
    TestApp app(GameCoreScene());
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    // The key exists but holds a number, so it can't be read as a text. It must not be mistaken
    // for a first run, where nothing would be kept aside; the 7 is kept as text.
    app.GetPrefs().SetInt("GameSettings", 7);
    app.Frame();
    EXPECT_EQ(app.GetPrefs().GetString("GameSettings.bad"), "7");
    EXPECT_EQ(app.GetPrefs().GetString("GameSettings"), kDefaultText);
    EXPECT_EQ(SettingsLines(app),
              (Lines{"7",
                     "GameManager.LoadSettings: preference \"GameSettings\" is stored as a number, "
                     "not as a text; the default settings stand in, and the old text is kept "
                     "under \"GameSettings.bad\".",
                     kDefaultText}));
}

}  // namespace
}  // namespace game
