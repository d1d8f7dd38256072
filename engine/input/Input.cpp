/*
 * Turns device reports into the state that one frame of the game reads. BeginFrame drops the last
 * frame's edges and deltas, the Set and Move methods record changes, and EndEvents works out the
 * named axes, so they run in that order each frame. Held keys and buttons persist between frames,
 * while the pressed and released sets last for one. Named buttons are computed from these sets on
 * each query, but named axes keep their value until the next EndEvents. Key and pad names are
 * folded to lower case when stored and looked up; axis and button names stay case sensitive.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Json.h"

namespace hm {

std::string NormalizeKeyName(std::string_view name) {
    std::string out(name);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can be for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

Input::Input() = default;

void Input::BeginFrame() {
    // Remembers each named button before the new events arrive; GetButtonDown and GetButtonUp
    // compare against this. The held sets are not cleared below, so a key kept down carries over.
    for (const auto& [name, button] : buttons_) buttonWasHeld_[name] = ButtonHeld(button);
    pressed_.clear();
    released_.clear();
    padPressed_.clear();
    padReleased_.clear();
    for (int i = 0; i < 3; ++i) mousePressed_[i] = mouseReleased_[i] = false;
    mouseDelta_ = {0, 0};
    wheel_ = 0;
    // Touches that ended last frame are gone; the others stand still until they move.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        // Starting from zero lets SetTouch add up several moves within one frame.
        t.deltaPosition = {0, 0};
    }
}

void Input::SetKey(std::string_view name, bool down) {
    const std::string key = NormalizeKeyName(name);
    if (down) {
        // insert tells whether the key was new, so repeated down reports of a held key are not
        // fresh presses; erase likewise ignores an up without a down. A tap inside one frame
        // leaves the key in both pressed_ and released_ but not in held_.
        if (held_.insert(key).second) pressed_.insert(key);
    } else if (held_.erase(key)) {
        released_.insert(key);
    }
}

void Input::SetMouseButton(int button, bool down) {
    mouseFromTouch_ = false;
    if (button < 0 || button > 2) return;
    // Both edges compare with the previous state, so mouseHeld_ is written last.
    if (down && !mouseHeld_[button]) mousePressed_[button] = true;
    if (!down && mouseHeld_[button]) mouseReleased_[button] = true;
    mouseHeld_[button] = down;
}

void Input::MoveMouse(Vec2 deltaPixels) {
    mouseFromTouch_ = false;
    mouseDelta_ += deltaPixels;
    // The position follows relative motion without being limited to the screen.
    // mousePositionKnown_ stays as it was, so a first absolute report after this still adds no
    // delta.
    mousePosition_ += deltaPixels;
}

void Input::SetMousePosition(Vec2 pixels) {
    mouseFromTouch_ = false;
    // Where the pointer was before its first report is unknown: a window that opens under
    // the cursor must not read that as a sweep of the mouse (and turn the player's head).
    if (mousePositionKnown_) mouseDelta_ += pixels - mousePosition_;
    // Several reports in one frame add up to the net motion: x going from 10 to 15 to 12 gives 5 -
    // 3 = 2.
    mousePosition_ = pixels;
    mousePositionKnown_ = true;
}

void Input::SetTouch(int fingerId, TouchPhase phase, Vec2 pixels) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [fingerId](const Touch& t) { return t.fingerId == fingerId; });
    // Decided before the list changes, since push_back makes it non-empty and may invalidate `it`.
    // The primary touch is the front one, or any report while the list is empty. Once BeginFrame
    // removes the front finger, the next one in the list takes over the mouse position without
    // pressing the button.
    const bool primary = touches_.empty() || (it != touches_.end() && it == touches_.begin());
    if (phase == TouchPhase::Began) {
        if (it == touches_.end()) {
            touches_.push_back({fingerId, pixels, {0, 0}, TouchPhase::Began});
        } else {
            *it = {fingerId, pixels, {0, 0}, TouchPhase::Began};
        }
    } else if (it != touches_.end()) {
        // The delta needs the old position, so it is taken before the position is overwritten.
        it->deltaPosition += pixels - it->position;
        it->position = pixels;
        // A touch that began this frame keeps Began until the next frame sees it move.
        if (!(phase == TouchPhase::Moved && it->phase == TouchPhase::Began)) it->phase = phase;
    }
    // The first finger doubles as the mouse.
    if (primary) {
        // The position goes first so that the press happens where the finger is. Both setters
        // clear mouseFromTouch_, which is why it is set after them.
        SetMousePosition(pixels);
        if (phase == TouchPhase::Began) SetMouseButton(0, true);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) SetMouseButton(0, false);
        mouseFromTouch_ = true;
    }
}

void Input::SetPadButton(std::string_view name, bool down) {
    const std::string key = NormalizeKeyName(name);
    if (down) {
        if (padHeld_.insert(key).second) padPressed_.insert(key);
    } else if (padHeld_.erase(key)) {
        padReleased_.insert(key);
    }
}

void Input::SetPadAxis(std::string_view name, float value) {
    // The value stays until the next report; BeginFrame does not reset it.
    padAxes_[NormalizeKeyName(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::HoldAxis(std::string_view name, float value) {
    // Stored as written, because GetAxis looks it up without folding case. A held value of 0 still
    // hides the bound axis of that name.
    heldAxes_[std::string(name)] = value;
}

bool Input::GetKey(std::string_view name) const {
    return held_.count(NormalizeKeyName(name)) > 0;
}
bool Input::GetKeyDown(std::string_view name) const {
    return pressed_.count(NormalizeKeyName(name)) > 0;
}
bool Input::GetKeyUp(std::string_view name) const {
    return released_.count(NormalizeKeyName(name)) > 0;
}

bool Input::GetMouseButton(int b) const {
    return b >= 0 && b < 3 && mouseHeld_[b];
}
bool Input::GetMouseButtonDown(int b) const {
    return b >= 0 && b < 3 && mousePressed_[b];
}
bool Input::GetMouseButtonUp(int b) const {
    return b >= 0 && b < 3 && mouseReleased_[b];
}

bool Input::GetPadButton(std::string_view name) const {
    return padHeld_.count(NormalizeKeyName(name)) > 0;
}
bool Input::GetPadButtonDown(std::string_view name) const {
    return padPressed_.count(NormalizeKeyName(name)) > 0;
}
float Input::GetPadAxis(std::string_view name) const {
    auto it = padAxes_.find(NormalizeKeyName(name));
    return it == padAxes_.end() ? 0.0f : it->second;
}

// Uses one kind of input per source: the mouse if named, else the pad, else the keys. Sensitivity
// scales only the mouse here; for keys it is a speed that EndEvents applies.
float Input::SourceRaw(const AxisSource& s) const {
    float v = 0;
    if (!s.mouse.empty()) {
        if (s.mouse == "x") v = mouseDelta_.x * s.sensitivity;
        if (s.mouse == "y") v = mouseDelta_.y * s.sensitivity;
        if (s.mouse == "wheel") v = wheel_ * s.sensitivity;
    } else if (!s.pad.empty()) {
        v = GetPadAxis(s.pad);
        // The dead zone goes by magnitude and does not rescale the rest: with dead = 0.19, -0.15
        // reads 0 and 0.2 stays 0.2.
        if (std::fabs(v) < s.dead) v = 0;
    } else {
        const bool pos = std::any_of(s.positive.begin(), s.positive.end(),
                                     [&](const auto& k) { return held_.count(k) > 0; });
        const bool neg = std::any_of(s.negative.begin(), s.negative.end(),
                                     [&](const auto& k) { return held_.count(k) > 0; });
        // Opposite keys held together cancel out to 0.
        v = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    }
    return s.invert ? -v : v;
}

void Input::EndEvents(float dt) {
    for (auto& [name, axis] : axes_) {
        // Runs parallel to the sources and keeps the eased values between frames. It is empty
        // after SetAxisSources, so the first pass fills it with zeros.
        axis.keyValues.resize(axis.sources.size(), 0.0f);
        float best = 0, bestRaw = 0;
        for (size_t i = 0; i < axis.sources.size(); ++i) {
            const AxisSource& s = axis.sources[i];
            const float raw = SourceRaw(s);
            float value = raw;
            if (s.mouse.empty() && s.pad.empty()) {
                // Keys ease towards their target: sensitivity speeds up, gravity returns.
                float& cur = axis.keyValues[i];
                // Without snap a reversal eases back through the old side first. With it, cur =
                // 0.8 and raw = -1 start again from 0.
                if (s.snap && raw != 0 && cur * raw < 0) cur = 0;
                // At sensitivity 3 and dt = 0.1 a pressed key moves its value by at most 0.3 this
                // frame. Opposite keys held together give raw 0 and so return at the gravity rate.
                const float speed = raw != 0 ? s.sensitivity : s.gravity;
                cur = MoveTowards(cur, raw, speed * dt);
                value = cur;
            }
            // Compares magnitudes but keeps the sign: 0.5 and -0.8 give -0.8, and a tie goes to
            // the earlier source. The eased and raw winners are chosen separately and may be
            // different sources.
            if (std::fabs(value) > std::fabs(best)) best = value;
            if (std::fabs(raw) > std::fabs(bestRaw)) bestRaw = raw;
        }
        axis.value = best;
        axis.raw = bestRaw;
    }
}

float Input::GetAxis(std::string_view name) const {
    if (auto h = heldAxes_.find(name); h != heldAxes_.end()) return h->second;
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.value;
}

float Input::GetAxisRaw(std::string_view name) const {
    if (auto h = heldAxes_.find(name); h != heldAxes_.end()) return h->second;
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.raw;
}

bool Input::HasAxis(std::string_view name) const {
    return axes_.count(name) || heldAxes_.count(name);
}

// Whether a key, mouse button or pad button of the binding is in the state of those sets.
bool Input::ButtonIn(const Button& b, const std::set<std::string>& keys, const bool (&mouse)[3],
                     const std::set<std::string>& pad) {
    // Binding names are compared as they stand, since SetButton has already folded them. It does
    // not check mouse numbers, so one outside 0 to 2 simply matches nothing here.
    return std::any_of(b.keys.begin(), b.keys.end(),
                       [&](const auto& k) { return keys.count(k) > 0; }) ||
           std::any_of(b.mouse.begin(), b.mouse.end(),
                       [&](int m) { return m >= 0 && m < 3 && mouse[m]; }) ||
           std::any_of(b.pad.begin(), b.pad.end(), [&](const auto& p) { return pad.count(p) > 0; });
}

bool Input::ButtonHeld(const Button& b) const {
    return ButtonIn(b, held_, mouseHeld_, padHeld_);
}

bool Input::ButtonPressed(const Button& b) const {
    return ButtonIn(b, pressed_, mousePressed_, padPressed_);
}

bool Input::ButtonReleased(const Button& b) const {
    return ButtonIn(b, released_, mouseReleased_, padReleased_);
}

bool Input::GetButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && ButtonHeld(it->second);
}
// A named button goes down when the first of its inputs does and up when the last lets go;
// a press and release inside one frame count as both.
bool Input::GetButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return false;
    auto was = buttonWasHeld_.find(name);
    const bool wasHeld = was != buttonWasHeld_.end() && was->second;
    // With E and pad "x" bound and E already held, pressing "x" gives no second down.
    // ButtonPressed catches a tap that is already over when the game asks.
    return !wasHeld && (ButtonHeld(it->second) || ButtonPressed(it->second));
}
bool Input::GetButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return false;
    auto was = buttonWasHeld_.find(name);
    const bool wasHeld = was != buttonWasHeld_.end() && was->second;
    const bool held = ButtonHeld(it->second);
    // The second half covers a tap within one frame, where wasHeld is false. If one input lets go
    // while another is pressed in the same frame, the button is still held and reads no up.
    return !held && (wasHeld || (ButtonPressed(it->second) && ButtonReleased(it->second)));
}

void Input::SetAxisSources(std::string name, std::vector<AxisSource> sources) {
    for (AxisSource& s : sources) {
        for (auto& k : s.positive) k = NormalizeKeyName(k);
        for (auto& k : s.negative) k = NormalizeKeyName(k);
        s.pad = NormalizeKeyName(s.pad);
    }
    // A fresh Axis drops the eased key values, so the axis reads 0 until the next EndEvents.
    axes_[std::move(name)] = Axis{std::move(sources), {}, 0, 0};
}

const Input::Button* Input::FindButton(std::string_view name) const {
    auto it = buttons_.find(name);
    // The pointer survives later SetButton calls, since std::map does not move its entries, but
    // not LoadBindings, which clears the map.
    return it == buttons_.end() ? nullptr : &it->second;
}

void Input::SetButton(std::string name, Button button) {
    for (auto& k : button.keys) k = NormalizeKeyName(k);
    for (auto& p : button.pad) p = NormalizeKeyName(p);
    buttons_[std::move(name)] = std::move(button);
}

}  // namespace hm
