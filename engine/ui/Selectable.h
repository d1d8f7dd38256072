#pragma once
#include "engine/data/FieldCodec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace hm {

template <class T>
class TypeBuilder;
class Graphic;
class Selectable;

// Colours of a selectable's target graphic by state (multiplied into its colour).
struct ColorBlock {
    static void Reflect(TypeBuilder<ColorBlock>& type);
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

// Where keyboard and gamepad navigation goes from a selectable: "automatic" picks the
// nearest selectable in the direction, "horizontal"/"vertical" only along that axis,
// "none" never leaves, "explicit" follows the four references.
struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    static void Reflect(TypeBuilder<Navigation>& type);
    Mode mode = Mode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

// The base of every control that can be pressed and selected: Button, Toggle, Slider.
// Keeps its state (normal, highlighted, pressed, selected, disabled) from the pointer
// events it receives and the EventSystem's selection, and tints its target graphic.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    static void Reflect(TypeBuilder<Selectable>& type);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by the transition; the graphic on the same object when unset.
    Ref<Graphic> targetGraphic;
    Navigation navigation;

    // interactable, and every canvas group above allows interaction.
    bool IsInteractable() const;
    State CurrentState() const;
    bool IsPressed() const { return pressedPointers_ > 0; }
    bool IsHighlighted() const { return hoverPointers_ > 0; }
    bool IsSelected() const;
    // Makes it the EventSystem's selection.
    void Select();

    // Navigation targets, null when there is none in that direction.
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    // The nearest interactable selectable whose centre lies in `direction` (screen).
    Selectable* FindSelectable(Vec2 direction) const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    // Applies the state to the target graphic (and subclass visuals); the UI system calls
    // it before events and before drawing.
    virtual void Refresh();

protected:
    void Navigate(AxisEventData& eventData, Selectable* target);

private:
    int pressedPointers_ = 0;
    int hoverPointers_ = 0;
};

inline constexpr const char* kNavigationModeNames[] = {"none", "horizontal", "vertical",
                                                       "automatic", "explicit"};
template <>
struct EnumNames<Navigation::Mode> {
    static constexpr const char* const* names = kNavigationModeNames;
    static constexpr int count = 5;
};
inline constexpr const char* kTransitionNames[] = {"none", "colorTint"};
template <>
struct EnumNames<Selectable::Transition> {
    static constexpr const char* const* names = kTransitionNames;
    static constexpr int count = 2;
};

}  // namespace hm
