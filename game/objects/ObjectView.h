#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"

namespace game {

// A readable object such as a note: a click shows its texts one after another, marks it
// read with its read material and pays 5 points the first time.
class ObjectView : public hm::Component, public IInteraction {
public:
    static constexpr int kReadScore = 5;

    // Language keys shown in order; an empty entry is skipped but still waited for.
    std::vector<std::string> m_Text;
    std::shared_ptr<hm::Material> m_WorkOffline;  // the read material
    float m_Duration = 4;                         // seconds each hint stays
    std::shared_ptr<hm::AudioClip> m_HitSound;
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    bool m_IsDialog = false;                   // dialog texts instead of hints
    hm::Ref<hm::MeshRenderer> m_MeshRenderer;  // found before the first frame
    hm::RoutineHandle showRoutine;
    bool m_IsActive = true;  // not read yet

    void Start() override;
    void OnEnable() override;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 3; }
    InteractionType GetIconType() override { return InteractionType::Eye; }

    bool IsActive() const { return m_IsActive; }
    // False also shows the read material (the save game's restore of a read note).
    void SetIsActive(bool value);

    static void Reflect(hm::TypeBuilder<ObjectView>& type);

private:
    hm::Routine CShowDialogs();
};

}  // namespace game
