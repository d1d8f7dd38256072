#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace game {

// A trigger volume that hits the enemies (layer 17) standing in it, at most once per
// damagefreq seconds in all: two enemies inside share the one interval.
class TriggerEnemyDamage : public hm::Component {
public:
    float damage = 200;
    float damagefreq = 1;      // s
    float lastDamage = -1000;  // s

    void OnTriggerStay(hm::Collider& other) override;

    static void Reflect(hm::TypeBuilder<TriggerEnemyDamage>& type);
};

}  // namespace game
