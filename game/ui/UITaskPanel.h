#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// The task panel: lists the active tasks of the gray, green and red categories, in that
// order, one per row, in the category's colour; rebuilt each time it is shown.
class UITaskPanel : public hm::Component {
public:
    std::vector<hm::Ref<hm::RectTransform>>
        m_ItemsText;  // rows: a text and an image among their children
    hm::Color m_TaskRedColor;
    hm::Color m_TaskGreenColor;
    hm::Color m_TaskGrayColor;
    hm::Ref<hm::SceneObject> m_TaskRed;
    hm::Ref<hm::SceneObject> m_TaskGreen;
    hm::Ref<hm::SceneObject> m_TaskGray;
    std::vector<hm::Ref<hm::Text>> m_Texts;  // labels holding their language keys
    bool IsReady = false;

    void OnEnable() override;
    // Fills the first free row; a task that finds no row is not listed.
    void PushTask(const std::string& key, hm::Color color);
    // Translates the labels again from their recorded keys.
    void UpdateTranslation();

    static void Reflect(hm::TypeBuilder<UITaskPanel>& type);

private:
    // Each label's key, taken from its designed text the first time the panel is shown.
    std::unordered_map<const hm::Text*, std::string> textsDictionary;
};

}  // namespace game
