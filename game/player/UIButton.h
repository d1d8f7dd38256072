#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace hm {
class Image;
}

namespace game {

// An on-screen button of the HUD (jump, run, use, drop, first aid, trap): held while a
// pointer is down on it, a click waits until somebody reads IsClick. An input button
// named by m_KeyName drives it too.
class UIButton : public hm::Component,
                 public hm::IPointerDownHandler,
                 public hm::IPointerUpHandler,
                 public hm::IPointerClickHandler {
public:
    static constexpr int kExecutionOrder = -50;  // before the player reads it

    hm::Color UIActive{1, 1, 1, 1};  // image colour while held
    hm::Ref<hm::Image> m_Image;      // unset: the image on this object
    std::string m_KeyName;           // an input button that also drives it; "" for none
    bool isClick = false;            // a click waits to be read
    hm::Ref<hm::Image> image;        // the image coloured
    hm::Color color{1, 1, 1, 1};     // image colour at rest

    // True while any on-screen button is held: the last pointer event on any button
    // decides it, and a held button that is disabled or hidden clears it. Process-wide.
    static inline bool IsDownButton = false;

    bool IsDown() const { return isDown_; }
    void SetIsDown(bool value) { isDown_ = value; }
    // True once per click, clearing it.
    bool IsClick();
    void SetIsClick(bool value) { isClick = value; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(hm::PointerEventData& eventData) override;
    void OnPointerUp(hm::PointerEventData& eventData) override;
    void OnPointerClick(hm::PointerEventData& eventData) override;

    static void Reflect(hm::TypeBuilder<UIButton>& type);

private:
    void SetColor(hm::Color c);
    bool isDown_ = false;
};

}  // namespace game
