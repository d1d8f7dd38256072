#include "engine/platform/Application.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SeedSource.h"
#include "engine/data/LoadContext.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneManager.h"
#include "engine/data/StateDump.h"
#include "engine/host/SystemInstaller.h"

namespace hm {

std::filesystem::path FindDataDir(const char* argv0, const std::string& name) {
    std::error_code ec;
    if (argv0) {
        const auto exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec);
        for (const auto& candidate :
             {exe.parent_path() / "data", exe.parent_path() / ".." / "share" / name / "data"}) {
            if (std::filesystem::is_regular_file(candidate / "project.json", ec)) return candidate;
        }
    }
    return {};
}

Application::Application(AppConfig config) : config_(std::move(config)) {}

Application::~Application() {
    world_.reset();  // components first, while the services they use still exist
    if (logSink_) Log::RemoveSink(logSink_);
}

bool Application::Start(std::vector<std::string>& errors, const Json* sceneJson) {
    if (config_.seed) {
        SeedSource::Reproducible(*config_.seed);
    } else {
        SeedSource::Cryptographic();
    }
    if (config_.logFile) {
        std::error_code dirError;
        if (config_.logFile->has_parent_path()) {
            std::filesystem::create_directories(config_.logFile->parent_path(), dirError);
        }
        auto out = std::make_shared<std::ofstream>(*config_.logFile, std::ios::trunc);
        if (!*out) {
            errors.push_back(config_.logFile->string() + ": cannot be written");
            return false;
        }
        logSink_ = Log::AddSink([out](LogLevel, std::string_view line) {
            *out << line << '\n';
            out->flush();
        });
    }
    if (config_.dataDir.empty()) errors.push_back("No data folder was given (--data DIR).");
    if (config_.scenePath.empty() && !sceneJson) {
        errors.push_back("No scene was given (--scene PATH).");
    }
    if (!errors.empty()) return false;
    Status status = project_.Load(config_.dataDir / "project.json");
    std::error_code ec;
    if (std::filesystem::exists(config_.dataDir / "input.json", ec)) {
        LoadContext bindings;
        bindings.file = "input.json";
        input_.LoadBindings(config_.dataDir / "input.json", bindings);
        status.Add(bindings.GetStatus());
    }
    errors.insert(errors.end(), status.Errors().begin(), status.Errors().end());
    if (config_.script) hasScript_ = script_.Load(*config_.script, errors);
    if (!errors.empty()) return false;

    std::filesystem::create_directories(config_.userDir, ec);
    prefs_.Open(config_.userDir / "prefs.json");

    resources_ = std::make_unique<Resources>(config_.dataDir);
    resources_->SetProject(&project_);
    if (!config_.headless) {
        if (PlatformFactory factory = WindowPlatformFactory()) {
            std::string error;
            platform_ = factory(config_, error);
            if (!platform_) errors.push_back("The window could not be opened: " + error);
        } else {
            errors.push_back("This build has no window; run with --headless --seconds S.");
        }
        if (!errors.empty()) return false;
    }
    if (!platform_) {
        platform_ =
            std::make_unique<NullPlatform>(config_.frameTime, Vec2(config_.width, config_.height));
    }
    input_.SetScreenSize(platform_->ScreenSize());

    world_ = std::make_unique<World>();
    world_->GetTime().SetFixedDeltaTime(project_.FixedTimestep());
    world_->SetService<Resources>(resources_.get());
    world_->SetService<const ProjectSettings>(&project_);
    world_->SetService<ProjectSettings>(&project_);
    world_->SetService<Prefs>(&prefs_);
    world_->SetService<Input>(&input_);
    world_->SetService<Platform>(platform_.get());
    world_->SetService<const AppConfig>(&config_);
    // Subsystems report their per-frame values only when someone will read them.
    if (config_.frameStats) world_->SetService<FrameSamples>(&frameStats_.Samples());
    scenes_ = world_->AddSystem(std::make_unique<SceneManager>(*world_, *resources_, project_));
    AppContext context{config_, *world_, *resources_, project_, prefs_, input_, *platform_};
    RunSystemInstallers(context);

    SceneLoadResult result;
    SceneFile file(*world_, *resources_, project_);
    if (sceneJson) {
        world_->SetScenePath("(scene)");
        result = file.LoadJson(*sceneJson, "(scene)");
    } else {
        world_->SetScenePath(config_.scenePath);
        result = file.Load(config_.scenePath);
    }
    errors.insert(errors.end(), result.errors.begin(), result.errors.end());
    return result.ok;
}

void Application::Frame() {
    float dt = platform_->FrameTime();
    if (config_.frameStats && world_->GetTime().FrameCount() > 0) frameStats_.Add(dt);
    // The last frame stops exactly at --seconds.
    const double now = world_->GetTime().UnscaledTimeAsDouble();
    if (config_.seconds && now + dt > *config_.seconds + 1e-9)
        dt = static_cast<float>(*config_.seconds - now);
    input_.BeginFrame();
    if (!platform_->PumpEvents(input_)) quit_ = true;
    bool paused = false;
    if (platform_->TakeFocusChange(paused)) world_->SetApplicationPaused(paused);
    if (hasScript_) script_.PlayUntil(now + dt, input_);
    input_.EndEvents(dt);
    world_->Frame(dt);
    if (platform_->QuitRequested()) quit_ = true;
}

void Application::RunFor(double seconds) {
    const double end = world_->GetTime().UnscaledTimeAsDouble() + seconds - 1e-9;
    while (!Done() && world_->GetTime().UnscaledTimeAsDouble() < end) Frame();
}

bool Application::Done() const {
    if (quit_) return true;
    return config_.seconds && world_->GetTime().UnscaledTimeAsDouble() >= *config_.seconds - 1e-9;
}

void Application::Finish() {
    if (config_.frameStats) {
        std::string error;
        if (!frameStats_.Write(*config_.frameStats, platform_->TargetFrameRate(), error)) {
            Log::Error("The frame statistics could not be written: " + error);
        }
    }
    if (config_.dumpState && world_) {
        std::string error;
        if (!WriteStateDump(*world_, &prefs_, *config_.dumpState, error)) {
            Log::Error("The state dump could not be written: " + error);
        }
    }
    prefs_.Save();
}

int Application::Run() {
    std::vector<std::string> errors;
    if (!Start(errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 3;
    }
    while (!Done()) Frame();
    Finish();
    return 0;
}

}  // namespace hm
