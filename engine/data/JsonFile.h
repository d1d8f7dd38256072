#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Status.h"

namespace hm {

class LoadContext;

// Deepest nesting of arrays and objects a file may have. Every file of the game stays far
// below it; a deeper one is refused before its document is built.
inline constexpr size_t kMaxJsonDepth = 64;

// Reads and parses a JSON file. On failure the one error names the line and column
// ("line 12, column 5: unexpected '}'"); the caller puts the file's name before it. Every
// error of the JSON library (syntax, invalid UTF-8, numbers beyond the double range,
// nesting beyond kMaxJsonDepth) ends here as such a message, for every reader.
Result<Json> ReadJsonFile(const std::filesystem::path& file);
Result<Json> ParseJsonText(const std::string& text);
// The same, for a loader: a failure goes to ctx as "file: line 12, column 5: ...".
bool ReadJsonFile(const std::filesystem::path& file, Json& out, LoadContext& ctx);
bool ReadTextFile(const std::filesystem::path& file, std::string& out);
// Writes to a temporary file in the same folder, fsyncs it, renames it over `file` and
// fsyncs the folder: after a crash or a power cut at any instant `file` is the old text or
// the new one, whole. On failure the old file is untouched and no temporary file is left.
Status WriteFileAtomically(const std::filesystem::path& file, const std::string& text);

}  // namespace hm
