// The player's prefs.json is never lost: a value the store cannot hold sets the file
// aside like any unreadable file, set-aside names never repeat, a file that cannot be set
// aside is never written over, unknown sections survive a save, and a second game on the
// same folder plays without writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Prefs.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

struct PrefsKeep : ::testing::Test {
    std::filesystem::path dir = test::MakeTempDir("hm-prefs-keep");
    std::filesystem::path file = dir / "prefs.json";
    ~PrefsKeep() override { std::filesystem::remove_all(dir); }

    std::string Read(const std::filesystem::path& f) const {
        std::string text;
        EXPECT_TRUE(ReadTextFile(f, text)) << f;
        return text;
    }
    // Opens `f` with the log kept off the test's output; the log's lines.
    std::vector<std::string> Open(Prefs& p, const std::filesystem::path& f, bool& ok) {
        LogCapture log;
        Log::SetStdoutEnabled(false);
        ok = p.Open(f);
        Log::SetStdoutEnabled(true);
        return log.Lines();
    }
};

TEST_F(PrefsKeep, AValueTheStoreCannotHoldSetsTheFileAside) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"ints": {"a": 4294967297}})",
         "ints.a: expected a whole number from -2147483648 to 2147483647"},
        {R"({"ints": {"a": 9223372036854775808}})",
         "ints.a: expected a whole number from -2147483648 to 2147483647"},
        {R"({"ints": {"a": -2147483649}})",
         "ints.a: expected a whole number from -2147483648 to 2147483647"},
        {R"({"floats": {"a": 1e300}})", "floats.a: expected a number a float holds"},
        {R"({"floats": {"a": 1e400}})", "number overflow parsing '1e400'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(file) << c.text;
        Prefs p;
        bool ok = true;
        const auto log = Open(p, file, ok);
        EXPECT_FALSE(ok);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.error), std::string::npos) << log[0];
        ASSERT_FALSE(p.SetAside().empty());
        EXPECT_EQ(Read(p.SetAside()), c.text) << "kept byte for byte";
        p.SetInt("b", 2);
        EXPECT_TRUE(p.Save());
        EXPECT_EQ(Read(p.SetAside()), c.text) << "and not written over by a save";
    }
}

TEST_F(PrefsKeep, SetAsideNamesNeverCollide) {
    // Three broken files within one second: three kept files.
    std::vector<std::filesystem::path> kept;
    for (int i = 0; i < 3; ++i) {
        std::ofstream(file) << "{broken " << i;
        Prefs p;
        bool ok = true;
        Open(p, file, ok);
        EXPECT_FALSE(ok);
        kept.push_back(p.SetAside());
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Read(kept[static_cast<size_t>(i)]), "{broken " + std::to_string(i));
        for (int j = 0; j < i; ++j)
            EXPECT_NE(kept[static_cast<size_t>(i)], kept[static_cast<size_t>(j)]);
    }
}

TEST_F(PrefsKeep, AFileThatCannotBeSetAsideIsNeverWrittenOver) {
    // A name so long that the set-aside name is longer than a file name may be: the
    // rename fails, as it would on a read-only folder.
    const auto longFile = dir / (std::string(245, 'p') + ".json");
    std::ofstream(longFile) << "{broken";
    Prefs p;
    bool ok = true;
    const auto log = Open(p, longFile, ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(log.size(), 1u) << "one error";
    EXPECT_NE(log[0].find("could not be set aside"), std::string::npos) << log[0];
    EXPECT_TRUE(p.ReadOnly());
    p.SetInt("b", 2);
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(Read(longFile), "{broken");
}

TEST_F(PrefsKeep, UnknownSectionsSurviveASave) {
    std::ofstream(file) << R"({"ints": {"a": 1}, "cloud": {"slot": [1, 2]}, "version": 3})";
    Prefs p;
    ASSERT_TRUE(p.Open(file));
    p.SetInt("a", 5);
    ASSERT_TRUE(p.Save());
    Result<Json> read = ReadJsonFile(file);
    ASSERT_TRUE(read) << read.status.Text();
    Json& saved = read.value;
    EXPECT_EQ(saved["ints"]["a"], 5);
    EXPECT_EQ(saved["cloud"], Json::parse(R"({"slot": [1, 2]})"));
    EXPECT_EQ(saved["version"], 3);
    EXPECT_FALSE(p.ToJson().contains("cloud")) << "the store itself holds the three sections";
}

// A stored text that is not UTF-8 (a saved game's bytes set by code) once stopped the game
// at its next save: the JSON writer threw.
TEST_F(PrefsKeep, ATextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    Prefs p;
    ASSERT_TRUE(p.Open(file));
    p.SetString("Game_Data_0",
                "{\"_inventory\":\"a\xf7"
                "b\"}");
    ASSERT_TRUE(p.Save());
    Prefs again;
    ASSERT_TRUE(again.Open(file)) << Read(file);
    EXPECT_EQ(again.GetString("Game_Data_0"),
              "{\"_inventory\":\"a\xef\xbf\xbd"
              "b\"}");
}

TEST_F(PrefsKeep, ASecondGameOnTheFolderPlaysWithoutWriting) {
    Prefs first;
    ASSERT_TRUE(first.Open(file));
    first.SetInt("a", 1);
    ASSERT_TRUE(first.Save());

    Prefs second;
    bool ok = false;
    const auto log = Open(second, file, ok);
    EXPECT_TRUE(ok) << "it reads the file";
    EXPECT_EQ(second.GetInt("a"), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("another game is running with the folder"), std::string::npos) << log[0];
    EXPECT_TRUE(second.ReadOnly());
    second.SetInt("a", 2);
    EXPECT_FALSE(second.Save());
    EXPECT_NE(Read(file).find("\"a\": 1"), std::string::npos) << "the first game's file stands";

    EXPECT_FALSE(first.ReadOnly());
    first.SetInt("a", 3);
    EXPECT_TRUE(first.Save());
    // Once the first game is gone, the folder is free again.
    first = Prefs();
    Prefs third;
    EXPECT_TRUE(third.Open(file));
    EXPECT_FALSE(third.ReadOnly());
}

}  // namespace
}  // namespace hm
