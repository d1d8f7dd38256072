#pragma once
#include <string>

namespace hm {

// The component reference for level designers, in Markdown, from the reflection table:
// every registered component and record with its designer fields (type, description),
// its dump-only state and its operations for event lists.
std::string WriteComponentReference();

}  // namespace hm
