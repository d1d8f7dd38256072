#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Hides its target while the player is inside (and shows it before the first frame).
class TriggerOut : public hm::Component {
public:
    hm::Ref<hm::SceneObject> Target;

    void Start() override;
    void OnTriggerEnter(hm::Collider& other) override;
    void OnTriggerExit(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerOut>& type);
};

}  // namespace game
