#pragma once
#include <string>
#include <string_view>

#include "engine/core/Status.h"
#include "engine/host/AppConfig.h"

namespace hm {

// Reads the arguments into `config`, whose name and first scene the executable has set.
// Fails with the one usage error ("help" for --help).
Status ParseCommandLine(int argc, const char* const* argv, AppConfig& config);
// The synopsis of every option, for the program `name`, wrapped within 92 columns.
std::string UsageText(std::string_view name);

}  // namespace hm
