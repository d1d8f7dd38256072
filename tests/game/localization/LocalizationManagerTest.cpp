/*
 * Checks LocalizationManager against tables the tests write themselves, then the declared key list
 * and the English table that ships with the game. The fixture gives each test a world whose
 * Resources reads a temporary folder; a test writes its tables, adds a manager, runs one frame so
 * that the manager loads, and reads texts and captured log lines. The tables therefore have to
 * exist before that frame or before the SetLanguage call that asks for them. The key list decides
 * which entries of a file count, so its size and order appear in the expectations as plain
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "game/localization/LocalizationData.h"
#include "game/localization/LocalizationManager.h"
#include "support/engine/TestApp.h"

namespace game {
namespace {

// One step at 60 Hz. A single Frame after AddManager is enough for the manager to load its table.
constexpr float kFrame = 1.0f / 60.0f;

// A world with a data folder of its own, holding the tables a test writes.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = hm::test::MakeTempDir("hm-loc");
        // An ofstream creates no folders: without this, WriteTable would write nothing, without a
        // word, and each table would look absent.
        std::filesystem::create_directories(dataDir_ / "Resources" / "Localization");
        resources_ = std::make_unique<hm::Resources>(dataDir_);
        world_.SetService<hm::Resources>(resources_.get());
    }
    void TearDown() override {
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // a test that passed.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // The stream is a temporary, closed at the end of the statement, so the table is complete on
    // disk before the next call. The code "fr" gives fr.json, while the manager's log lines name
    // the file without its extension.
    void WriteTable(const std::string& code, const std::string& text) {
        std::ofstream(dataDir_ / "Resources" / "Localization" / (code + ".json")) << text;
    }
    // The manager belongs to its scene object, so the pointer is good only until that object is
    // destroyed. No table has been read yet when this returns.
    LocalizationManager* AddManager(const std::string& name = "Localization") {
        return world_.CreateObject(name)->AddComponent<LocalizationManager>();
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<hm::Resources> resources_;
    // Declared after resources_ and so destroyed before it: the world was given a bare pointer to
    // the resources.
    hm::World world_;
    // Collects from the start of the test, set-up included. Tests call Clear() before a step whose
    // lines they compare as a whole.
    hm::LogCapture log_;
};

// Before the load a lookup answers the missing text without a log line; after a load, even a
// failed one, the same answer is logged too.
TEST_F(LocalizationTest, LookupBeforeTheFirstLoadAnswersTheMissingTextQuietly) {
    WriteTable("en", R"({"menu_exit": "Leave"})");
    LocalizationManager* lm = AddManager();
    EXPECT_EQ(lm->GetLocalizedValue("menu_exit"), "Localized text not found: menu_exit");
    EXPECT_TRUE(log_.Lines().empty());

    world_.Frame(kFrame);  // Start loads the table
    EXPECT_TRUE(lm->isReady);
    EXPECT_EQ(lm->GetLocalizedValue("menu_exit"), "Leave");
}

TEST_F(LocalizationTest, TableHoldsEveryDeclaredKeyAndOnlyThose) {
    WriteTable("en", R"({"menu_exit": "Leave", "menu_unheard_of": "Ignored", "gameover": ""})");
    LocalizationManager* lm = AddManager();
    world_.Frame(kFrame);
    // The file holds three keys, of which menu_unheard_of is not declared, yet the count is 438:
    // the dictionary is sized by the declared list, not by the file. A key added to that list
    // changes this number here and in the other tests that quote it.
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Data loaded, file: Resources/Localization/en, "
                                        "dictionary contains: 438 entries"}));
    EXPECT_EQ(lm->localizedText.size(), 438u);
    log_.Clear();

    // Declared but not in the file, or left empty: the empty text, no log line.
    EXPECT_EQ(lm->GetLocalizedValue("menu_watch_ad"), "");
    EXPECT_EQ(lm->GetLocalizedValue("gameover"), "");
    EXPECT_TRUE(log_.Lines().empty());
    // In the file but not declared: not a key of the game.
    EXPECT_EQ(lm->GetLocalizedValue("menu_unheard_of"),
              "Localized text not found: menu_unheard_of");
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Localized text not found for key: menu_unheard_of"}));
}

TEST_F(LocalizationTest, BackslashNBecomesALineBreakAndRealBreaksStay) {
    // JSON "\\n" is the two characters backslash and n; "\n" is a real line break.
    WriteTable("en", R"({"menu_help_info": "Walk\\nRun\\\\nJump", "note_000": "One\nTwo\\"})");
    LocalizationManager* lm = AddManager();
    world_.Frame(kFrame);
    // After JSON decoding, Run is followed by two backslashes and an n. Only the last backslash
    // and the n become the break, so the first backslash stays: a doubled backslash does not
    // protect the n.
    EXPECT_EQ(lm->GetLocalizedValue("menu_help_info"), "Walk\nRun\\\nJump");
    // A backslash at the very end has no n after it and is kept.
    EXPECT_EQ(lm->GetLocalizedValue("note_000"), "One\nTwo\\");
}

TEST_F(LocalizationTest, SetLanguageReloadsOnlyForAnotherCode) {
    WriteTable("en", R"({"menu_exit": "Leave"})");
    WriteTable("fr", R"({"menu_exit": "Quitter"})");
    LocalizationManager* lm = AddManager();
    world_.Frame(kFrame);
    log_.Clear();

    lm->SetLanguage("en");
    EXPECT_TRUE(log_.Lines().empty()) << "the same code does not reload";

    // No frame runs before the checks: SetLanguage loads within the call, unlike the first load,
    // which waits for Start.
    lm->SetLanguage("fr");
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Data loaded, file: Resources/Localization/fr, "
                                        "dictionary contains: 438 entries"}));
    EXPECT_EQ(lm->GetLocalizedValue("menu_exit"), "Quitter");
    log_.Clear();

    // A code without a table: only the error line; the French texts stay in use.
    lm->SetLanguage("xx");
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Cannot load file! Resources/Localization/xx"}));
    // The code is stored even though its load failed. That is why asking for "xx" again below
    // counts as the same code and logs no second error.
    EXPECT_EQ(lm->language, "xx");
    EXPECT_EQ(lm->GetLocalizedValue("menu_exit"), "Quitter");
    log_.Clear();
    lm->SetLanguage("xx");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(LocalizationTest, WithoutAnyTableEveryLookupIsAMissingKey) {
    LocalizationManager* lm = AddManager();
    world_.Frame(kFrame);
    // isReady says that the first load was tried, not that it found a table.
    EXPECT_TRUE(lm->isReady);
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Cannot load file! Resources/Localization/en"}));
    log_.Clear();
    EXPECT_EQ(lm->GetLocalizedValue("menu_exit"), "Localized text not found: menu_exit");
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Localized text not found for key: menu_exit"}));
}

TEST_F(LocalizationTest, BrokenTableSaysWhyAndKeepsTheOldTexts) {
    WriteTable("en", R"({"menu_exit": "Leave"})");
    // The comma before the closing brace makes this invalid JSON, while the "ru" table below is
    // valid JSON of the wrong kind, an array. Both must fail without touching the texts in use.
    WriteTable("de", R"({"menu_exit": "Verlassen",})");
    WriteTable("ru", R"(["menu_exit"])");
    LocalizationManager* lm = AddManager();
    world_.Frame(kFrame);
    log_.Clear();

    lm->SetLanguage("de");
    // A broken table gives two lines, the reason and then the general error; an absent one gives
    // just the second. The size is asserted because the lines are indexed next.
    ASSERT_EQ(log_.Lines().size(), 2u);
    EXPECT_NE(log_.Lines()[0].find("Localization/de.json"), std::string::npos) << log_.Lines()[0];
    EXPECT_NE(log_.Lines()[0].find("line 1"), std::string::npos) << log_.Lines()[0];
    EXPECT_EQ(log_.Lines()[1], "Cannot load file! Resources/Localization/de");
    log_.Clear();
    lm->SetLanguage("ru");
    ASSERT_EQ(log_.Lines().size(), 2u);
    EXPECT_NE(log_.Lines()[0].find("expected one JSON object"), std::string::npos);
    EXPECT_EQ(lm->GetLocalizedValue("menu_exit"), "Leave");
}

TEST_F(LocalizationTest, ValueThatIsNoTextReadsEmptyAndIsNamed) {
    WriteTable("en", R"({"menu_exit": 7, "menu_back": ["x"], "menu_help": "Help"})");
    LocalizationManager* lm = AddManager();
    world_.Frame(kFrame);
    ASSERT_EQ(log_.Lines().size(), 2u);
    // Both wrong values, a number and an array, share one line, and the rest of the table still
    // loads.
    EXPECT_EQ(log_.Lines()[0],
              "Resources/Localization/en.json: not a text, read as empty: menu_exit, menu_back");
    EXPECT_EQ(lm->GetLocalizedValue("menu_exit"), "");
    EXPECT_EQ(lm->GetLocalizedValue("menu_help"), "Help");
}

TEST_F(LocalizationTest, SecondManagerDestroysItselfAndADestroyedOneCountsAsAbsent) {
    WriteTable("en", R"({"menu_exit": "Leave"})");
    LocalizationManager* first = AddManager("First");
    // Instance is set while the component is added, before any frame.
    EXPECT_EQ(LocalizationManager::Instance.Get(), first);
    hm::SceneObject* secondObject = world_.CreateObject("Second");
    secondObject->AddComponent<LocalizationManager>();
    // The extra manager's object is switched off during AddComponent, but it leaves the world only
    // with the next frame.
    EXPECT_FALSE(secondObject->ActiveInHierarchy());
    world_.Frame(kFrame);
    EXPECT_EQ(world_.Find("Second"), nullptr);
    EXPECT_EQ(LocalizationManager::Instance.Get(), first);
    // One load line for two managers: the second went before it read the table.
    EXPECT_EQ(log_.Count("Data loaded, file: Resources/Localization/en, dictionary contains: 438 "
                         "entries"),
              1);

    world_.Destroy(&first->Owner());
    world_.Frame(kFrame);
    // Once its object is destroyed Instance tests as false, which lets the next manager take the
    // place.
    EXPECT_FALSE(LocalizationManager::Instance);
    LocalizationManager* next = AddManager("Next");
    EXPECT_EQ(LocalizationManager::Instance.Get(), next);
}

// Pins the places where one group of keys ends and the next begins. A key inserted in the middle
// shifts those after it and fails here.
TEST(LocalizationData, DeclaredKeysAreTheGamesOwnList) {
    const auto& keys = LocalizationData::Keys();
    EXPECT_EQ(keys.front(), "text_empty");
    EXPECT_EQ(keys[1], "menu_resume");
    EXPECT_EQ(keys[125], "first_use_of_trap");
    EXPECT_EQ(keys[398], "menu_watch_ad");
    EXPECT_EQ(keys[399], "map_no_video") << "the map's text comes after the menu texts";
    EXPECT_EQ(keys[406], "help_gamepad") << "then the settings, start and help screens'";
    EXPECT_EQ(keys[407], "start_crate") << "then the opening level's crate hint";
    EXPECT_EQ(keys[408], "menu_comfort") << "then the comfort page";
    EXPECT_EQ(keys[429], "caption_behind") << "and the captions of sounds";
    EXPECT_EQ(keys[430], "puzzle_hint_lock") << "then the puzzle rooms' hints";
    EXPECT_EQ(keys.back(), "puzzle_hint_bench");
    // Also proves that no key is declared twice: IndexOf gives one index per spelling, so the
    // second copy would not get its own.
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(LocalizationData::IndexOf(keys[i]), static_cast<int>(i)) << keys[i];
    }
    EXPECT_EQ(LocalizationData::IndexOf("menu_invetory"), 395) << "the table's own spelling";
    // An undeclared key gives -1. Tables have to use the list's spelling, as the manager ignores
    // other keys.
    EXPECT_EQ(LocalizationData::IndexOf("menu_inventory"), -1);
}

// The English table that ships with the game: every interface and item text is written,
// and every key in the file is one the game declares.
TEST(EnglishTable, HoldsEveryInterfaceAndItemTextAndOnlyDeclaredKeys) {
    const std::filesystem::path file =
        std::filesystem::path(HM_DATA_DIR) / "Resources" / "Localization" / "en.json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    // The file is read directly as well, because the manager drops undeclared keys without a log
    // line and would hide them.
    const hm::Json raw = hm::Json::parse(in);
    ASSERT_TRUE(raw.is_object());
    for (const auto& [key, value] : raw.items()) {
        EXPECT_GE(LocalizationData::IndexOf(key), 0) << "not a key of the game: " << key;
        EXPECT_TRUE(value.is_string()) << key;
    }

    // Declared before the world, so that it outlives the world that points to it.
    hm::Resources resources(HM_DATA_DIR);
    hm::World world;
    world.SetService<hm::Resources>(&resources);
    auto* lm = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    world.Frame(kFrame);
    const std::vector<std::string> prefixes = {
        "menu_",      "btn_",  "door_", "get_",   "not_have_", "remove_", "use_",
        "workbench_", "info_", "doll_", "phone_", "help_",     "caption_"};
    const std::vector<std::string> singles = {"gameover", "first_use_of_trap", "empty_manganese"};
    int interfaceKeys = 0;
    for (std::string_view k : LocalizationData::Keys()) {
        const std::string key(k);
        bool wanted = std::find(singles.begin(), singles.end(), key) != singles.end();
        // rfind with position 0 can match only at the start, so this asks whether the key begins
        // with the prefix.
        for (const std::string& p : prefixes) wanted = wanted || key.rfind(p, 0) == 0;
        if (!wanted) continue;  // story texts come with the level's scenes
        ++interfaceKeys;
        EXPECT_FALSE(lm->GetLocalizedValue(key).empty()) << key;
    }
    // Guards the loop itself: a mistyped prefix or a renamed key would otherwise just check fewer
    // texts and still pass.
    EXPECT_EQ(interfaceKeys, 224);
    // Texts that the code fills in carry the placeholder.
    for (const char* key :
         {"doll_no_cash", "doll_add_items", "workbench_max_traps", "not_have_count_pt"}) {
        EXPECT_NE(lm->GetLocalizedValue(key).find("%count%"), std::string::npos) << key;
    }
    EXPECT_NE(lm->GetLocalizedValue("menu_help_info").find('\n'), std::string::npos);
}

}  // namespace
}  // namespace game
