#pragma once
// Small pieces shared by the UI tests: a component that records the pointer events it
// receives, a counter for event lists to call, and builders for scene JSON and input
// scripts in screen pixels from the bottom left (the scripts count from the top).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Rect.h"

namespace hm::test {

inline constexpr float kScreenHeight = 720;  // TestApp's headless screen is 1280 x 720

class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler {
public:
    static void Reflect(TypeBuilder<PointerRecorder>& type);

    // "down 1", "drag 1", "up -1", "click 2" ... with the pointer id.
    std::vector<std::string> events;
    std::map<int, Vec2> dragSum;       // sum of drag deltas per pointer
    std::map<int, Vec2> lastPosition;  // position of the last event per pointer
    std::map<int, Vec2> pressPosition;

    int Count(const std::string& line) const;

    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begindrag", e); }
    void OnDrag(PointerEventData& e) override {
        dragSum[e.pointerId] += e.delta;
        Note("drag", e);
    }
    void OnEndDrag(PointerEventData& e) override { Note("enddrag", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }

private:
    void Note(const char* what, const PointerEventData& e) {
        events.push_back(std::string(what) + " " + std::to_string(e.pointerId));
        lastPosition[e.pointerId] = e.position;
        pressPosition[e.pointerId] = e.pressPosition;
    }
};

// Counts the calls that event lists make to it.
class CallCounter : public Component {
public:
    static void Reflect(TypeBuilder<CallCounter>& type);
    int calls = 0;
    void Count() { ++calls; }
};

// A UI object placed by a screen rectangle (pixels from the bottom left) on a canvas of
// scale 1: anchors and pivot at the parent's lower left corner.
// Lists, not Json, for the same reason as below.
Json Box(const std::string& name, Rect screen, std::vector<Json> components = {},
         std::vector<Json> children = {});
// A scene with one 1280 x 720 reference canvas holding `children`. A list, not a Json:
// `{Box(...)}` as a Json is an array to one compiler and the one box to another.
Json CanvasScene(std::vector<Json> children, Json canvasFields = Json::object());

// Input script lines at a position given from the bottom left.
std::string TouchLine(double time, int finger, const char* phase, Vec2 position);
std::string MouseAt(double time, Vec2 position);
std::string MouseButton(double time, bool down);

}  // namespace hm::test
