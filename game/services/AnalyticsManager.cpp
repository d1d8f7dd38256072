/*
 * Uses the preference store as the memory of which steps were sent, and passes new ones to the
 * current analytics provider.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/data/Prefs.h"
#include "engine/scene/World.h"
#include "game/services/Analytics.h"

namespace game {

HM_REGISTER_TYPE(AnalyticsManager)

void AnalyticsManager::Reflect(hm::TypeBuilder<AnalyticsManager>& type) {
    type.Describe("Trigger volume: reports its progress step once per installation.");
    type.Field("step", &AnalyticsManager::step, "Number of the progress step");
}

void AnalyticsManager::OnTriggerEnter(hm::Collider&) {
    auto* prefs = GetWorld().TryService<hm::Prefs>();
    if (!prefs) return;
    // Volumes with the same step share this key, so only the first one entered reports.
    const std::string key = StepKey(step);
    if (prefs->HasKey(key)) return;
    // Marked before sending, so a failed send is not repeated on the next entry.
    prefs->SetInt(key, 1);
    prefs->Save();
    SendEventToAnalytic();
}

void AnalyticsManager::SendEventToAnalytic() {
    IAnalyticsProvider& service = Analytics::Get(GetWorld());
    service.ProgressionComplete("Step " + std::to_string(step));
    service.ReportEvent("Player Progression", hm::Json{{"Step", step}});
}

}  // namespace game
