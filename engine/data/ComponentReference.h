#pragma once
#include <string>
#include <string_view>

namespace hm {

// The component reference for level designers, in Markdown, from the reflection table:
// every registered component and record with its designer fields (type, description),
// its dump-only state and its operations for event lists. `generator` is the program
// that writes it, named in the text.
std::string WriteComponentReference(std::string_view generator);

}  // namespace hm
