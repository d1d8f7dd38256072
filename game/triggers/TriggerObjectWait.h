#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeBuilder.h"
#include "engine/events/EventList.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"

namespace game {

// Waits for one object to spend m_WaitSec in all inside the volume, showing a progress bar
// and a working sound while it is there; then switches objects, shows a hint, invokes its
// events and retires. The progress survives the object's leaving.
class TriggerObjectWait : public hm::Component {
public:
    hm::Ref<hm::SceneObject> m_ActivateObject;
    hm::Ref<hm::SceneObject> m_DeActivateObject;
    hm::EventList EnterEvents;
    hm::Ref<hm::SceneObject> m_Object;  // the object that must stay inside
    hm::Ref<hm::Slider> m_ProgressBar;  // 0 to 1, shown while the object is inside
    std::shared_ptr<hm::AudioClip> m_WorkSound;
    float m_Value = 0;      // progress, 0 to 1
    float m_WaitSec = 5;    // time the object must spend inside, s
    std::string m_Message;  // language key of the hint on completion; empty for none

    // The wait while the player is immortal, s.
    static constexpr float kImmortalWaitSeconds = 1;

    void OnTriggerEnter(hm::Collider& other) override;
    void OnTriggerStay(hm::Collider& other) override;
    void OnTriggerExit(hm::Collider& other) override;
    void OnDisable() override;
    // The completion effects.
    void Complete();

    static void Reflect(hm::TypeBuilder<TriggerObjectWait>& type);

private:
    bool IsAwaited(const hm::Collider& other) const;
    void ShowBar(bool shown);
    void StopWorkSound();
};

}  // namespace game
