#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace hm {

class LoadContext;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};       // pixels from the bottom left, like the mouse
    Vec2 deltaPosition{0, 0};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// The input state of one frame. Devices (the window's events, the input script) report
// changes between frames; the game reads keys, buttons, axes, the mouse and touches.
// "Down" and "Up" hold for exactly the frame in which the change arrived.
//
// Key names are SDL's key names, compared without regard to case ("W", "Left Shift",
// "Space"); mouse buttons are "left", "right", "middle" (0, 1, 2); gamepad buttons and
// axes use SDL's standard controller names ("a", "leftshoulder", "leftx", "righty").
class Input {
public:
    Input();

    // Called by the loop before the frame's events are reported.
    void BeginFrame();
    // Called after the events: named axes move towards their targets over `dt` seconds.
    void EndEvents(float unscaledDt);

    // Reported by devices.
    void SetKey(std::string_view name, bool down);
    void SetMouseButton(int button, bool down);
    void MoveMouse(Vec2 deltaPixels);
    void SetMousePosition(Vec2 pixels);  // from the bottom left
    void SetTouch(int fingerId, TouchPhase phase, Vec2 pixels);
    void SetPadButton(std::string_view name, bool down);
    void SetPadAxis(std::string_view name, float value);
    void SetPadConnected(bool connected) { padConnected_ = connected; }
    // Holds a named axis at a value until changed (the input script's "axis" lines).
    void HoldAxis(std::string_view name, float value);
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }

    // Keys.
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool AnyKeyDown() const { return !pressed_.empty(); }

    // Mouse (0 left, 1 right, 2 middle). Touches also move the mouse and press its left
    // button, so a tap reads like a click.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 MousePosition() const { return mousePosition_; }
    Vec2 MouseDelta() const { return mouseDelta_; }
    // The mouse's left button and position were last set by a touch (the first finger
    // doubles as the mouse), not by a mouse; the UI then handles the touch only.
    bool MouseFromTouch() const { return mouseFromTouch_; }

    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }

    bool GetPadButton(std::string_view name) const;
    bool GetPadButtonDown(std::string_view name) const;
    float GetPadAxis(std::string_view name) const;
    bool PadConnected() const { return padConnected_; }

    // Named axes and buttons from data/input.json. An unknown name reads 0 / false.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    bool HasAxis(std::string_view name) const;

    // Replaces the bindings from data/input.json (the "Input bindings" records of
    // docs/formats.md); false, keeping the old ones, after reporting every mistake to ctx.
    bool LoadBindings(const std::filesystem::path& file, LoadContext& ctx);

    // Cursor state, applied to the window by the platform.
    bool CursorVisible() const { return cursorVisible_; }
    bool CursorLocked() const { return cursorLocked_; }
    void SetCursor(bool visible, bool locked) {
        cursorVisible_ = visible;
        cursorLocked_ = locked;
    }
    Vec2 ScreenSize() const { return screenSize_; }

    // One source feeding a named axis; the source with the largest magnitude wins.
    struct AxisSource {
        std::vector<std::string> positive, negative;  // keys, "mouse left"... for buttons
        std::string mouse;                            // "x", "y" or "wheel"
        std::string pad;                              // a gamepad axis name
        float sensitivity = 3;
        float gravity = 3;
        float dead = 0.001f;
        bool snap = false;
        bool invert = false;
    };
    struct Button {
        std::vector<std::string> keys;
        std::vector<int> mouse;
        std::vector<std::string> pad;
    };
    void SetAxisSources(std::string name, std::vector<AxisSource> sources);
    void SetButton(std::string name, Button button);
    // A named button's bindings (key and pad names in lower case); null for an unknown name.
    const Button* FindButton(std::string_view name) const;

private:
    struct Axis {
        std::vector<AxisSource> sources;
        std::vector<float> keyValues;  // smoothed value of each key source
        float value = 0;
        float raw = 0;
    };
    bool ButtonHeld(const Button& b) const;
    bool ButtonPressed(const Button& b) const;
    bool ButtonReleased(const Button& b) const;
    static bool ButtonIn(const Button& b, const std::set<std::string>& keys, const bool (&mouse)[3],
                         const std::set<std::string>& pad);
    float SourceRaw(const AxisSource& s) const;

    std::set<std::string> held_, pressed_, released_;
    bool mouseHeld_[3] = {}, mousePressed_[3] = {}, mouseReleased_[3] = {};
    Vec2 mousePosition_{0, 0};
    bool mousePositionKnown_ = false;  // the first position reported is no motion
    Vec2 mouseDelta_{0, 0};
    bool mouseFromTouch_ = false;
    float wheel_ = 0;
    std::vector<Touch> touches_;
    std::set<std::string> padHeld_, padPressed_, padReleased_;
    std::map<std::string, float, std::less<>> padAxes_;
    bool padConnected_ = false;
    std::map<std::string, Axis, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
    std::map<std::string, bool, std::less<>> buttonWasHeld_;  // at the end of the last frame
    std::map<std::string, float, std::less<>> heldAxes_;
    bool cursorVisible_ = true;
    bool cursorLocked_ = false;
    Vec2 screenSize_{1280, 720};
};

// Key names as the input knows them: lower case.
std::string NormalizeKeyName(std::string_view name);

}  // namespace hm
