/*
 * Rebuilds a fixed set of rows from the task objects in the scene when the panel is enabled, and
 * shows the panel's labels in the current language. OnEnable records the labels' keys once,
 * translates the labels, hides the rows and hands the key and colour of the active tasks to
 * PushTask, which takes the first hidden row. Being hidden is the one mark of a free row, so the
 * rows must be hidden before tasks are pushed.
 */
#include "game/ui/UITaskPanel.h"

#include "engine/ui/Image.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/TaskPointer.h"

namespace game {
namespace {

// Falls back to the key itself when there is no LocalizationManager, so a row or label then shows
// its key.
std::string Localized(const std::string& key) {
    auto* lm = LocalizationManager::Instance.Get();
    return lm ? lm->GetLocalizedValue(key) : key;
}

}  // namespace

HM_REGISTER_TYPE(UITaskPanel)

void UITaskPanel::Reflect(hm::TypeBuilder<UITaskPanel>& type) {
    type.Describe(
        "The task panel: the active tasks of the gray, green and red categories, one per row.");
    type.Field("m_ItemsText", &UITaskPanel::m_ItemsText,
               "The rows, each with a text and an image among its children.");
    type.Field("m_TaskRedColor", &UITaskPanel::m_TaskRedColor, "Row colour of red tasks.");
    type.Field("m_TaskGreenColor", &UITaskPanel::m_TaskGreenColor, "Row colour of green tasks.");
    type.Field("m_TaskGrayColor", &UITaskPanel::m_TaskGrayColor, "Row colour of gray tasks.");
    type.Field("m_TaskRed", &UITaskPanel::m_TaskRed, "Parent of the red task objects.");
    type.Field("m_TaskGreen", &UITaskPanel::m_TaskGreen, "Parent of the green task objects.");
    type.Field("m_TaskGray", &UITaskPanel::m_TaskGray, "Parent of the gray task objects.");
    type.Field("m_Texts", &UITaskPanel::m_Texts,
               "The panel's labels; each holds its language key as its text.");
    type.State("IsReady", &UITaskPanel::IsReady, "The labels' keys have been recorded.");
    type.Operation("UpdateTranslation", &UITaskPanel::UpdateTranslation,
                   "Translates the labels again.");
}

void UITaskPanel::OnEnable() {
    // The labels hold their keys just until the first translation replaces them, so the keys are
    // recorded once and before UpdateTranslation; recording on a later showing would store
    // translated text as keys.
    if (!IsReady) {
        for (const auto& ref : m_Texts) {
            if (const hm::Text* t = ref.Get()) textsDictionary[t] = t->text;
        }
        IsReady = true;
    }
    UpdateTranslation();
    for (const auto& row : m_ItemsText) {
        if (auto* r = row.Get()) r->Owner().SetActive(false);
    }
    const std::pair<const hm::Ref<hm::SceneObject>*, hm::Color> categories[] = {
        {&m_TaskGray, m_TaskGrayColor},
        {&m_TaskGreen, m_TaskGreenColor},
        {&m_TaskRed, m_TaskRedColor}};
    for (const auto& [parent, color] : categories) {
        hm::SceneObject* p = parent->Get();
        if (!p) continue;
        for (TaskPointer* task : p->GetComponentsInChildren<TaskPointer>()) {
            // A task counts when its object and all its parents are active, so switching off a
            // category's parent hides its tasks too.
            if (task->Owner().ActiveInHierarchy() && !task->TaskDescription.empty()) {
                PushTask(task->TaskDescription, color);
            }
        }
    }
}

void UITaskPanel::PushTask(const std::string& key, hm::Color color) {
    for (const auto& row : m_ItemsText) {
        hm::RectTransform* r = row.Get();
        if (!r || r->Owner().ActiveSelf()) continue;
        r->Owner().SetActive(true);
        if (auto* text = r->Owner().GetComponentInChildren<hm::Text>()) text->text = Localized(key);
        if (auto* image = r->Owner().GetComponentInChildren<hm::Image>()) image->color = color;
        return;
    }
}

void UITaskPanel::UpdateTranslation() {
    if (textsDictionary.empty()) return;
    for (const auto& ref : m_Texts) {
        hm::Text* t = ref.Get();
        if (!t) continue;
        // Uses find rather than operator[], so a label without a recorded key keeps its text
        // instead of getting an empty key.
        if (auto it = textsDictionary.find(t); it != textsDictionary.end())
            t->text = Localized(it->second);
    }
}

}  // namespace game
