#include "engine/input/InputScript.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace hm {
namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ToFloat(const std::string& s, float& out) {
    double d = 0;
    if (!ToDouble(s, d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool ToInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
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
    for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + w[i];
    return s;
}

}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& label,
                        std::vector<std::string>& errors) {
    std::vector<Event> events;
    const size_t before = errors.size();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double last = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        const std::vector<std::string> w = Split(raw);
        if (w.empty()) continue;
        const std::string where = label + ":" + std::to_string(lineNo) + ": ";
        auto bad = [&](const std::string& why) { errors.push_back(where + why); };
        Event e;
        e.line = lineNo;
        if (!ToDouble(w[0], e.time) || e.time < 0) {
            bad("expected a time in seconds, found '" + w[0] + "'");
            continue;
        }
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
        if (what == "key" && w.size() >= 4 && DownUp(w.back(), e.down)) {
            e.kind = Event::Kind::Key;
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
        events.push_back(std::move(e));
    }
    if (errors.size() != before) return false;
    events_ = std::move(events);
    next_ = 0;
    return true;
}

bool InputScript::Load(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::ifstream in(file);
    if (!in) {
        errors.push_back(file.string() + ": cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), errors);
}

void InputScript::PlayUntil(double time, Input& input) {
    const float height = input.ScreenSize().y;
    // Script positions count from the top; the input counts from the bottom.
    auto flip = [height](Vec2 p) { return Vec2(p.x, height - p.y); };
    while (next_ < events_.size() && events_[next_].time <= time + 1e-9) {
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Event::Kind::Key:
                input.SetKey(e.name, e.down);
                break;
            case Event::Kind::Axis:
                input.HoldAxis(e.name, e.value);
                break;
            case Event::Kind::MouseMove:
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
    }
}

std::string InputScript::Format(const Event& e) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", e.time);
    std::ostringstream out;
    out << time << ' ';
    auto num = [](float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
        return std::string(b);
    };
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
            out << "mouse button " << kButtons[e.id] << (e.down ? " down" : " up");
            break;
        case Event::Kind::Touch:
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
    }
    return out.str();
}

}  // namespace hm
