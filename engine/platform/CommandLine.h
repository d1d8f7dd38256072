#pragma once
#include <string>

#include "engine/host/AppConfig.h"

namespace hm {

// Parses the arguments. Returns false with a message for a usage error.
bool ParseCommandLine(int argc, const char* const* argv, AppConfig& config, std::string& error);
std::string UsageText();

}  // namespace hm
