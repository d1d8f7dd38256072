// The saved game of a scene as large as the level's lists (100 placed objects, 40 doors,
// 20 enemies, 30 signal receivers, the player): capturing it and making its text, our
// writer against nlohmann-json's dump of the same record, and reading and applying it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Json.h"
#include "engine/data/Prefs.h"
#include "game/save/SaveManager.h"
#include "support/engine/TestApp.h"

namespace {

constexpr int kObjects = 100, kDoors = 40, kMobs = 20, kSignals = 30;

// The manager's lists refer to the other objects by name, so each name must match in both places.
// Every placed object goes into two lists, m_Objects and m_Actives.
hm::Json Scene() {
    auto ref = [](const std::string& path) { return hm::Json{{"object", path}}; };
    hm::Json objects = hm::Json::array();
    hm::Json manager{{"type", "SaveManager"}, {"m_Player", ref("Player")}};
    objects.push_back({{"template", "templates/player.json"}, {"name", "Player"}});
    for (int i = 0; i < kObjects; ++i) {
        const std::string name = "Object" + std::to_string(i);
        objects.push_back({{"name", name}, {"position", {i * 0.37, 0.5, -i * 1.13}}});
        manager["m_Objects"].push_back(ref(name));
        manager["m_Actives"].push_back(ref(name));
    }
    for (int i = 0; i < kDoors; ++i) {
        const std::string name = "Door" + std::to_string(i);
        objects.push_back({{"name", name},
                           {"position", {i * 3.0, 0, 40}},
                           {"components",
                            {{{"type", "BoxCollider"}},
                             {{"type", "ObjectDoor"}, {"m_openDoorAngle", {0, 90, 0}}}}}});
        manager["m_Doors"].push_back(ref(name));
    }
    for (int i = 0; i < kMobs; ++i) {
        const std::string name = "Mob" + std::to_string(i);
        objects.push_back(
            {{"template", "templates/mob.json"}, {"name", name}, {"position", {i * 4.0, 0, 80}}});
        manager["m_Mobs"].push_back(ref(name));
    }
    for (int i = 0; i < kSignals; ++i) {
        const std::string name = "Counter" + std::to_string(i);
        objects.push_back({{"name", name}, {"components", {{{"type", "QuestQueue"}}}}});
        manager["m_Signals"].push_back(ref(name));
    }
    // Added last because the entry takes a copy of the manager's record, whose lists the loops
    // above fill.
    objects.push_back({{"name", "SaveManager"}, {"components", {manager}}});
    return {{"objects", objects}};
}

// The manager stays null if the scene fails to load. Each benchmark checks for that first and
// reports the app's error instead of running.
struct SaveBench {
    hm::test::TestApp app{Scene()};
    game::SaveManager* manager = nullptr;
    SaveBench() {
        if (!app.Ok()) return;
        app.Frame();
        app.Frame();  // the start-up load has run
        manager = app.Get<game::SaveManager>("SaveManager");
    }
};

// Built at the first call and then shared, so the scene is loaded once for all benchmarks. The
// manager's gameData carries over from one to the next, which is why each of them captures anew
// before using it.
SaveBench& Bench() {
    static SaveBench bench;
    return bench;
}

// An absent value becomes a JSON null, so its key still appears in the text.
template <class R>
hm::Json Floats(const std::optional<R>& v) {
    return v ? hm::Json(*v) : hm::Json();
}

// The same record as nlohmann-json values.
hm::Json ToJson(const game::SGameData& d) {
    auto transform = [](const game::STransform& t) {
        return hm::Json{{"a", t.a}, {"p", Floats(t.p)}, {"r", Floats(t.r)}};
    };
    // The fields read through * must hold a value, so the record has to be captured before it is
    // converted.
    hm::Json j{{"_health", d._health},
               {"_look_y", d._look_y},
               {"_score", d._score},
               {"_music", *d._music},
               {"_inventory", *d._inventory},
               {"_fuot", d._fuot},
               {"_clr", d._clr},
               {"_player", transform(*d._player)}};
    // These ten lists share one element type, of which only the flag a is written. The first entry
    // spells out std::pair so that the plain braces after it can take its type. Of the two stars
    // below, one follows the table's pointer and the other opens the field itself.
    for (const auto& [name, list] : {std::pair{"_actives", &d._actives},
                                     {"_enables", &d._enables},
                                     {"_items", &d._items},
                                     {"_ptrans", &d._ptrans},
                                     {"_fakits", &d._fakits},
                                     {"_powders", &d._powders},
                                     {"_triggers", &d._triggers},
                                     {"_notes", &d._notes},
                                     {"_anim", &d._anim},
                                     {"_au", &d._au}}) {
        // Set beforehand so that an empty list gives [] rather than a null.
        j[name] = hm::Json::array();
        for (const auto& r : **list) j[name].push_back({{"a", r.a}});
    }
    // Here push_back creates the array on the first element; an empty list would leave the key
    // out.
    for (const auto& o : *d._objects) j["_objects"].push_back(transform(o));
    for (const auto& s : *d._doors) {
        j["_doors"].push_back(
            {{"a", s.a}, {"r", Floats(s.r)}, {"op", s.op}, {"fr", s.fr}, {"key", *s.key}});
    }
    // A mob's record is also accepted as an STransform, so the shared part goes through the same
    // lambda and only h is added.
    for (const auto& m : *d._mobs) {
        hm::Json mob = transform(m);
        mob["h"] = m.h;
        j["_mobs"].push_back(mob);
    }
    for (const auto& s : *d._sig) j["_sig"].push_back({{"a", s.a}, {"s", s.s}});
    // Written empty without reading the record, as Scene gives the manager no traps.
    j["_traps"] = hm::Json::array();
    j["_lists"] = *d._lists;
    return j;
}

// Times capture and text together; set against BM_OurWriter, which captures once before its loop,
// it shows what the capture adds.
void BM_CaptureAndText(benchmark::State& state) {
    SaveBench& b = Bench();
    if (!b.manager) return state.SkipWithError(b.app.ErrorText().c_str());
    size_t bytes = 0;
    for (auto _ : state) {
        b.manager->Capture();
        const std::string text = b.manager->gameData.ToJsonText();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CaptureAndText)->Unit(benchmark::kMicrosecond);

void BM_OurWriter(benchmark::State& state) {
    SaveBench& b = Bench();
    if (!b.manager) return state.SkipWithError(b.app.ErrorText().c_str());
    b.manager->Capture();
    const game::SGameData record = b.manager->gameData;
    for (auto _ : state) {
        const std::string text = record.ToJsonText();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_OurWriter)->Unit(benchmark::kMicrosecond);

// The JSON tree is built before the loop, so only dump is timed. The conversion from the record,
// which our writer does not need, is left out of the comparison.
void BM_NlohmannDump(benchmark::State& state) {
    SaveBench& b = Bench();
    if (!b.manager) return state.SkipWithError(b.app.ErrorText().c_str());
    b.manager->Capture();
    const hm::Json json = ToJson(b.manager->gameData);
    for (auto _ : state) {
        const std::string text = json.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMicrosecond);

void BM_LoadAndApply(benchmark::State& state) {
    SaveBench& b = Bench();
    if (!b.manager) return state.SkipWithError(b.app.ErrorText().c_str());
    b.manager->Capture();
    // The text is stored once, before the loop, so writing it is not part of the measure; each
    // iteration loads the same saved game.
    b.app.GetPrefs().SetString(game::SaveManager::DATA_STRING_NAME,
                               b.manager->gameData.ToJsonText());
    // Keeps log lines on stdout from being timed with the load and from mixing with the results
    // table.
    hm::Log::SetStdoutEnabled(false);
    for (auto _ : state) {
        if (!b.manager->LoadGame()) return state.SkipWithError("the saved game did not load");
    }
    hm::Log::SetStdoutEnabled(true);
}
BENCHMARK(BM_LoadAndApply)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
