#pragma once
#include <string>
#include <string_view>

namespace hm {

// The component reference for level designers, in Markdown, from the reflection table:
// every registered component and record with its designer fields (type, description),
// its dump-only state and its operations for event lists. `generator` is the program
// that writes it, named in the text.
std::string WriteComponentReference(std::string_view generator);

// The records of the engine's asset file kinds (registered with FileRecord), by kind, in
// Markdown: the generated section of docs/formats.md.
std::string WriteFormatReference();
// `doc` with the text between its generated-section markers replaced by `generated`;
// empty when `doc` has no such section.
std::string ReplaceGeneratedSection(const std::string& doc, const std::string& generated);

}  // namespace hm
