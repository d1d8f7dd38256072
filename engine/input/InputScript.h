#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace hm {

// A timestamped script of input events (see docs/formats.md), played into Input so that
// tests and replays drive the game exactly as a person would.
//   0.50 key W down        1.00 axis Horizontal 1.0     3.00 mouse move 40 -10
//   3.10 mouse button left down                          3.20 mouse position 640 360
//   4.00 touch 1 down 200 600                            5.00 pad button a down
//   5.00 pad axis rightx 0.6
// Positions are pixels from the top left of the window.
class InputScript {
public:
    struct Event {
        double time = 0;
        enum class Kind {
            Key,
            Axis,
            MouseMove,
            MousePosition,
            MouseButton,
            Touch,
            PadButton,
            PadAxis
        } kind{};
        std::string name;  // key, axis, pad button or pad axis
        bool down = false;
        int id = 0;  // mouse button or finger
        TouchPhase phase = TouchPhase::Began;
        Vec2 vec{0, 0};
        float value = 0;
        int line = 0;
    };

    // False with messages naming the line on a mistake; nothing of a bad script is kept.
    bool Parse(const std::string& text, const std::string& label, std::vector<std::string>& errors);
    bool Load(const std::filesystem::path& file, std::vector<std::string>& errors);

    // Plays every event up to and including `time` (unscaled seconds since the start).
    void PlayUntil(double time, Input& input);
    bool Finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& Events() const { return events_; }

    // The text of one event line, as Parse reads it.
    static std::string Format(const Event& e);

private:
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace hm
