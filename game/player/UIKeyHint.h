#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// A key label on an on-screen button ("E" on the use button), drawn only in keyboard mode
// so that a player on a keyboard or gamepad sees which key does what the button does.
// It shows or hides the images and texts on its object and below it.
class UIKeyHint : public hm::Component {
public:
    void Start() override;
    void Update() override;

    static void Reflect(hm::TypeBuilder<UIKeyHint>& type);

private:
    void Show(bool shown);
    bool shown_ = true;
};

}  // namespace game
