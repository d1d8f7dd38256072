#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

class MenuManager;

// The comfort page of the settings screen: field of view, subtitle size, head bob, camera
// shake, hold or toggle running, captions. Like the settings screen it writes each change to
// the settings record and applies it at once; the settings screen (m_Menu) stores the
// record half a second after the last change.
class ComfortMenu : public hm::Component {
public:
    hm::Ref<MenuManager> m_Menu;
    hm::Ref<hm::Slider> m_FieldOfView;      // degrees
    hm::Ref<hm::Text> m_FieldOfViewValue;   // "65°"
    hm::Ref<hm::Slider> m_SubtitleSize;     // scale
    hm::Ref<hm::Text> m_SubtitleSizeValue;  // "100 %"
    hm::Ref<hm::Toggle> m_HeadBob;
    hm::Ref<hm::Toggle> m_CameraShake;
    hm::Ref<hm::Toggle> m_ToggleRun;
    hm::Ref<hm::Toggle> m_Captions;

    void OnEnable() override;

    void EventSetFieldOfView();
    void EventSetSubtitleSize();
    void EventSetHeadBob();
    void EventSetCameraShake();
    void EventSetToggleRun();
    void EventSetCaptions();
    // Shows the settings record in the controls, without counting it as a change.
    void UpdateMenu();

    static void Reflect(hm::TypeBuilder<ComfortMenu>& type);

private:
    void MarkChanged();
    void UpdateValueTexts();
};

}  // namespace game
