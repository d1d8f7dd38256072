// docs/level-building.md walks through a level in examples: together with the objects it
// says to copy from the opening level, they must make a level that loads and plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "support/engine/TestApp.h"
#include "tests/game/data/RequiredFields.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string. For the page that means no blocks at all,
// which the minimum count of objects in the test below catches.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every ```json block of the page, each read as a list of scene objects.
hm::Json PageObjects(const std::string& page, std::string& problems) {
    hm::Json objects = hm::Json::array();
    const std::string open = "```json\n";
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        // Without a closing fence, end is npos: the block then runs to the end of the page, and
        // the next search, starting at npos, ends the loop.
        const size_t end = page.find("```", at);
        const std::string block = page.substr(at, end - at);
        // The brackets make an array of one object or of several separated by commas: {..}, {..}
        // is read as [{..}, {..}]. The false argument makes a malformed block come back discarded
        // instead of throwing, so the loop goes on and reports each bad block.
        hm::Json list = hm::Json::parse("[" + block + "]", nullptr, false);
        if (list.is_discarded()) {
            problems += "\n  a block that is no list of objects:\n" + block;
        } else {
            for (auto& o : list) objects.push_back(o);
        }
        at = end;
    }
    return objects;
}

// Descends through objects and arrays, comparing keys only: "..." standing as a value is not
// found.
bool HoldsKey(const hm::Json& j, const std::string& key) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            if (k == key || HoldsKey(v, key)) return true;
        }
    } else if (j.is_array()) {
        for (const auto& v : j) {
            if (HoldsKey(v, key)) return true;
        }
    }
    return false;
}

TEST(LevelBuildingPage, ItsExamplesWithTheCopiedHudMakeALevelThatLoadsAndPlays) {
    const fs::path root(HM_SOURCE_DIR);
    const std::string page = ReadText(root / "docs/level-building.md");
    std::string problems;
    hm::Json objects = PageObjects(page, problems);
    ASSERT_TRUE(problems.empty()) << problems;
    ASSERT_GE(objects.size(), 8u) << "the managers, a wall, a door, a key, a volume, tasks";
    EXPECT_FALSE(HoldsKey(objects, "...")) << "a placeholder no scene can load";

    // The objects the page says to copy from the opening level.
    const hm::Json slice = hm::Json::parse(ReadText(root / "data/scenes/slice.json"));
    for (const char* name : {"GameHUD", "Loader", "LoaderHUD"}) {
        EXPECT_NE(page.find(std::string("`") + name + "`"), std::string::npos)
            << "the page does not say to copy " << name;
        // An object without a name counts as "" here, so it is passed over instead of throwing.
        for (const auto& o : slice["objects"]) {
            if (o.value("name", "") == name) objects.push_back(o);
        }
    }
    hm::test::TestApp app(hm::Json{{"objects", objects}});
    ASSERT_TRUE(app.Ok()) << app.ErrorText();
    const std::vector<std::string> unset = test::UnsetRequiredFields(app.GetWorld(), "page");
    // front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(unset.empty()) << unset.front();
    app.RunFor(1.0);
    EXPECT_TRUE(GameManager::IsReady());
    // Without its first letter the word matches both "Error" and "error".
    for (const std::string& line : app.Log().Lines()) {
        EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace game
