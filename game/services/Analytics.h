#pragma once
#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "game/services/IAnalyticsProvider.h"

namespace hm {
class World;
}

namespace game {

// The analytics service of the run, made on first use from the preferences:
// "AnalyticsEnabled" (1, the default, or 0) and "AnalyticsProvider" ("file", the default,
// or "none"). The file is analytics.jsonl next to the preference store; none is written
// while another game holds that folder.
class Analytics {
public:
    static constexpr const char* kEnabledKey = "AnalyticsEnabled";
    static constexpr const char* kProviderKey = "AnalyticsProvider";
    static constexpr const char* kFileName = "analytics.jsonl";

    static IAnalyticsProvider& Get(hm::World& world);
    // Replaces the service (tests; null: choose again on next use).
    static void Set(std::unique_ptr<IAnalyticsProvider> provider);

    // Both services at once, with a null parameter object meaning none.
    static void ReportEvent(hm::World& world, const std::string& name,
                            const hm::Json& parameters = nullptr);

private:
    static std::unique_ptr<IAnalyticsProvider>& Current();
};

}  // namespace game
