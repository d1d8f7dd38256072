/*
 * Writes a run to a text file in the format InputScript parses, doing nothing while no file is
 * open; WriteSettings must come before the first BeginFrame, whose time Record then stamps on its
 * events.
 */
#include "engine/input/InputRecorder.h"

namespace hm {

Status InputRecorder::Open(const std::filesystem::path& file) {
    out_.open(file, std::ios::trunc);
    if (!out_) return Status::Failure(file.string() + ": cannot be written");
    out_ << "# Input recorded with --record; times in seconds, positions in pixels "
            "from the top left.\n";
    return {};
}

void InputRecorder::WriteSettings(const InputScript::RunSettings& settings) {
    if (out_.is_open()) out_ << InputScript::FormatSettings(settings);
}

void InputRecorder::BeginFrame(double end, float dt) {
    time_ = end;
    if (out_.is_open()) out_ << InputScript::FormatFrame(end, dt) << '\n';
}

void InputRecorder::Record(const InputScript::Event& event) {
    if (!out_.is_open()) return;
    InputScript::Event stamped = event;
    // Replaces the caller's time, so an event cannot go backwards from its frame line, which Parse
    // would reject.
    stamped.time = time_;
    out_ << InputScript::Format(stamped) << '\n';
}

void InputRecorder::Flush() {
    if (out_.is_open()) out_.flush();
}

}  // namespace hm
