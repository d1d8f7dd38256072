#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/data/SceneTemplate.h"
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// The map screen: a plan of the level with marks for the player, the active tasks of the
// three colour categories and the placed traps, rebuilt each time it opens; the marker
// boost bought with score, and adrenaline (slower stamina drain for two minutes) earned by
// a rewarded video. While it is active it is the receiver of both rewarded boosts.
class MapManager : public hm::Component {
public:
    hm::Ref<hm::RectTransform> m_MapMarks;  // parent of the marks: the plan's frame
    // Mark templates (an Image on the root). The player's and the trap's are optional.
    std::shared_ptr<hm::SceneTemplate> m_MarkWhite;
    std::shared_ptr<hm::SceneTemplate> m_MarkGrey;
    std::shared_ptr<hm::SceneTemplate> m_MarkGreen;
    std::shared_ptr<hm::SceneTemplate> m_MarkRed;
    std::shared_ptr<hm::SceneTemplate> m_MarkTrap;
    hm::Ref<hm::Button> m_Buy_Marks;
    int m_Price = 500;
    hm::Ref<hm::Text> m_PriceText;  // the buy button's price label; shows m_Price; optional
    hm::Vec2 m_Scale{0, 0};         // map units per world unit, for world x and world z
    hm::Vec2 m_Center{0, 0};        // map position of the world origin
    hm::Ref<hm::SceneObject> m_TaskRed;
    hm::Ref<hm::SceneObject> m_TaskGreen;
    hm::Ref<hm::SceneObject> m_TaskGray;
    hm::Ref<hm::SceneObject> adrenalinePopup;  // hidden when adrenaline starts
    hm::Color staminaColor{0, 0, 0, 0};
    hm::Color staminaAdrenalineColor{0, 0, 0, 0};
    hm::Ref<hm::Image> staminaSprite;        // the HUD's stamina bar
    hm::Ref<hm::AudioSource> m_Sound;        // adrenaline starts and ends
    std::vector<hm::Ref<hm::Text>> m_Texts;  // labels holding their language keys
    // Says so when the adrenaline button finds no video to show; optional.
    hm::Ref<hm::Text> m_NoVideoText;
    bool IsReady = false;

    // Stamina per second of running without and with adrenaline, and how long it lasts.
    static constexpr float kStaminaNormal = 20;
    static constexpr float kStaminaAdrenaline = 4;
    static constexpr double kAdrenalineSeconds = 120;
    // The map ignores openings this soon after the scene starts (saved state is applied).
    static constexpr float kSceneStartSeconds = 0.5f;
    static constexpr const char* kNoVideoKey = "map_no_video";

    void OnEnable() override;
    void OnDisable() override;

    // Places a copy of `mark` under m_MapMarks at the map position of world position `p`
    // (its height ignored); null without a template or a frame.
    hm::SceneObject* SetPointAtMap(const hm::SceneTemplate* mark, hm::Vec3 p);
    // The map position of a world position.
    hm::Vec2 MapPosition(hm::Vec3 p) const;
    void UpdateTranslation();
    // Buys the marker boost with m_Price score points, if the score and the boost allow.
    void Buy_Marks();
    void ShowRewardedAdrenalin();
    void ShowRewardedMarks();
    void AdrenalineActived();
    void AdrenalineOff();

    static void Reflect(hm::TypeBuilder<MapManager>& type);

private:
    // Asks for a rewarded video for `placement`; says so on m_NoVideoText when none can be
    // shown.
    void ShowRewarded(int placement);

    // Each label's key, taken from its designed text the first time the map opens.
    std::unordered_map<const hm::Text*, std::string> textsDictionary;
};

}  // namespace game
