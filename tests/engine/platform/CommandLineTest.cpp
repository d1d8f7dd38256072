// The command line: every option through the one table, its errors, the player's folder
// named after the game, and the synopsis in docs/formats.md against --help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/CommandLine.h"

namespace hm {
namespace {

// Parses the arguments as a program named "game" would get them: element 0 is the program name, so
// it is inserted first. The list is taken by value, which leaves the caller's table unchanged.
// Fields set in config beforehand serve as defaults, and error receives the status text whatever
// the outcome.
bool Parse(std::vector<const char*> args, AppConfig& config, std::string& error) {
    args.insert(args.begin(), "game");
    const Status parsed = ParseCommandLine(static_cast<int>(args.size()), args.data(), config);
    error = parsed.Text();
    return parsed.Ok();
}

TEST(CommandLine, EachOptionSetsItsField) {
    // One command line and the checks to run on the config it produces.
    struct Case {
        std::vector<const char*> args;
        std::function<void(const AppConfig&)> check;
    };
    const Case cases[] = {
        {{"--data", "d", "--scene", "s.json", "--data-dir", "u", "--lang", "de"},
         [](const AppConfig& c) {
             EXPECT_EQ(c.dataDir, "d");
             EXPECT_EQ(c.scenePath, "s.json");
             EXPECT_EQ(c.userDir, "u");
             EXPECT_EQ(c.lang, "de");
         }},
        {{"--fullscreen", "--width", "1920", "--height", "1080"},
         [](const AppConfig& c) {
             EXPECT_TRUE(c.fullscreen);
             EXPECT_EQ(c.width, 1920);
             EXPECT_EQ(c.height, 1080);
         }},
        {{"--fullscreen", "--windowed"}, [](const AppConfig& c) { EXPECT_FALSE(c.fullscreen); }},
        {{"--headless", "--seconds", "2.5", "--frame-time", "0.01", "--seed", "-7"},
         [](const AppConfig& c) {
             EXPECT_TRUE(c.headless);
             EXPECT_EQ(c.seconds, 2.5);
             EXPECT_FLOAT_EQ(c.frameTime, 0.01f);
             // A negative seed wraps into the unsigned field: -7 becomes 2^64 - 7, or
             // 18446744073709551609.
             EXPECT_EQ(c.seed, static_cast<uint64_t>(-7));
         }},
        {{"--script", "in.txt", "--log", "l.txt", "--dump-state", "d.json", "--record", "r.txt",
          "--frame-stats", "f.json"},
         [](const AppConfig& c) {
             EXPECT_EQ(c.script, std::filesystem::path("in.txt"));
             EXPECT_EQ(c.logFile, std::filesystem::path("l.txt"));
             EXPECT_EQ(c.dumpState, std::filesystem::path("d.json"));
             EXPECT_EQ(c.record, std::filesystem::path("r.txt"));
             EXPECT_EQ(c.frameStats, std::filesystem::path("f.json"));
         }},
        {{"--screenshot", "1.5:a.png", "--screenshot", "0:dir/b:c.jpg"},
         [](const AppConfig& c) {
             // The assertion leaves just this lambda when it fails, which is enough to keep the
             // lines below from indexing a short list.
             ASSERT_EQ(c.screenshots.size(), 2u);
             EXPECT_EQ(c.screenshots[0].time, 1.5);
             EXPECT_EQ(c.screenshots[0].file, "a.png");
             // The first colon ends the time, so later ones belong to the file name:
             // "0:dir/b:c.jpg" is time 0 and file "dir/b:c.jpg".
             EXPECT_EQ(c.screenshots[1].file, "dir/b:c.jpg");
         }},
        // The scene the executable set stays unless the command line names another.
        {{}, [](const AppConfig& c) { EXPECT_EQ(c.scenePath, "scenes/first.json"); }},
    };
    for (const Case& c : cases) {
        // Labels a failure with the first option of the case. The empty command line has no
        // front() to read.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        // A new config for each case keeps the options of one from showing up in the next.
        AppConfig config;
        config.scenePath = "scenes/first.json";
        std::string error;
        ASSERT_TRUE(Parse(c.args, config, error)) << error;
        c.check(config);
    }
}

TEST(CommandLine, UsageErrorsNameTheOptionAndTheValue) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // The texts are compared whole. A request for help also makes the parse fail, with "help" as
    // its text, even after valid options. "--width 10" is a proper number but below the smallest
    // width accepted, and "--headless" alone fails because it depends on another option.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--headless"}, "--headless needs --seconds"},
        {{"--width", "10"}, "--width expects pixels, found '10'"},
        {{"--height", "tall"}, "--height expects pixels, found 'tall'"},
        {{"--seconds", "-1"}, "--seconds expects seconds, found '-1'"},
        // A run that never ends, or a frame of no length: non-finite numbers are refused.
        {{"--seconds", "nan"}, "--seconds expects seconds, found 'nan'"},
        {{"--seconds", "inf"}, "--seconds expects seconds, found 'inf'"},
        {{"--frame-time", "nan"}, "--frame-time expects seconds between 0 and 1, found 'nan'"},
        {{"--frame-time", "2"}, "--frame-time expects seconds between 0 and 1, found '2'"},
        {{"--seed", "1.5"}, "--seed expects a whole number, found '1.5'"},
        {{"--screenshot", "a.png"}, "--screenshot expects T:FILE, found 'a.png'"},
        {{"--screenshot", "1:"}, "--screenshot expects T:FILE, found '1:'"},
        {{"--data", "d", "-h"}, "help"},
        {{"--help"}, "help"},
    };
    for (const Case& c : cases) {
        AppConfig config;
        std::string error;
        EXPECT_FALSE(Parse(c.args, config, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(CommandLine, ThePlayersFolderIsNamedAfterTheGame) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer from getenv; after that, old just
    // tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    AppConfig config;
    config.name = "othergame";
    std::string error;
    EXPECT_TRUE(Parse({}, config, error)) << error;
    // No --data-dir was given, so parsing fills the folder from XDG_DATA_HOME and the game's name.
    EXPECT_EQ(config.userDir, std::filesystem::path("/tmp/xdg/othergame"));
    // Restores the variable for later tests, removing it if it was not set before, since an empty
    // value is not the same as none.
    old ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    // Searching backwards from position 0 can match at the very start or not at all, so this is a
    // "starts with" test.
    EXPECT_EQ(UsageText("othergame").rfind("usage: othergame [--data DIR]", 0), 0u);
}

// docs/formats.md shows the synopsis as the game's --help prints it, less "usage: ".
TEST(CommandLine, TheDocumentedSynopsisIsTheUsageText) {
    std::ifstream in(HM_SOURCE_DIR "/docs/formats.md");
    std::string line, documented;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line == "## Command line") inSection = true;
        if (!inSection) continue;
        // Collects the first block indented by four spaces after the heading. Prose before the
        // block is passed over because nothing has been collected yet; the first line after it
        // without that indent ends the search.
        if (line.rfind("    ", 0) == 0) {
            documented += line.substr(4) + "\n";
        } else if (!documented.empty()) {
            break;
        }
    }
    // The loop below cuts seven characters, the length of "usage: ", from each line. Continuation
    // lines must therefore be at least that long, as substr throws when it starts past the end.
    std::istringstream usage(UsageText("hollowmere"));
    std::string expected;
    while (std::getline(usage, line)) expected += line.substr(7) + "\n";
    EXPECT_EQ(documented, expected);
}

}  // namespace
}  // namespace hm
