/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context, and serves as the device back
 * end for locales, web pages and rumble. A factory registered at static initialization opens it.
 * PumpEvents applies the cursor state, then drains SDL's queue into the input devices, which hold
 * the translation rules. FrameTime measures the time since its previous call, first waiting for
 * the frame's due time when vertical sync is off. Focus changes are latched during pumping and
 * collected by TakeFocusChange.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/host/AppConfig.h"

namespace hm {
namespace {

const bool kRegistered = [] {
    RegisterWindowPlatform([](const AppConfig& config) -> Result<std::unique_ptr<Platform>> {
        // Create returns a pointer to the concrete class, so value and status are moved separately
        // into a result for the base type.
        Result<std::unique_ptr<SdlPlatform>> opened = SdlPlatform::Create(config);
        return {std::move(opened.value), std::move(opened.status)};
    });
    return true;
}();

// Start and shutdown use the same mask, because SDL counts each subsystem's starts and stops.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

TouchPhase FingerPhase(Uint32 type) {
    if (type == SDL_FINGERDOWN) return TouchPhase::Began;
    if (type == SDL_FINGERUP) return TouchPhase::Ended;
    return TouchPhase::Moved;
}

}  // namespace

Result<std::unique_ptr<SdlPlatform>> SdlPlatform::Create(const AppConfig& config) {
    // A touch is a touch and the mouse a mouse: the input makes the first finger the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        return {nullptr, Status::Failure(std::string("SDL: ") + SDL_GetError())};
    }
    // From here on each early return destroys `p`, whose destructor stops the subsystems again. It
    // must therefore not exist before the start has succeeded.
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    // Without a display SDL falls back to drivers whose windows nobody sees.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        return {nullptr,
                Status::Failure("there is no display to open a window on (SDL video driver '" +
                                driver + "'); run with --headless --seconds S")};
    }
    // These attributes only affect windows and contexts created after they are set.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    p->window_ =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, config.width), std::max(1, config.height), flags);
    if (!p->window_) {
        return {nullptr, Status::Failure(std::string("SDL window: ") + SDL_GetError())};
    }
    p->context_ = SDL_GL_CreateContext(p->window_);
    if (!p->context_) {
        return {nullptr,
                Status::Failure(std::string("OpenGL 3.3 core context: ") + SDL_GetError())};
    }
    // Setting the swap interval needs a current context, which SDL_GL_CreateContext has just
    // provided. The call applies the setting the base class already holds.
    p->SetVSync(p->VSync());
    p->UpdateMetrics();
    // Starts the clock here, so the first FrameTime covers the time since opening and not since
    // the counter's origin.
    p->lastCounter_ = SDL_GetPerformanceCounter();
    return {std::move(p), {}};
}

SdlPlatform::~SdlPlatform() {
    // Pads, context and window are released before the subsystems they belong to. The checks cover
    // a window or context that was never created.
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

// Points and pixels differ on high-density screens, so both sizes are read together and passed on
// as a pair.
void SdlPlatform::UpdateMetrics() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    devices_.SetMetrics(Vec2(w, h), Vec2(dw, dh));
}

// Compares with the last applied state, so SDL is called only when something changes. A locked
// cursor is hidden whatever CursorVisible says, and it reappears after unlocking only if the input
// wants it visible.
void SdlPlatform::ApplyCursor(const Input& input) {
    if (input.CursorLocked() != cursorLocked_) {
        cursorLocked_ = input.CursorLocked();
        SDL_SetRelativeMouseMode(cursorLocked_ ? SDL_TRUE : SDL_FALSE);
    }
    const bool visible = input.CursorVisible() && !cursorLocked_;
    if (visible != cursorVisible_) {
        cursorVisible_ = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void SdlPlatform::OpenPad(int joystickIndex) {
    if (!SDL_IsGameController(joystickIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(joystickIndex);
    if (!pad) {
        Log::Warning(std::string("A gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    // The index passed in is only a position in SDL's current device list. The instance id stays
    // with a pad while it is connected, so duplicates are found by it.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (SDL_GameController* p : pads_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
            // SDL counts opens per device, so this close only undoes the open above and the stored
            // pad stays usable.
            SDL_GameControllerClose(pad);  // already open: SDL counted it twice
            return;
        }
    }
    pads_.push_back(pad);
}

// A removal event carries the instance id, not the device index of an added event. An unknown id
// is ignored, as happens for a pad that could not be opened.
void SdlPlatform::ClosePad(int32_t instanceId) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [instanceId](SDL_GameController* p) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == instanceId;
    });
    if (it == pads_.end()) return;
    SDL_GameControllerClose(*it);
    pads_.erase(it);
}

bool SdlPlatform::PumpEvents(Input& input) {
    // Done before polling, so motion events in this pass are read as relative or absolute
    // according to the lock the game last asked for.
    ApplyCursor(input);
    devices_.BeginFrame(input);
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on after a quit, so the rest of the queue still reaches the input.
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) keepRunning = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    const bool paused = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
                    // Only a real change raises the flag; a repeated focus event with the same
                    // state is dropped.
                    if (paused != paused_) {
                        paused_ = paused;
                        focusChanged_ = true;
                    }
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateMetrics();
                    // BeginFrame set the old size for this frame, so a resize during it has to be
                    // passed on again.
                    input.SetScreenSize(devices_.DrawableSize());
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats that the system sends while a key is held are dropped, so a held key
                // counts as one press.
                if (!e.key.repeat)
                    devices_.Key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                // Mouse events that SDL made from a touch carry this id. They are skipped because
                // the finger events already report the touch.
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    devices_.MouseMotion(Vec2(e.motion.x, e.motion.y),
                                         Vec2(e.motion.xrel, e.motion.yrel), cursorLocked_);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID) {
                    devices_.MouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                devices_.Finger(static_cast<int64_t>(e.tfinger.fingerId), FingerPhase(e.type),
                                Vec2(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                OpenPad(e.cdevice.which);
                // Counted after opening, and again after closing below, so the input sees the
                // number of pads actually open.
                devices_.PadsConnected(static_cast<int>(pads_.size()));
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                ClosePad(e.cdevice.which);
                devices_.PadsConnected(static_cast<int>(pads_.size()));
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const char* name = SDL_GameControllerGetStringForButton(
                    static_cast<SDL_GameControllerButton>(e.cbutton.button));
                // SDL gives null for a button it has no name for, and PadButton takes a
                // std::string, which must not be built from null.
                if (name) devices_.PadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                const char* name = SDL_GameControllerGetStringForAxis(
                    static_cast<SDL_GameControllerAxis>(e.caxis.axis));
                if (name) devices_.PadAxis(name, e.caxis.value);
                break;
            }
            default:
                break;
        }
    }
    return keepRunning;
}

float SdlPlatform::FrameTime() {
    const int fps = TargetFrameRate();
    // With vertical sync on, the buffer swap is left to pace the frames. The check for a positive
    // rate also protects the division in WaitForTheBeat.
    if (!VSync() && fps > 0) WaitForTheBeat(fps);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Read after the wait, so the returned time includes it. A frame of 5 ms of work at 50 frames
    // per second reports about 20 ms.
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - lastCounter_) / frequency;
    lastCounter_ = now;
    return static_cast<float>(dt);
}

// Frames are due on a steady beat, so a frame that woke late is made up by the next one and
// the rate holds on a busy machine; after a stall of more than a frame (a load) the beat
// starts again from the last frame.
void SdlPlatform::WaitForTheBeat(int fps) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / static_cast<Uint64>(fps);
    Uint64 due = beat_ + period;
    // At 50 frames per second the period is 20 ms. With the last beat at 100 ms, the next is due
    // at 120: arriving at 125 keeps 120 and returns at once, leaving 15 ms until 140. Arriving
    // after 140 restarts from the last frame's time. A beat of 0 means that none has been set yet.
    if (beat_ == 0 || SDL_GetPerformanceCounter() > due + period) due = lastCounter_ + period;
    beat_ = due;
    // Sleep most of the wait, then spin the last millisecond: sleeps overshoot.
    const Uint64 now = SDL_GetPerformanceCounter();
    if (due > now) {
        const double rest = static_cast<double>(due - now) / static_cast<double>(frequency);
        // A rest of 16 ms sleeps for about 15 and spins for the remainder; at 2 ms or less the
        // whole wait is spun.
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>((rest - 0.001) * 1000));
    }
    while (SDL_GetPerformanceCounter() < due) {
    }
}

void SdlPlatform::SetTargetFrameRate(int fps) {
    Platform::SetTargetFrameRate(fps);
}

void SdlPlatform::SetVSync(bool on) {
    Platform::SetVSync(on);
    // Without a context only the base class's setting changes, and Create applies it later. A
    // failure is logged only when turning sync on.
    if (context_ && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) {
        Log::Warning(std::string("Vertical sync is not available: ") + SDL_GetError());
    }
}

void SdlPlatform::SetScreenSaverAllowed(bool allowed) {
    Platform::SetScreenSaverAllowed(allowed);
    if (allowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

// Hands out each change once and leaves `paused` untouched when there is none. If focus was lost
// and regained between two calls, only the final state is reported.
bool SdlPlatform::TakeFocusChange(bool& paused) {
    if (!focusChanged_) return false;
    focusChanged_ = false;
    paused = paused_;
    return true;
}

void SdlPlatform::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void SdlPlatform::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

std::vector<std::string> SdlPlatform::PreferredLocales() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    // The list ends with an entry whose language is null. Only the language is copied, without the
    // country, and one SDL_free releases the whole list.
    for (const SDL_Locale* l = locales; l->language; ++l) out.emplace_back(l->language);
    SDL_free(locales);
    return out;
}

bool SdlPlatform::OpenUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

bool SdlPlatform::Rumble(float lowFrequency, float highFrequency, int milliseconds) {
    // Maps 0..1 to SDL's 16-bit range after clamping, so 1 gives 65535 and 0.5 gives 32767.
    auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 0xFFFF); };
    for (SDL_GameController* pad : pads_) {
        // SDL returns 0 on success, so the first pad that accepts ends the search and later pads
        // stay still.
        if (SDL_GameControllerRumble(pad, strength(lowFrequency), strength(highFrequency),
                                     static_cast<Uint32>(std::max(0, milliseconds))) == 0) {
            return true;
        }
    }
    return false;
}

bool SdlPlatform::CanRumble() {
    return std::any_of(pads_.begin(), pads_.end(),
                       [](SDL_GameController* p) { return SDL_GameControllerHasRumble(p); });
}

}  // namespace hm
