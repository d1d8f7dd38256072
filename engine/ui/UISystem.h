#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/scene/WorldSystem.h"
#include "engine/ui/EventSystem.h"

namespace hm {

class Canvas;
class Font;
class Input;
class Selectable;
class World;

// The UI of a world (world.Service<UISystem>()): before Update it lays out every canvas
// and dispatches pointer and navigation events through its EventSystem; in the render
// phase it lays out again and draws every active canvas into the overlay, by sorting
// order, then in hierarchy order (parents below children). Layout places only the
// rectangles that changed since the last pass. Headless worlds run the same, except that
// without a screen to draw on no geometry is made (see SetBuildsGeometry).
class UISystem : public WorldSystem {
public:
    // `overlay` is where the UI draws; null: a list of its own (a world without renderer).
    UISystem(World& world, ScreenDrawList* overlay = nullptr);
    ~UISystem() override;

    EventSystem& Events() { return events_; }
    const EventSystem& Events() const { return events_; }
    ScreenDrawList& Overlay();
    void SetOverlay(ScreenDrawList* overlay) { overlay_ = overlay; }

    // The screen in pixels: the platform's, else the input's, else 1280x720.
    Vec2 ScreenSize() const;
    void SetScreenSizeOverride(Vec2 pixels) { screenOverride_ = pixels; }

    // The default font (project.json "ui": {"font": PATH}, else DejaVu Sans); null, with
    // one logged line, when none can be loaded.
    std::shared_ptr<Font> DefaultFont();

    // Sizes every root canvas for the screen and places every rectangle.
    void Layout();
    // Layout, then the canvases' geometry into the overlay.
    void Draw();
    // Whether Draw and GUI labels put geometry into the overlay (texts are laid out
    // either way). On by default; the application turns it off when nothing is drawn.
    void SetBuildsGeometry(bool builds) { buildsGeometry_ = builds; }
    bool BuildsGeometry() const { return buildsGeometry_; }
    // False on the frames a run drawing only for its screenshots skips.
    bool FrameIsDrawn() const;

    void BeforeUpdate() override;
    void Render() override;

    // Kept by the components themselves.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void AddSelectable(Selectable* selectable);
    void RemoveSelectable(Selectable* selectable);
    const std::vector<Selectable*>& Selectables() const { return selectables_; }
    // Root canvases in drawing order (sorting order, then the order they were enabled).
    std::vector<Canvas*> SortedCanvases() const;
    uint64_t NextCanvasOrder() { return ++canvasOrder_; }

private:
    void CollectTargets();
    void RefreshSelectables();
    void SortCanvases(std::vector<Canvas*>& out) const;

    World& world_;
    EventSystem events_;
    ScreenDrawList* overlay_ = nullptr;
    ScreenDrawList ownOverlay_;
    Vec2 screenOverride_{0, 0};
    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> selectables_;
    // Storage kept from frame to frame.
    std::vector<Canvas*> sorted_;
    std::vector<Selectable*> refreshing_;
    std::vector<EventSystem::Target> targets_;
    bool buildsGeometry_ = true;
    uint64_t canvasOrder_ = 0;
    std::shared_ptr<Font> defaultFont_;
    bool defaultFontTried_ = false;
};

}  // namespace hm
