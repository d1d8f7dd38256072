#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Status.h"

namespace hm {

class Input;
class InputRecorder;
struct AppConfig;

// What the frame loop needs of the machine: events into the input, the clock, the frame
// rate, presenting. Headless runs use NullPlatform; the window back end implements the
// same interface.
class Platform {
public:
    virtual ~Platform() = default;

    // Reports the events since the last call to `input`; false when the player asked to quit.
    virtual bool PumpEvents(Input& input) = 0;
    // Seconds of real time the frame took (the headless platform answers its fixed step).
    virtual float FrameTime() = 0;
    virtual Vec2 ScreenSize() const = 0;
    // Frames per second to aim for (0 or less: as fast as possible) and vertical sync.
    virtual void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int TargetFrameRate() const { return targetFrameRate_; }
    virtual void SetVSync(bool on) { vsync_ = on; }
    bool VSync() const { return vsync_; }
    virtual bool IsHeadless() const = 0;
    // Whether the display may dim and sleep while the game runs (a game keeps it awake).
    virtual void SetScreenSaverAllowed(bool allowed) { screenSaverAllowed_ = allowed; }
    bool ScreenSaverAllowed() const { return screenSaverAllowed_; }
    // The devices' events go to `recorder` too (--record; null: not any more).
    virtual void SetRecorder(InputRecorder* recorder) { (void)recorder; }
    // The application lost or regained focus since the last call (reported to components).
    virtual bool TakeFocusChange(bool& paused) {
        (void)paused;
        return false;
    }
    // The game asks to end the program (a menu's Quit); the frame loop stops after the frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
    int targetFrameRate_ = -1;
    bool vsync_ = true;
    bool screenSaverAllowed_ = true;
};

class NullPlatform : public Platform {
public:
    NullPlatform(float frameTime, Vec2 screen) : frameTime_(frameTime), screen_(screen) {}
    bool PumpEvents(Input&) override { return true; }
    float FrameTime() override { return frameTime_; }
    Vec2 ScreenSize() const override { return screen_; }
    // A replay resizes the screen where the recorded window was resized.
    void SetScreenSize(Vec2 screen) { screen_ = screen; }
    bool IsHeadless() const override { return true; }

private:
    float frameTime_;
    Vec2 screen_;
};

// The window back end registers a factory; without one, or with --headless, the null
// platform serves.
using PlatformFactory = std::function<Result<std::unique_ptr<Platform>>(const AppConfig&)>;
void RegisterWindowPlatform(PlatformFactory factory);
PlatformFactory WindowPlatformFactory();

}  // namespace hm
