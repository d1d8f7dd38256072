#pragma once
#include "engine/scene/Component.h"

namespace hm {

template <class T>
class TypeBuilder;

// Clips everything below its object to its rectangle: drawing and pointer hits.
class RectMask : public Component {
public:
    static void Reflect(TypeBuilder<RectMask>& type);
};

}  // namespace hm
