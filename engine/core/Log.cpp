/*
 * Sends each line to standard output or standard error, unless muted, and then to the added sinks
 * in the order they were added. The sinks and the mute switch are shared by the whole process.
 * LogCapture is one such sink, registered for exactly as long as the object lives.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace hm {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool stdoutEnabled = true;
};

// Built on first use, so logging also works while other files' static objects are being
// constructed.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
    LogState& state = State();
    if (state.stdoutEnabled) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        // Written by length, because a string_view need not end in a zero.
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
    }
    // A sink may add or remove sinks while it runs; iterate over a copy.
    const std::vector<SinkEntry> sinks = state.sinks;
    // A sink removed during this loop still gets the current line; one added gets the next.
    for (const SinkEntry& entry : sinks) entry.sink(level, line);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    // Ids are not reused after removal, so a stale id cannot remove somebody else's sink.
    const int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStdoutEnabled(bool enabled) {
    State().stdoutEnabled = enabled;
}

LogCapture::LogCapture() {
    // The line is copied, as the view may not outlive the call.
    sinkId_ = Log::AddSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

bool LogCapture::Contains(std::string_view line) const {
    return Count(line) > 0;
}

int LogCapture::Count(std::string_view line) const {
    // Compares whole lines: "door" does not count "door opened".
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace hm
