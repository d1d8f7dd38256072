#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Status.h"
#include "engine/host/FrameSamples.h"

namespace hm {

// Frame times of a run, for --frame-stats: how well a window holds its frame rate, and
// what the subsystems reported per frame (the renderer's draw calls and submission time).
class FrameStats {
public:
    void Add(float seconds) { frames_.push_back(seconds); }
    size_t Count() const { return frames_.size(); }
    // Where subsystems report their per-frame values.
    FrameSamples& Samples() { return samples_; }
    // Milliseconds: {"frames", "meanMs", "medianMs", "p95Ms", "maxMs", "targetFps"} and per
    // reported series {"mean", "median", "p95", "max"}, as JSON.
    std::string Summary(int targetFps) const;
    Status Write(const std::filesystem::path& file, int targetFps) const;

private:
    std::vector<float> frames_;
    FrameSamples samples_;
};

}  // namespace hm
