#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace hm {

// Frame times of a run, for --frame-stats: how well a window holds its frame rate.
class FrameStats {
public:
    void Add(float seconds) { frames_.push_back(seconds); }
    size_t Count() const { return frames_.size(); }
    // Milliseconds: {"frames", "meanMs", "medianMs", "p95Ms", "maxMs", "targetFps"} as JSON.
    std::string Summary(int targetFps) const;
    bool Write(const std::filesystem::path& file, int targetFps, std::string& error) const;

private:
    std::vector<float> frames_;
};

}  // namespace hm
