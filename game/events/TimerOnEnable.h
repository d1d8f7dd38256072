#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// Switches two objects m_TimeSeconds of scaled time after its object was switched on.
// Switching it off before then cancels the effect; each switching on starts the delay over.
class TimerOnEnable : public hm::Component {
public:
    float m_TimeSeconds = 1;
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    bool m_DeactivateSelf = false;  // deactivate its own object after acting
    hm::RoutineHandle coroutine;

    void OnEnable() override;
    // The delayed effect.
    void Run();

    static void Reflect(hm::TypeBuilder<TimerOnEnable>& type);

private:
    hm::Routine CRun();
};

}  // namespace game
