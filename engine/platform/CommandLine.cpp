/*
 * Turns the program's arguments into an AppConfig and builds the usage text, both from one table
 * of options, so a new entry is parsed and documented at once. ParseCommandLine finds each
 * argument in the table, takes the next argument as its value if the entry has one, and hands it
 * to the entry's `apply`, which checks it and writes the field. The first mistake ends the parse
 * with a failed Status, leaving in place what earlier arguments set. UsageText walks the table in
 * order, so the order of entries is the order of the synopsis.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace hm {
namespace {

// Finite numbers only: "--seconds nan" would never end.
bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // The whole string has to be used up, so "5s" fails; from_chars itself refuses an empty
    // string, a leading space or a plus sign.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Trailing text fails only after the number was stored: "12px" leaves 12 in `out`. Callers
// therefore parse into a local and copy it once this succeeds.
template <class Int>
bool ToInt(const std::string& s, Int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// A variable set to nothing counts as unset. For the name "game", XDG_DATA_HOME=/x gives /x/game,
// HOME=/h alone gives /h/.local/share/game, and neither gives .game in the current directory.
std::filesystem::path DefaultUserDir(const std::string& name) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / name;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / name;
    }
    return std::filesystem::path("." + name);
}

bool Pixels(const std::string& option, const std::string& v, int& out, std::string& error) {
    int n = 0;
    if (!ToInt(v, n) || n < 64 || n > 16384) {
        error = option + " expects pixels, found '" + v + "'";
        return false;
    }
    out = n;
    return true;
}

// The options that only store their value or set a switch.
template <auto Field>
bool Assign(AppConfig& config, const std::string& v, std::string&) {
    // For an optional field such as `logFile` this also marks the option as given, which is what
    // Application tests.
    config.*Field = v;
    return true;
}

// --windowed and --fullscreen write the same field, so the later one on the command line wins.
template <auto Field, bool On>
bool Switch(AppConfig& config, const std::string&, std::string&) {
    config.*Field = On;
    return true;
}

// How the synopsis writes an option together with the one after it.
enum class Join { None, Or, And };

// One command-line option: its synopsis and what it does to the configuration. A switch
// has no value; `apply` gets the value (empty for a switch) and fails with a message.
struct Option {
    const char* name;
    // Empty, never null, for a switch: the parser and the synopsis both read its first character.
    const char* value;
    // Refers to the next entry of the table, so joined options must stay adjacent.
    Join join;
    // Affects the usage text only; the parser accepts a repeat of any option.
    bool repeats;
    bool (*apply)(AppConfig& config, const std::string& v, std::string& error);
};

constexpr Option kOptions[] = {
    {"--data", "DIR", Join::None, false, Assign<&AppConfig::dataDir>},
    {"--scene", "PATH", Join::None, false, Assign<&AppConfig::scenePath>},
    {"--data-dir", "DIR", Join::None, false, Assign<&AppConfig::userDir>},
    {"--windowed", "", Join::Or, false, Switch<&AppConfig::fullscreen, false>},
    {"--fullscreen", "", Join::None, false, Switch<&AppConfig::fullscreen, true>},
    {"--width", "W", Join::And, false,
     [](AppConfig& c, const std::string& v, std::string& e) {
         return Pixels("--width", v, c.width, e);
     }},
    {"--height", "H", Join::None, false,
     [](AppConfig& c, const std::string& v, std::string& e) {
         return Pixels("--height", v, c.height, e);
     }},
    {"--lang", "CODE", Join::None, false, Assign<&AppConfig::lang>},
    {"--headless", "", Join::None, false, Switch<&AppConfig::headless, true>},
    {"--seconds", "S", Join::None, false,
     [](AppConfig& c, const std::string& v, std::string& e) {
         double s = 0;
         // Zero is accepted: Application::Done is then true before the first frame.
         if (!ToDouble(v, s) || s < 0) {
             e = "--seconds expects seconds, found '" + v + "'";
             return false;
         }
         c.seconds = s;
         return true;
     }},
    {"--frame-time", "DT", Join::None, false,
     [](AppConfig& c, const std::string& v, std::string& e) {
         double s = 0;
         if (!ToDouble(v, s) || s <= 0 || s > 1) {
             e = "--frame-time expects seconds between 0 and 1, found '" + v + "'";
             return false;
         }
         c.frameTime = static_cast<float>(s);
         return true;
     }},
    {"--script", "FILE", Join::None, false, Assign<&AppConfig::script>},
    {"--seed", "N", Join::None, false,
     [](AppConfig& c, const std::string& v, std::string& e) {
         int64_t n = 0;
         if (!ToInt(v, n)) {
             e = "--seed expects a whole number, found '" + v + "'";
             return false;
         }
         // Read as signed, so -1 is accepted and wraps to 18446744073709551615.
         c.seed = static_cast<uint64_t>(n);
         return true;
     }},
    {"--log", "FILE", Join::None, false, Assign<&AppConfig::logFile>},
    {"--dump-state", "FILE", Join::None, false, Assign<&AppConfig::dumpState>},
    {"--screenshot", "T:FILE", Join::None, true,
     [](AppConfig& c, const std::string& v, std::string& e) {
         // The first colon splits, so the file name may hold others: "2.5:a:b.png" is 2.5 and
         // "a:b.png".
         const size_t colon = v.find(':');
         double t = 0;
         if (colon == std::string::npos || !ToDouble(v.substr(0, colon), t) || t < 0 ||
             colon + 1 >= v.size()) {
             e = "--screenshot expects T:FILE, found '" + v + "'";
             return false;
         }
         c.screenshots.push_back({t, v.substr(colon + 1)});
         return true;
     }},
    {"--record", "FILE", Join::None, false, Assign<&AppConfig::record>},
    {"--frame-stats", "FILE", Join::None, false, Assign<&AppConfig::frameStats>},
};

constexpr size_t kUsageWidth = 92;

std::string Synopsis(const Option& o) {
    return *o.value ? std::string(o.name) + " " + o.value : std::string(o.name);
}

}  // namespace

std::string UsageText(std::string_view name) {
    const std::string first = "usage: " + std::string(name) + " ";
    const std::string indent(first.size(), ' ');
    std::string text = first;
    size_t column = first.size();
    bool lineEmpty = true;
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        std::string item = "[" + Synopsis(kOptions[i]);
        // Joined entries share one bracket, as in "[--windowed | --fullscreen]" and "[--width W
        // --height H]". Advancing `i` here keeps the outer loop from listing them again.
        while (kOptions[i].join != Join::None && i + 1 < std::size(kOptions)) {
            item += kOptions[i].join == Join::Or ? " | " : " ";
            item += Synopsis(kOptions[++i]);
        }
        item += kOptions[i].repeats ? "]..." : "]";
        // The 1 is the space before the item: at column 80 an item of 11 characters just fits, one
        // of 12 wraps. An item too wide for any line still gets one to itself.
        if (!lineEmpty && column + 1 + item.size() > kUsageWidth) {
            text += "\n" + indent;
            column = indent.size();
            lineEmpty = true;
        }
        if (!lineEmpty) {
            text += ' ';
            ++column;
        }
        text += item;
        column += item.size();
        lineEmpty = false;
    }
    return text + "\n";
}

Status ParseCommandLine(int argc, const char* const* argv, AppConfig& config) {
    // Set before the loop so that --data-dir can replace it; a folder the caller has already
    // chosen is kept.
    if (config.userDir.empty()) config.userDir = DefaultUserDir(config.name);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Help comes back as a failure with the text "help", which the caller has to tell from
            // a real mistake.
            return Status::Failure("help");
        }
        const Option* option = nullptr;
        for (const Option& o : kOptions) {
            if (arg == o.name) option = &o;
        }
        if (!option) {
            return Status::Failure("unknown option '" + arg + "'");
        }
        std::string value, error;
        if (*option->value) {
            if (i + 1 >= argc) {
                return Status::Failure(arg + " needs a value");
            }
            // Taken whatever it looks like, so "--seed -5" works, and an option name placed here
            // becomes the value.
            value = argv[++i];
        }
        if (!option->apply(config, value, error)) return Status::Failure(error);
    }
    // Checked after the loop so that the two options may come in either order.
    if (config.headless && !config.seconds) {
        return Status::Failure("--headless needs --seconds");
    }
    return {};
}

}  // namespace hm
