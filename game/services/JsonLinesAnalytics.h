#pragma once
#include <filesystem>

#include "game/services/IAnalyticsProvider.h"

namespace game {

// Writes each event as one JSON line to a file in the player's folder and sends nothing
// anywhere.
class JsonLinesAnalytics : public IAnalyticsProvider {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

    void InitProgression() override;
    void ProgressionComplete(const std::string& name) override;
    void ReportEvent(const std::string& name, const hm::Json& parameters) override;

    const std::filesystem::path& File() const { return file_; }

private:
    void Write(hm::Json line);

    std::filesystem::path file_;
    bool failed_ = false;  // reported once
};

}  // namespace game
