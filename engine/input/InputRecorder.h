#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input/InputScript.h"

namespace hm {

// Writes the input a person gives as an input script (--record), one line per event as
// InputScript::Format writes it, so that a replay with --script plays the same input.
// Lines are flushed once a frame: a run that ends abruptly keeps what came before.
class InputRecorder {
public:
    bool Open(const std::filesystem::path& file, std::string& error);
    bool IsOpen() const { return out_.is_open(); }
    void Record(const InputScript::Event& event);
    void Flush();

private:
    std::ofstream out_;
};

}  // namespace hm
