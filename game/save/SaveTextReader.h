#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Reads the saved game's JSON text piece by piece: whitespace outside strings is skipped,
// objects are walked key by key (the caller reads the values it knows and skips the rest),
// and the first fault stops the reading with a message that gives its place.
class SaveTextReader {
public:
    explicit SaveTextReader(std::string_view text) : text_(text) {}

    // Calls onKey(key) for each key of an object, with the reader on its value; onKey
    // reads the value (or Skip()s it) and answers false to stop.
    template <class F>
    bool ReadObject(F&& onKey);
    // Calls onElement() for each element of an array, with the reader on it.
    template <class F>
    bool ReadArray(F&& onElement);

    bool ReadInt(int32_t& out);
    bool ReadFloat(float& out);
    bool ReadString(std::string& out);
    // Skips a value of any kind.
    bool Skip();
    // The next value is null; it is consumed.
    bool TakeNull();
    // Only whitespace is left.
    bool AtEnd();

    // Records a fault at the current place; always false.
    bool Fail(const std::string& what);
    const std::string& Error() const { return error_; }

private:
    void SkipWhitespace();
    bool Consume(char c);
    bool SkipValue(int depth);
    bool ScanNumber(size_t& begin, size_t& end, bool& whole);

    static constexpr int kMaxDepth = 64;
    std::string_view text_;
    size_t pos_ = 0;
    std::string key_;
    std::string error_;
};

template <class F>
bool SaveTextReader::ReadObject(F&& onKey) {
    if (!Consume('{')) return Fail("expected '{'");
    SkipWhitespace();
    if (Consume('}')) return true;
    for (;;) {
        SkipWhitespace();
        std::string key;
        if (!ReadString(key)) return false;
        SkipWhitespace();
        if (!Consume(':')) return Fail("expected ':' after \"" + key + "\"");
        SkipWhitespace();
        if (!onKey(std::string_view(key))) return false;
        SkipWhitespace();
        if (Consume(',')) continue;
        if (Consume('}')) return true;
        return Fail("expected ',' or '}'");
    }
}

template <class F>
bool SaveTextReader::ReadArray(F&& onElement) {
    if (!Consume('[')) return Fail("expected '['");
    SkipWhitespace();
    if (Consume(']')) return true;
    for (;;) {
        SkipWhitespace();
        if (!onElement()) return false;
        SkipWhitespace();
        if (Consume(',')) continue;
        if (Consume(']')) return true;
        return Fail("expected ',' or ']'");
    }
}

}  // namespace game
