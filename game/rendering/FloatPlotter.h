#pragma once
#include <memory>
#include <set>

#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace hm {
class ScreenDrawList;
}

namespace game {

class FloatPlot;

// Draws the registered graphs over the view after its camera has rendered, in debug
// builds only: other builds draw nothing and log nothing.
class FloatPlotter : public hm::Component {
public:
    // The plotter new graphs register with: the latest one made.
    static hm::Ref<FloatPlotter> e;
    // Whether graphs are drawn: true in debug builds. Tests turn it either way.
    static bool debugSwitch;

    std::shared_ptr<hm::Material> lineMaterial;
    std::set<FloatPlot*> plotSet;

    // Holds `plot` once; it leaves when destroyed.
    void InsertPlot(FloatPlot& plot);
    void RemovePlot(FloatPlot& plot);

    // Pixels to the unit square of the screen.
    static hm::Vec3 PixelToScreen(hm::Vec2 pixels, hm::Vec2 screen);
    static hm::Vec3 PixelToScreen(hm::Vec3 pixels, hm::Vec2 screen);

    // Every graph onto `list` (pixels from the top left) on a screen of `screen` pixels:
    // its filled rectangle, its black outline, then its values as a line.
    void Draw(hm::ScreenDrawList& list, hm::Vec2 screen) const;

    void Awake() override;
    void OnDestroy() override;
    void OnPostRender() override;

    static void Reflect(hm::TypeBuilder<FloatPlotter>& type);
};

}  // namespace game
