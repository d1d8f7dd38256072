/*
 * Picks the open menu screen that takes navigation and finds the controls it can move among. Each
 * enable stamps the screen with a growing number, which Top uses to break ties between canvases of
 * equal sorting order. Controls filters the selectables registered with UISystem down to those
 * under this screen and sorts them by position, and First falls back on that list. The list is
 * built anew on each call, so it follows the current hierarchy and layout.
 */
#include "engine/ui/UIScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace hm {
namespace {

// Shared by the screens of all worlds and raised before use, so the first stamp is 1 and 0 means
// never enabled.
uint64_t nextOpenOrder = 0;

// Rows are told apart by the height of a small control: centres closer than this, in
// pixels, are on one row.
constexpr float kRowPixels = 12;

Vec2 Centre(const Selectable& s) {
    if (const RectTransform* r = s.GetComponent<RectTransform>()) return r->ScreenRect().Center();
    const Vec3 p = s.GetTransform().Position();
    return {p.x, p.y};
}

// An object outside any canvas ranks as if its canvas had sorting order 0.
int SortingOrderOf(const SceneObject& object) {
    const Canvas* canvas = Canvas::RootOf(object);
    return canvas ? canvas->sortingOrder : 0;
}

}  // namespace

HM_REGISTER_TYPE(UIScreen)

void UIScreen::Reflect(TypeBuilder<UIScreen>& type) {
    type.Describe(
        "A menu screen: keys and the gamepad stay among its controls while it is the "
        "topmost open screen; Escape or pad B runs onBack.");
    type.Field("firstSelected", &UIScreen::firstSelected,
               "Where navigation starts; the first control in reading order when unset");
    type.Field("onBack", &UIScreen::onBack, "Calls made by Escape or pad B (back one screen)");
}

void UIScreen::OnEnable() {
    openOrder_ = ++nextOpenOrder;
}

UIScreen* UIScreen::Top(const World& world) {
    UIScreen* top = nullptr;
    int topSorting = 0;
    for (UIScreen* s : world.FindObjectsOfType<UIScreen>()) {
        if (!s->IsActiveAndEnabled()) continue;
        const int sorting = SortingOrderOf(s->Owner());
        // A screen on sorting order 5 beats one on 0 even if it opened earlier; at equal orders
        // the later stamp wins.
        if (!top || sorting > topSorting ||
            (sorting == topSorting && s->OpenOrder() > top->OpenOrder())) {
            top = s;
            topSorting = sorting;
        }
    }
    return top;
}

bool UIScreen::Contains(const SceneObject& object) const {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (&t->Object() == &Owner()) return true;
    }
    return false;
}

std::vector<Selectable*> UIScreen::Controls() const {
    std::vector<Selectable*> out;
    const UISystem* ui = GetWorld().TryService<UISystem>();
    if (!ui) return out;
    for (Selectable* s : ui->Selectables()) {
        if (s->IsActiveAndEnabled() && s->IsInteractable() &&
            s->navigation.mode != Navigation::Mode::None && Contains(s->Owner())) {
            out.push_back(s);
        }
    }
    SortInReadingOrder(out);
    return out;
}

Selectable* UIScreen::First() const {
    Selectable* first = firstSelected.Get();
    // The navigation mode is not tested here, so a control that Controls() leaves out can still be
    // the start.
    if (first && first->IsActiveAndEnabled() && first->IsInteractable() &&
        Contains(first->Owner())) {
        return first;
    }
    const std::vector<Selectable*> controls = Controls();
    return controls.empty() ? nullptr : controls.front();
}

void UIScreen::SortInReadingOrder(std::vector<Selectable*>& selectables) {
    std::stable_sort(selectables.begin(), selectables.end(),
                     [](const Selectable* a, const Selectable* b) {
                         // Heights fall into fixed 12-pixel bands, which keeps the ordering
                         // transitive. Centres at y 708 and 700 both give -59 and are ordered by
                         // x; 690 gives -58 and reads later.
                         const Vec2 ca = Centre(*a), cb = Centre(*b);
                         // Screen y grows upwards: the higher row reads first.
                         const float ra = std::floor(-ca.y / kRowPixels);
                         const float rb = std::floor(-cb.y / kRowPixels);
                         if (ra != rb) return ra < rb;
                         return ca.x < cb.x;
                     });
}

}  // namespace hm
