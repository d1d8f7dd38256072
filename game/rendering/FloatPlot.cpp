/*
 * Keeps a sliding window of values and converts it to line points, leaving the drawing to the
 * plotter. The plotter holds plain pointers to its graphs, so the destructor must take this one
 * out of the set.
 */
#include "game/rendering/FloatPlot.h"

#include <algorithm>

#include "game/rendering/FloatPlotter.h"

namespace game {

FloatPlot::FloatPlot(float minValue_, float maxValue_, hm::Rect rect_)
    : rect(rect_), minValue(minValue_), maxValue(maxValue_) {
    if (FloatPlotter* plotter = FloatPlotter::e.Get()) plotter->InsertPlot(*this);
}

FloatPlot::~FloatPlot() {
    // Asks the plotter it joined, since a newer one may have become the current one.
    if (FloatPlotter* plotter = plotter_.Get()) plotter->RemovePlot(*this);
}

void FloatPlot::Push(float value) {
    valueQueue.push_back(value);
    if (static_cast<int32_t>(valueQueue.size()) > MAX_SIZE) valueQueue.pop_front();
}

std::vector<hm::Vec2> FloatPlot::LinePoints() const {
    std::vector<hm::Vec2> points;
    points.reserve(valueQueue.size());
    const float span = maxValue - minValue;
    const float step = rect.width / static_cast<float>(MAX_SIZE);
    int i = 0;
    for (float value : valueQueue) {
        // An empty range draws every value on the bottom edge.
        const float t = span != 0 ? std::clamp((value - minValue) / span, 0.0f, 1.0f) : 0.0f;
        // With rect (10, 10, 300, 80) and range 0 to 0.05, value 0.025 at index 2 lands at (16,
        // 50).
        points.push_back({rect.x + step * static_cast<float>(i), rect.y + t * rect.height});
        ++i;
    }
    return points;
}

}  // namespace game
