#pragma once
#include <filesystem>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Status.h"

namespace hm {

class World;
class Prefs;

// The scene state as JSON, for tests and replays: the clocks, every object (depth first,
// inactive ones too) with its transform and the registered fields of its components, and
// the preference store.
Json DumpState(const World& world, const Prefs* prefs);
Status WriteStateDump(const World& world, const Prefs* prefs, const std::filesystem::path& file);

}  // namespace hm
