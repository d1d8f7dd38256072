// Reading data/input.json into the named axes and buttons of Input:
//   {"axes": {"Horizontal": [{"positive": ["D", "Right"], "negative": ["A", "Left"]},
//                            {"pad": "leftx", "dead": 0.19}]},
//    "buttons": {"Fire": {"keys": ["E"], "mouse": ["left"], "pad": ["x"]}}}
#include <fstream>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/input/Input.h"

namespace hm {
namespace {

int MouseButtonNumber(const std::string& name) {
    if (name == "left") return 0;
    if (name == "right") return 1;
    if (name == "middle") return 2;
    return -1;
}

bool ReadStrings(const Json& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    for (const Json& s : v) {
        if (!s.is_string()) return false;
        out.push_back(s.get<std::string>());
    }
    return true;
}

}  // namespace

bool Input::LoadBindings(const std::filesystem::path& file, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const std::string where = file.string();
    std::ifstream in(file);
    if (!in) {
        errors.push_back(where + ": cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json json = Json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        errors.push_back(where + ": not a JSON object");
        return false;
    }
    std::map<std::string, std::vector<AxisSource>> axes;
    std::map<std::string, Button> buttons;
    if (json.contains("axes")) {
        if (!json["axes"].is_object()) errors.push_back(where + ": axes: expected an object");
        for (const auto& [name, list] : json["axes"].items()) {
            const std::string place = where + ": axes." + name;
            if (!list.is_array()) {
                errors.push_back(place + ": expected an array of sources");
                continue;
            }
            for (const Json& src : list) {
                AxisSource s;
                if (!src.is_object()) {
                    errors.push_back(place + ": a source is an object");
                    continue;
                }
                for (const auto& [key, value] : src.items()) {
                    bool ok = true;
                    if (key == "positive")
                        ok = ReadStrings(value, s.positive);
                    else if (key == "negative")
                        ok = ReadStrings(value, s.negative);
                    else if (key == "mouse")
                        ok = value.is_string() && (s.mouse = value.get<std::string>(), true);
                    else if (key == "pad")
                        ok = value.is_string() && (s.pad = value.get<std::string>(), true);
                    else if (key == "sensitivity")
                        ok = value.is_number() && (s.sensitivity = value.get<float>(), true);
                    else if (key == "gravity")
                        ok = value.is_number() && (s.gravity = value.get<float>(), true);
                    else if (key == "dead")
                        ok = value.is_number() && (s.dead = value.get<float>(), true);
                    else if (key == "snap")
                        ok = value.is_boolean() && (s.snap = value.get<bool>(), true);
                    else if (key == "invert")
                        ok = value.is_boolean() && (s.invert = value.get<bool>(), true);
                    else {
                        errors.push_back(place + ": unknown key '" + key + "'");
                        continue;
                    }
                    if (!ok) errors.push_back(place + "." + key + ": wrong kind of value");
                }
                if (!s.mouse.empty() && s.mouse != "x" && s.mouse != "y" && s.mouse != "wheel") {
                    errors.push_back(place + ".mouse: expected \"x\", \"y\" or \"wheel\"");
                }
                axes[name].push_back(std::move(s));
            }
        }
    }
    if (json.contains("buttons")) {
        if (!json["buttons"].is_object()) errors.push_back(where + ": buttons: expected an object");
        for (const auto& [name, def] : json["buttons"].items()) {
            const std::string place = where + ": buttons." + name;
            Button b;
            if (!def.is_object()) {
                errors.push_back(place + ": expected an object");
                continue;
            }
            for (const auto& [key, value] : def.items()) {
                std::vector<std::string> names;
                if (!ReadStrings(value, names)) {
                    errors.push_back(place + "." + key + ": expected an array of names");
                    continue;
                }
                if (key == "keys") {
                    b.keys = names;
                } else if (key == "pad") {
                    b.pad = names;
                } else if (key == "mouse") {
                    for (const auto& m : names) {
                        const int n = MouseButtonNumber(m);
                        if (n < 0)
                            errors.push_back(place + ".mouse: unknown button '" + m + "'");
                        else
                            b.mouse.push_back(n);
                    }
                } else {
                    errors.push_back(place + ": unknown key '" + key + "'");
                }
            }
            buttons[name] = std::move(b);
        }
    }
    if (errors.size() != before) return false;
    axes_.clear();
    buttons_.clear();
    for (auto& [name, sources] : axes) SetAxisSources(name, std::move(sources));
    for (auto& [name, b] : buttons) SetButton(name, std::move(b));
    return true;
}

}  // namespace hm
