#pragma once

namespace game {

// What traps and enemy damage volumes see of a monster, on the object carrying its
// collider (layer 17). Implementers ignore hits less than 0.3 s after the last accepted
// one and while disabled, and call Death(true) themselves on reaching zero health.
class IEnemy {
public:
    virtual ~IEnemy() = default;
    virtual void Damage(float d) = 0;
    // True exactly when health is 0.
    virtual bool IsDead() = 0;
    // kill: true when killed by the player's means (earns the reward); false for a
    // silent death (restored from the save game, or put off until set-up).
    virtual void Death(bool kill) = 0;
};

}  // namespace game
