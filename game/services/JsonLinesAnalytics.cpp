/*
 * Builds one JSON object per event and appends it to the file as a single line, with Write adding
 * the time.
 */
#include "game/services/JsonLinesAnalytics.h"

#include <chrono>
#include <fstream>

#include "engine/core/Log.h"

namespace game {

void JsonLinesAnalytics::InitProgression() {
    Write({{"service", "progression"}, {"event", "init"}});
}

void JsonLinesAnalytics::ProgressionComplete(const std::string& name) {
    Write({{"service", "progression"}, {"event", name}, {"status", "complete"}});
}

void JsonLinesAnalytics::ReportEvent(const std::string& name, const hm::Json& parameters) {
    hm::Json line{{"service", "events"}, {"event", name}};
    if (!parameters.is_null()) line["parameters"] = parameters;
    Write(std::move(line));
}

void JsonLinesAnalytics::Write(hm::Json line) {
    const auto now = std::chrono::system_clock::now();
    line["time"] = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // Opened for each event and closed on return; append mode keeps the earlier lines.
    std::ofstream out(file_, std::ios::app);
    out << line.dump() << '\n';
    // Only the first failure is logged, but later events still try to write.
    if (!out && !failed_) {
        failed_ = true;
        hm::Log::Error("Analytics: cannot write " + file_.string());
    }
}

}  // namespace game
