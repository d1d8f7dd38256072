/*
 * Walks a JSON text with one cursor, pos_, which the value readers move past what they accept.
 * None of them skips whitespace before its value, so the cursor must already stand on it;
 * ReadObject and ReadArray see to that for nested values. A failed read returns false, and callers
 * pass that straight up, so the whole walk unwinds on the first fault. Number readers move the
 * cursor only on success, while ReadString moves it as it goes.
 */
#include "game/save/SaveTextReader.h"

#include <charconv>

namespace game {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lead byte first, then six bits per continuation byte: 0xE9 becomes C3 A9. Surrogate codes must
// be replaced or combined before the call, since they would be encoded here as they are.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

// Keeps only the first message, so an outer reader failing because an inner one did cannot hide
// the original place. The place is a byte count from 1, not a count of UTF-8 characters.
bool SaveTextReader::Fail(const std::string& what) {
    if (error_.empty()) error_ = "at character " + std::to_string(pos_ + 1) + ": " + what;
    return false;
}

void SaveTextReader::SkipWhitespace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++pos_;
    }
}

bool SaveTextReader::Consume(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
        ++pos_;
        return true;
    }
    return false;
}

// Moves the cursor past the whitespace even when the answer is false.
bool SaveTextReader::AtEnd() {
    SkipWhitespace();
    return pos_ == text_.size();
}

// A mismatch leaves the cursor alone and records no error, so the caller can go on to try another
// kind of value. At the end of the text the substring is empty and simply does not match.
bool SaveTextReader::TakeNull() {
    if (text_.substr(pos_, 4) != "null") return false;
    pos_ += 4;
    return true;
}

// Finds the extent of a number by JSON's grammar without moving pos_, so a later conversion fault
// is still reported at the number's start. A fraction or an exponent clears `whole`, even where
// the value is integral, as in 1e3.
bool SaveTextReader::ScanNumber(size_t& begin, size_t& end, bool& whole) {
    begin = pos_;
    size_t p = pos_;
    auto digits = [&] {
        const size_t start = p;
        while (p < text_.size() && IsDigit(text_[p])) ++p;
        return p > start;
    };
    if (p < text_.size() && text_[p] == '-') ++p;
    // A leading zero stands alone: 012 scans as 0, and the remaining 12 is left for the caller to
    // refuse.
    if (p < text_.size() && text_[p] == '0') {
        ++p;
    } else if (!digits()) {
        return Fail("expected a number");
    }
    whole = true;
    if (p < text_.size() && text_[p] == '.') {
        ++p;
        whole = false;
        if (!digits()) return Fail("expected digits after '.'");
    }
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
        ++p;
        whole = false;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
        if (!digits()) return Fail("expected digits in the exponent");
    }
    end = p;
    return true;
}

bool SaveTextReader::ReadInt(int32_t& out) {
    size_t begin = 0;
    size_t end = 0;
    bool whole = false;
    if (!ScanNumber(begin, end, whole)) return false;
    if (!whole) return Fail("expected a whole number");
    int32_t value = 0;
    // 2147483647 fits, 2147483648 gives a range error; `out` is assigned only after success, so a
    // failed read leaves the caller's value as it was.
    const auto result = std::from_chars(text_.data() + begin, text_.data() + end, value);
    if (result.ec != std::errc() || result.ptr != text_.data() + end)
        return Fail("the number does not fit 32 bits");
    out = value;
    pos_ = end;
    return true;
}

bool SaveTextReader::ReadFloat(float& out) {
    size_t begin = 0;
    size_t end = 0;
    bool whole = false;
    if (!ScanNumber(begin, end, whole)) return false;
    float value = 0;
    // from_chars ignores the locale, so "." is the decimal point everywhere. A number such as 1e39
    // is beyond a float and fails.
    const auto result = std::from_chars(text_.data() + begin, text_.data() + end, value);
    if (result.ec != std::errc() || result.ptr != text_.data() + end)
        return Fail("the number is out of range");
    out = value;
    pos_ = end;
    return true;
}

// Replaces the content of `out`; after a failure it may hold the part decoded so far.
bool SaveTextReader::ReadString(std::string& out) {
    if (!Consume('"')) return Fail("expected a string");
    out.clear();
    for (;;) {
        size_t plain = pos_;
        // Copies runs of ordinary bytes in one append. The unsigned cast matters: where char is
        // signed, UTF-8 bytes above 0x7F would compare as negative and be taken for control
        // characters.
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' &&
               static_cast<unsigned char>(text_[pos_]) >= 0x20)
            ++pos_;
        out.append(text_.data() + plain, pos_ - plain);
        if (pos_ >= text_.size()) return Fail("the string is not closed");
        const char c = text_[pos_];
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c != '\\') return Fail("a control character inside a string");
        if (++pos_ >= text_.size()) return Fail("the string is not closed");
        const char e = text_[pos_++];
        switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                // The cursor moves only after all four digits are valid, so a fault is reported at
                // the first of them.
                auto hex4 = [&](uint32_t& code) {
                    if (pos_ + 4 > text_.size()) return false;
                    code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int h = HexValue(text_[pos_ + static_cast<size_t>(i)]);
                        if (h < 0) return false;
                        code = code * 16 + static_cast<uint32_t>(h);
                    }
                    pos_ += 4;
                    return true;
                };
                uint32_t code = 0;
                if (!hex4(code)) return Fail("expected four hex digits after \\u");
                if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                    pos_ += 2;
                    uint32_t low = 0;
                    if (!hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return Fail("a broken surrogate pair");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xD800 && code < 0xE000) {
                    code = 0xFFFD;  // a lone surrogate has no UTF-8 form
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                // Steps back onto the unknown letter so that the message points at it.
                --pos_;
                return Fail(std::string("unknown escape \\") + e);
        }
    }
}

bool SaveTextReader::Skip() {
    return SkipValue(0);
}

// Skipped values are still checked for syntax. The depth limit bounds the recursion, so deeply
// nested text ends in an error instead of exhausting the stack.
bool SaveTextReader::SkipValue(int depth) {
    if (depth > kMaxDepth) return Fail("nested deeper than " + std::to_string(kMaxDepth));
    if (pos_ >= text_.size()) return Fail("expected a value");
    switch (text_[pos_]) {
        case '{':
            return ReadObject([&](std::string_view) { return SkipValue(depth + 1); });
        case '[':
            return ReadArray([&] { return SkipValue(depth + 1); });
        case '"':
            // key_ is only scratch space here; the string has to be decoded to find its closing
            // quote past any escapes.
            return ReadString(key_);
        case 't':
            // A misspelt literal leaves the switch for the shared fault at the end, with the
            // cursor still on its first letter.
            if (text_.substr(pos_, 4) != "true") break;
            pos_ += 4;
            return true;
        case 'f':
            if (text_.substr(pos_, 5) != "false") break;
            pos_ += 5;
            return true;
        case 'n':
            if (!TakeNull()) break;
            return true;
        default: {
            size_t begin = 0;
            size_t end = 0;
            bool whole = false;
            if (!ScanNumber(begin, end, whole)) return false;
            pos_ = end;
            return true;
        }
    }
    return Fail("expected a value");
}

}  // namespace game
