#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Fades the view to the dark colour state, or back to normal, when the player walks in.
// Repeatable.
class TriggerBlackOut : public hm::Component {
public:
    bool m_IsBlack = false;  // the colour state to switch to

    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerBlackOut>& type);
};

}  // namespace game
