#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/data/Prefs.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/host/AppConfig.h"
#include "engine/host/Platform.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/platform/FrameStats.h"
#include "engine/scene/World.h"

namespace hm {

class SceneManager;

// The game's process: reads the project, opens the preferences, builds the world with
// every subsystem's installer, loads the scene and runs the frame loop. Tests use it in
// process as the headless runner: Start, then Frame or RunFor, then read the world.
class Application {
public:
    explicit Application(AppConfig config);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Exit status: 0 normal end, 3 when the project or scene cannot be loaded.
    int Run();

    // Builds everything and loads the configured scene (or `sceneJson` instead when given).
    // On failure the errors name every mistake and nothing of the scene runs.
    Status Start(const Json* sceneJson = nullptr);
    // One frame: events (devices and script), then the world's frame. A run with a script
    // keeps to the script's clock (its frame lines, else --frame-time), window or not.
    void Frame();
    // Frames until `seconds` more of unscaled time have passed.
    void RunFor(double seconds);
    // True once --seconds have passed or the player quit.
    bool Done() const;
    // Writes the state dump (if asked) and saves the preferences.
    void Finish();

    World& GetWorld() { return *world_; }
    Input& GetInput() { return input_; }
    Prefs& GetPrefs() { return prefs_; }
    Resources& GetResources() { return *resources_; }
    const ProjectSettings& Project() const { return project_; }
    Platform& GetPlatform() { return *platform_; }
    InputScript& Script() { return script_; }
    const AppConfig& Config() const { return config_; }

private:
    // Takes what a recording says the run read at its start (seed, scene, language,
    // screen, preferences) in place of the command line's and the machine's.
    void ApplyRecordedSettings();
    void OpenPrefs();
    void PlayScriptEvent(const InputScript::Event& e);

    AppConfig config_;
    ProjectSettings project_;
    Prefs prefs_;
    Input input_;
    InputScript script_;
    bool hasScript_ = false;
    std::unique_ptr<InputRecorder> recorder_;
    InputScript::RunSettings runSettings_;  // what this run read at its start, for --record
    Vec2 recordedScreen_{0, 0};
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<World> world_;
    SceneManager* scenes_ = nullptr;
    FrameStats frameStats_;
    int logSink_ = 0;
    bool quit_ = false;
    bool loadedLastFrame_ = false;  // for --frame-stats
};

// The data folder installed with the executable: `data/` beside it, else
// `../share/<name>/data`; empty when there is neither.
std::filesystem::path FindDataDir(const char* argv0, const std::string& name);

}  // namespace hm
