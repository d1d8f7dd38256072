#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

namespace game {

class FloatPlotter;

// One line graph of the debug overlay: the last 100 values pushed, drawn between
// minValue (bottom edge) and maxValue (top edge) over `rect` (screen pixels, y upwards).
// It registers with the latest plotter when made and leaves it when destroyed.
class FloatPlot {
public:
    FloatPlot(float minValue, float maxValue, hm::Rect rect);
    ~FloatPlot();
    FloatPlot(const FloatPlot&) = delete;
    FloatPlot& operator=(const FloatPlot&) = delete;

    static constexpr int32_t MAX_SIZE = 100;

    hm::Rect rect;
    float minValue;
    float maxValue;
    hm::Color color{1, 1, 1, 1};
    hm::Color backgroundColor{0, 0, 0, 0.5f};
    std::deque<float> valueQueue;

    // Appends `value`; past MAX_SIZE values the oldest goes.
    void Push(float value);
    // The line through the values, oldest first, in pixels (y upwards): the value with
    // index i at x = rect.x + rect.width / 100 * i, its height clamped into the rectangle.
    std::vector<hm::Vec2> LinePoints() const;

private:
    friend class FloatPlotter;
    hm::Ref<FloatPlotter> plotter_;
};

}  // namespace game
