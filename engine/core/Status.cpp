/*
 * Joins errors in insertion order, adding the separator only after earlier text.
 */
#include "engine/core/Status.h"

namespace hm {

std::string Status::Text() const {
    std::string joined;
    for (const std::string& e : errors_) joined += (joined.empty() ? "" : "; ") + e;
    return joined;
}

}  // namespace hm
