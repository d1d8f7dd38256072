#pragma once
#include "engine/physics/PhysicsField.h"

namespace hm {

// A collider's field: setting one queues the collider to be compared at the next step.
template <class T>
using ColliderField = PhysicsField<Collider, T>;

}  // namespace hm
