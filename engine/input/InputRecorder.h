#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input/InputScript.h"

namespace hm {

// Writes a run as an input script (--record) that replays it exactly: first what the run
// read at its start (InputScript::RunSettings), then for every frame a frame line with its
// time step followed by the frame's events, as InputScript::Format writes them. Lines are
// flushed once a frame: a run that ends abruptly keeps what came before.
class InputRecorder {
public:
    Status Open(const std::filesystem::path& file);
    bool IsOpen() const { return out_.is_open(); }
    void WriteSettings(const InputScript::RunSettings& settings);
    // Starts a frame that ends at `end` (unscaled seconds) after a step of `dt`; the events
    // recorded next belong to it and are stamped with `end`.
    void BeginFrame(double end, float dt);
    void Record(const InputScript::Event& event);
    void Flush();

private:
    std::ofstream out_;
    double time_ = 0;
};

}  // namespace hm
