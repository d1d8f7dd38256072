#include "engine/platform/FrameStats.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Json.h"
#include "engine/data/JsonFile.h"

namespace hm {

std::string FrameStats::Summary(int targetFps) const {
    Json j{{"frames", frames_.size()}, {"targetFps", targetFps}};
    if (!frames_.empty()) {
        // The first frames load and compile; they say nothing about the frame rate held.
        const size_t skip = std::min<size_t>(frames_.size() / 10, 30);
        std::vector<float> sorted(frames_.begin() + static_cast<std::ptrdiff_t>(skip),
                                  frames_.end());
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) {
            return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
        };
        const double mean =
            std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
        j["skippedFrames"] = skip;
        j["meanMs"] = mean * 1000;
        j["medianMs"] = at(0.5) * 1000;
        j["p95Ms"] = at(0.95) * 1000;
        j["maxMs"] = sorted.back() * 1000;
    }
    return j.dump();
}

bool FrameStats::Write(const std::filesystem::path& file, int targetFps, std::string& error) const {
    return WriteFileAtomically(file, Summary(targetFps) + "\n", error);
}

}  // namespace hm
