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
    // Most values are quick: the double nearest to the 4-place decimal, rounded to float,
    // is the float nearest to it unless the double lies next to a midpoint between two
    // floats (then rounding twice could go the wrong way, and the slow path decides).
    const double near = whole / 10000.0;
    const float guess = static_cast<float>(near);
    const double below =
        (static_cast<double>(guess) + static_cast<double>(std::nextafter(guess, -HUGE_VALF))) / 2;
    const double above =
        (static_cast<double>(guess) + static_cast<double>(std::nextafter(guess, HUGE_VALF))) / 2;
    const double margin = std::fabs(near) * 0x1p-48;
    if (std::fabs(near - below) > margin && std::fabs(near - above) > margin) return guess;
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
    if (!std::isfinite(value)) {
        out.push_back('0');
        return;
    }
    char buffer[64];
    // Below 512 floats lie closer together than 0.0001, so every other decimal of 4 places
    // or fewer reads as another float: the 4-place decimal, trailing zeros cut, is the
    // shortest text, and it is written from its digits.
    if (std::fabs(value) < 512) {
        const double scaled = static_cast<double>(value) * 10000.0;
        double whole = std::floor(scaled);
        const double rest = scaled - whole;
        if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
        if (whole == 0) {
            out.push_back('0');
            return;
        }
        if (whole < 0) out.push_back('-');
        const auto units = static_cast<int32_t>(std::fabs(whole));
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, units / 10000).ptr);
        const int32_t fraction = units % 10000;
        const char digits[4] = {
            static_cast<char>('0' + fraction / 1000), static_cast<char>('0' + fraction / 100 % 10),
            static_cast<char>('0' + fraction / 10 % 10), static_cast<char>('0' + fraction % 10)};
        size_t n = 4;
        while (n > 0 && digits[n - 1] == '0') --n;
        if (n > 0) {
            out.push_back('.');
            out.append(digits, n);
        }
        return;
    }
    const float rounded = RoundTo4Places(value);
    // Whole numbers are written as integers.
    if (std::fabs(rounded) < 1e7f && rounded == std::trunc(rounded)) {
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<int32_t>(rounded));
        out.append(buffer, result.ptr);
        return;
    }
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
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
