#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The trigger volume of the final scene: when the player walks in, the view goes from
// the player's camera and the HUD to the camera of the closing shot.
class EndGame : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_CatCameraObject;     // the closing shot's camera
    hm::Ref<hm::SceneObject> m_PlayerCameraObject;  // the player's camera
    hm::Ref<hm::SceneObject> m_CanvasObject;        // the HUD

    // Only the player's body (layer 12) counts, and only while this is active and enabled.
    void OnTriggerEnter(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<EndGame>& type);
};

}  // namespace game
