#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Status.h"
#include "engine/input/Input.h"

namespace hm {

// A timestamped script of input events (see docs/formats.md), played into Input so that
// tests and replays drive the game exactly as a person would.
//   0.50 key W down        1.00 axis Horizontal 1.0     3.00 mouse move 40 -10
//   3.10 mouse button left down                          3.20 mouse position 640 360
//   4.00 touch 1 down 200 600                            5.00 pad button a down
//   5.00 pad axis rightx 0.6
// Positions are pixels from the top left of the window.
// A recording (--record) also holds what the run depended on: the run's settings before
// the first frame (seed, scene, language, screen, preferences) and a "frame" line for every
// frame with its time step; the events after a frame line belong to that frame.
//   0 seed 42    0 scene scenes/slice.json    0 lang en    0 screen 1280 720
//   0 prefs {"ints": {}, "floats": {}, "strings": {}}
//   0.017 frame 0.016667    0.017 focus lost    0.017 quit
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
            PadAxis,
            Screen,  // the screen's size in pixels changed (vec)
            Focus,   // the window lost (down) or regained focus
            Quit     // the player closed the window
        } kind{};
        std::string name;  // key, axis, pad button or pad axis
        bool down = false;
        int id = 0;  // mouse button or finger
        TouchPhase phase = TouchPhase::Began;
        Vec2 vec{0, 0};
        float value = 0;
        int line = 0;
        int frame = 0;  // in a script with frame lines, the frame (from 1) it belongs to
    };

    // What a recorded run read at its start; empty members were not recorded.
    struct RunSettings {
        std::optional<uint64_t> seed;
        std::string scene;
        std::string lang;
        std::optional<Vec2> screen;
        std::optional<Json> prefs;  // as prefs.json holds them
    };

    // On a mistake every error names its line ("walk.txt:3: ..."); nothing of a bad script
    // is kept.
    Status Parse(const std::string& text, const std::string& label);
    Status Load(const std::filesystem::path& file);

    // A script with frame lines steps the run by them. Starts the next frame and returns
    // its time step: the next recorded one, else `fallback` (also for scripts without
    // frame lines, which keep to the runner's fixed step).
    float NextFrameTime(float fallback);
    bool HasFrames() const { return !frames_.empty(); }
    const std::vector<float>& Frames() const { return frames_; }
    const RunSettings& Settings() const { return settings_; }

    // Plays the events of the current frame into `input`: in a script with frame lines
    // those that follow the frame's line, otherwise every event up to and including `time`
    // (unscaled seconds since the start). `played`, when given, sees every played event
    // (the runner applies the screen, focus and quit events and records them).
    void PlayUntil(double time, Input& input,
                   const std::function<void(const Event&)>& played = nullptr);
    bool Finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& Events() const { return events_; }

    // The text of one event line, as Parse reads it.
    static std::string Format(const Event& e);
    // The lines of a recording's settings, as Parse reads them.
    static std::string FormatSettings(const RunSettings& settings);
    // A frame line: the frame ends at `end` after a step of `dt`.
    static std::string FormatFrame(double end, float dt);

private:
    std::vector<Event> events_;
    std::vector<float> frames_;
    RunSettings settings_;
    size_t next_ = 0;
    int frame_ = 0;  // frames started by NextFrameTime
};

}  // namespace hm
