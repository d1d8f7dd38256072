#include "game/save/SaveTextWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace game {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendUnicodeEscape(std::string& out, unsigned code) {
    const char escape[6] = {'\\', 'u', '0', '0', kHex[(code >> 4) & 0xF], kHex[code & 0xF]};
    out.append(escape, sizeof escape);
}

}  // namespace

void SaveTextWriter::AppendInt(std::string& out, int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

float SaveTextWriter::RoundTo4Places(float value) {
    if (!std::isfinite(value)) return 0;
    // From 2^23 on every float is a whole number already.
    if (std::fabs(value) >= 8388608.0f) return value;
    // value * 10^4 is exact in a double (24 + 14 bits), so the midpoint test is exact.
    const double scaled = static_cast<double>(value) * 10000.0;
    double whole = std::floor(scaled);
    const double rest = scaled - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    if (whole == 0) return 0;  // also turns -0 into 0
    // The nearest float to the 4-place decimal, read from its text so that it is the
    // correctly rounded one (a division in double would round twice).
    const long long units = std::llabs(static_cast<long long>(whole));
    char text[40];
    char* p = text;
    if (whole < 0) *p++ = '-';
    p = std::to_chars(p, text + sizeof text, units / 10000).ptr;
    *p++ = '.';
    const long long fraction = units % 10000;
    for (long long div = 1000; div > 0; div /= 10)
        *p++ = static_cast<char>('0' + fraction / div % 10);
    float rounded = 0;
    std::from_chars(text, p, rounded);
    return rounded;
}

void SaveTextWriter::AppendFloat(std::string& out, float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, RoundTo4Places(value),
                                      std::chars_format::fixed);
    out.append(buffer, result.ptr);
}

void SaveTextWriter::AppendString(std::string& out, std::string_view value) {
    out.push_back('"');
    size_t plain = 0;  // start of the run of characters copied as they are
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        const bool c1Control = c == 0xC2 && i + 1 < value.size() &&
                               static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
                               static_cast<unsigned char>(value[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F && !c1Control) continue;
        out.append(value.data() + plain, i - plain);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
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
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c1Control) {
                    // U+0080..U+009F, two bytes in UTF-8.
                    AppendUnicodeEscape(out, static_cast<unsigned char>(value[i + 1]));
                    ++i;
                } else {
                    AppendUnicodeEscape(out, c);
                }
        }
        plain = i + 1;
    }
    out.append(value.data() + plain, value.size() - plain);
    out.push_back('"');
}

}  // namespace game
