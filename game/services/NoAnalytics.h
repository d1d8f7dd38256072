#pragma once
#include "game/services/IAnalyticsProvider.h"

namespace game {

// Analytics turned off: nothing is recorded.
class NoAnalytics : public IAnalyticsProvider {
public:
    void InitProgression() override {}
    void ProgressionComplete(const std::string&) override {}
    void ReportEvent(const std::string&, const hm::Json&) override {}
};

}  // namespace game
