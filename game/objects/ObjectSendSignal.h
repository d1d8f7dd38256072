#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/core/IInteraction.h"
#include "game/core/ISendSignalHandler.h"

namespace game {

// A button that sends its number to a puzzle's signal receiver on each click; the
// receiver decides what the number means.
class ObjectSendSignal : public hm::Component, public IInteraction {
public:
    int m_Numer = 0;
    hm::Ref<hm::SceneObject> m_ObjectReceiver;  // carries the receiver; required
    InteractionType m_Icon = InteractionType::Use;
    hm::Ref<ISendSignalHandler> ss;  // found before the first frame

    void Start() override;

    void Click(const hm::RaycastHit& hit) override;
    float GetInteractionDistance() override { return 2; }
    InteractionType GetIconType() override { return m_Icon; }

    static void Reflect(hm::TypeBuilder<ObjectSendSignal>& type);
};

}  // namespace game
