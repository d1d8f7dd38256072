/*
 * Binds the page's controls to the shared settings record in both directions. Each Event method
 * reads one control, writes its value to GameManager::GameSettings and reports the change through
 * MarkChanged. UpdateMenu goes the other way whenever the page is enabled, using the setters that
 * do not notify, so that filling the controls does not come back as a change. The value texts are
 * made from the record, not from the sliders, and so show the rounded and clamped values.
 */
#include "game/ui/ComfortMenu.h"

#include <cmath>
#include <string>

#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/ui/MenuManager.h"

namespace game {

HM_REGISTER_TYPE(ComfortMenu)

void ComfortMenu::Reflect(hm::TypeBuilder<ComfortMenu>& type) {
    type.Describe(
        "The comfort page of the settings: field of view, subtitle size, head bob, camera "
        "shake, toggle running and captions, each applied at once.");
    type.Field("m_Menu", &ComfortMenu::m_Menu, "The settings screen that stores the record");
    type.Field("m_FieldOfView", &ComfortMenu::m_FieldOfView,
               "Field of view slider, degrees (60 to 110)");
    type.Field("m_FieldOfViewValue", &ComfortMenu::m_FieldOfViewValue, "Shows the degrees");
    type.Field("m_SubtitleSize", &ComfortMenu::m_SubtitleSize,
               "Subtitle size slider, a scale (0.75 to 1.5)");
    type.Field("m_SubtitleSizeValue", &ComfortMenu::m_SubtitleSizeValue, "Shows the percent");
    type.Field("m_HeadBob", &ComfortMenu::m_HeadBob, "Head bob toggle");
    type.Field("m_CameraShake", &ComfortMenu::m_CameraShake, "Camera shake toggle");
    type.Field("m_ToggleRun", &ComfortMenu::m_ToggleRun, "On: a press toggles running");
    type.Field("m_Captions", &ComfortMenu::m_Captions, "Captions toggle");
    type.Operation("EventSetFieldOfView", &ComfortMenu::EventSetFieldOfView);
    type.Operation("EventSetSubtitleSize", &ComfortMenu::EventSetSubtitleSize);
    type.Operation("EventSetHeadBob", &ComfortMenu::EventSetHeadBob);
    type.Operation("EventSetCameraShake", &ComfortMenu::EventSetCameraShake);
    type.Operation("EventSetToggleRun", &ComfortMenu::EventSetToggleRun);
    type.Operation("EventSetCaptions", &ComfortMenu::EventSetCaptions);
    type.Operation("UpdateMenu", &ComfortMenu::UpdateMenu);
}

void ComfortMenu::OnEnable() {
    UpdateMenu();
}

void ComfortMenu::MarkChanged() {
    // Without m_Menu the record is still changed, but this page asks nobody to store it.
    if (MenuManager* menu = m_Menu.Get()) menu->MarkChanged();
}

void ComfortMenu::EventSetFieldOfView() {
    if (!m_FieldOfView) return;
    // Whole degrees: a drag lands between them.
    GameManager::GameSettings.fov = SGameSettings::ClampFov(std::round(m_FieldOfView->Value()));
    // Passes on the record's value, so the player's view gets the rounded, clamped degrees and not
    // the raw slider position. The other settings on this page are only written to the record.
    PlayerController::SetFieldOfView(GameManager::GameSettings.fov);
    UpdateValueTexts();
    MarkChanged();
}

void ComfortMenu::EventSetSubtitleSize() {
    if (!m_SubtitleSize) return;
    // Steps of 5 %.
    const float scale = std::round(m_SubtitleSize->Value() * 20) / 20;
    // Clamped after rounding, so the stored scale stays in range. A slider at 1.03 gives 20.6,
    // which rounds to 21 and is stored as 1.05.
    GameManager::GameSettings.subtitlesize = SGameSettings::ClampSubtitleSize(scale);
    UpdateValueTexts();
    MarkChanged();
}

void ComfortMenu::EventSetHeadBob() {
    if (!m_HeadBob) return;
    GameManager::GameSettings.headbob = m_HeadBob->IsOn();
    MarkChanged();
}

void ComfortMenu::EventSetCameraShake() {
    if (!m_CameraShake) return;
    GameManager::GameSettings.camerashake = m_CameraShake->IsOn();
    MarkChanged();
}

void ComfortMenu::EventSetToggleRun() {
    if (!m_ToggleRun) return;
    GameManager::GameSettings.runtoggle = m_ToggleRun->IsOn();
    MarkChanged();
}

void ComfortMenu::EventSetCaptions() {
    if (!m_Captions) return;
    GameManager::GameSettings.captions = m_Captions->IsOn();
    MarkChanged();
}

// Clamps what it reads, so the texts stay within the allowed ranges whatever the record holds.
void ComfortMenu::UpdateValueTexts() {
    const SGameSettings& s = GameManager::GameSettings;
    if (hm::Text* t = m_FieldOfViewValue.Get()) {
        // The cast drops any fraction; values set on this page are already rounded to whole
        // degrees.
        t->text = std::to_string(static_cast<int>(SGameSettings::ClampFov(s.fov))) + "\u00B0";
    }
    if (hm::Text* t = m_SubtitleSizeValue.Get()) {
        const float scale = SGameSettings::ClampSubtitleSize(s.subtitlesize);
        // Rounded rather than cut: a scale such as 1.15 has no exact float, and a product just
        // under 115 would otherwise show as 114.
        t->text = std::to_string(static_cast<int>(std::lround(scale * 100))) + " %";
    }
}

void ComfortMenu::UpdateMenu() {
    const SGameSettings& s = GameManager::GameSettings;
    if (hm::Slider* slider = m_FieldOfView.Get()) {
        slider->SetValueWithoutNotify(SGameSettings::ClampFov(s.fov));
    }
    if (hm::Slider* slider = m_SubtitleSize.Get()) {
        slider->SetValueWithoutNotify(SGameSettings::ClampSubtitleSize(s.subtitlesize));
    }
    // Pairs each toggle with its setting. The rows refer to the members instead of copying them,
    // and last only for this call. A new toggle needs a row here as well as its own Event method.
    const struct {
        const hm::Ref<hm::Toggle>& toggle;
        bool on;
    } toggles[] = {{m_HeadBob, s.headbob},
                   {m_CameraShake, s.camerashake},
                   {m_ToggleRun, s.runtoggle},
                   {m_Captions, s.captions}};
    for (const auto& t : toggles) {
        if (hm::Toggle* toggle = t.toggle.Get()) toggle->SetIsOnWithoutNotify(t.on);
    }
    // Needed here because the silent setters above do not trigger the Event methods that would
    // refresh the texts.
    UpdateValueTexts();
}

}  // namespace game
