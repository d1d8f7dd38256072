/*
 * Reads, plays and writes input scripts, one timed line per setting, frame or event. Parse sorts
 * the lines into run settings, frame steps and events, and Load feeds it a file. During play the
 * caller takes NextFrameTime once at the start of each frame and then calls PlayUntil, which sends
 * the due events to Input in file order. Scripts with frame lines play by frame number, the others
 * by time. The Format functions write lines that Parse reads back, with floats that keep their
 * exact value.
 */
#include "engine/input/InputScript.h"

#include "engine/data/JsonFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace hm {
namespace {

// Any run of whitespace separates words, so a '\r' left by Windows line ends disappears here.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// Finite numbers only: a "nan" or "inf" time would stall or skip the script's clock.
bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    // from_chars ignores the locale and skips no leading blanks. Requiring ptr == end refuses
    // trailing text, as in "1.5s".
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ToFloat(const std::string& s, float& out) {
    double d = 0;
    if (!ToDouble(s, d)) return false;
    // A number such as 1e300 fits a double but not a float, so it is tested again after narrowing.
    // `out` is written only on success.
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

bool ToInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // A number too large for an int fails through ec, while "3.5" fails because reading stops at
    // the point.
    return ec == std::errc() && ptr == end;
}

bool DownUp(const std::string& s, bool& down) {
    if (s == "down")
        down = true;
    else if (s == "up")
        down = false;
    else
        return false;
    return true;
}

int MouseButton(const std::string& s) {
    if (s == "left") return 0;
    if (s == "right") return 1;
    if (s == "middle") return 2;
    return -1;
}

std::string Join(const std::vector<std::string>& w, size_t from, size_t to) {
    std::string s;
    // `to` is excluded: for "5 key Left Shift down", Join(w, 2, 4) gives "Left Shift".
    for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + w[i];
    return s;
}

// The text after the first `word` of the line, as written (JSON keeps its spaces).
std::string RestAfter(const std::string& line, const std::string& word) {
    // The first match is the keyword itself, since Parse has made sure that only a number stands
    // before it.
    const size_t at = line.find(word);
    if (at == std::string::npos) return {};
    const size_t from = line.find_first_not_of(" \t", at + word.size());
    const size_t to = line.find_last_not_of(" \t\r");
    // from is npos when nothing but blanks follows the word; to < from happens when only a '\r'
    // does.
    if (from == std::string::npos || to < from) return {};
    return line.substr(from, to - from + 1);
}

// Numbers as short as they can be while reading back to the same float.
std::string Shortest(float v) {
    char b[32];
    // Without a precision, to_chars picks the shortest text that round-trips, so 0.1f becomes
    // "0.1". It writes no terminator, hence the string is built up to result.ptr.
    const auto result = std::to_chars(b, b + sizeof b, v);
    return std::string(b, result.ptr);
}

// A whole number an int holds (JSON's positive numbers read as unsigned).
bool FitsInt(const Json& v) {
    // Unsigned values are handled first because is_number_integer is true for them too, and
    // reading 18446744073709551615 as int64_t would give -1, which seems to fit.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t{INT32_MAX};
    return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
}

// A preference store as prefs.json holds it; empty when it is one.
std::string PrefsMistake(const Json& prefs) {
    // Sections may be absent, so an empty object passes. The search stops at the first mistake.
    if (!prefs.is_object()) return "expected {\"ints\": {}, \"floats\": {}, \"strings\": {}}";
    for (const auto& [section, values] : prefs.items()) {
        if (section != "ints" && section != "floats" && section != "strings")
            return "unknown preference section '" + section + "'";
        if (!values.is_object()) return section + ": expected an object";
        for (const auto& [key, value] : values.items()) {
            // Values the store can hold as they are: an int, a finite float.
            const bool fits = section == "ints" ? FitsInt(value)
                              : section == "floats"
                                  ? value.is_number() && std::isfinite(value.get<float>())
                                  : value.is_string();
            if (!fits) return section + "." + key + ": a value of the wrong type";
        }
    }
    return {};
}

}  // namespace

Status InputScript::Parse(const std::string& text, const std::string& label) {
    std::vector<Event> events;
    Status status;
    std::istringstream in(text);
    std::string raw;
    std::vector<float> frames;
    RunSettings settings;
    int lineNo = 0;
    double last = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Cuts at a '#' anywhere, even inside a JSON string, which is why FormatSettings escapes
        // it there.
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        const std::vector<std::string> w = Split(raw);
        if (w.empty()) continue;
        const std::string where = label + ":" + std::to_string(lineNo) + ": ";
        // Records the mistake and leaves the loop running, so the mistakes of several lines are
        // returned together.
        auto bad = [&](const std::string& why) { status.Add(where + why); };
        Event e;
        e.line = lineNo;
        if (!ToDouble(w[0], e.time) || e.time < 0) {
            bad("expected a time in seconds, found '" + w[0] + "'");
            continue;
        }
        // Equal times are fine, as the events of one recorded frame share a stamp. `last` moves
        // only on an accepted time, so a rejected one does not affect the lines after it.
        if (e.time < last) {
            bad("times must not go backwards");
            continue;
        }
        last = e.time;
        if (w.size() < 2) {
            bad("an event follows the time");
            continue;
        }
        const std::string& what = w[1];
        // A frame line stands before its events, so the number of frames read so far is the
        // event's frame, counted from 1. Events ahead of the first frame line are put in frame 1
        // as well.
        e.frame = std::max<int>(1, static_cast<int>(frames.size()));
        // Before the first frame line "screen" is the size the run starts with and goes into the
        // settings; after one it is an event of that frame.
        if (what == "seed" || what == "scene" || what == "lang" || what == "prefs" ||
            (what == "screen" && frames.empty())) {
            if (!frames.empty()) {
                bad("the run's " + what + " comes before the first frame");
                continue;
            }
            if (what == "seed") {
                uint64_t seed = 0;
                // With any other number of words `end` stays null and an error is made up by hand,
                // so both failures share one message. Reading into an unsigned type also refuses a
                // minus sign.
                const char* end = w.size() == 3 ? w[2].data() + w[2].size() : nullptr;
                auto [ptr, ec] = end ? std::from_chars(w[2].data(), end, seed)
                                     : std::from_chars_result{nullptr, std::errc::invalid_argument};
                if (ec != std::errc() || ptr != end) {
                    bad("expected 'seed N', a whole number from 0");
                    continue;
                }
                settings.seed = seed;
            } else if (what == "scene") {
                // Taken from the line rather than from the words, so that a path keeps its inner
                // blanks as written.
                settings.scene = RestAfter(raw, what);
                if (settings.scene.empty()) bad("expected 'scene PATH'");
            } else if (what == "lang") {
                if (w.size() != 3) {
                    bad("expected 'lang CODE'");
                    continue;
                }
                settings.lang = w[2];
            } else if (what == "screen") {
                Vec2 size{0, 0};
                if (w.size() != 4 || !ToFloat(w[2], size.x) || !ToFloat(w[3], size.y) ||
                    size.x < 1 || size.y < 1) {
                    bad("expected 'screen WIDTH HEIGHT' in pixels");
                    continue;
                }
                settings.screen = size;
            } else {
                Result<Json> prefs = ParseJsonText(RestAfter(raw, what));
                // The value is examined only once the text has parsed as JSON.
                const std::string mistake = !prefs ? "not JSON" : PrefsMistake(prefs.value);
                if (!mistake.empty()) {
                    bad("prefs: " + mistake);
                    continue;
                }
                settings.prefs = std::move(prefs.value);
            }
            continue;
        }
        if (what == "frame") {
            float dt = 0;
            // Any step a clock can measure: a stalled window takes seconds (the world
            // cuts each step down to its longest one).
            if (w.size() != 3 || !ToFloat(w[2], dt) || !(dt >= 0) || !std::isfinite(dt)) {
                bad("expected 'frame DT', a time step of 0 s or more");
                continue;
            }
            // Only the step is kept; the time of a frame line serves just for the order check.
            frames.push_back(dt);
            continue;
        }
        // The tests below write into e as they go. A line that fails halfway reaches the last
        // branch, whose continue discards the partly filled event.
        if (what == "screen" && w.size() == 4 && ToFloat(w[2], e.vec.x) && ToFloat(w[3], e.vec.y) &&
            e.vec.x >= 1 && e.vec.y >= 1) {
            e.kind = Event::Kind::Screen;
        } else if (what == "focus" && w.size() == 3 && (w[2] == "lost" || w[2] == "gained")) {
            e.kind = Event::Kind::Focus;
            // For focus events `down` means that focus was lost; Format reads it the same way.
            e.down = w[2] == "lost";
        } else if (what == "quit" && w.size() == 2) {
            e.kind = Event::Kind::Quit;
        } else if (what == "key" && w.size() >= 4 && DownUp(w.back(), e.down)) {
            e.kind = Event::Kind::Key;
            // Key and axis names may contain blanks, so the state is the last word and all words
            // between belong to the name.
            e.name = Join(w, 2, w.size() - 1);
        } else if (what == "axis" && w.size() >= 4 && ToFloat(w.back(), e.value)) {
            e.kind = Event::Kind::Axis;
            e.name = Join(w, 2, w.size() - 1);
        } else if (what == "mouse" && w.size() == 5 && w[2] == "move" && ToFloat(w[3], e.vec.x) &&
                   ToFloat(w[4], e.vec.y)) {
            e.kind = Event::Kind::MouseMove;
        } else if (what == "mouse" && w.size() == 5 && w[2] == "position" &&
                   ToFloat(w[3], e.vec.x) && ToFloat(w[4], e.vec.y)) {
            e.kind = Event::Kind::MousePosition;
        } else if (what == "mouse" && w.size() == 5 && w[2] == "button" && MouseButton(w[3]) >= 0 &&
                   DownUp(w[4], e.down)) {
            e.kind = Event::Kind::MouseButton;
            e.id = MouseButton(w[3]);
        } else if (what == "touch" && w.size() == 6 && ToInt(w[2], e.id) &&
                   ToFloat(w[4], e.vec.x) && ToFloat(w[5], e.vec.y) &&
                   (w[3] == "down" || w[3] == "move" || w[3] == "up")) {
            e.kind = Event::Kind::Touch;
            e.phase = w[3] == "down"   ? TouchPhase::Began
                      : w[3] == "move" ? TouchPhase::Moved
                                       : TouchPhase::Ended;
        } else if (what == "pad" && w.size() == 5 && w[2] == "button" && DownUp(w[4], e.down)) {
            e.kind = Event::Kind::PadButton;
            e.name = w[3];
        } else if (what == "pad" && w.size() == 5 && w[2] == "axis" && ToFloat(w[4], e.value)) {
            e.kind = Event::Kind::PadAxis;
            e.name = w[3];
        } else {
            bad("cannot read '" + Join(w, 1, w.size()) + "'");
            continue;
        }
        // Kept in file order, so neither times nor frame numbers decrease, and PlayUntil can stop
        // at the first event not yet due.
        events.push_back(std::move(e));
    }
    // Nothing has been stored up to here, so a failed parse leaves the previous script and its
    // playback position as they were. Success starts playback from the beginning.
    if (!status) return status;
    events_ = std::move(events);
    frames_ = std::move(frames);
    settings_ = std::move(settings);
    next_ = 0;
    frame_ = 0;
    return status;
}

Status InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return Status::Failure(file.string() + ": cannot be read");
    std::stringstream text;
    // Line breaks are kept, since Parse counts them for its messages. An empty file gives a valid
    // script without events.
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

float InputScript::NextFrameTime(float fallback) {
    // Counts on past the last frame line, and also in scripts that have none. After the call
    // frame_ is the number of the starting frame, counted from 1, as PlayUntil needs it. With two
    // frame lines, the third call returns the fallback.
    const size_t frame = static_cast<size_t>(frame_++);
    return frame < frames_.size() ? frames_[frame] : fallback;
}

void InputScript::PlayUntil(double time, Input& input,
                            const std::function<void(const Event&)>& played) {
    // A recording's events belong to frames; a written script's to times.
    auto due = [&](const Event& e) {
        // The small margin keeps an event from slipping a frame when a clock summed from many
        // steps lands just short of its time.
        return HasFrames() ? e.frame <= frame_ : e.time <= time + 1e-9;
    };
    while (next_ < events_.size() && due(events_[next_])) {
        // next_ moves on before the event is delivered and keeps its place between calls, so an
        // event is not played twice. After a long step, all events that fell due are played in
        // this one call.
        const Event& e = events_[next_++];
        // Script positions count from the top; the input counts from the bottom.
        const float height = input.ScreenSize().y;
        auto flip = [height](Vec2 p) { return Vec2(p.x, height - p.y); };
        switch (e.kind) {
            case Event::Kind::Screen:
                input.SetScreenSize(e.vec);
                break;
            case Event::Kind::Focus:
            case Event::Kind::Quit:
                // Input keeps no state for these two; the caller learns of them through `played`.
                break;
            case Event::Kind::Key:
                input.SetKey(e.name, e.down);
                break;
            case Event::Kind::Axis:
                input.HoldAxis(e.name, e.value);
                break;
            case Event::Kind::MouseMove:
                // A movement has no origin, so its y only changes sign and the height plays no
                // part.
                input.MoveMouse(Vec2(e.vec.x, -e.vec.y));
                break;
            case Event::Kind::MousePosition:
                input.SetMousePosition(flip(e.vec));
                break;
            case Event::Kind::MouseButton:
                input.SetMouseButton(e.id, e.down);
                break;
            case Event::Kind::Touch:
                input.SetTouch(e.id, e.phase, flip(e.vec));
                break;
            case Event::Kind::PadButton:
                input.SetPadButton(e.name, e.down);
                break;
            case Event::Kind::PadAxis:
                input.SetPadAxis(e.name, e.value);
                break;
        }
        // Called after the input has changed, so the callback sees the event's effect. An empty
        // function is allowed.
        if (played) played(e);
    }
}

std::string InputScript::Format(const Event& e) {
    char time[32];
    // Rounds to milliseconds. In a recording with frame lines this cannot move an event to another
    // frame, since those are matched by number.
    std::snprintf(time, sizeof time, "%.3f", e.time);
    std::ostringstream out;
    out << time << ' ';
    auto num = Shortest;
    static const char* kButtons[] = {"left", "right", "middle"};
    switch (e.kind) {
        case Event::Kind::Key:
            out << "key " << e.name << (e.down ? " down" : " up");
            break;
        case Event::Kind::Axis:
            out << "axis " << e.name << ' ' << num(e.value);
            break;
        case Event::Kind::MouseMove:
            out << "mouse move " << num(e.vec.x) << ' ' << num(e.vec.y);
            break;
        case Event::Kind::MousePosition:
            out << "mouse position " << num(e.vec.x) << ' ' << num(e.vec.y);
            break;
        case Event::Kind::MouseButton:
            // The id is used as an index, so it must be 0 to 2, as Parse makes sure for the events
            // it reads.
            out << "mouse button " << kButtons[e.id] << (e.down ? " down" : " up");
            break;
        case Event::Kind::Touch:
            // A canceled touch is also written as "up" and so reads back as Ended; Input::SetTouch
            // releases the mouse button for either.
            out << "touch " << e.id
                << (e.phase == TouchPhase::Began   ? " down "
                    : e.phase == TouchPhase::Moved ? " move "
                                                   : " up ")
                << num(e.vec.x) << ' ' << num(e.vec.y);
            break;
        case Event::Kind::PadButton:
            out << "pad button " << e.name << (e.down ? " down" : " up");
            break;
        case Event::Kind::PadAxis:
            out << "pad axis " << e.name << ' ' << num(e.value);
            break;
        case Event::Kind::Screen:
            out << "screen " << num(e.vec.x) << ' ' << num(e.vec.y);
            break;
        case Event::Kind::Focus:
            out << (e.down ? "focus lost" : "focus gained");
            break;
        case Event::Kind::Quit:
            out << "quit";
            break;
    }
    return out.str();
}

std::string InputScript::FormatSettings(const RunSettings& settings) {
    std::string out;
    // Tests whether a seed is set, not its value, so a seed of 0 is written too. Time 0 on these
    // lines lets any later line pass the order check.
    if (settings.seed) out += "0 seed " + std::to_string(*settings.seed) + "\n";
    if (!settings.scene.empty()) out += "0 scene " + settings.scene + "\n";
    if (!settings.lang.empty()) out += "0 lang " + settings.lang + "\n";
    if (settings.screen) {
        out +=
            "0 screen " + Shortest(settings.screen->x) + " " + Shortest(settings.screen->y) + "\n";
    }
    if (settings.prefs) {
        // One line; '#' only occurs inside JSON strings, where \u0023 says the same.
        std::string json = settings.prefs->dump();
        // The search resumes at the spot just replaced; the escape contains no '#', so the loop
        // moves on and ends.
        for (size_t at = json.find('#'); at != std::string::npos; at = json.find('#', at))
            json.replace(at, 1, "\\u0023");
        out += "0 prefs " + json + "\n";
    }
    return out;
}

std::string InputScript::FormatFrame(double end, float dt) {
    char time[32];
    // Only the end time is rounded; the step keeps its exact float, which is what NextFrameTime
    // returns on replay. A first step of 1/60 s gives "0.017 frame 0.016666668".
    std::snprintf(time, sizeof time, "%.3f", end);
    return std::string(time) + " frame " + Shortest(dt);
}

}  // namespace hm
