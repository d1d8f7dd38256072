#include "engine/data/Prefs.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"

namespace hm {
namespace {

template <class Map>
auto Lookup(const Map& map, std::string_view key) {
    return map.find(key);
}

// Each key lives in one of the three maps; setting a key of another type moves it.
template <class A, class B>
void EraseFrom(std::string_view key, A& a, B& b) {
    if (auto it = a.find(key); it != a.end()) a.erase(it);
    if (auto it = b.find(key); it != b.end()) b.erase(it);
}

// A name for the unreadable file that no earlier one has taken.
std::filesystem::path FreeSetAsideName(const std::filesystem::path& file) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string base = file.string() + ".bad-" + std::to_string(stamp);
    std::filesystem::path name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

bool FitsInt(const Json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t{INT32_MAX};
    return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
}

bool FitsFloat(const Json& v) {
    return v.is_number() && std::isfinite(static_cast<float>(v.get<double>()));
}

// The store's document, checked before anything of it is taken: one error (the last
// found) when it is not JSON, not an object, or holds a value of the wrong kind.
Result<Json> ReadPrefsFile(const std::filesystem::path& file) {
    Result<Json> read = ReadJsonFile(file);
    if (!read) return read;
    const Json& json = read.value;
    std::string error;
    if (!json.is_object()) {
        return {Json(),
                Status::Failure("expected {\"ints\": {}, \"floats\": {}, \"strings\": {}}")};
    }
    for (const char* section : {"ints", "floats", "strings"}) {
        if (json.contains(section) && !json[section].is_object())
            error = std::string(section) + ": expected an object";
    }
    if (error.empty()) {
        auto check = [&](const char* section, auto test, const char* what) {
            if (!json.contains(section)) return;
            for (const auto& [key, value] : json[section].items()) {
                if (!test(value)) {
                    error = std::string(section) + "." + key + ": expected " + what;
                    return;
                }
            }
        };
        check("ints", FitsInt, "a whole number from -2147483648 to 2147483647");
        check("floats", FitsFloat, "a number a float holds");
        check(
            "strings", [](const Json& v) { return v.is_string(); }, "a string");
    }
    if (!error.empty()) return {Json(), Status::Failure(error)};
    return read;
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& file) {
    file_ = file;
    ints_.clear();
    floats_.clear();
    strings_.clear();
    otherSections_ = Json::object();
    setAside_.clear();
    readOnly_ = false;
    folderTaken_ = false;
    lock_.reset();  // a store opened again gives up its folder first
    lock_ = std::make_shared<FolderLock>();
    std::error_code ec;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::filesystem::create_directories(folder, ec);
    if (std::string why; !lock_->Acquire(folder, why)) {
        readOnly_ = true;
        folderTaken_ = true;
        lock_.reset();
        Log::Error("Preferences " + file.string() + ": " + why +
                   "; this one plays on without writing there (no preferences, saved games, "
                   "analytics or screenshots).");
    }
    if (!std::filesystem::exists(file, ec)) return true;
    Result<Json> read = ReadPrefsFile(file);
    const Json& json = read.value;
    if (!read) {
        const std::string error = read.status.Text();
        if (readOnly_) {
            // Another game holds the folder: its file is left where it is.
            Log::Error("Preferences " + file.string() + ": " + error +
                       "; starting with empty preferences.");
            return false;
        }
        const std::filesystem::path aside = FreeSetAsideName(file);
        std::filesystem::rename(file, aside, ec);
        if (ec) {
            // The file stays in the way of every save: none is made this run.
            readOnly_ = true;
            Log::Error("Preferences " + file.string() + ": " + error +
                       "; it could not be set aside (" + ec.message() +
                       "), so preferences are not saved this run.");
            return false;
        }
        setAside_ = aside;
        Log::Error("Preferences " + file.string() + ": " + error + "; kept as " +
                   setAside_.string() + ", starting with empty preferences.");
        return false;
    }
    for (const auto& [section, values] : json.items()) {
        if (section != "ints" && section != "floats" && section != "strings")
            otherSections_[section] = values;
    }
    if (json.contains("ints")) {
        for (const auto& [k, v] : json["ints"].items()) ints_[k] = v.get<int>();
    }
    if (json.contains("floats")) {
        for (const auto& [k, v] : json["floats"].items()) floats_[k] = v.get<float>();
    }
    if (json.contains("strings")) {
        for (const auto& [k, v] : json["strings"].items()) strings_[k] = v.get<std::string>();
    }
    return true;
}

int Prefs::GetInt(std::string_view key, int fallback) const {
    auto it = Lookup(ints_, key);
    return it == ints_.end() ? fallback : it->second;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
    auto it = Lookup(floats_, key);
    return it == floats_.end() ? fallback : it->second;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
    auto it = Lookup(strings_, key);
    return it == strings_.end() ? std::string(fallback) : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
    EraseFrom(key, floats_, strings_);
    ints_[std::string(key)] = value;
}

void Prefs::SetFloat(std::string_view key, float value) {
    EraseFrom(key, ints_, strings_);
    floats_[std::string(key)] = value;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    EraseFrom(key, ints_, floats_);
    strings_[std::string(key)] = std::string(value);
}

bool Prefs::HasKey(std::string_view key) const {
    return ints_.count(key) || floats_.count(key) || strings_.count(key);
}

void Prefs::DeleteKey(std::string_view key) {
    if (auto it = ints_.find(key); it != ints_.end()) ints_.erase(it);
    if (auto it = floats_.find(key); it != floats_.end()) floats_.erase(it);
    if (auto it = strings_.find(key); it != strings_.end()) strings_.erase(it);
}

void Prefs::DeleteAll() {
    ints_.clear();
    floats_.clear();
    strings_.clear();
}

Json Prefs::ToJson() const {
    Json j{{"ints", Json::object()}, {"floats", Json::object()}, {"strings", Json::object()}};
    for (const auto& [k, v] : ints_) j["ints"][k] = v;
    for (const auto& [k, v] : floats_) j["floats"][k] = std::isfinite(v) ? Json(v) : Json(0.0f);
    for (const auto& [k, v] : strings_) j["strings"][k] = v;
    return j;
}

bool Prefs::Save() {
    if (file_.empty()) return true;
    if (readOnly_) return false;  // said once, by Open
    // The file's other sections (written by a newer game) go back as they were read.
    ++writes_;
    Json text = ToJson();
    for (const auto& [section, values] : otherSections_.items()) text[section] = values;
    // A text that is not UTF-8 (set by code, never read from the file) is written with
    // U+FFFD in place of its bad bytes: the file stays readable and the game runs on.
    const std::string out = text.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
    if (const Status written = WriteFileAtomically(file_, out); !written) {
        Log::Error("Preferences could not be saved: " + written.Text());
        return false;
    }
    return true;
}

}  // namespace hm
