#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// A trigger volume that hurts the player standing in it: at once on first contact, then
// each time more than m_DamageFreq seconds have passed. The player's own rules (its gate,
// immortality, death) apply. Placed on a monster's attack, it is how monsters hurt.
class TriggerDamage : public hm::Component {
public:
    float m_Damage = 5;
    float m_DamageFreq = 1;  // s
    float lastDamage = -1;   // s; -1: none yet

    void OnTriggerStay(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerDamage>& type);
};

}  // namespace game
