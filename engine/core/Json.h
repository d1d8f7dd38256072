#pragma once
#include <nlohmann/json.hpp>

namespace hm {
// Objects keep the order of their members, as written in files and in registrations.
using Json = nlohmann::ordered_json;
}  // namespace hm
