/*
 * Appends values to the series of their name, creating a series at its first value.
 */
#include "engine/host/FrameSamples.h"

namespace hm {

void FrameSamples::Add(std::string_view name, double value) {
    auto it = series_.find(name);
    if (it == series_.end()) it = series_.emplace(std::string(name), std::vector<double>{}).first;
    it->second.push_back(value);
}

}  // namespace hm
