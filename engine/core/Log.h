#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

enum class LogLevel { Info, Warning, Error };

// The debug log. Every line goes, exactly as given and without a prefix, to each sink:
// standard output by default, the --log file, and whatever a test installs.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Standard output is a sink like any other; tests and the headless runner may mute it.
    static void SetStdoutEnabled(bool enabled);
};

// Collects log lines while it lives; for tests and for the --log file.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view line) const;
    int Count(std::string_view line) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int sinkId_ = 0;
};

}  // namespace hm
