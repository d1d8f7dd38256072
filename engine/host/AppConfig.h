#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hm {

struct ScreenshotRequest {
    double time = 0;  // unscaled seconds
    std::filesystem::path file;
};

// How the application runs: the game's identity, which its executable sets, then what the
// command line asked for. Subsystems read it through their installer's context.
struct AppConfig {
    std::string name = "game";      // the program: the usage text, the player's folder
    std::string title = "Game";     // the window's title
    std::filesystem::path dataDir;  // the game's data folder
    std::string scenePath;          // relative to dataDir; the executable sets the first
    std::filesystem::path userDir;  // preferences, screenshots, analytics log
    bool headless = false;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    std::string lang;  // empty: the system's language
    std::optional<double> seconds;
    float frameTime = 1.0f / 60.0f;  // headless frame time, seconds
    std::optional<std::filesystem::path> script;
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> logFile;
    std::optional<std::filesystem::path> dumpState;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> frameStats;
    std::vector<ScreenshotRequest> screenshots;
};

}  // namespace hm
