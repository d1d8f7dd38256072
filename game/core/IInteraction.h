#pragma once
#include "game/core/InteractionType.h"

namespace hm {
struct RaycastHit;
}

namespace game {

// Answered by every clickable object, on the object that carries the collider the
// player's ray hits. The player clicks it only within its reach and, on the button path,
// only while the implementing component is enabled.
class IInteraction {
public:
    virtual ~IInteraction() = default;
    // The object's whole reaction to the player; `hit` is the ray's hit record.
    virtual void Click(const hm::RaycastHit& hit) = 0;
    // Reach in metres.
    virtual float GetInteractionDistance() = 0;
    // Asked every time the aiming ray finds the object; shown at once.
    virtual InteractionType GetIconType() = 0;
};

}  // namespace game
