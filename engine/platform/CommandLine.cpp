#include "engine/platform/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace hm {
namespace {

bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

template <class Int>
bool ToInt(const std::string& s, Int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

std::filesystem::path DefaultUserDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "hollowmere";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "hollowmere";
    }
    return std::filesystem::path(".hollowmere");
}

}  // namespace

std::string UsageText() {
    return "usage: hollowmere [--data DIR] [--scene PATH] [--data-dir DIR] [--windowed | "
           "--fullscreen]\n"
           "                  [--width W --height H] [--lang CODE]\n"
           "                  [--headless] [--seconds S] [--frame-time DT] [--script FILE] [--seed "
           "N]\n"
           "                  [--log FILE] [--dump-state FILE] [--screenshot T:FILE]... [--record "
           "FILE]\n"
           "                  [--frame-stats FILE]\n";
}

bool ParseCommandLine(int argc, const char* const* argv, AppConfig& config, std::string& error) {
    config.userDir = DefaultUserDir();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            config.headless = true;
        } else if (arg == "--windowed") {
            config.fullscreen = false;
        } else if (arg == "--fullscreen") {
            config.fullscreen = true;
        } else if (arg == "--data") {
            if (!value(v)) return false;
            config.dataDir = v;
        } else if (arg == "--scene") {
            if (!value(v)) return false;
            config.scenePath = v;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            config.userDir = v;
        } else if (arg == "--lang") {
            if (!value(v)) return false;
            config.lang = v;
        } else if (arg == "--width" || arg == "--height") {
            int n = 0;
            if (!value(v)) return false;
            if (!ToInt(v, n) || n < 64 || n > 16384) {
                error = arg + " expects pixels, found '" + v + "'";
                return false;
            }
            (arg == "--width" ? config.width : config.height) = n;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v)) return false;
            if (!ToDouble(v, s) || s < 0) {
                error = "--seconds expects seconds, found '" + v + "'";
                return false;
            }
            config.seconds = s;
        } else if (arg == "--frame-time") {
            double s = 0;
            if (!value(v)) return false;
            if (!ToDouble(v, s) || s <= 0 || s > 1) {
                error = "--frame-time expects seconds between 0 and 1, found '" + v + "'";
                return false;
            }
            config.frameTime = static_cast<float>(s);
        } else if (arg == "--script") {
            if (!value(v)) return false;
            config.script = v;
        } else if (arg == "--seed") {
            int64_t n = 0;
            if (!value(v)) return false;
            if (!ToInt(v, n)) {
                error = "--seed expects a whole number, found '" + v + "'";
                return false;
            }
            config.seed = static_cast<uint64_t>(n);
        } else if (arg == "--log") {
            if (!value(v)) return false;
            config.logFile = v;
        } else if (arg == "--dump-state") {
            if (!value(v)) return false;
            config.dumpState = v;
        } else if (arg == "--frame-stats") {
            if (!value(v)) return false;
            config.frameStats = v;
        } else if (arg == "--record") {
            if (!value(v)) return false;
            config.record = v;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            const size_t colon = v.find(':');
            double t = 0;
            if (colon == std::string::npos || !ToDouble(v.substr(0, colon), t) || t < 0 ||
                colon + 1 >= v.size()) {
                error = "--screenshot expects T:FILE, found '" + v + "'";
                return false;
            }
            config.screenshots.push_back({t, v.substr(colon + 1)});
        } else if (arg == "--help" || arg == "-h") {
            error = "help";
            return false;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (config.headless && !config.seconds) {
        error = "--headless needs --seconds";
        return false;
    }
    return true;
}

}  // namespace hm
