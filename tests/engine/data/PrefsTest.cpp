#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Prefs.h"
#include "support/engine/TestApp.h"

namespace hm {
namespace {

struct PrefsFixture : ::testing::Test {
    std::filesystem::path dir = test::MakeTempDir("hm-prefs");
    std::filesystem::path file = dir / "prefs.json";
    ~PrefsFixture() override { std::filesystem::remove_all(dir); }

    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(PrefsFixture, RoundTripsEveryTypeThroughTheFile) {
    Prefs a;
    ASSERT_TRUE(a.Open(file));
    a.SetInt("langCheck", 1);
    a.SetFloat("volume", -16.5f);
    a.SetString("GameSettings", "{\"lang\":\"ru\",\"text\":\"Привет \\\"q\\\"\"}");
    a.SetString("changes", "first");
    a.SetInt("changes", 7);  // a key has one type: the last one set
    ASSERT_TRUE(a.Save());
    EXPECT_EQ(Files(), (std::vector<std::filesystem::path>{"prefs.json"}))
        << "no temporary file is left";

    Prefs b;
    ASSERT_TRUE(b.Open(file));
    EXPECT_EQ(b.GetInt("langCheck"), 1);
    EXPECT_EQ(b.GetFloat("volume"), -16.5f);
    EXPECT_EQ(b.GetString("GameSettings"), a.GetString("GameSettings"));
    EXPECT_EQ(b.GetInt("changes"), 7);
    EXPECT_EQ(b.GetString("changes", "none"), "none");
    EXPECT_EQ(b.GetInt("missing", 42), 42);
    EXPECT_EQ(b.ToJson(), a.ToJson());

    // The file is the documented format.
    Json json;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(file, json, error));
    EXPECT_EQ(json["ints"]["langCheck"], 1);
    EXPECT_TRUE(json["strings"]["GameSettings"].is_string());
}

TEST_F(PrefsFixture, AnUnreadableFileIsKeptAsideReportedOnceAndNeverOverwritten) {
    const std::vector<std::string> broken = {
        "{\"ints\": {\"a\": 1}, ",       // cut off mid-write
        "[1, 2, 3]",                     // not an object
        "{\"ints\": {\"a\": \"one\"}}",  // wrong type
        "{\"strings\": []}",             // wrong section type
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(file) << text;
        LogCapture log;
        Log::SetStdoutEnabled(false);
        Prefs p;
        EXPECT_FALSE(p.Open(file));
        Log::SetStdoutEnabled(true);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_FALSE(p.HasKey("a"));
        ASSERT_FALSE(p.SetAside().empty());
        std::string kept;
        ASSERT_TRUE(ReadTextFile(p.SetAside(), kept));
        EXPECT_EQ(kept, text) << "the bad file is kept byte for byte";
        p.SetInt("b", 2);
        ASSERT_TRUE(p.Save());
        Prefs again;
        EXPECT_TRUE(again.Open(file));
        EXPECT_EQ(again.GetInt("b"), 2);
    }
}

}  // namespace
}  // namespace hm
