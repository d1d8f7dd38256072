#include "engine/input/InputRecorder.h"

namespace hm {

bool InputRecorder::Open(const std::filesystem::path& file, std::string& error) {
    out_.open(file, std::ios::trunc);
    if (!out_) {
        error = file.string() + ": cannot be written";
        return false;
    }
    out_ << "# Input recorded with --record; times in seconds, positions in pixels "
            "from the top left.\n";
    return true;
}

void InputRecorder::Record(const InputScript::Event& event) {
    if (out_.is_open()) out_ << InputScript::Format(event) << '\n';
}

void InputRecorder::Flush() {
    if (out_.is_open()) out_.flush();
}

}  // namespace hm
