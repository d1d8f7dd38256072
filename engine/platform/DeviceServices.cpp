/*
 * Answers a game's questions about the machine it runs on, from the command line, the environment,
 * the renderer and an optional window back end. When the system installers run, one object is
 * built, registered as a world service and kept alive by a world system. The language and the
 * screen rectangle go from the most explicit source to a default. Requests such as opening a page
 * or vibrating are checked first and passed to the back end only when there is one.
 */
#include "engine/platform/DeviceServices.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/host/AppConfig.h"
#include "engine/host/Platform.h"
#include "engine/host/SystemInstaller.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/World.h"

#ifndef HM_APP_VERSION
#define HM_APP_VERSION "0.0.0"
#endif

namespace hm {
namespace {

// The cast gives null when the platform is not also a DeviceBackend, so the code below must test
// `backend_` before using it.
const bool kInstaller = RegisterSystemInstaller(600, "devices", [](AppContext& context) {
    auto* backend = dynamic_cast<DeviceBackend*>(&context.platform);
    auto services = std::make_unique<DeviceServices>(context.world, context.config,
                                                     context.resources, context.platform, backend);
    // The raw pointer stays valid after the move below, because moving a unique_ptr does not move
    // the object it owns.
    context.world.SetService<DeviceServices>(services.get());
    // The world keeps it alive with its systems; it takes part in no phase.
    struct Holder : WorldSystem {
        std::unique_ptr<DeviceServices> services;
    };
    auto holder = std::make_unique<Holder>();
    holder->services = std::move(services);
    context.world.AddSystem(std::move(holder));
});

}  // namespace

// Two letters followed by the end or a non-letter make a code: "DE-at" gives "de". A third letter
// rejects the whole name, so "fil" gives "" just as "POSIX" does.
std::string LanguageOfLocale(const std::string& locale) {
    // The casts to unsigned char matter because isalpha is undefined for negative char values.
    if (locale.size() < 2 || !std::isalpha(static_cast<unsigned char>(locale[0])) ||
        !std::isalpha(static_cast<unsigned char>(locale[1]))) {
        return {};
    }
    if (locale.size() > 2 && std::isalpha(static_cast<unsigned char>(locale[2])))
        return {};  // "C", "POSIX"...
    std::string code = locale.substr(0, 2);
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

DeviceServices::DeviceServices(World& world, const AppConfig& config, Resources& resources,
                               Platform& platform, DeviceBackend* backend)
    : world_(world),
      config_(config),
      resources_(resources),
      platform_(platform),
      backend_(backend) {
    if (const char* area = std::getenv("HM_SAFE_AREA"); area && *area) {
        float x = 0, y = 0, w = 0, h = 0;
        char tail = 0;
        // The trailing %c catches leftovers: "0,0,100,200" converts four fields and is accepted,
        // while "0,0,100,200px" converts five and is refused.
        if (std::sscanf(area, "%f,%f,%f,%f%c", &x, &y, &w, &h, &tail) == 4 && w > 0 && h > 0) {
            hasSafeArea_ = true;
            safeArea_ = Vec4(x, y, w, h);
        } else {
            Log::Warning(std::string("HM_SAFE_AREA='") + area +
                         "' is not x,y,width,height in pixels; the whole screen is used");
        }
    }
}

std::string DeviceServices::SystemLanguage() const {
    // A --lang that names no language ends in "en" here; the system's own languages are not
    // consulted.
    if (!config_.lang.empty())
        return LanguageOfLocale(config_.lang).empty() ? "en" : LanguageOfLocale(config_.lang);
    if (backend_) {
        for (const std::string& locale : backend_->PreferredLocales()) {
            const std::string code = LanguageOfLocale(locale);
            if (!code.empty()) return code;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An unset or empty variable, or one like "C" that names no language, passes the question
        // on to the next one.
        if (!value || !*value) continue;
        const std::string code = LanguageOfLocale(value);
        if (!code.empty()) return code;
    }
    return "en";
}

std::string DeviceServices::ApplicationVersion() {
    return HM_APP_VERSION;
}

bool DeviceServices::IsDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

bool DeviceServices::IsWebAddress(const std::string& url) {
    auto starts = [&](const char* scheme) {
        const std::string s(scheme);
        if (url.size() <= s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        }
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (char c : url) {
        // Refuses control characters, spaces, quotes and backslashes. Without the cast, bytes from
        // 0x80 up would be negative where char is signed and would be refused too.
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\\') return false;
    }
    return true;
}

bool DeviceServices::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("OpenURL refused '" + url + "': only http and https addresses are opened");
        return false;
    }
    // Noted before the attempt, so the list also holds addresses the back end then fails to open.
    openedUrls_.push_back(url);
    if (platform_.IsHeadless() || !backend_) return true;
    if (!backend_->OpenUrl(url)) {
        Log::Warning("OpenURL could not open " + url);
        return false;
    }
    return true;
}

Vec2 DeviceServices::ScreenSize() const {
    if (const auto* render = world_.TryService<RenderSystem>()) return render->ScreenSize();
    return platform_.ScreenSize();
}

Vec4 DeviceServices::SafeArea() const {
    if (hasSafeArea_) return safeArea_;
    const Vec2 size = ScreenSize();
    return Vec4(0, 0, size.x, size.y);
}

bool DeviceServices::CaptureScreenshot(const std::filesystem::path& file) {
    auto* render = world_.TryService<RenderSystem>();
    if (!render) {
        Log::Error("Screenshot " + file.string() + " not written: there is no renderer");
        return false;
    }
    // Only relative paths land in the user's folder, so an absolute path skips the check on who
    // holds it.
    if (file.is_relative()) {
        const auto* prefs = world_.TryService<Prefs>();
        if (prefs && prefs->FolderTaken()) {
            Log::Error("Screenshot " + file.string() + " not written: another game is running " +
                       "with the folder " + config_.userDir.string());
            return false;
        }
    }
    return render->RequestScreenshot(file.is_relative() ? config_.userDir / file : file);
}

bool DeviceServices::Vibrate(int milliseconds) {
    // Zero and negative durations count as a failure and never reach the back end.
    if (!backend_ || milliseconds <= 0) return false;
    return backend_->Rumble(1.0f, 1.0f, milliseconds);
}

bool DeviceServices::HasVibrator() const {
    return backend_ && backend_->CanRumble();
}

void DeviceServices::ReclaimMemory() {
    resources_.Unload();
    if (auto* render = world_.TryService<RenderSystem>()) render->Temporaries().Clear();
}

}  // namespace hm
