/*
 * Builds the scenes and input scripts of the UI tests and registers their two helper components.
 * Boxes nest through their children and end up inside the one canvas object. Script lines are
 * meant to be joined, so each ends with a line break.
 */
#include "UiTestSupport.h"

#include <algorithm>

namespace hm::test {

HM_REGISTER_TYPE(PointerRecorder)
HM_REGISTER_TYPE(CallCounter)

void PointerRecorder::Reflect(TypeBuilder<PointerRecorder>&) {}

int PointerRecorder::Count(const std::string& line) const {
    return static_cast<int>(std::count(events.begin(), events.end(), line));
}

void CallCounter::Reflect(TypeBuilder<CallCounter>& type) {
    type.State("calls", &CallCounter::calls);
    type.Operation("Count", &CallCounter::Count);
}

Json Box(const std::string& name, Rect screen, std::vector<Json> components,
         std::vector<Json> children) {
    Json rect = {{"type", "RectTransform"},
                 {"anchorMin", {0, 0}},
                 {"anchorMax", {0, 0}},
                 {"pivot", {0, 0}},
                 {"anchoredPosition", {screen.x, screen.y}},
                 {"sizeDelta", {screen.width, screen.height}}};
    Json all = Json::array({rect});
    // The RectTransform stays first in the list, ahead of the caller's components.
    for (auto& c : components) all.push_back(c);
    return {{"name", name}, {"components", all}, {"children", Json(std::move(children))}};
}

Json CanvasScene(std::vector<Json> children, Json canvasFields) {
    Json canvas = {{"type", "Canvas"}, {"referenceResolution", {1280, 720}}};
    // Given fields are written last, so they can replace the default reference resolution.
    for (auto& [k, v] : canvasFields.items()) canvas[k] = v;
    return {{"objects", Json::array({{{"name", "Canvas"},
                                      {"components", Json::array({canvas})},
                                      {"children", Json(std::move(children))}}})}};
}

namespace {
// Prints at most six significant digits and no trailing zeros: 12.0 gives "12" and 0.5 gives
// "0.5".
std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}
}  // namespace

// Flips y for the script: 200 from the bottom becomes 720 - 200 = 520 from the top.
std::string TouchLine(double time, int finger, const char* phase, Vec2 p) {
    return Num(time) + " touch " + std::to_string(finger) + " " + phase + " " + Num(p.x) + " " +
           Num(kScreenHeight - p.y) + "\n";
}

std::string MouseAt(double time, Vec2 p) {
    return Num(time) + " mouse position " + Num(p.x) + " " + Num(kScreenHeight - p.y) + "\n";
}

std::string MouseButton(double time, bool down) {
    return Num(time) + " mouse button left " + (down ? "down" : "up") + "\n";
}

}  // namespace hm::test
