#pragma once
#include "engine/core/Math.h"
#include "engine/data/FieldCodec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace hm {

template <class T>
class TypeBuilder;
class RectTransform;

// A screen-space overlay: the root of a UI hierarchy drawn over the 3D view. The canvas
// object's Transform is placed at the screen centre and scaled by the scale factor, so
// the world positions of UI objects below it are screen pixels from the bottom left and
// their local units are canvas units (reference pixels).
//
// With scaleMode "scaleWithScreenSize" the factor follows the screen:
//   factor = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so a 1280x720 reference on a 2560x1440 screen gives 2. "constantPixelSize" uses
// scaleFactor as it is. A canvas below another canvas is part of that canvas.
class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    static void Reflect(TypeBuilder<Canvas>& type);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};  // canvas units
    float matchWidthOrHeight = 0.5f;      // 0 follows the width, 1 the height
    float scaleFactor = 1;                // for constantPixelSize
    int sortingOrder = 0;                 // higher draws later, above, and is hit first
    // Where keyboard and gamepad navigation starts when nothing is selected.
    Ref<SceneObject> firstSelected;

    // The factor in use (screen pixels per canvas unit), from the last layout.
    float ScaleFactor() const { return currentScale_; }
    // Not below another canvas.
    bool IsRootCanvas() const;
    // The topmost canvas above (or on) `object`, null when it is not in a canvas.
    static Canvas* RootOf(const SceneObject& object);

    // Sizes and places the canvas for a screen (pixels); the UI system calls it.
    void FitScreen(Vec2 screenPixels);
    float ComputeScale(Vec2 screenPixels) const;

    uint64_t Order() const { return enableOrder_; }

private:
    float currentScale_ = 1;
    uint64_t enableOrder_ = 0;
};

inline constexpr const char* kCanvasScaleModeNames[] = {"constantPixelSize", "scaleWithScreenSize"};
template <>
struct EnumNames<Canvas::ScaleMode> {
    static constexpr const char* const* names = kCanvasScaleModeNames;
    static constexpr int count = 2;
};

}  // namespace hm
