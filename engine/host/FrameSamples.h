#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

// Values that subsystems report once per frame for --frame-stats (the renderer's draw calls,
// state changes, triangles and submission time), one series per name. The application
// hands it to the subsystems that report only when the statistics were asked for.
class FrameSamples {
public:
    void Add(std::string_view name, double value);
    // By name, each in the order of the frames.
    const std::map<std::string, std::vector<double>, std::less<>>& Series() const {
        return series_;
    }

private:
    std::map<std::string, std::vector<double>, std::less<>> series_;
};

}  // namespace hm
