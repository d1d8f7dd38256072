#pragma once
#include "engine/data/FieldCodec.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace hm {

class RectTransform;

// A value between minValue and maxValue set by dragging a pointer along it, or by the
// arrow keys / d-pad / left stick while selected (a whole step with wholeNumbers, else a
// tenth of the range). The pointer's place along the handle's parent rectangle (else the
// fill's parent, else the slider's own) gives the value. The fill is stretched and the
// handle placed by their anchors.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    static void Reflect(TypeBuilder<Slider>& type);

    void Awake() override;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    ValueEvent<float> onValueChanged;

    float Value() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 along the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    void Refresh() override;

private:
    float Clamped(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(Vec2 screenPoint);
    RectTransform* ClickArea() const;
    bool Horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    void UpdateVisuals();

    float value_ = 0;
};

inline constexpr const char* kSliderDirectionNames[] = {"leftToRight", "rightToLeft", "bottomToTop",
                                                        "topToBottom"};
template <>
struct EnumNames<Slider::Direction> {
    static constexpr const char* const* names = kSliderDirectionNames;
    static constexpr int count = 4;
};

}  // namespace hm
