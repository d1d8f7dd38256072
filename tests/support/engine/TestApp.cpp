/*
 * Builds a headless Application around a fresh temporary user folder and takes both down again.
 * Both constructors funnel into Init, which fills the config, writes any input script, then starts
 * the application and keeps its status for the tests to query.
 */
#include "support/engine/TestApp.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <random>

namespace hm::test {

std::filesystem::path MakeTempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto dir =
            base / (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // False also means the name is already taken, perhaps left by an earlier process with the
        // same pid; the counter has moved on, so the next pass tries a new name.
        if (std::filesystem::create_directory(dir, ec)) return dir;
    }
}

TestApp::TestApp(const Json& scene, TestAppOptions options) {
    Init(&scene, {}, std::move(options));
}

TestApp::TestApp(const std::string& scenePath, TestAppOptions options) {
    Init(nullptr, scenePath, std::move(options));
}

void TestApp::Init(const Json* scene, const std::string& scenePath, TestAppOptions options) {
    if (options.muteStdout) Log::SetStdoutEnabled(false);
    userDir_ = MakeTempDir("hm-test");
    AppConfig config;
    config.headless = true;
    config.dataDir = options.dataDir.empty() ? std::filesystem::path(HM_DATA_DIR) : options.dataDir;
    config.scenePath = scenePath;
    config.userDir = userDir_;
    config.frameTime = options.frameTime;
    config.seed = options.seed;
    config.width = options.width;
    config.height = options.height;
    config.lang = options.lang;
    if (!options.script.empty()) {
        scriptFile_ = userDir_ / "input.txt";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before Start runs.
        std::ofstream(scriptFile_) << options.script;
        config.script = scriptFile_;
    }
    app_ = std::make_unique<Application>(std::move(config));
    status_ = app_->Start(scene);
    ok_ = status_.Ok();
}

TestApp::~TestApp() {
    // Goes first, while the user folder still exists.
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(userDir_, ec);
    Log::SetStdoutEnabled(true);
}

std::string TestApp::ErrorText() const {
    std::string text;
    for (const auto& e : status_.Errors()) text += e + "\n";
    return text;
}

}  // namespace hm::test
