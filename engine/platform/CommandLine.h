#pragma once
#include <string>
#include <string_view>

#include "engine/host/AppConfig.h"

namespace hm {

// Reads the arguments into `config`, whose name and first scene the executable has set.
// Returns false with a message for a usage error ("help" for --help).
bool ParseCommandLine(int argc, const char* const* argv, AppConfig& config, std::string& error);
// The synopsis of every option, for the program `name`, wrapped within 92 columns.
std::string UsageText(std::string_view name);

}  // namespace hm
