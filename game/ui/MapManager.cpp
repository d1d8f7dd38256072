/*
 * Rebuilds the map each time it is enabled: the old marks are destroyed, and world positions of
 * placed traps, active tasks and the player are projected into the plan's frame. Enabling also
 * installs the two reward callbacks, which disabling takes away again. Both video buttons share
 * one request path that shows either a video or a "no video" message. Adrenaline works through the
 * shared Params::staminaCounter, and a delayed call puts the normal value back. Labels are
 * translated from keys recorded once, so translation can be repeated.
 */
#include "game/ui/MapManager.h"

#include "engine/data/SceneFile.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/core/Params.h"
#include "game/localization/LocalizationManager.h"
#include "game/player/PlayerController.h"
#include "game/services/Chase.h"
#include "game/services/RewardedAdsManager.h"
#include "game/ui/InventorySystem.h"
#include "game/ui/TaskPointer.h"

namespace game {
namespace {

// Without a localization manager the key itself is returned behind the missing-text prefix, so a
// label still shows which entry it wanted.
std::string Localized(const std::string& key) {
    auto* lm = LocalizationManager::Instance.Get();
    return lm ? lm->GetLocalizedValue(key)
              : std::string(LocalizationManager::missingTextString) + key;
}

}  // namespace

HM_REGISTER_TYPE(MapManager)

void MapManager::Reflect(hm::TypeBuilder<MapManager>& type) {
    type.Describe("The map screen: the plan with the player, task and trap marks, and the boosts.");
    type.Field("m_MapMarks", &MapManager::m_MapMarks, "Parent of the marks; the plan's frame");
    type.Field("m_MarkWhite", &MapManager::m_MarkWhite, "Template of the player's mark (optional)");
    type.Field("m_MarkGrey", &MapManager::m_MarkGrey, "Template of a gray task's mark");
    type.Field("m_MarkGreen", &MapManager::m_MarkGreen, "Template of a green task's mark");
    type.Field("m_MarkRed", &MapManager::m_MarkRed, "Template of a red task's mark");
    type.Field("m_MarkTrap", &MapManager::m_MarkTrap,
               "Template of a placed trap's mark (optional)");
    type.Field("m_Buy_Marks", &MapManager::m_Buy_Marks, "Buys the marker boost");
    type.Field("m_Price", &MapManager::m_Price, "Score points the marker boost costs");
    type.Field("m_PriceText", &MapManager::m_PriceText, "Price label; shows m_Price");
    type.Field("m_Scale", &MapManager::m_Scale, "Map units per world unit, for world x and z");
    type.Field("m_Center", &MapManager::m_Center, "Map position of the world origin");
    type.Field("m_TaskRed", &MapManager::m_TaskRed, "Parent of the red task objects");
    type.Field("m_TaskGreen", &MapManager::m_TaskGreen, "Parent of the green task objects");
    type.Field("m_TaskGray", &MapManager::m_TaskGray, "Parent of the gray task objects");
    type.Field("adrenalinePopup", &MapManager::adrenalinePopup,
               "The box proposing adrenaline; hidden when it starts");
    type.Field("staminaColor", &MapManager::staminaColor, "Stamina bar without adrenaline");
    type.Field("staminaAdrenalineColor", &MapManager::staminaAdrenalineColor,
               "Stamina bar with adrenaline");
    type.Field("staminaSprite", &MapManager::staminaSprite, "The HUD's stamina bar");
    type.Field("m_Sound", &MapManager::m_Sound, "Played when adrenaline starts and ends");
    type.Field("m_Texts", &MapManager::m_Texts,
               "The map's labels; each holds its language key as its text");
    type.Field("m_NoVideoText", &MapManager::m_NoVideoText,
               "Says so when no video can be shown for adrenaline (optional)");
    type.State("IsReady", &MapManager::IsReady, "The labels' keys have been recorded.");
    type.Operation("Buy_Marks", &MapManager::Buy_Marks, "Buys the marker boost with score");
    type.Operation("ShowRewardedAdrenalin", &MapManager::ShowRewardedAdrenalin,
                   "Asks for a rewarded video for adrenaline");
    type.Operation("ShowRewardedMarks", &MapManager::ShowRewardedMarks,
                   "Asks for a rewarded video for the marker boost");
    type.Operation("AdrenalineActived", &MapManager::AdrenalineActived, "Starts adrenaline");
    type.Operation("AdrenalineOff", &MapManager::AdrenalineOff, "Ends adrenaline");
    type.Operation("UpdateTranslation", &MapManager::UpdateTranslation,
                   "Translates the labels again");
}

// The callbacks and the price label are set before the early return below, so they are in place
// even when the rest of the opening is skipped.
void MapManager::OnEnable() {
    // The rewarded boosts reach the map screen while it is up; without it they are dropped.
    RewardedAdsManager::adrenalineBoost = [this] { AdrenalineActived(); };
    // A video watched for the marks grants them without their price.
    RewardedAdsManager::markerBoost = [] { GameManager::SetVisibleMarks(); };
    // Clears a message left by an earlier request; ShowRewarded turns it on again when needed.
    if (hm::Text* t = m_NoVideoText.Get()) t->Owner().SetActive(false);
    // The label follows the price a level sets, rather than repeating it in the layout.
    if (hm::Text* t = m_PriceText.Get()) t->text = std::to_string(m_Price);

    // A value of 0.3 is below 0.5 and stops here: the buy button, the marks and the translation
    // then keep the state they had.
    if (GlobalManager::TimeStartScene < kSceneStartSeconds) return;

    if (hm::Button* buy = m_Buy_Marks.Get()) {
        // With a price of 500, a score of 500 enables the button and 499 does not. A missing
        // GameManager counts as unable to buy.
        const GameManager* gm = GameManager::Instance.Get();
        buy->interactable = gm && gm->Score() >= m_Price && GameManager::IsAvailableMarks();
    }

    if (hm::RectTransform* frame = m_MapMarks.Get()) {
        // Copied: destruction takes the children out of the hierarchy at the end of the frame.
        const std::vector<hm::Transform*> children = frame->GetTransform().Children();
        for (hm::Transform* child : children) GetWorld().Destroy(&child->Object());
    }

    if (m_MarkTrap) {
        // The pool also holds traps that are not placed. Those are inactive, so the hierarchy test
        // leaves only the ones standing in the level.
        for (const auto& ref : InventorySystem::Traps()) {
            const hm::SceneObject* trap = ref.Get();
            if (trap && trap->ActiveInHierarchy()) {
                SetPointAtMap(m_MarkTrap.get(), trap->GetTransform().Position());
            }
        }
    }

    // Map marks show every active task, whether or not the marker boost runs.
    const std::pair<const hm::Ref<hm::SceneObject>*, const hm::SceneTemplate*> categories[] = {
        {&m_TaskRed, m_MarkRed.get()},
        {&m_TaskGreen, m_MarkGreen.get()},
        {&m_TaskGray, m_MarkGrey.get()}};
    // A category without a parent is skipped here, and one without a template draws nothing
    // because SetPointAtMap returns null for it.
    for (const auto& [parent, mark] : categories) {
        hm::SceneObject* p = parent->Get();
        if (!p) continue;
        for (TaskPointer* task : p->GetComponentsInChildren<TaskPointer>()) {
            // Tests the whole hierarchy, so a task under a switched-off parent gets no mark even
            // if its own object is on.
            if (task->Owner().ActiveInHierarchy()) {
                SetPointAtMap(mark, task->Owner().GetTransform().Position());
            }
        }
    }

    if (m_MarkWhite) {
        if (PlayerController* player = PlayerController::Instance.Get()) {
            const hm::Transform& t = player->Owner().GetTransform();
            // The result is null when there is no frame, hence the test before turning it. A yaw
            // of 90 degrees becomes a z rotation of -90.
            if (hm::SceneObject* mark = SetPointAtMap(m_MarkWhite.get(), t.Position())) {
                // Turned against the player's yaw, so that it points where the player faces.
                mark->GetTransform().SetLocalEulerAngles({0, 0, -t.EulerAngles().y});
            }
        }
    }

    // Nothing to reclaim here: the marks of the last opening go at the end of this frame.

    if (!IsReady) {
        // The keys must be read before the first UpdateTranslation, which overwrites the same
        // text. Reading them again on a later opening would record translated words as keys, so
        // IsReady limits this to one pass.
        for (const auto& ref : m_Texts) {
            if (const hm::Text* t = ref.Get()) textsDictionary[t] = t->text;
        }
        IsReady = true;
    }
    UpdateTranslation();
}

// The adrenaline callback captures this object, so it must not outlive the time the map is
// enabled.
void MapManager::OnDisable() {
    RewardedAdsManager::adrenalineBoost = nullptr;
    RewardedAdsManager::markerBoost = nullptr;
}

// World x drives map x and world z drives map y. With a scale of (2, 2) and a center of (10, -5),
// the world point (3, 7, 4) lands at (3 * 2 + 10, 4 * 2 - 5) = (16, 3); the height 7 plays no
// part.
hm::Vec2 MapManager::MapPosition(hm::Vec3 p) const {
    return {p.x * m_Scale.x + m_Center.x, p.z * m_Scale.y + m_Center.y};
}

hm::SceneObject* MapManager::SetPointAtMap(const hm::SceneTemplate* mark, hm::Vec3 p) {
    hm::RectTransform* frame = m_MapMarks.Get();
    if (!mark || !frame) return nullptr;
    // The copy has to be a child of the frame: its position is given relative to that parent, and
    // the next opening finds old marks to destroy by walking the frame's children.
    hm::SceneObject* copy = hm::Instantiate(GetWorld(), *mark, &frame->GetTransform());
    if (!copy) return nullptr;
    // A template without a RectTransform is still copied and returned, but it is not moved to the
    // map position.
    if (auto* rect = copy->GetComponent<hm::RectTransform>())
        rect->SetAnchoredPosition(MapPosition(p));
    return copy;
}

// Looks each label up by its recorded key and not by its current text, so it can run after every
// language change. It does nothing until OnEnable has recorded the keys.
void MapManager::UpdateTranslation() {
    if (textsDictionary.empty()) return;
    for (const auto& ref : m_Texts) {
        hm::Text* t = ref.Get();
        if (!t) continue;
        if (auto it = textsDictionary.find(t); it != textsDictionary.end())
            t->text = Localized(it->second);
    }
}

// The button goes off first and stays off whether or not the purchase succeeds; the next full
// opening works out its state again.
void MapManager::Buy_Marks() {
    if (hm::Button* buy = m_Buy_Marks.Get()) buy->interactable = false;
    GameManager* gm = GameManager::Instance.Get();
    // Checked again here because the score or the boost may have changed since the button was
    // enabled, and because the operation can be called without the button.
    if (!gm || gm->Score() < m_Price || !GameManager::IsAvailableMarks()) return;
    gm->SetScore(gm->Score() - m_Price);
    GameManager::SetVisibleMarks();
}

// Placement 2 stands for adrenaline and 3, below, for the marker boost.
void MapManager::ShowRewardedAdrenalin() {
    ShowRewarded(2);
}

void MapManager::ShowRewardedMarks() {
    ShowRewarded(3);
}

// The placement is stored before availability is known, so it changes even when no video is shown.
void MapManager::ShowRewarded(int placement) {
    Params::adsPlacement = placement;
    RewardedAdsManager* ads = RewardedAdsManager::instance.Get();
    const IRewardedVideoProvider* provider = ads ? ads->Provider() : nullptr;
    // The tests run left to right, so a missing manager or provider ends as "not available". A
    // true Chase::Any() also rules a video out.
    const bool available = provider && provider->IsRewardedVideoAvailable() && !Chase::Any();
    if (hm::Text* t = m_NoVideoText.Get()) {
        // Set in both directions, so a message from a failed request disappears once a video is
        // available.
        t->Owner().SetActive(!available);
        if (!available) t->text = Localized(kNoVideoKey);
    }
    // A true value implies that the manager exists, since the provider was obtained from it, so no
    // further null test is needed.
    if (available) ads->ShowRewarded();
}

// Lowers the drain from 20 to 4 per second of running, so 20 units of stamina last 5 seconds where
// they lasted 1. The popup, bar and sound are each optional; the drain changes without them.
void MapManager::AdrenalineActived() {
    if (hm::SceneObject* popup = adrenalinePopup.Get()) popup->SetActive(false);
    Params::staminaCounter = kStaminaAdrenaline;
    if (hm::Image* bar = staminaSprite.Get()) bar->color = staminaAdrenalineColor;
    if (hm::AudioSource* s = m_Sound.Get()) s->Play();
    // The effect ends by this delayed call, 120 seconds later.
    CallLater(kAdrenalineSeconds, [this] { AdrenalineOff(); });
}

// Restores the drain and the bar color together, since the color is what tells the player which
// drain applies. The popup stays hidden.
void MapManager::AdrenalineOff() {
    Params::staminaCounter = kStaminaNormal;
    if (hm::Image* bar = staminaSprite.Get()) bar->color = staminaColor;
    if (hm::AudioSource* s = m_Sound.Get()) s->Play();
}

}  // namespace game
