#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// A save volume: the player walking in saves the game (unless a load was attempted less
// than 3 s before), then the volume switches its own object off.
class TriggerSave : public hm::Component {
public:
    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerSave>& type);
};

}  // namespace game
