/*
 * Takes the preference store through real files in a temporary folder: a round trip of ints,
 * floats and strings, files it cannot read, and writes that fail. A second store opened on the
 * same path shows what reached the disk, apart from what the first holds in memory. Where an error
 * is expected, the log is captured and standard output is switched off around the call; it must be
 * switched on again, because that setting outlives the test.
 */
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
        // Directory iteration has no specified order, so the names are sorted before a test
        // compares the list.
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

    // `a` is still alive here, so this also shows that the file can be read while another store
    // has it open.
    Prefs b;
    ASSERT_TRUE(b.Open(file));
    EXPECT_EQ(b.GetInt("langCheck"), 1);
    EXPECT_EQ(b.GetFloat("volume"), -16.5f);
    EXPECT_EQ(b.GetString("GameSettings"), a.GetString("GameSettings"));
    EXPECT_EQ(b.GetInt("changes"), 7);
    // The later SetInt removed the string under this key, so the fallback comes back.
    EXPECT_EQ(b.GetString("changes", "none"), "none");
    EXPECT_EQ(b.GetInt("missing", 42), 42);
    EXPECT_EQ(b.ToJson(), a.ToJson());

    // The file is the documented format.
    Result<Json> read = ReadJsonFile(file);
    ASSERT_TRUE(read) << read.status.Text();
    Json& json = read.value;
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
        // Start from an empty folder, so that a file set aside or saved in the previous round
        // cannot satisfy the checks.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(file) << text;
        LogCapture log;
        Log::SetStdoutEnabled(false);
        Prefs p;
        // EXPECT rather than ASSERT: a failed ASSERT would return at once and leave standard
        // output off for later tests.
        EXPECT_FALSE(p.Open(file));
        Log::SetStdoutEnabled(true);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_FALSE(p.HasKey("a"));
        ASSERT_FALSE(p.SetAside().empty());
        std::string kept;
        ASSERT_TRUE(ReadTextFile(p.SetAside(), kept));
        EXPECT_EQ(kept, text) << "the bad file is kept byte for byte";
        // Setting the bad file aside frees the original name, so this store stays writable and its
        // save creates a fresh file there.
        p.SetInt("b", 2);
        ASSERT_TRUE(p.Save());
        Prefs again;
        EXPECT_TRUE(again.Open(file));
        EXPECT_EQ(again.GetInt("b"), 2);
    }
}

TEST_F(PrefsFixture, AFailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    Prefs a;
    ASSERT_TRUE(a.Open(file));
    a.SetString("Game_Data_0", "old");
    ASSERT_TRUE(a.Save());
    std::string before;
    ASSERT_TRUE(ReadTextFile(file, before));

    // Each way the write can be refused: the temporary name is taken by a folder (the
    // temporary file cannot be made), or the store's own name is (the rename fails).
    struct Case {
        const char* what;
        std::filesystem::path blocked;
        std::filesystem::path target;
    };
    const std::filesystem::path other = dir / "other.json";
    for (const Case& c : {Case{"temporary name taken", dir / "prefs.json.tmp", file},
                          Case{"target is a folder", other, other}}) {
        SCOPED_TRACE(c.what);
        // The inner folder keeps the blocker non-empty, so neither a rename over it nor a plain
        // remove can clear it.
        std::filesystem::create_directories(c.blocked / "inside");
        const Status written = WriteFileAtomically(c.target, "new");
        ASSERT_EQ(written.Count(), 1u);
        const std::string error = written.Text();
        EXPECT_NE(error.find(c.blocked.filename().string()), std::string::npos) << error;
        std::string after;
        ASSERT_TRUE(ReadTextFile(file, after));
        EXPECT_EQ(after, before);
        // Asks for a regular file, not mere existence: in the first case the blocking folder
        // itself still has this name.
        EXPECT_FALSE(std::filesystem::is_regular_file(c.target.string() + ".tmp"))
            << "the temporary file is removed";
        std::filesystem::remove_all(c.blocked);
    }

    // Through the store: Save reports the failure once and keeps the old file.
    std::filesystem::create_directories(dir / "prefs.json.tmp" / "inside");
    a.SetString("Game_Data_0", "new");
    LogCapture log;
    Log::SetStdoutEnabled(false);
    EXPECT_FALSE(a.Save());
    Log::SetStdoutEnabled(true);
    EXPECT_EQ(log.Lines().size(), 1u);
    Prefs b;
    // `a` holds "new" in memory, so reading "old" here shows that the value comes from the
    // untouched file.
    ASSERT_TRUE(b.Open(file));
    EXPECT_EQ(b.GetString("Game_Data_0"), "old");
}

}  // namespace
}  // namespace hm
