#pragma once
// A floor, the game's player and whatever enemies and volumes a test adds, on the small
// world-object scene (game manager, HUD, inventory). Positions are set in code after the
// first frame; mobs come from the game's template.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "game/core/IProximityNoise.h"
#include "game/enemies/Mob.h"
#include "game/objects/WorldObjectScene.h"
#include "game/player/PlayerController.h"

namespace game::test {

inline hm::Json Floor() {
    return {{"name", "Floor"},
            {"position", {0, -0.5, 0}},
            {"components", {{{"type", "BoxCollider"}, {"size", {80, 1, 80}}}}}};
}

inline hm::Json MobAt(const std::string& name, hm::Json position, hm::Json fields = {}) {
    hm::Json mob{{"type", "Mob"}};
    for (const auto& [key, value] : fields.items()) mob[key] = value;
    return {{"template", "templates/mob.json"},
            {"name", name},
            {"position", std::move(position)},
            {"components", {mob}}};
}

// Records what the enemies report to the post-process effect.
class NoiseRecorder : public IProximityNoise {
public:
    std::vector<std::pair<float, float>> reports;  // (t, d)
    NoiseRecorder() { Current = this; }
    ~NoiseRecorder() override {
        if (Current == this) Current = nullptr;
    }
    void SetNoiseDistance(float t, float d) override { reports.emplace_back(t, d); }
};

// An offset (x, z) from the origin whose squared length, as Utils::FastDistance computes it
// in float, is exactly d2: not every float is the square of a float, but a sum of two
// squares can be found near any value.
inline hm::Vec2 ExactOffset(float d2) {
    const float x = std::floor(std::sqrt(d2));
    const float rest = d2 - x * x;
    if (rest == 0) return {x, 0};
    float z = std::sqrt(rest);
    for (int i = 0; i < 400; ++i) z = std::nextafter(z, 0.0f);
    for (int i = 0; i < 800; ++i, z = std::nextafter(z, 1e9f)) {
        if (x * x + z * z == d2) return {x, z};
    }
    return {x, std::sqrt(rest)};  // the caller's exactness check then fails
}

class EnemyWorld : public ObjectWorld {
public:
    explicit EnemyWorld(hm::Json objects, hm::test::TestAppOptions options = {},
                        const hm::Json& inventoryFields = hm::Json::object())
        : ObjectWorld(WithPlayer(std::move(objects)), options, inventoryFields) {}

    static hm::Json WithPlayer(hm::Json objects) {
        objects.push_back(Floor());
        objects.push_back(Player());
        return objects;
    }
    PlayerController& PlayerRef() { return *Get<PlayerController>("Player"); }
    Mob& MobRef(const std::string& name = "Mob") { return *Get<Mob>(name); }
    void PlacePlayer(hm::Vec3 p) { app.Find("Player")->GetTransform().SetPosition(p); }
    void Run(double seconds) { app.RunFor(seconds); }
    // Runs frame by frame for `seconds`, calling `each` after every frame.
    template <class F>
    void RunEach(double seconds, F each) {
        app.RunUntil(
            [&] {
                each();
                return false;
            },
            seconds);
    }
};

}  // namespace game::test
