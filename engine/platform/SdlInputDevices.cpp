/*
 * Translates window events into input calls and, when a recorder is set, into script events.
 * BeginFrame supplies the input that later calls write to; until then events are dropped.
 * Positions are scaled from window points to drawable pixels, then given to the input with y up
 * and to the recorder with y down. Fingers, d-pad buttons and triggers keep state between events,
 * from which touch ids and combined axes are derived.
 */
#include "engine/platform/SdlInputDevices.h"

#include <algorithm>
#include <cmath>

namespace hm {

void SdlInputDevices::SetMetrics(Vec2 windowPoints, Vec2 drawablePixels) {
    // A size of zero is raised to 1 so that Scale never divides by zero.
    window_ = glm::max(windowPoints, Vec2(1, 1));
    drawable_ = glm::max(drawablePixels, Vec2(1, 1));
}

Vec2 SdlInputDevices::Scale() const {
    return drawable_ / window_;
}

void SdlInputDevices::BeginFrame(Input& input) {
    input_ = &input;
    input.SetScreenSize(drawable_);
}

void SdlInputDevices::Record(InputScript::Event e) {
    if (recorder_) recorder_->Record(e);
}

void SdlInputDevices::Key(const std::string& name, bool down) {
    if (!input_ || name.empty()) return;
    input_->SetKey(name, down);
    InputScript::Event e;
    e.kind = InputScript::Event::Kind::Key;
    e.name = name;
    e.down = down;
    Record(e);
}

void SdlInputDevices::MouseMotion(Vec2 position, Vec2 motion, bool relative) {
    if (!input_) return;
    const Vec2 s = Scale();
    InputScript::Event e;
    if (relative) {
        // The cursor is locked: only the motion counts (y up for the input).
        const Vec2 d = motion * s;
        input_->MoveMouse(Vec2(d.x, -d.y));
        e.kind = InputScript::Event::Kind::MouseMove;
        e.vec = d;
    } else {
        // With a 1280x720 window on a 2560x1440 drawable, the point (100, 50) becomes (200, 100)
        // for the recorder and (200, 1340) for the input.
        const Vec2 p = position * s;
        input_->SetMousePosition(Vec2(p.x, drawable_.y - p.y));
        e.kind = InputScript::Event::Kind::MousePosition;
        e.vec = p;
    }
    Record(e);
}

void SdlInputDevices::MouseButton(int sdlButton, bool down) {
    if (!input_) return;
    // SDL numbers the middle button 2 and the right one 3, while the input has right as 1 and
    // middle as 2. Other buttons give -1 and are ignored.
    const int button = sdlButton == 1 ? 0 : sdlButton == 3 ? 1 : sdlButton == 2 ? 2 : -1;
    if (button < 0) return;
    input_->SetMouseButton(button, down);
    InputScript::Event e;
    e.kind = InputScript::Event::Kind::MouseButton;
    e.id = button;
    e.down = down;
    Record(e);
}

void SdlInputDevices::Finger(int64_t sdlFingerId, TouchPhase phase, Vec2 normalized) {
    if (!input_) return;
    auto it = fingers_.find(sdlFingerId);
    if (it == fingers_.end()) {
        if (phase != TouchPhase::Began) return;  // a finger that went down before we looked
        // The smallest id not held by another finger, from 0, as phones number them.
        int id = 0;
        // With ids 0 and 2 held, a new finger gets 1. Lifting a finger frees its id for the next
        // one.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& f) { return f.second == id; }))
            ++id;
        it = fingers_.emplace(sdlFingerId, id).first;
    }
    const int id = it->second;
    const Vec2 top = glm::clamp(normalized, Vec2(0, 0), Vec2(1, 1)) * drawable_;
    input_->SetTouch(id, phase, Vec2(top.x, drawable_.y - top.y));
    // `it` is invalid after this, which is why the id was copied out above.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) fingers_.erase(it);
    InputScript::Event e;
    e.kind = InputScript::Event::Kind::Touch;
    e.id = id;
    // A canceled touch is written to the script as an ended one; the live input still gets
    // Canceled.
    e.phase = phase == TouchPhase::Canceled ? TouchPhase::Ended : phase;
    e.vec = top;
    Record(e);
}

void SdlInputDevices::PadButton(const std::string& name, bool down) {
    if (!input_ || name.empty()) return;
    input_->SetPadButton(name, down);
    InputScript::Event e;
    e.kind = InputScript::Event::Kind::PadButton;
    e.name = name;
    e.down = down;
    Record(e);
    if (name.rfind("dp", 0) == 0) {
        dpad_[name] = down;
        if (name == "dpleft" || name == "dpright") {
            // Opposite buttons cancel out: right alone gives 1, right with left gives 0. A button
            // not seen yet reads as false, because the map creates its entry on first use.
            SetAxis("dpadx", (dpad_["dpright"] ? 1.0f : 0.0f) - (dpad_["dpleft"] ? 1.0f : 0.0f));
        } else {
            SetAxis("dpady", (dpad_["dpdown"] ? 1.0f : 0.0f) - (dpad_["dpup"] ? 1.0f : 0.0f));
        }
    }
}

float SdlInputDevices::AxisValue(int sdlValue) {
    // Dividing -32768 by 32767 gives slightly less than -1, hence the clamp.
    return std::clamp(static_cast<float>(sdlValue) / 32767.0f, -1.0f, 1.0f);
}

// Uses `input_` without a check, so callers must have made sure it is set.
void SdlInputDevices::SetAxis(const std::string& name, float v) {
    input_->SetPadAxis(name, v);
    // The replay must see every value the game saw; only repeats are left out.
    auto [last, first] = lastAxis_.try_emplace(name, 0.0f);
    // The first value of an axis is recorded even when it is 0; after that only changes are.
    if (!first && last->second == v) return;
    last->second = v;
    InputScript::Event e;
    e.kind = InputScript::Event::Kind::PadAxis;
    e.name = name;
    e.value = v;
    Record(e);
}

void SdlInputDevices::PadAxis(const std::string& name, int value) {
    if (!input_ || name.empty()) return;
    const float v = AxisValue(value);
    SetAxis(name, v);
    if (name == "lefttrigger" || name == "righttrigger") {
        (name == "lefttrigger" ? leftTrigger_ : rightTrigger_) = v;
        // Both triggers share one axis: right at 1 and left at 0.25 give 0.75. It is recomputed
        // from the stored values because an event carries only one trigger.
        SetAxis("triggers", rightTrigger_ - leftTrigger_);
    }
}

void SdlInputDevices::PadsConnected(int count) {
    if (input_) input_->SetPadConnected(count > 0);
}

}  // namespace hm
