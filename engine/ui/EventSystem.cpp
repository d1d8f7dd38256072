/*
 * Turns one frame's touches, mouse buttons and navigation keys into calls on the handler
 * interfaces of UI components. Process runs the frame: each pointer is raycast against the targets
 * handed over by SwapTargets, then goes through hover, press, move and release in that order.
 * Pointers that vanished are closed and erased, and navigation comes last. Pointer state lives in
 * pointers_ from frame to frame, while one selection is shared by the pointers and the keys.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISystem.h"

namespace hm {
namespace {

// Measured in unscaled time from the release that made a click to the next press.
constexpr double kDoubleClickSeconds = 0.3;
constexpr float kStickThreshold = 0.5f;

template <class I>
bool HasHandler(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    }
    return false;
}

// The object itself or its nearest parent with an enabled handler of the interface.
template <class I>
SceneObject* FindHandler(SceneObject* o) {
    // The walk lets a press on a child graphic reach the control that contains it.
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent()) {
        if (HasHandler<I>(t->Object())) return &t->Object();
    }
    return nullptr;
}

// Calls every enabled handler of the interface on the object. A handler may change the
// object's components, so they are collected first and checked again before each call.
template <class I, class F>
bool Execute(SceneObject* o, F&& call) {
    if (!o) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : o->Components()) {
        if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<I*>(c));
    }
    // True when a handler was found at the start, even if it was disabled before its turn came.
    return !handlers.empty();
}

// Lists the object and its parents up to the root. Null gives an empty list, which UpdateHover
// relies on for a pointer over nothing.
void Chain(SceneObject* o, std::vector<SceneObject*>& chain) {
    chain.clear();
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent())
        chain.push_back(&t->Object());
}

Vec2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Up:
            return {0, 1};
        case MoveDirection::Down:
            return {0, -1};
        case MoveDirection::None:
            break;
    }
    return {0, 0};
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    // Room for the parent chains of hovered objects, so that hovering allocates nothing.
    constexpr size_t kChainDepth = 32;
    oldChain_.reserve(kChainDepth);
    newChain_.reserve(kChainDepth);
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    // The redirect applies only while the mouse has no entry of its own: if finger 3 drives the
    // mouse, asking for -1 answers for 3.
    if (pointerId == -1 && touchAsMouse_ && !pointers_.count(-1)) pointerId = *touchAsMouse_;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.seen) return false;
    // A held pointer counts even away from every target while its pressed object exists, so
    // dragging off a control still belongs to the UI.
    return it->second.current.Get() || (it->second.held && it->second.press.Get());
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() || !it->second.seen ? nullptr : &it->second.data;
}

// A graphic catches the pointer inside its clip rectangle (none when the width is negative).
bool EventSystem::TargetHit(const Target& target, Vec2 p) {
    const Graphic* g = target.graphic;
    if (!g->IsActiveAndEnabled() || !g->raycastTarget) return false;
    const Vec4& clip = target.clip;
    // The edges count as inside: a clip with x 10 and width 100 accepts 10 to 110.
    if (clip.z >= 0 &&
        (p.x < clip.x || p.x > clip.x + clip.z || p.y < clip.y || p.y > clip.y + clip.w)) {
        return false;
    }
    return g->HitTest(p);
}

SceneObject* EventSystem::Raycast(Vec2 p) const {
    // Targets are stored back to front, so the reverse walk meets the frontmost first.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (TargetHit(*it, p)) return &it->graphic->Owner();
    }
    return nullptr;
}

std::vector<SceneObject*> EventSystem::RaycastAll(Vec2 p) const {
    // Ordered front to back, with one entry per target hit, so an object with two hit graphics
    // appears twice.
    std::vector<SceneObject*> hits;
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (TargetHit(*it, p)) hits.push_back(&it->graphic->Owner());
    }
    return hits;
}

void EventSystem::SetSelected(SceneObject* object) {
    // While the handlers below run, a nested call is dropped, so OnSelect and OnDeselect cannot
    // redirect the selection. Selecting the current object again sends no events.
    if (selecting_ || object == selected_.Get()) return;
    selecting_ = true;
    SceneObject* old = selected_.Get();
    // Changed before either handler runs, so both already see the new object through
    // CurrentSelected.
    selected_ = object;
    BaseEventData e;
    e.selectedObject = object;
    Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(e); });
    selecting_ = false;
}

void EventSystem::Process(Input& input) {
    anyOnUi_ = false;
    touchAsMouse_.reset();
    if (input.MouseFromTouch() && input.TouchCount() > 0)
        touchAsMouse_ = input.GetTouch(0).fingerId;
    // Pointers still unmarked after the input loops are the ones the final sweep closes and
    // erases.
    for (auto& [id, p] : pointers_) p.seen = false;

    for (int i = 0; i < input.TouchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        PointerState& p = pointers_[t.fingerId];
        p.data.pointerId = t.fingerId;
        p.data.button = 0;
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A tap that began and ended within one frame is pressed and released at once.
        const bool pressed = !p.held && (t.phase == TouchPhase::Began || ended);
        ProcessPointer(p, t.position, pressed, ended, true);
    }
    if (!input.MouseFromTouch()) {
        for (int b = 0; b < 3; ++b) {
            const int id = -1 - b;
            const bool down = input.GetMouseButtonDown(b);
            const bool held = input.GetMouseButton(b);
            // Right and middle buttons exist as pointers only while they are involved.
            if (b > 0 && !down && !held) {
                auto known = pointers_.find(id);
                // A press still recorded as held is let through, so its release is delivered on
                // the frame the button comes up.
                if (known == pointers_.end() || !known->second.held) continue;
            }
            PointerState& p = pointers_[id];
            p.data.pointerId = id;
            p.data.button = b;
            const bool pressed = down && !p.held;
            // A click shorter than a frame reports down but not held, so it is pressed and
            // released in the same call.
            const bool released = (p.held || pressed) && !held;
            // Only the left button hovers; otherwise one mouse position would send enter and exit
            // once per button.
            ProcessPointer(p, input.MousePosition(), pressed, released, b == 0);
        }
    }

    // Pointers that are gone (a touch lifted last frame, the mouse taken over by a touch).
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        PointerState& p = it->second;
        if (p.seen) {
            ++it;
            continue;
        }
        if (p.held) {
            // Cleared before Release, so a vanished pointer sends its up and end-of-drag calls but
            // no click.
            p.data.eligibleForClick = false;
            Release(p);
        }
        // Must precede the erase, because the hovered object is remembered in the entry.
        UpdateHover(p, nullptr);
        it = pointers_.erase(it);
    }

    ProcessNavigation(input);
}

void EventSystem::ProcessPointer(PointerState& p, Vec2 position, bool pressed, bool released,
                                 bool hovers) {
    p.seen = true;
    p.data.position = position;
    SceneObject* hit = Raycast(position);
    // Set before the steps below, since Press takes its target from here and FillData copies it
    // into the event.
    p.current = hit;
    p.data.pointerCurrentRaycast = hit;
    const bool touch = p.data.pointerId >= 0;
    // A finger hovers only while it touches. On the first frame held is still false, so pressed
    // has to be tested as well.
    if (hovers && (!touch || pressed || p.held)) UpdateHover(p, hit);
    if (pressed) Press(p);
    // Runs before the release, so a drag reaches its final position before OnEndDrag.
    if (p.held) Move(p);
    if (released) {
        Release(p);
        // A lifted finger leaves what it touched.
        if (touch) UpdateHover(p, nullptr);
    }
    if (hit || (p.held && p.press.Get())) anyOnUi_ = true;
}

// Refreshes the event's object fields from the stored references and clears used, which a handler
// of an earlier event may have set.
void EventSystem::FillData(PointerState& p) {
    p.data.pointerPress = p.press.Get();
    p.data.rawPointerPress = p.rawPress.Get();
    p.data.pointerDrag = p.drag.Get();
    p.data.pointerCurrentRaycast = p.current.Get();
    p.data.used = false;
}

void EventSystem::Press(PointerState& p) {
    PointerEventData& d = p.data;
    SceneObject* raw = p.current.Get();
    d.pressPosition = d.position;
    d.delta = {0, 0};
    d.dragging = false;
    d.eligibleForClick = true;
    p.lastEventPosition = d.position;
    p.held = true;
    p.rawPress = raw;

    // Pressing anything but the selection deselects it (a selectable then selects itself).
    if (FindHandler<ISelectHandler>(raw) != selected_.Get()) SetSelected(nullptr);

    SceneObject* down = FindHandler<IPointerDownHandler>(raw);
    SceneObject* click = FindHandler<IPointerClickHandler>(raw);
    // An object that handles clicks but not presses still becomes the press target, so Release can
    // match it.
    SceneObject* target = down ? down : click;
    const double now = world_.GetTime().UnscaledTimeAsDouble();
    // clickTime is that of the last completed click: a press 0.2 s later on the same target raises
    // clickCount to 2, one 0.4 s later starts again at 1.
    if (target && target == p.lastClick.Get() && now - d.clickTime < kDoubleClickSeconds) {
        ++d.clickCount;
    } else {
        d.clickCount = 1;
    }
    p.press = target;
    // Looked up apart from the press target, so a child can take the press while a parent takes
    // the drag.
    p.drag = FindHandler<IDragHandler>(raw);
    if (!p.drag) p.drag = FindHandler<IBeginDragHandler>(raw);
    FillData(p);
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(PointerState& p) {
    PointerEventData& d = p.data;
    SceneObject* drag = p.drag.Get();
    if (!drag) return;
    if (!d.dragging) {
        // With a threshold of 5, a move of (3, 4) begins the drag and (3, 3) does not. Until then
        // lastEventPosition stays at the press, so the first delta covers the whole distance.
        if (glm::length(d.position - d.pressPosition) < dragThreshold) return;
        d.dragging = true;
        d.delta = d.position - p.lastEventPosition;
        FillData(p);
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    // The frame that begins a drag comes through here too, with lastEventPosition not yet
    // advanced, so OnDrag follows OnBeginDrag with the same delta. A pointer at rest sends
    // nothing.
    if (d.position == p.lastEventPosition) return;
    d.delta = d.position - p.lastEventPosition;
    p.lastEventPosition = d.position;
    FillData(p);
    Execute<IDragHandler>(p.drag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerState& p) {
    PointerEventData& d = p.data;
    d.delta = d.position - p.lastEventPosition;
    FillData(p);
    SceneObject* press = p.press.Get();
    // Goes to the pressed object wherever the pointer is now.
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The object now under the pointer must lead to the same handler that was pressed: moving
    // between two children of one button still clicks it, releasing outside does not.
    SceneObject* click = FindHandler<IPointerClickHandler>(p.current.Get());
    // A drag does not rule out a click by itself; a handler can do so by clearing
    // eligibleForClick.
    if (press && d.eligibleForClick && click == press) {
        d.clickTime = world_.GetTime().UnscaledTimeAsDouble();
        p.lastClick = press;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
        Execute<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // Reset only after the calls above, so the handlers still see the press and drag they belong
    // to.
    d.dragging = false;
    d.eligibleForClick = false;
    p.held = false;
    p.press = nullptr;
    p.drag = nullptr;
}

void EventSystem::UpdateHover(PointerState& p, SceneObject* hit) {
    SceneObject* old = p.enter.Get();
    if (old == hit) return;
    // The lists are kept from one change to the next (a nested change starts empty ones).
    std::vector<SceneObject*> oldChain, newChain;
    oldChain.swap(oldChain_);
    newChain.swap(newChain_);
    Chain(old, oldChain);
    Chain(hit, newChain);
    auto inOld = [&](SceneObject* o) {
        return std::find(oldChain.begin(), oldChain.end(), o) != oldChain.end();
    };
    auto inNew = [&](SceneObject* o) {
        return std::find(newChain.begin(), newChain.end(), o) != newChain.end();
    };
    // Updated before the handlers run, so a nested change compares against the new object, not the
    // old one.
    p.enter = hit;
    FillData(p);
    // Both walks stop at the first shared ancestor, which stays hovered. Going from A to C, both
    // children of B, sends exit to A and enter to C and nothing to B.
    for (SceneObject* o : oldChain) {
        if (inNew(o)) break;
        Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    }
    for (SceneObject* o : newChain) {
        if (inOld(o)) break;
        Execute<IPointerEnterHandler>(o,
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    }
    // Hands the storage back to the members, so the next change can reuse its capacity.
    oldChain.swap(oldChain_);
    newChain.swap(newChain_);
}

void EventSystem::SelectFirst() {
    const UISystem* ui = world_.TryService<UISystem>();
    if (!ui) return;
    std::vector<Canvas*> canvases = ui->SortedCanvases();
    // Starts from the last canvas in sorted order and takes the first whose firstSelected is
    // active. If none qualifies, the selection is left alone.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        SceneObject* first = (*it)->firstSelected.Get();
        if (first && first->ActiveInHierarchy()) {
            SetSelected(first);
            return;
        }
    }
}

bool EventSystem::ReadMove(Input& input, MoveDirection& dir) {
    static const struct {
        const char* key;
        const char* pad;
        MoveDirection dir;
    } kMoves[] = {{"left", "dpleft", MoveDirection::Left},
                  {"right", "dpright", MoveDirection::Right},
                  {"up", "dpup", MoveDirection::Up},
                  {"down", "dpdown", MoveDirection::Down}};
    MoveDirection pressed = MoveDirection::None, held = MoveDirection::None;
    for (const auto& m : kMoves) {
        // The first match in the table wins, so left beats right, up and down when several go down
        // together.
        if (pressed == MoveDirection::None &&
            (input.GetKeyDown(m.key) || input.GetPadButtonDown(m.pad))) {
            pressed = m.dir;
        }
        if (held == MoveDirection::None && (input.GetKey(m.key) || input.GetPadButton(m.pad)))
            held = m.dir;
    }
    // The stick is read only when no key or d-pad direction is held.
    if (held == MoveDirection::None) {
        // The stick's y grows downwards, as game controllers report it.
        const float x = input.GetPadAxis("leftx"), y = -input.GetPadAxis("lefty");
        if (std::max(std::fabs(x), std::fabs(y)) >= kStickThreshold) {
            // The larger axis decides, and an exact diagonal counts as horizontal.
            held = std::fabs(x) >= std::fabs(y)
                       ? (x < 0 ? MoveDirection::Left : MoveDirection::Right)
                       : (y < 0 ? MoveDirection::Down : MoveDirection::Up);
        }
    }
    const double now = world_.GetTime().UnscaledTimeAsDouble();
    if (pressed != MoveDirection::None || (held != MoveDirection::None && held != heldDir_)) {
        dir = pressed != MoveDirection::None ? pressed : held;
        heldDir_ = dir;
        nextRepeat_ = now + repeatDelay;
        return true;
    }
    if (held == MoveDirection::None) {
        // Forgetting the direction makes the next push the same way count as new, without waiting
        // for the repeat.
        heldDir_ = MoveDirection::None;
        return false;
    }
    // The small slack keeps rounding from putting a repeat off by a frame.
    if (now + 1e-9 >= nextRepeat_) {
        nextRepeat_ = now + repeatRate;
        dir = held;
        return true;
    }
    return false;
}

void EventSystem::ProcessNavigation(Input& input) {
    if (!sendNavigationEvents) return;
    SceneObject* selected = selected_.Get();
    if (selected && !selected->ActiveInHierarchy()) {
        // Written directly, not through SetSelected, so no OnDeselect is sent for the inactive
        // object.
        selected_ = nullptr;
        selected = nullptr;
    }
    MoveDirection dir = MoveDirection::None;
    if (ReadMove(input, dir)) {
        UIScreen* screen = UIScreen::Top(world_);
        // With no selection, or one outside the open screen, a move only places the focus; its
        // direction is not applied.
        if (screen && (!selected || !screen->Contains(*selected))) {
            // The open screen takes the focus from whatever lies under it.
            if (Selectable* first = screen->First()) first->Select();
        } else if (!selected) {
            SelectFirst();
        } else {
            AxisEventData e;
            e.selectedObject = selected;
            e.moveDir = dir;
            e.moveVector = DirectionVector(dir);
            Execute<IMoveHandler>(selected, [&](IMoveHandler& h) { h.OnMove(e); });
        }
    }
    if (input.GetKeyDown("tab"))
        StepInReadingOrder(input.GetKey("left shift") || input.GetKey("right shift"));
    // Read again because the move or Tab may have changed it; a submit in the same frame acts on
    // the new selection.
    selected = selected_.Get();
    const bool cancel = input.GetKeyDown("escape") || input.GetPadButtonDown("b");
    BaseEventData e;
    e.selectedObject = selected;
    if (selected) {
        const bool submit = input.GetKeyDown("return") || input.GetKeyDown("space") ||
                            input.GetKeyDown("keypad enter") || input.GetPadButtonDown("a");
        if (submit) Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(e); });
        if (cancel) {
            // Taken afresh from selected_, since OnSubmit may have changed the selection.
            Execute<ICancelHandler>(selected_.Get(), [&](ICancelHandler& h) { h.OnCancel(e); });
        }
    }
    // A handler that marks the event used keeps the same key from also going back a screen. With
    // nothing selected, no handler is asked.
    if (cancel && !e.used) {
        if (UIScreen* screen = UIScreen::Top(world_)) {
            // Recorded before onBack runs, so its handlers already get true from
            // BackTakenThisFrame.
            backFrame_ = world_.GetTime().FrameCount();
            screen->onBack.Invoke();
        }
    }
}

bool EventSystem::BackTakenThisFrame() const {
    // Needs no reset: the answer turns false once the frame count moves on.
    return backFrame_ == world_.GetTime().FrameCount();
}

void EventSystem::StepInReadingOrder(bool backwards) {
    std::vector<Selectable*> order;
    SceneObject* selected = selected_.Get();
    if (UIScreen* screen = UIScreen::Top(world_)) {
        order = screen->Controls();
    } else if (const UISystem* ui = world_.TryService<UISystem>()) {
        // No screen is open: the controls of the selection's canvas.
        const Canvas* canvas = selected ? Canvas::RootOf(*selected) : nullptr;
        for (Selectable* s : ui->Selectables()) {
            // Without a selection there is no canvas to match, so the controls of every canvas
            // take part.
            if (s->IsActiveAndEnabled() && s->IsInteractable() &&
                s->navigation.mode != Navigation::Mode::None &&
                (!canvas || Canvas::RootOf(s->Owner()) == canvas)) {
                order.push_back(s);
            }
        }
        UIScreen::SortInReadingOrder(order);
    }
    if (order.empty()) return;
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&](const Selectable* s) { return &s->Owner() == selected; });
    const int n = static_cast<int>(order.size());
    int next = 0;
    if (at == order.end()) {
        // With the selection absent from the list, Tab enters at the first control and Shift+Tab
        // at the last.
        next = backwards ? n - 1 : 0;
    } else {
        const int i = static_cast<int>(at - order.begin());
        // Wraps at both ends; adding n keeps the index from going negative. With 4 controls, back
        // from 0 gives 3 and forward from 3 gives 0.
        next = backwards ? (i + n - 1) % n : (i + 1) % n;
    }
    order[static_cast<size_t>(next)]->Select();
}

}  // namespace hm
