#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"

namespace hm {

// What the window's events mean to the input: SDL's window points become screen pixels
// (from the bottom left, drawable pixels on HiDPI screens), SDL's finger ids become small
// touch ids, stick and trigger values become -1..1 and 0..1. Every event also goes to the
// recorder, when --record asked for one, in the input script's terms (pixels from the top
// left), exactly as the input saw it. The SDL back end unpacks its events into these calls.
class SdlInputDevices {
public:
    // Window size in SDL's points and the drawable size in pixels.
    void SetMetrics(Vec2 windowPoints, Vec2 drawablePixels);
    Vec2 DrawableSize() const { return drawable_; }
    // Records every event from now on (null: none); the runner owns the recorder and
    // starts its frames.
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    // Events that follow belong to this frame.
    void BeginFrame(Input& input);

    void Key(const std::string& sdlKeyName, bool down);
    // `position` in window points from the top left; `motion` in points, y down.
    void MouseMotion(Vec2 position, Vec2 motion, bool relative);
    void MouseButton(int sdlButton, bool down);  // SDL's 1 left, 2 middle, 3 right
    // `normalized`: 0..1 from the top left of the window.
    void Finger(int64_t sdlFingerId, TouchPhase phase, Vec2 normalized);
    // Also feeds the axes "dpadx" (-1 left, 1 right) and "dpady" (-1 up, 1 down) from the
    // d-pad's buttons.
    void PadButton(const std::string& name, bool down);
    // SDL's axis values: sticks -32768..32767, triggers 0..32767. The triggers also feed
    // the axis "triggers" = righttrigger - lefttrigger.
    void PadAxis(const std::string& name, int value);
    void PadsConnected(int count);

    static float AxisValue(int sdlValue);

private:
    Vec2 Scale() const;
    void Record(InputScript::Event e);
    void SetAxis(const std::string& name, float value);

    Input* input_ = nullptr;
    Vec2 window_{1280, 720};
    Vec2 drawable_{1280, 720};
    std::map<int64_t, int> fingers_;  // SDL finger id -> touch id
    std::map<std::string, float> lastAxis_;
    std::map<std::string, bool> dpad_;
    float leftTrigger_ = 0, rightTrigger_ = 0;
    InputRecorder* recorder_ = nullptr;
};

}  // namespace hm
