#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"

namespace game {

// Flings a rigid body when switched on: it stops being kinematic and gets an impulse into
// the positive x, y and z directions in random proportions, and a spin about this object's
// up direction.
class ForceOnEnable : public hm::Component {
public:
    float m_Force = 8;  // impulse per unit of each random proportion, N s
    hm::Ref<hm::Rigidbody> m_Object;
    bool m_DeactivateSelf = false;

    // Each proportion is drawn from 0 up to this.
    static constexpr float kMaxProportion = 0.9f;

    void OnEnable() override;

    static void Reflect(hm::TypeBuilder<ForceOnEnable>& type);
};

}  // namespace game
