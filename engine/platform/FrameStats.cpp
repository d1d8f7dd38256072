/*
 * Turns the frame times and subsystem samples gathered during a run into one JSON object. Each
 * series loses its warm-up frames, is sorted and is reduced to a mean, a median, a 95th percentile
 * and a maximum. Writing a file is the same summary plus a newline.
 */
#include "engine/platform/FrameStats.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Json.h"
#include "engine/data/JsonFile.h"

namespace hm {
namespace {

// The first frames load and compile; they say nothing about the frame rate held.
size_t Skipped(size_t frames) {
    // A tenth of the frames, at most 30: 5 frames skip 0, 100 skip 10 and 1000 skip 30. At least
    // one value remains of any non-empty series, which Spread relies on.
    return std::min<size_t>(frames / 10, 30);
}

// Sorted values after the skipped frames: {"mean", "median", "p95", "max"}.
Json Spread(std::vector<double> sorted) {
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        // Rounds the position down without interpolating: with 10 values the median is index 4 and
        // p95 is index 8. An empty vector would make size() - 1 wrap around, so callers leave
        // empty series out.
        return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
    };
    const double mean =
        std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    return Json{{"mean", mean}, {"median", at(0.5)}, {"p95", at(0.95)}, {"max", sorted.back()}};
}

}  // namespace

std::string FrameStats::Summary(int targetFps) const {
    Json j{{"frames", frames_.size()}, {"targetFps", targetFps}};
    if (!frames_.empty()) {
        const size_t skip = Skipped(frames_.size());
        std::vector<double> ms;
        for (size_t i = skip; i < frames_.size(); ++i) ms.push_back(frames_[i] * 1000.0);
        const Json spread = Spread(std::move(ms));
        j["skippedFrames"] = skip;
        j["meanMs"] = spread["mean"];
        j["medianMs"] = spread["median"];
        j["p95Ms"] = spread["p95"];
        j["maxMs"] = spread["max"];
    }
    for (const auto& [name, values] : samples_.Series()) {
        if (values.empty()) continue;
        const size_t skip = Skipped(values.size());
        j[name] = Spread(
            std::vector<double>(values.begin() + static_cast<std::ptrdiff_t>(skip), values.end()));
    }
    return j.dump();
}

Status FrameStats::Write(const std::filesystem::path& file, int targetFps) const {
    return WriteFileAtomically(file, Summary(targetFps) + "\n");
}

}  // namespace hm
