/*
 * Switches the view to the closing shot when the player's body enters the trigger: the player
 * controller and its fog are turned off, then the old camera and the HUD, and the closing camera
 * comes on last.
 */
#include "game/core/EndGame.h"

#include "engine/scene/SceneObject.h"
#include "game/core/Layers.h"
#include "game/player/PlayerController.h"

namespace game {

HM_REGISTER_TYPE(EndGame)

void EndGame::Reflect(hm::TypeBuilder<EndGame>& type) {
    type.Describe("End trigger: hands the view from the player to the closing shot.");
    type.Field("m_CatCameraObject", &EndGame::m_CatCameraObject, "Camera of the closing shot");
    type.Field("m_PlayerCameraObject", &EndGame::m_PlayerCameraObject, "The player's camera");
    type.Field("m_CanvasObject", &EndGame::m_CanvasObject, "The HUD");
}

void EndGame::OnTriggerEnter(hm::Collider& other) {
    if (!IsActiveAndEnabled() || other.Owner().Layer() != Layers::kPlayer) return;
    if (PlayerController* player = PlayerController::Instance.Get()) {
        player->ActiveOff();
        player->FogActive(false);
    }
    // Each reference is checked separately, so one left unset does not keep the others from being
    // switched.
    if (hm::SceneObject* o = m_PlayerCameraObject.Get()) o->SetActive(false);
    if (hm::SceneObject* o = m_CanvasObject.Get()) o->SetActive(false);
    if (hm::SceneObject* o = m_CatCameraObject.Get()) o->SetActive(true);
}

}  // namespace game
