#pragma once
#include "engine/core/Json.h"
#include "engine/data/Asset.h"

namespace hm {

// A template file: one object entry (with its components and children) that scenes and
// code instantiate. Kept parsed; each instantiation builds fresh objects from it.
class SceneTemplate : public Asset {
public:
    Json root;  // the object entry
};

}  // namespace hm
