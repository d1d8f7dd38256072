#pragma once
// Runs a scene headless in process, as `hollowmere --headless` would, for tests: every
// installed subsystem, fixed frame time, a private user folder, optional input script.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace hm::test {

struct TestAppOptions {
    std::filesystem::path dataDir;  // default: the game's data folder
    std::string script;             // input script text
    float frameTime = 1.0f / 60.0f;
    std::optional<uint64_t> seed = 1;
    bool muteStdout = true;
    int width = 1280, height = 720;  // the screen, pixels
    std::string lang;                // as --lang
};

class TestApp {
public:
    explicit TestApp(const Json& scene, TestAppOptions options = {});
    // Loads a scene file from the data folder instead.
    TestApp(const std::string& scenePath, TestAppOptions options);
    ~TestApp();

    bool Ok() const { return ok_; }
    const std::vector<std::string>& Errors() const { return status_.Errors(); }
    std::string ErrorText() const;

    Application& App() { return *app_; }
    World& GetWorld() { return app_->GetWorld(); }
    Input& GetInput() { return app_->GetInput(); }
    Prefs& GetPrefs() { return app_->GetPrefs(); }
    const std::filesystem::path& UserDir() const { return userDir_; }
    const LogCapture& Log() const { return log_; }

    void Frame() { app_->Frame(); }
    void RunFor(double seconds) { app_->RunFor(seconds); }
    // Runs until `predicate` holds or `maxSeconds` pass; returns whether it held.
    template <class F>
    bool RunUntil(F&& predicate, double maxSeconds) {
        const double end = Now() + maxSeconds;
        while (Now() < end) {
            if (predicate()) return true;
            Frame();
        }
        return predicate();
    }
    double Now() { return GetWorld().GetTime().UnscaledTimeAsDouble(); }

    SceneObject* Find(std::string_view path) { return GetWorld().Find(path); }
    template <class T>
    T* Get(std::string_view path) {
        SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    void Init(const Json* scene, const std::string& scenePath, TestAppOptions options);

    LogCapture log_;
    std::filesystem::path userDir_;
    std::filesystem::path scriptFile_;
    std::unique_ptr<Application> app_;
    Status status_;
    bool ok_ = false;
};

// A fresh, empty folder under the system's temporary folder, removed by the caller.
std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace hm::test
