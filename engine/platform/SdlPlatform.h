#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/Platform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/SdlInputDevices.h"
#include "engine/render/GlSurface.h"

struct SDL_Window;
struct _SDL_GameController;

namespace hm {

// The game window through SDL2: an OpenGL 3.3 core context the renderer draws on, the
// frame clock, keyboard, mouse, touch and gamepads (SDL's standard controller mapping,
// hot-plugged), focus changes and quitting (closing the window, SIGINT).
class SdlPlatform : public Platform, public GlSurface, public DeviceBackend {
public:
    static Result<std::unique_ptr<SdlPlatform>> Create(const AppConfig& config);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool PumpEvents(Input& input) override;
    // Real seconds since the last call; sleeps first to hold the target frame rate when
    // vertical sync is off.
    float FrameTime() override;
    Vec2 ScreenSize() const override { return devices_.DrawableSize(); }
    void SetTargetFrameRate(int fps) override;
    void SetVSync(bool on) override;
    void SetScreenSaverAllowed(bool allowed) override;
    bool IsHeadless() const override { return false; }
    bool TakeFocusChange(bool& paused) override;
    void SetRecorder(InputRecorder* recorder) override { devices_.SetRecorder(recorder); }

    void MakeCurrent() override;
    void SwapBuffers() override;
    Vec2 DrawableSize() const override { return devices_.DrawableSize(); }
    bool IsHidden() const override { return false; }

    std::vector<std::string> PreferredLocales() override;
    bool OpenUrl(const std::string& url) override;
    bool Rumble(float lowFrequency, float highFrequency, int milliseconds) override;
    bool CanRumble() override;

private:
    SdlPlatform() = default;
    void UpdateMetrics();
    void WaitForTheBeat(int fps);
    void ApplyCursor(const Input& input);
    void OpenPad(int joystickIndex);
    void ClosePad(int32_t instanceId);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    SdlInputDevices devices_;
    std::vector<_SDL_GameController*> pads_;
    uint64_t lastCounter_ = 0;
    uint64_t beat_ = 0;  // when the last frame was due, in counter ticks; 0 before the first
    bool focusChanged_ = false;
    bool paused_ = false;
    bool cursorVisible_ = true;
    bool cursorLocked_ = false;
};

}  // namespace hm
