#pragma once
#include <string>

#include "engine/core/Json.h"

namespace game {

// What the game tells an analytics service: progression events and named events.
class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    virtual void InitProgression() = 0;
    // A progression reached with the status "complete".
    virtual void ProgressionComplete(const std::string& name) = 0;
    // `parameters`: an object of string to value, or null for none.
    virtual void ReportEvent(const std::string& name, const hm::Json& parameters) = 0;
};

}  // namespace game
