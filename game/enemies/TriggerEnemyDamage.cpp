/*
 * Damages enemies from the stay callback, with a single lastDamage for the whole volume. Whichever
 * enemy is reported first once the interval has passed takes the hit.
 */
#include "game/enemies/TriggerEnemyDamage.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/core/IEnemy.h"
#include "game/core/Layers.h"

namespace game {

HM_REGISTER_TYPE(TriggerEnemyDamage)

void TriggerEnemyDamage::Reflect(hm::TypeBuilder<TriggerEnemyDamage>& type) {
    type.Describe("A volume that hits the enemies standing in it, at most once per interval.");
    type.Field("damage", &TriggerEnemyDamage::damage, "Health taken per hit");
    type.Field("damagefreq", &TriggerEnemyDamage::damagefreq, "Minimum seconds between hits");
    type.Field("lastDamage", &TriggerEnemyDamage::lastDamage, "Time of the last hit, s");
}

void TriggerEnemyDamage::OnTriggerStay(hm::Collider& other) {
    hm::SceneObject& o = other.Owner();
    if (o.Layer() != Layers::kEnemy) return;
    const float now = GetTime().TimeSinceStart();
    // The comparison is strict: with damagefreq 1 and a hit at 10 s, a call at exactly 11 s is
    // still refused. The starting value of -1000 lets the first contact through at once for
    // ordinary intervals.
    if (!(now - lastDamage > damagefreq)) return;
    // Without asking IsDead: the interval is spent whether or not an enemy was found.
    if (auto* enemy = o.GetComponent<IEnemy>()) enemy->Damage(damage);
    lastDamage = now;
}

}  // namespace game
