#include "game/services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/data/Prefs.h"
#include "engine/scene/World.h"
#include "game/services/JsonLinesAnalytics.h"
#include "game/services/NoAnalytics.h"

namespace game {

std::unique_ptr<IAnalyticsProvider>& Analytics::Current() {
    static std::unique_ptr<IAnalyticsProvider> current;
    return current;
}

void Analytics::Set(std::unique_ptr<IAnalyticsProvider> provider) {
    Current() = std::move(provider);
}

IAnalyticsProvider& Analytics::Get(hm::World& world) {
    // The toggle is read on every event, so turning it off takes effect at once.
    static NoAnalytics off;
    const auto* prefs = world.TryService<hm::Prefs>();
    const bool enabled = prefs ? prefs->GetInt(kEnabledKey, 1) != 0 : false;
    if (!enabled) return off;
    auto& current = Current();
    if (current) return *current;
    const std::string choice = prefs ? prefs->GetString(kProviderKey, "file") : "none";
    // Another game holds the player's folder: its lines are the only ones written there.
    if (choice == "none" || prefs->File().empty() || prefs->FolderTaken()) {
        current = std::make_unique<NoAnalytics>();
    } else {
        if (choice != "file") {
            hm::Log::Warning("Preference " + std::string(kProviderKey) + " = \"" + choice +
                             "\" names no analytics provider; using \"file\"");
        }
        current = std::make_unique<JsonLinesAnalytics>(prefs->File().parent_path() / kFileName);
    }
    return *current;
}

void Analytics::ReportEvent(hm::World& world, const std::string& name, const hm::Json& parameters) {
    Get(world).ReportEvent(name, parameters);
}

}  // namespace game
