/*
 * Registers a component that adds no fields or behaviour of its own, just a description.
 */
#include "engine/ui/RectMask.h"

#include "engine/data/TypeBuilder.h"

namespace hm {

HM_REGISTER_TYPE(RectMask)

void RectMask::Reflect(TypeBuilder<RectMask>& type) {
    type.Describe("Clips drawing and pointer hits below its object to its rectangle.");
}

}  // namespace hm
