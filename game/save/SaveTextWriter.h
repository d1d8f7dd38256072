#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The pieces of the saved game's JSON text, appended to a string: no whitespace, numbers
// the same in every locale.
class SaveTextWriter {
public:
    // Decimal digits, "-" first when negative.
    static void AppendInt(std::string& out, int32_t value);
    // Rounded to 4 decimal places (midpoint to even), then the shortest text that reads
    // back to that single-precision value, with "." as the decimal point: 100, -16.5, 0.25.
    // A value that is not finite is written as 0 (JSON has no text for it).
    static void AppendFloat(std::string& out, float value);
    // A JSON string literal: `"` and `\` escaped, and the control characters as \n, \r,
    // \t, \b, \f or \u with four upper-case hex digits.
    static void AppendString(std::string& out, std::string_view value);
    // The value a float takes when written and read back.
    static float RoundTo4Places(float value);
};

}  // namespace game
