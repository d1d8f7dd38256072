/*
 * Loads the table of captioned clips and answers lookups by clip name. A loader registered during
 * static initialization parses the .json file, has Read fill a new asset and hands that out. A
 * fault inside one entry costs that entry alone, while an unreadable file or a table that is not
 * an object yields no asset.
 */
#include "game/ui/SoundCaptions.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "game/localization/LocalizationData.h"

namespace game {

// The pointer leads into entries_, so it must not be kept across a Read, which clears the map.
const SoundCaptions::Entry* SoundCaptions::Find(std::string_view clipName) const {
    const auto it = entries_.find(clipName);
    return it == entries_.end() ? nullptr : &it->second;
}

void SoundCaptions::Read(const hm::Json& table, std::vector<std::string>& problems) {
    entries_.clear();
    for (const auto& [clip, value] : table.items()) {
        // The clip name is copied under a new name because, before C++20, a lambda cannot capture
        // a structured binding.
        const auto skip = [&, name = clip](const std::string& why) {
            problems.push_back(name + " (" + why + ")");
        };
        if (!value.is_object()) {
            skip("not an object");
            continue;
        }
        const auto caption = value.find("caption");
        if (caption == value.end() || !caption->is_string()) {
            skip("\"caption\" is not a text");
            continue;
        }
        Entry entry;
        entry.key = caption->get<std::string>();
        if (LocalizationData::IndexOf(entry.key) < 0) {
            skip("\"" + entry.key + "\" is not a language key of the game");
            continue;
        }
        if (const auto seconds = value.find("seconds"); seconds != value.end()) {
            if (!seconds->is_number()) {
                skip("\"seconds\" is not a number");
                continue;
            }
            // A value of 0.2 becomes 0.5 and 25 becomes 10; without "seconds" the entry keeps its
            // default of 3.
            entry.seconds = std::clamp(seconds->get<float>(), kMinSeconds, kMaxSeconds);
        }
        // Reached after every check has passed, so a "seconds" of the wrong type drops the whole
        // entry, even when its caption is good.
        entries_[clip] = std::move(entry);
    }
}

namespace {

// The constant exists for its initializer, which performs the registration as a side effect.
[[maybe_unused]] const bool kLoaderRegistered = [] {
    hm::Resources::RegisterLoader(
        std::type_index(typeid(SoundCaptions)),
        hm::Resources::Loader{{".json"},
                              [](const std::filesystem::path& file,
                                 hm::LoadContext& ctx) -> std::shared_ptr<hm::Asset> {
                                  hm::Json json;
                                  if (!hm::ReadJsonFile(file, json, ctx)) return nullptr;
                                  if (!json.is_object()) {
                                      ctx.Error(
                                          "the sound captions are not a JSON object of clip names");
                                      return nullptr;
                                  }
                                  auto captions = std::make_shared<SoundCaptions>();
                                  std::vector<std::string> problems;
                                  captions->Read(json, problems);
                                  // Left-out entries are joined into one warning, and the captions
                                  // that could be read are still returned.
                                  if (!problems.empty()) {
                                      std::string list;
                                      for (const std::string& p : problems)
                                          list += (list.empty() ? "" : ", ") + p;
                                      hm::Log::Warning(ctx.file + ": captions left out: " + list);
                                  }
                                  return captions;
                              }});
    return true;
}();

}  // namespace

}  // namespace game
