#pragma once
#include <memory>

#include "engine/data/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"

namespace game {

// An object the player carries in the hands and drops with a push. While carried (and
// once it has stopped working in a push volume) it shows its offline material.
class ObjectMovable : public hm::Component, public IInteraction {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;    // on while carried
    hm::Ref<hm::SceneObject> m_DeActivateObject;  // off while carried
    std::shared_ptr<hm::Material> m_WorkOffline;
    float m_DeactivateTime = 0;                // seconds from WorkingOff to deactivation; 0 never
    hm::Ref<hm::MeshRenderer> m_MeshRenderer;  // found before the first frame
    std::shared_ptr<hm::Material> m_WorkOn;    // the renderer's own material
    bool IsWorking = true;
    hm::RoutineHandle deactivateRoutine;
    InteractionType icon = InteractionType::Move;

    void Start() override;
    void OnEnable() override;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2.5f; }
    InteractionType GetIconType() override { return icon; }

    // The player put it down (after enabling this component again).
    void Drop();
    // Stops working: offline material and, with m_DeactivateTime, a delayed deactivation.
    void WorkingOff();
    void WorkingOn();
    void SetDeactivateTime(float t) { m_DeactivateTime = t; }

    static void Reflect(hm::TypeBuilder<ObjectMovable>& type);

private:
    void Show(const std::shared_ptr<hm::Material>& material);
    hm::Routine CDeactivate();
};

}  // namespace game
