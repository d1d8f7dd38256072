#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/objects/ObjectDoor.h"

namespace game {

// Holds a door shut while its own object is active: switches the door component off
// 0.1 s after it is enabled, and on again (optionally opening it) when it is disabled.
class Locker : public hm::Component {
public:
    hm::Ref<ObjectDoor> m_Door;  // required while the locker is enabled
    bool m_RunOpen = false;      // open the door when the locker lets it go

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(hm::TypeBuilder<Locker>& type);

private:
    hm::Routine CLock();
};

}  // namespace game
