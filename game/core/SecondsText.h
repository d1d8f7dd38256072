#pragma once
#include <charconv>
#include <string>
#include <system_error>

namespace game {

// A duration as the component reference writes it: "4 s", "0.6 s". Descriptions that name
// a duration take it from the constant the code uses, so the two cannot drift apart.
inline std::string SecondsText(float seconds) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, ec == std::errc() ? end : buffer) + " s";
}

}  // namespace game
