// Two games on one player's folder: the first holds it, the second plays on without
// writing anything there (preferences, saved games, analytics), and says so once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/data/FolderLock.h"
#include "engine/data/Prefs.h"
#include "engine/scene/World.h"
#include "game/hardening/GameProcess.h"
#include "game/services/Analytics.h"
#include "support/engine/TestApp.h"

namespace {

namespace fs = std::filesystem;
using hm::test::GameProcess;

const std::string kMessage = "another game is running with the folder";

// What a folder holds, file by file: the file's identity (a rename over it makes a new
// one), its time of change and its text.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
            std::to_string(st.st_mtim.tv_nsec) + " " +
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(SecondGame, PlaysOnWithoutWritingThePlayersFolder) {
    ASSERT_TRUE(fs::exists(GameProcess::Executable()));
    const fs::path work = hm::test::MakeTempDir("hm-second-game");
    const fs::path user = work / "user";
    const fs::path script = work / "new-game.txt";
    std::ofstream(script) << "0.30 key Return down\n0.35 key Return up\n";  // New game
    auto args = [&](const char* seconds) {
        return std::vector<std::string>{"--headless",  "--seconds", seconds,
                                        "--data",      HM_DATA_DIR, "--data-dir",
                                        user.string(), "--script",  script.string()};
    };

    // The first game: it has stored its new game and holds the folder. It is held still
    // while the second plays, so that any change to the folder is the second's.
    GameProcess first;
    ASSERT_TRUE(first.Start(args("3600"), work / "first.txt"));
    bool holding = false;
    for (int i = 0; i < 3000 && !holding; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        hm::FolderLock probe;
        std::string why;
        holding = fs::exists(user / "prefs.json") && !probe.Acquire(user, why);
    }
    ASSERT_TRUE(holding) << "the first game never held its folder";
    first.Pause();
    const auto before = Snapshot(user);

    const GameProcess::Outcome second = GameProcess::Run(args("2"), work / "second.txt");
    EXPECT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(Count(second.errors, kMessage), 1u) << second.errors;
    EXPECT_EQ(Snapshot(user), before) << "the second game wrote to the folder";

    // Once the first game has gone, the same run writes its preferences and its game.
    first.Kill();
    const GameProcess::Outcome alone = GameProcess::Run(args("2"), work / "alone.txt");
    EXPECT_EQ(alone.status, 0) << alone.errors;
    EXPECT_EQ(Count(alone.errors, kMessage), 0u) << alone.errors;
    EXPECT_NE(Snapshot(user), before);
    fs::remove_all(work);
}

// Analytics lines go next to the preferences, so only from the game that holds the folder.
TEST(SecondGame, WritesNoAnalytics) {
    const fs::path dir = hm::test::MakeTempDir("hm-second-analytics");
    hm::Prefs first, second;
    ASSERT_TRUE(first.Open(dir / "prefs.json"));
    hm::LogCapture log;
    hm::Log::SetStdoutEnabled(false);
    ASSERT_TRUE(second.Open(dir / "prefs.json"));
    hm::Log::SetStdoutEnabled(true);
    ASSERT_TRUE(second.FolderTaken());
    ASSERT_FALSE(first.FolderTaken());

    for (hm::Prefs* prefs : {&second, &first}) {
        hm::World world;
        world.SetService<hm::Prefs>(prefs);
        game::Analytics::Set(nullptr);
        game::Analytics::ReportEvent(world, "Soak");
    }
    game::Analytics::Set(nullptr);
    // Only the first game's line is there.
    std::ifstream in(dir / game::Analytics::kFileName);
    const std::string lines(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(Count(lines, "\"Soak\""), 1u) << lines;
    fs::remove_all(dir);
}

}  // namespace
