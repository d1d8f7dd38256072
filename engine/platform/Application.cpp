#include "engine/platform/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include <sys/resource.h>

#include "engine/core/Log.h"
#include "engine/core/SeedSource.h"
#include "engine/core/Time.h"
#include "engine/data/LoadContext.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneManager.h"
#include "engine/data/StateDump.h"
#include "engine/host/SystemInstaller.h"
#include "engine/platform/DeviceServices.h"

namespace hm {
namespace {

// How often the system has taken the processor from this thread for another.
long Preemptions() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

}  // namespace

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

Status Application::Start(const Json* sceneJson) {
    Status status;
    if (config_.logFile) {
        std::error_code dirError;
        if (config_.logFile->has_parent_path()) {
            std::filesystem::create_directories(config_.logFile->parent_path(), dirError);
        }
        auto out = std::make_shared<std::ofstream>(*config_.logFile, std::ios::trunc);
        if (!*out) {
            status.Add(config_.logFile->string() + ": cannot be written");
            return status;
        }
        logSink_ = Log::AddSink([out](LogLevel, std::string_view line) {
            *out << line << '\n';
            out->flush();
        });
    }
    if (config_.dataDir.empty()) status.Add("No data folder was given (--data DIR).");
    if (config_.scenePath.empty() && !sceneJson) {
        status.Add("No scene was given (--scene PATH).");
    }
    if (!status) return status;
    status.Add(project_.Load(config_.dataDir / "project.json"));
    std::error_code ec;
    if (std::filesystem::exists(config_.dataDir / "input.json", ec)) {
        LoadContext bindings;
        bindings.file = "input.json";
        input_.LoadBindings(config_.dataDir / "input.json", bindings);
        status.Add(bindings.GetStatus());
    }
    if (config_.script) {
        const Status script = script_.Load(*config_.script);
        hasScript_ = script.Ok();
        status.Add(script);
    }
    if (hasScript_) ApplyRecordedSettings();
    if (config_.seed) {
        SeedSource::Reproducible(*config_.seed);
    } else if (config_.record) {
        // A recorded run must replay its chances too: it draws its seed, and records it.
        SeedSource::Cryptographic();
        const auto high = static_cast<uint32_t>(SeedSource::Crypto());
        const auto low = static_cast<uint32_t>(SeedSource::Crypto());
        config_.seed = (static_cast<uint64_t>(high) << 32) | low;
        SeedSource::Reproducible(*config_.seed);
    } else {
        SeedSource::Cryptographic();
    }
    if (config_.record) {
        recorder_ = std::make_unique<InputRecorder>();
        if (const Status opened = recorder_->Open(*config_.record); !opened)
            status.Add("--record: " + opened.Text());
    }
    if (!status) return status;

    OpenPrefs();
    runSettings_.seed = config_.seed;
    runSettings_.scene = sceneJson ? std::string() : config_.scenePath;
    runSettings_.prefs = prefs_.ToJson();

    resources_ = std::make_unique<Resources>(config_.dataDir);
    resources_->SetProject(&project_);
    if (!config_.headless) {
        if (PlatformFactory factory = WindowPlatformFactory()) {
            Result<std::unique_ptr<Platform>> opened = factory(config_);
            platform_ = std::move(opened.value);
            if (!platform_) status.Add("The window could not be opened: " + opened.status.Text());
        } else {
            status.Add("This build has no window; run with --headless --seconds S.");
        }
        if (!status) return status;
    }
    if (!platform_) {
        platform_ =
            std::make_unique<NullPlatform>(config_.frameTime, Vec2(config_.width, config_.height));
    }
    input_.SetScreenSize(platform_->ScreenSize());
    if (recorder_) platform_->SetRecorder(recorder_.get());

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
    if (recorder_) {
        if (const auto* device = world_->TryService<DeviceServices>())
            runSettings_.lang = device->SystemLanguage();
        runSettings_.screen = recordedScreen_ = platform_->ScreenSize();
        recorder_->WriteSettings(runSettings_);
        recorder_->Flush();
    }

    SceneLoadResult result;
    SceneFile file(*world_, *resources_, project_);
    if (sceneJson) {
        world_->SetScenePath("(scene)");
        result = file.LoadJson(*sceneJson, "(scene)");
    } else {
        world_->SetScenePath(config_.scenePath);
        result = file.Load(config_.scenePath);
    }
    status.Add(result.status);
    return status;
}

void Application::ApplyRecordedSettings() {
    const InputScript::RunSettings& recorded = script_.Settings();
    if (recorded.seed) config_.seed = recorded.seed;
    if (!recorded.scene.empty()) config_.scenePath = recorded.scene;
    if (!recorded.lang.empty()) config_.lang = recorded.lang;
    if (recorded.screen) {
        config_.width = static_cast<int>(std::lround(recorded.screen->x));
        config_.height = static_cast<int>(std::lround(recorded.screen->y));
    }
}

void Application::OpenPrefs() {
    const std::optional<Json>& recorded = script_.Settings().prefs;
    if (!hasScript_ || !recorded) {
        std::error_code ec;
        std::filesystem::create_directories(config_.userDir, ec);
        prefs_.Open(config_.userDir / "prefs.json");
        return;
    }
    // A replay starts from the recorded store and keeps it in memory: the player's own
    // file is neither read nor overwritten.
    // The script reader checked the sections and the types of their values.
    for (auto section = recorded->begin(); section != recorded->end(); ++section) {
        for (auto v = section->begin(); v != section->end(); ++v) {
            if (section.key() == "ints") {
                prefs_.SetInt(v.key(), v->get<int>());
            } else if (section.key() == "floats") {
                prefs_.SetFloat(v.key(), v->get<float>());
            } else {
                prefs_.SetString(v.key(), v->get<std::string>());
            }
        }
    }
}

void Application::PlayScriptEvent(const InputScript::Event& e) {
    switch (e.kind) {
        case InputScript::Event::Kind::Screen:
            if (auto* null = dynamic_cast<NullPlatform*>(platform_.get()))
                null->SetScreenSize(e.vec);
            return;  // recorded, when it changed the screen, with the devices' changes
        case InputScript::Event::Kind::Focus:
            world_->SetApplicationPaused(e.down);
            break;
        case InputScript::Event::Kind::Quit:
            quit_ = true;
            break;
        default:
            break;
    }
    if (recorder_) recorder_->Record(e);
}

void Application::Frame() {
    float dt = platform_->FrameTime();  // a window also waits here for its frame's turn
    if (config_.frameStats && world_->GetTime().FrameCount() > 0) frameStats_.Add(dt);
    // A scripted run keeps to the script's clock, not the wall clock, so that it plays the
    // same in a window as headless.
    if (hasScript_) dt = script_.NextFrameTime(config_.frameTime);
    // The last frame stops exactly at --seconds.
    const double now = world_->GetTime().UnscaledTimeAsDouble();
    if (config_.seconds && now + dt > *config_.seconds + 1e-9)
        dt = static_cast<float>(*config_.seconds - now);
    // The frame ends where the world's clock will be: it cuts a stall down to its longest step.
    if (recorder_) recorder_->BeginFrame(now + std::clamp(dt, 0.0f, Time::kMaxFrameTime), dt);
    input_.BeginFrame();
    if (!platform_->PumpEvents(input_)) {
        quit_ = true;
        if (recorder_) recorder_->Record({.kind = InputScript::Event::Kind::Quit});
    }
    bool paused = false;
    if (platform_->TakeFocusChange(paused)) {
        world_->SetApplicationPaused(paused);
        if (recorder_) recorder_->Record({.kind = InputScript::Event::Kind::Focus, .down = paused});
    }
    if (hasScript_)
        script_.PlayUntil(now + dt, input_, [this](const auto& e) { PlayScriptEvent(e); });
    if (recorder_ && input_.ScreenSize() != recordedScreen_) {
        recordedScreen_ = input_.ScreenSize();
        recorder_->Record({.kind = InputScript::Event::Kind::Screen, .vec = recordedScreen_});
    }
    input_.EndEvents(dt);
    const uint64_t loadSteps = scenes_->LoadSteps();
    const long preemptions = config_.frameStats ? Preemptions() : 0;
    const uint64_t writes = prefs_.Writes();
    const auto workStart = std::chrono::steady_clock::now();
    world_->Frame(dt);
    if (config_.frameStats) {
        // The wall time of the frame's own work, apart from the wait for the frame's turn.
        // Frames that load a scene, and the one after (its Starts), are kept apart, and so
        // are those that saved the preferences (the store, with the saved game, is written
        // and flushed to the disk on this thread) and those in which the system gave the
        // processor to another program: on a busy machine that wait is the machine's.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - workStart)
                .count();
        const bool loading = scenes_->LoadSteps() != loadSteps;
        const char* series = loading || loadedLastFrame_    ? "loadWorkMs"
                             : prefs_.Writes() != writes    ? "saveWorkMs"
                             : Preemptions() != preemptions ? "preemptedWorkMs"
                                                            : "workMs";
        frameStats_.Samples().Add(series, ms);
        loadedLastFrame_ = loading;
    }
    if (platform_->QuitRequested()) quit_ = true;
    if (recorder_) recorder_->Flush();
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
        const Status written = frameStats_.Write(*config_.frameStats, platform_->TargetFrameRate());
        if (!written) {
            Log::Error("The frame statistics could not be written: " + written.Text());
        }
    }
    if (config_.dumpState && world_) {
        if (const Status written = WriteStateDump(*world_, &prefs_, *config_.dumpState); !written) {
            Log::Error("The state dump could not be written: " + written.Text());
        }
    }
    prefs_.Save();
    if (recorder_) recorder_->Flush();
}

int Application::Run() {
    if (const Status started = Start(); !started) {
        for (const std::string& e : started.Errors()) std::fprintf(stderr, "%s\n", e.c_str());
        return 3;
    }
    while (!Done()) Frame();
    Finish();
    return 0;
}

}  // namespace hm
