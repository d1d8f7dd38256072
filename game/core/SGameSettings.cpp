/*
 * Turns the settings record into JSON text and back, with one table of names and member pointers
 * driving the writer, the reader and the reflection. ToJsonText walks the table and writes each
 * value by its type. FromJsonText starts from the defaults, parses the text and hands each key it
 * finds to ReadMember, which assigns a value only if its kind and range fit. Floats are written in
 * their shortest form and FloatOf undoes that on reading, so a finite value survives the round
 * trip. A setting without a row in the table is neither stored, read nor reflected.
 */
#include "game/core/SGameSettings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <variant>

#include "engine/data/JsonFile.h"

namespace game {
namespace {

using MemberPtr = std::variant<std::string SGameSettings::*, float SGameSettings::*,
                               int SGameSettings::*, bool SGameSettings::*>;

// One row of the table: the JSON key, also the reflected name, and a typed pointer that std::visit
// unpacks. The array's declared size has to match its rows, since a larger size would leave a row
// with a null name for ToJsonText to append.
struct Member {
    const char* name;
    MemberPtr ptr;
};

// The one list of members: the stored text, the reader and the reflection follow it.
const std::array<Member, 23> kMembers{{
    {"lang", &SGameSettings::lang},
    {"music", &SGameSettings::music},
    {"effects", &SGameSettings::effects},
    {"mouse", &SGameSettings::mouse},
    {"quality", &SGameSettings::quality},
    {"difficulty", &SGameSettings::difficulty},
    {"joytype", &SGameSettings::joytype},
    {"invertmousey", &SGameSettings::invertmousey},
    {"smoothing", &SGameSettings::smoothing},
    {"vsync", &SGameSettings::vsync},
    {"postprocess", &SGameSettings::postprocess},
    {"antialiasing", &SGameSettings::antialiasing},
    {"noise", &SGameSettings::noise},
    {"fog", &SGameSettings::fog},
    {"bloom", &SGameSettings::bloom},
    {"lockfps", &SGameSettings::lockfps},
    {"gamma", &SGameSettings::gamma},
    {"fov", &SGameSettings::fov},
    {"headbob", &SGameSettings::headbob},
    {"camerashake", &SGameSettings::camerashake},
    {"runtoggle", &SGameSettings::runtoggle},
    {"subtitlesize", &SGameSettings::subtitlesize},
    {"captions", &SGameSettings::captions},
}};

void AppendString(std::string& out, const std::string& s) {
    out += '"';
    for (const char ch : s) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass the test for control characters below; as unsigned they are 0x80 or more and are
        // copied as they are.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    static const char* const kHex = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;  // UTF-8 passes through unchanged
                }
        }
    }
    out += '"';
}

// The shortest decimal text that reads back as the same float: -16.5, 0, 1.1, 1e+20.
// Negative zero prints as -0.0 (a bare -0 would read as the integer 0); a value that is
// not finite (only code can make one) prints as 0, since JSON has no form for it.
void AppendFloat(std::string& out, float v) {
    // Both zeros and the non-finite values end here. The sign counts only for zero, so minus
    // infinity gives 0, not -0.0.
    if (!std::isfinite(v) || v == 0) {
        out += std::signbit(v) && v == 0 ? "-0.0" : "0";
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// Whether the shortest text of `f` reads as exactly `d`, as the JSON reader reads it.
bool ShortestTextReadsAs(float f, double d) {
    char buffer[32];
    // One byte is held back for the terminator, because to_chars writes none and strtod needs it.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, f);
    if (ec != std::errc()) return false;
    *end = '\0';
    return std::strtod(buffer, nullptr) == d;
}

// Past this a number rounds to infinity as a float: the largest float plus half its step.
const double kFloatLimit =
    static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);

// The float a number read as the double `d` stands for. The writer's shortest text of the
// largest float, 3.4028235e+38, lies just above it and rounds to it; and narrowing a
// double rounds twice, which misses the written float by one step for 7.038531e-26, so
// the neighbour whose own shortest text reads as `d` is taken.
float FloatOf(double d) {
    const float max = std::numeric_limits<float>::max();
    const float f =
        std::fabs(d) >= max ? std::copysign(max, static_cast<float>(d)) : static_cast<float>(d);
    const float inf = std::numeric_limits<float>::infinity();
    // The plainly narrowed value is tried first, then one step up and one step down. Stepping up
    // from the largest float gives infinity, which the finite test skips.
    for (const float candidate : {f, std::nextafter(f, inf), std::nextafter(f, -inf)}) {
        if (std::isfinite(candidate) && ShortestTextReadsAs(candidate, d)) return candidate;
    }
    // Reached by numbers that are no float's shortest text, such as a hand-typed 0.1234567890123;
    // ordinary narrowing is then the answer.
    return f;
}

// The names carry their article so that they fit straight after "found" in the messages of
// ReadMember. Integers and fractions share the default case.
const char* KindName(const hm::Json& v) {
    switch (v.type()) {
        case hm::Json::value_t::null:
            return "null";
        case hm::Json::value_t::boolean:
            return "a boolean";
        case hm::Json::value_t::string:
            return "a string";
        case hm::Json::value_t::array:
            return "an array";
        case hm::Json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

// Reads one member; false with the reason when the value does not fit.
bool ReadMember(const hm::Json& v, const Member& m, SGameSettings& out, std::string& reason) {
    // The lambda is instantiated once for each type in MemberPtr, and if constexpr drops the
    // branches whose assignment would not compile for that type. Each refusal returns before its
    // assignment, so the member keeps the value it had, which is the default when called from
    // FromJsonText.
    return std::visit(
        [&](auto ptr) {
            using T = std::remove_cvref_t<decltype(out.*ptr)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (!v.is_string()) {
                    reason = std::string("expected a string, found ") + KindName(v);
                    return false;
                }
                out.*ptr = v.get<std::string>();
            } else if constexpr (std::is_same_v<T, bool>) {
                if (!v.is_boolean()) {
                    reason = std::string("expected true or false, found ") + KindName(v);
                    return false;
                }
                out.*ptr = v.get<bool>();
            } else if constexpr (std::is_same_v<T, int>) {
                const double d = v.is_number() ? v.get<double>() : 0.5;
                // A whole number may be written with a fraction part: 5.0 reads as 5, while 5.5 is
                // refused. The 0.5 above only fills d for values that are not numbers, which the
                // check below turns away.
                const bool whole = v.is_number_integer() || d == std::floor(d);
                // Unsigned values are compared as integers and the others as doubles. 2147483647
                // passes and 2147483648 does not; the range must hold before the casts to int
                // further down.
                const bool inRange = v.is_number_unsigned()
                                         ? v.get<uint64_t>() <= std::numeric_limits<int>::max()
                                         : d >= std::numeric_limits<int>::min() &&
                                               d <= std::numeric_limits<int>::max();
                if (!v.is_number() || !whole || !inRange) {
                    reason = v.is_number()
                                 ? "expected a whole number in the int range"
                                 : std::string("expected a whole number, found ") + KindName(v);
                    return false;
                }
                out.*ptr = v.is_number_integer() ? static_cast<int>(v.get<int64_t>())
                                                 : static_cast<int>(d);
            } else {
                const double d = v.is_number() ? v.get<double>() : 0;
                // The bound is kFloatLimit rather than the largest float, so the writer's own
                // 3.4028235e+38 is accepted while 1e39 is refused.
                if (!v.is_number() || !std::isfinite(d) || std::fabs(d) >= kFloatLimit) {
                    reason = v.is_number() ? "expected a number in the float range"
                                           : std::string("expected a number, found ") + KindName(v);
                    return false;
                }
                out.*ptr = FloatOf(d);
            }
            return true;
        },
        m.ptr);
}

}  // namespace

std::string SGameSettings::ToJsonText() const {
    std::string out = "{";
    for (const Member& m : kMembers) {
        // The text starts as a lone brace, so a size above 1 means a member has been written and a
        // comma is due. The defaults begin {"lang":"en","music":-16.5,"effects":0.
        if (out.size() > 1) out += ',';
        out += '"';
        out += m.name;
        out += "\":";
        std::visit(
            [&](auto ptr) {
                using T = std::remove_cvref_t<decltype(this->*ptr)>;
                const T& value = this->*ptr;
                if constexpr (std::is_same_v<T, std::string>) {
                    AppendString(out, value);
                } else if constexpr (std::is_same_v<T, bool>) {
                    out += value ? "true" : "false";
                } else if constexpr (std::is_same_v<T, int>) {
                    out += std::to_string(value);
                } else {
                    AppendFloat(out, value);
                }
            },
            m.ptr);
    }
    out += '}';
    return out;
}

SGameSettings::ReadResult SGameSettings::FromJsonText(std::string_view text, SGameSettings& out,
                                                      std::string& problem) {
    // Resetting first means that both Unreadable returns leave pure defaults, whatever the
    // caller's record held before.
    out = SGameSettings{};
    problem.clear();
    const hm::Result<hm::Json> parsed = hm::ParseJsonText(std::string(text));
    if (!parsed) {
        problem = "not valid JSON (" + parsed.status.Text() + ")";
        return ReadResult::Unreadable;
    }
    const hm::Json& json = parsed.value;
    if (!json.is_object()) {
        problem = std::string("not a JSON object but ") + KindName(json);
        return ReadResult::Unreadable;
    }
    for (const Member& m : kMembers) {
        const auto it = json.find(m.name);
        if (it == json.end()) continue;
        std::string reason;
        // A bad member does not stop the loop. For {"music":"loud","quality":2.5} the problem
        // reads "music: expected a number, found a string, quality: expected a whole number in the
        // int range", and the other members are still read.
        if (!ReadMember(*it, m, out, reason)) {
            problem += (problem.empty() ? "" : ", ") + std::string(m.name) + ": " + reason;
        }
    }
    return problem.empty() ? ReadResult::Ok : ReadResult::BadMembers;
}

float SGameSettings::ClampFov(float degrees) {
    // NaN is caught first because it compares false with both bounds and std::clamp would hand it
    // back. Otherwise 50 gives 60 and 200 gives 110.
    return std::isnan(degrees) ? SGameSettings{}.fov : std::clamp(degrees, kMinFov, kMaxFov);
}

float SGameSettings::ClampSubtitleSize(float scale) {
    return std::isnan(scale) ? SGameSettings{}.subtitlesize
                             : std::clamp(scale, kMinSubtitleSize, kMaxSubtitleSize);
}

HM_REGISTER_TYPE(SGameSettings)

void SGameSettings::Reflect(hm::TypeBuilder<SGameSettings>& type) {
    type.Describe("The player's settings: language, volumes, look, image options.");
    for (const Member& m : kMembers) {
        // The visit gives Field a pointer of the member's real type, so the reflected fields
        // follow the table's order.
        std::visit([&](auto ptr) { type.Field(m.name, ptr); }, m.ptr);
    }
}

}  // namespace game
