#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hm {

class Platform;
class Resources;
class World;
struct AppConfig;

// What the window back end offers of the machine; the services ask it when there is one.
class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    // The user's languages, most preferred first, as the system names them ("de_CH").
    virtual std::vector<std::string> PreferredLocales() = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
    // Shakes the first gamepad that can for `milliseconds`; false when none can.
    virtual bool Rumble(float lowFrequency, float highFrequency, int milliseconds) = 0;
    virtual bool CanRumble() = 0;
};

// Services of the device the game runs on, a world service (installed at order 600): the
// system language, the version, web pages, the screen and its safe area, screen capture,
// vibration, memory reclamation and the build's debug flag. Headless runs answer from the
// command line and the environment and never open anything.
class DeviceServices {
public:
    DeviceServices(World& world, const AppConfig& config, Resources& resources, Platform& platform,
                   DeviceBackend* backend);

    // Two lower-case letters: --lang, else the system's first preferred language, else
    // LC_ALL, LC_MESSAGES or LANG; "en" when none names a language.
    std::string SystemLanguage() const;
    // The version of this build ("0.1.0").
    static std::string ApplicationVersion();
    static bool IsDebugBuild();

    // Opens an http:// or https:// address in the browser; anything else is refused with
    // one log line. Headless runs only note the address (see OpenedUrls).
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    static bool IsWebAddress(const std::string& url);

    // Pixels of the screen.
    Vec2 ScreenSize() const;
    // The part of the screen free of notches and rounded corners: x, y from the bottom
    // left, width, height in pixels. The whole screen on desktops; HM_SAFE_AREA="x,y,w,h"
    // in the environment sets it, for trying phone layouts.
    Vec4 SafeArea() const;

    // Writes the next frame to `file` (relative paths go to the user's folder); false
    // without a GL context, and for the user's folder while another game holds it.
    bool CaptureScreenshot(const std::filesystem::path& file);

    // Vibrates the gamepad; false when nothing can vibrate (the caller may log).
    bool Vibrate(int milliseconds);
    bool HasVibrator() const;

    // Frees every cached asset and pooled render texture (the memory reclamation after a
    // scene change).
    void ReclaimMemory();

private:
    World& world_;
    const AppConfig& config_;
    Resources& resources_;
    Platform& platform_;
    DeviceBackend* backend_;
    std::vector<std::string> openedUrls_;
    bool hasSafeArea_ = false;
    Vec4 safeArea_{0, 0, 0, 0};
};

// "de_CH.UTF-8" -> "de"; "" when it names no language ("C", "POSIX").
std::string LanguageOfLocale(const std::string& locale);

}  // namespace hm
