/*
 * Copies the state of a level into one SGameData record, stores it as JSON text in the preference
 * store, and puts it back. SaveGame captures at once, but the text is written by a delayed
 * routine, or by OnDestroy if the scene ends first; gameData and writePending_ carry the record
 * between the two. StoreCurrent pushes the replaced save down a ring of two older ones, and
 * LoadGame walks that ring until a text parses and fits the scene's lists. Saving is refused until
 * the start-up load in LateUpdate has run. Capture, Misfit and Apply must skip the same entries,
 * because records are matched by position.
 */
#include "game/save/SaveManager.h"

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/data/Prefs.h"
#include "engine/data/TypeInfo.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalManager.h"
#include "game/core/ISendSignalHandler.h"
#include "game/enemies/Mob.h"
#include "game/enemies/Trap.h"
#include "game/objects/ObjectDoor.h"
#include "game/objects/ObjectView.h"
#include "game/player/PlayerController.h"
#include "game/ui/InventorySystem.h"

namespace game {
namespace {

// The static list gives the accessors below something that outlives the call, since they return
// references even when there is no GameManager.
const std::vector<hm::Ref<hm::SceneObject>>& NoObjects() {
    static const std::vector<hm::Ref<hm::SceneObject>> none;
    return none;
}

// The GameManager's three lists (empty without one).
const std::vector<hm::Ref<hm::SceneObject>>& PartTransformers() {
    return GameManager::Instance ? GameManager::Instance->PartTransformers() : NoObjects();
}
const std::vector<hm::Ref<hm::SceneObject>>& RespawnObjects() {
    return GameManager::Instance ? GameManager::Instance->RespawnObjects() : NoObjects();
}
const std::vector<hm::Ref<hm::SceneObject>>& Powders() {
    return GameManager::Instance ? GameManager::Instance->Powders() : NoObjects();
}

// Returns the first component that implements the interface, or null. Capture, Misfit, Apply and
// the fingerprint all ask here, so they agree on which objects of m_Signals own a record.
ISendSignalHandler* ReceiverOf(const hm::SceneObject& o) {
    for (const auto& c : o.Components()) {
        if (auto* r = dynamic_cast<ISendSignalHandler*>(c.get())) return r;
    }
    return nullptr;
}

// The list holds objects, while the Trap may sit on a child. The result can be null, and both
// callers check for it.
Trap* TrapOf(const hm::SceneObject& o) {
    return o.GetComponentInChildren<Trap>(true);
}

// Writes the form that SRoot::On() reads back: exactly 1 for on.
int32_t Flag(bool on) {
    return on ? 1 : 0;
}

// The active flags of a list of objects.
std::vector<SRoot> ActiveFlags(const std::vector<hm::Ref<hm::SceneObject>>& list) {
    std::vector<SRoot> out;
    out.reserve(list.size());
    for (const auto& ref : list) {
        // A dead reference adds no placeholder, so record i belongs to the i-th live entry, not to
        // list slot i. For a list of A, a dead entry and C, two records result and C has index 1.
        if (const hm::SceneObject* o = ref.Get()) out.push_back(SRoot{Flag(o->ActiveSelf())});
    }
    return out;
}

// The counterpart of ActiveFlags: the index advances for live entries alone. Without an array
// nothing changes, and objects beyond the last record keep the state they have.
void ApplyActiveFlags(const std::vector<hm::Ref<hm::SceneObject>>& list,
                      const std::optional<std::vector<SRoot>>& flags) {
    if (!flags) return;
    size_t i = 0;
    for (const auto& ref : list) {
        hm::SceneObject* o = ref.Get();
        if (!o) continue;
        if (i >= flags->size()) return;
        o->SetActive((*flags)[i++].On());
    }
}

// Walks the live entries of `list` with the record of the same index.
template <class T, class R, class F>
void Pair(const std::vector<hm::Ref<T>>& list, const std::optional<std::vector<R>>& records,
          F&& apply) {
    if (!records) return;
    size_t i = 0;
    for (const auto& ref : list) {
        T* item = ref.Get();
        // Skipped before the index moves, just as Capture skips it; advancing here would hand each
        // later entry its neighbour's record.
        if (!item) continue;
        // LoadGame compares the counts through Misfit before applying, but applying records can
        // itself change which entries are live, so the index is still bounded here.
        if (i >= records->size()) return;
        apply(*item, (*records)[i++]);
    }
}

// Counts entries the way Capture records them, which makes the result comparable with the size of
// a saved array.
template <class T>
size_t LiveCount(const std::vector<hm::Ref<T>>& list) {
    size_t n = 0;
    for (const auto& ref : list) n += ref.Get() ? 1 : 0;
    return n;
}

// Looks up the dynamic type, so a component held through a base-class reference is reported under
// its own type. Types that are not registered all read as "?" and cannot be told apart in the
// fingerprint.
std::string TypeNameOf(const hm::Object& o) {
    const hm::TypeInfo* info = hm::TypeRegistry::Get().Find(std::type_index(typeid(o)));
    return info ? info->name : std::string("?");
}

// 64-bit FNV-1a.
struct Fingerprint {
    uint64_t hash = 1469598103934665603ull;
    void Add(std::string_view s) {
        for (const char c : s) {
            // The cast stops bytes above 127 from being sign-extended into the upper bits, so the
            // hash does not depend on whether char is signed on the platform.
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        hash ^= 0xFF;  // separates "ab","c" from "a","bc"
        hash *= 1099511628211ull;
    }
    std::string Text() const {
        // Room for 16 hex digits and the terminating zero; zero padding keeps the text at the same
        // width for small values.
        char buffer[17];
        std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
        return buffer;
    }
};

// A record's rotation (w first). The record's default [0, 0, 0, 0] is no rotation;
// rounding to 4 places leaves the others a hair off unit length.
hm::Quat RotationOf(const std::array<float, 4>& r) {
    const hm::Quat q(r[0], r[1], r[2], r[3]);
    const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // The threshold avoids a division by zero: [0, 0, 0, 0] has length 0 and becomes the identity.
    // A rounded [0.7071, 0, 0.7071, 0] has length 0.99999 and is scaled back to 0.70711 in both
    // places.
    return length > 1e-6f ? q / length : hm::kQuatIdentity;
}

// Fresh is a text that parses but has no `_player`, such as the one NewGame stores; Complete has
// one and counts as real progress. The difference decides what enters the ring and what may be
// loaded.
enum class TextKind { Empty, Unreadable, Fresh, Complete };

// `data` is filled for Fresh and Complete only. For Unreadable it keeps its former content and
// `error` is set, so callers must look at the kind before using either.
TextKind Classify(const std::string& text, SGameData& data, std::string& error) {
    if (text.empty()) return TextKind::Empty;
    if (!SGameData::FromJsonText(text, data, error)) return TextKind::Unreadable;
    return data._player ? TextKind::Complete : TextKind::Fresh;
}

}  // namespace

// Set in Awake and cleared in OnDestroy. The static entry points go through it and do nothing, or
// return false, when no manager exists.
hm::Ref<SaveManager> SaveManager::Instance;
// Set by each LoadGame that passes the m_IsOn check, even if no save is then found. Being static,
// it outlasts the scene.
float SaveManager::TimeLoad = 0;

HM_REGISTER_TYPE(SaveManager)

void SaveManager::Reflect(hm::TypeBuilder<SaveManager>& type) {
    using S = SaveManager;
    type.Describe("Keeps the player's progress: autosave, save volumes, the start-up load.");
    type.Field("m_IsOn", &S::m_IsOn, "Saving and loading are allowed");
    type.Field("m_Icon_Save", &S::m_Icon_Save, "Save icon; its object is shown while writing");
    type.Field("m_Timer_Save", &S::m_Timer_Save,
               "Autosave period, s; also how long no enemy may have come near");
    type.Field("m_Player", &S::m_Player, "The player");
    type.Field("m_Actives", &S::m_Actives, "Objects whose active flag is saved");
    type.Field("m_Items", &S::m_Items, "Item objects lying in the world");
    type.Field("m_Triggers", &S::m_Triggers, "Trigger-volume objects");
    type.Field("m_Notes", &S::m_Notes, "Readable notes (read state)");
    type.Field("m_Objects", &S::m_Objects, "Objects whose placement is saved");
    type.Field("m_Mobs", &S::m_Mobs, "Enemies (placement and health)");
    type.Field("m_Doors", &S::m_Doors, "Doors (rotation, open, first run, key)");
    type.Field("m_Components", &S::m_Components, "Components whose enabled flag is saved");
    type.Field("m_Signals", &S::m_Signals, "Objects that carry a signal receiver");
    type.Field("m_Animations", &S::m_Animations, "Animations whose playing state is saved");
    type.Field("m_Audios", &S::m_Audios, "Sounds whose playing state is saved");
    type.Field("m_Loader", &S::m_Loader,
               "The scene's loader object; activated to load the saved game from the menu");
    type.Field("m_UIRestore", &S::m_UIRestore,
               "Menu entry that restores the previous save; shown when there is one");
    type.State("frameCounter", &S::frameCounter, "Frames counted after the start, up to 10");
    type.State("lastSave", &S::lastSave, "Scaled time of the last autosave check, s");
    type.State("m_StopSave", &S::m_StopSave, "Saves are suspended");
    type.Property("gameData", [](const S& s) { return s.gameData.ToJsonText(); });
    type.Property("TimeLoad", [](const S&) { return TimeLoad; });
    type.Property("StartupLoadDone", [](const S& s) { return s.StartupLoadDone(); });
    // Save, Load and the two load events call static functions that act on Instance, so the object
    // passed to these lambdas is ignored.
    type.OperationFn(
        "Save", [](S&) { Save(); }, "Captures and writes the game");
    type.OperationFn(
        "Load", [](S&) { Load(); }, "Reads and applies the saved game in place");
    type.Operation("NewGame", &S::NewGame, "A fresh record; with true, stored at once");
    type.Operation("EventStopSave", &S::EventStopSave, "Suspends saving");
    type.Operation("EventRunSave", &S::EventRunSave, "Resumes saving");
    type.OperationFn(
        "EventLoadGame", [](S&) { ContinueGame(); },
        "Loads the saved game (through m_Loader when set)");
    type.OperationFn(
        "EventRestorePreviousSave", [](S&) { RestorePreviousSave(); },
        "Makes the previous save current and loads it");
}

// The first manager keeps its place; a later one destroys its own object. OnDestroy of that
// duplicate returns early because Instance is not it, so it neither writes nor clears anything.
void SaveManager::Awake() {
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(&Owner());
        return;
    }
    Instance = this;
}

void SaveManager::OnDestroy() {
    if (Instance.Get() != this) return;
    // The scene ends (a load, the end of the program) with a save captured but not yet
    // written: write it now rather than lose it.
    WritePending();
    Instance = nullptr;
}

// Reached from the routine and from OnDestroy. Clearing the flag first makes sure that one capture
// is written once, whichever comes first.
void SaveManager::WritePending() {
    if (!writePending_) return;
    writePending_ = false;
    if (hm::Prefs* prefs = Store()) {
        StoreCurrent(*prefs, gameData.ToJsonText());
        prefs->Save();
    }
}

// Resetting the counter arms the start-up sequence in LateUpdate, which runs the load when the
// count reaches 2.
void SaveManager::Start() {
    ShowIcon(false);
    frameCounter = 0;
    UpdateRestoreEntry();
}

// Must follow each change to the ring, since the entry's visibility is a copy of HasPreviousSave
// and not updated by itself.
void SaveManager::UpdateRestoreEntry() {
    if (hm::SceneObject* entry = m_UIRestore.Get()) entry->SetActive(HasPreviousSave());
}

void SaveManager::ShowIcon(bool shown) {
    if (hm::Image* icon = m_Icon_Save.Get()) icon->Owner().SetActive(shown);
}

// May return null when the world offers no preference service; every caller checks before using
// it.
hm::Prefs* SaveManager::Store() const {
    return GetWorld().TryService<hm::Prefs>();
}

void SaveManager::Save() {
    if (SaveManager* s = Instance.Get()) s->SaveGame();
}

void SaveManager::Load() {
    if (SaveManager* s = Instance.Get()) s->LoadGame();
}

// Runs two things in turn: the start-up load, on the second counted frame, and after that the
// periodic autosave check. The counter stops at 10, so the start-up branch is not entered again
// until Start resets it.
void SaveManager::LateUpdate() {
    const float t = GetTime().TimeSinceStart();
    if (frameCounter <= 9) {
        ++frameCounter;
        // The autosave clock is scaled time, so a time scale of 0 would hold back the periodic
        // check.
        if (frameCounter == 1) GetWorld().GetTime().SetTimeScale(1);
        if (frameCounter == 2) {
            // False covers each way of having nothing to apply: saving switched off, no store, no
            // text, a stored new game, or no save that fits. The record then returns to its
            // defaults in memory, and the store is left alone.
            if (!LoadGame()) {
                if (GlobalManager::StartMenu()) GameManager::HideLoadAndResume();
                NewGame(false);
            }
            // Set whether or not a game was found. If it depended on success, SaveGame would
            // refuse for the whole session of a new player.
            startupLoadDone_ = true;
        }
    }
    // Before the start-up load nothing is checked: in a scene loaded again the condition
    // already holds in frame 1, and a save then would capture the fresh scene.
    if (!startupLoadDone_) return;
    if (t - lastSave > m_Timer_Save) {
        const PlayerController* player = m_Player.Get();
        // An autosave needs a living, active player above the minimum health and a quiet spell of
        // at least one full period, so that a save is not made in the middle of a fight.
        if (player && player->IsActive && player->Health() > kAutosaveMinHealth &&
            PlayerController::GetLastMobCheck() > m_Timer_Save) {
            SaveGame();
        }
        // Moved on even when the conditions failed, so a refused autosave waits a whole period.
        // With a period of 60, a check refused at 61 is repeated after 121, not in the next frame.
        lastSave = t;
    }
}

// Stores local values, with the rotation w first, which is the order RotationOf reads. The flag is
// the object's own one, not the state it inherits from its parents.
STransform SaveManager::GetSTFromTransform(const hm::Transform& t) {
    STransform st;
    const hm::Vec3 p = t.LocalPosition();
    const hm::Quat r = t.LocalRotation();
    st.p = std::array<float, 3>{p.x, p.y, p.z};
    st.r = std::array<float, 4>{r.w, r.x, r.y, r.z};
    st.a = Flag(t.Object().ActiveSelf());
    return st;
}

void SaveManager::SetTransformFromST(hm::Transform& t, const STransform& st) {
    // A record read without `p` or `r` leaves that part as the scene has it.
    if (st.p) t.SetLocalPosition(hm::Vec3((*st.p)[0], (*st.p)[1], (*st.p)[2]));
    if (st.r) t.SetLocalRotation(RotationOf(*st.r));
    // Comes after the placement, so code that runs on activation already finds the restored
    // position and rotation.
    t.Object().SetActive(st.a == 1);
}

// Hashes names, sizes, object paths and, for components, type names, in a fixed order. The result
// is stored in saves, so changing a label, the order of these calls or the separator makes
// existing saves mismatch. A new saved list needs a call here as well as in Capture, Misfit and
// Apply.
std::string SaveManager::ListsFingerprint() const {
    Fingerprint f;
    auto objects = [&](std::string_view name, const std::vector<hm::Ref<hm::SceneObject>>& list) {
        f.Add(name);
        f.Add(std::to_string(list.size()));
        for (const auto& ref : list) f.Add(ref ? ref->Path() : std::string("-"));
    };
    auto components = [&](std::string_view name, const auto& list) {
        f.Add(name);
        f.Add(std::to_string(list.size()));
        for (const auto& ref : list) {
            if (const auto* c = ref.Get()) {
                f.Add(c->Owner().Path());
                f.Add(TypeNameOf(*c));
            } else {
                f.Add("-");
            }
        }
    };
    objects("actives", m_Actives);
    objects("items", m_Items);
    objects("triggers", m_Triggers);
    components("notes", m_Notes);
    objects("objects", m_Objects);
    components("mobs", m_Mobs);
    components("doors", m_Doors);
    components("enables", m_Components);
    objects("signals", m_Signals);
    // Capture records only those signal objects that have a receiver. Two scenes with equal paths
    // but different receivers would therefore align differently, and this extra pass tells them
    // apart.
    for (const auto& ref : m_Signals) f.Add(ref && ReceiverOf(*ref) ? "r" : "-");
    components("anim", m_Animations);
    components("au", m_Audios);
    objects("traps", InventorySystem::Traps());
    objects("ptrans", PartTransformers());
    objects("fakits", RespawnObjects());
    objects("powders", Powders());
    return f.Text();
}

// Returns an empty string when the record can be applied, otherwise the reason as text for the
// log. A matching fingerprint does not end the test, because the counts must agree as well.
std::string SaveManager::Misfit(const SGameData& data) const {
    if (data._lists && *data._lists != ListsFingerprint()) {
        return "it was written by other lists of this level (fingerprint " + *data._lists +
               ", the scene's " + ListsFingerprint() + ")";
    }
    // Without a fingerprint (or with a matching one) every array must match its list.
    std::string misfit;
    // An absent array counts as 0 entries, which fits an empty list and nothing else. Only the
    // first mismatch is kept: 11 saved doors for 12 live ones give "_doors holds 11 entries for 12
    // in the scene's list".
    auto check = [&](const char* name, const auto& array, size_t live) {
        const size_t n = array ? array->size() : 0;
        if (misfit.empty() && n != live) {
            misfit = std::string(name) + " holds " + std::to_string(n) + " entries for " +
                     std::to_string(live) + " in the scene's list";
        }
    };
    // Signals are counted by receivers and not by LiveCount, since an object without a receiver
    // gets no record.
    size_t receivers = 0;
    for (const auto& ref : m_Signals) receivers += ref && ReceiverOf(*ref) ? 1 : 0;
    check("_doors", data._doors, LiveCount(m_Doors));
    check("_mobs", data._mobs, LiveCount(m_Mobs));
    check("_traps", data._traps, LiveCount(InventorySystem::Traps()));
    check("_objects", data._objects, LiveCount(m_Objects));
    check("_sig", data._sig, receivers);
    check("_actives", data._actives, LiveCount(m_Actives));
    check("_enables", data._enables, LiveCount(m_Components));
    check("_items", data._items, LiveCount(m_Items));
    check("_ptrans", data._ptrans, LiveCount(PartTransformers()));
    check("_fakits", data._fakits, LiveCount(RespawnObjects()));
    check("_powders", data._powders, LiveCount(Powders()));
    check("_triggers", data._triggers, LiveCount(m_Triggers));
    check("_notes", data._notes, LiveCount(m_Notes));
    check("_anim", data._anim, LiveCount(m_Animations));
    check("_au", data._au, LiveCount(m_Audios));
    return misfit.empty() ? misfit : "it does not fit the scene's lists: " + misfit;
}

// Reads the scene into gameData in place. Fields not assigned here, such as `_music`, keep the
// value they were loaded with. The lists may be walked in any order, but within each list the
// order of the live entries is the link to Apply.
void SaveManager::Capture() {
    SGameData& d = gameData;
    // Without a player these three fields keep their earlier values. If `_player` was absent
    // before, the text stays Fresh and will not be loaded as a saved game.
    if (PlayerController* player = m_Player.Get()) {
        d._player = GetSTFromTransform(player->GetTransform());
        d._health = player->Health();
        d._look_y = player->Axis.y;
    }
    d._inventory = InventorySystem::StorageToString();
    d._score = GameManager::Instance ? GameManager::Instance->Score() : 0;
    d._fuot = Flag(InventorySystem::FirstUseOfTrap());
    d._clr = Flag(PlayerController::IsBlack());

    std::vector<SDoor> doors;
    doors.reserve(m_Doors.size());
    for (const auto& ref : m_Doors) {
        const ObjectDoor* door = ref.Get();
        if (!door) continue;
        // Filled by hand instead of through GetSTFromTransform, because a door's position is not
        // captured.
        SDoor s;
        const hm::Quat r = door->GetTransform().LocalRotation();
        s.r = std::array<float, 4>{r.w, r.x, r.y, r.z};
        s.op = Flag(door->IsOpen);
        s.fr = Flag(door->FirstRun);
        s.key = door->GetKeyName();
        s.a = Flag(door->Owner().ActiveSelf());
        doors.push_back(std::move(s));
    }
    d._doors = std::move(doors);

    std::vector<SMob> mobs;
    mobs.reserve(m_Mobs.size());
    for (const auto& ref : m_Mobs) {
        const Mob* mob = ref.Get();
        if (!mob) continue;
        SMob s;
        // Assigns the base part as a whole; the field that SMob adds is set separately below.
        static_cast<STransform&>(s) = GetSTFromTransform(mob->GetTransform());
        s.h = mob->Health();
        mobs.push_back(s);
    }
    d._mobs = std::move(mobs);

    std::vector<STrap> traps;
    for (const auto& ref : InventorySystem::Traps()) {
        const hm::SceneObject* o = ref.Get();
        if (!o) continue;
        STrap s;
        static_cast<STransform&>(s) = GetSTFromTransform(o->GetTransform());
        const Trap* trap = TrapOf(*o);
        // An object without a Trap component still gets a record, with 0, so that the indexes stay
        // aligned with the list.
        s.en = Flag(trap && trap->IsActive());
        traps.push_back(s);
    }
    d._traps = std::move(traps);

    std::vector<STransform> objects;
    objects.reserve(m_Objects.size());
    for (const auto& ref : m_Objects) {
        if (const hm::SceneObject* o = ref.Get())
            objects.push_back(GetSTFromTransform(o->GetTransform()));
    }
    d._objects = std::move(objects);

    std::vector<SSignal> signals;
    for (const auto& ref : m_Signals) {
        const hm::SceneObject* o = ref.Get();
        ISendSignalHandler* receiver = o ? ReceiverOf(*o) : nullptr;
        if (!receiver) continue;
        // The inner braces initialise the SRoot base, the second value is the progress field `s`.
        signals.push_back(SSignal{{Flag(o->ActiveSelf())}, receiver->GetInSignals()});
    }
    d._sig = std::move(signals);

    d._actives = ActiveFlags(m_Actives);
    std::vector<SRoot> enables;
    // This is the component's own enabled flag, independent of whether its object is active.
    for (const auto& ref : m_Components) {
        if (const hm::Component* c = ref.Get()) enables.push_back(SRoot{Flag(c->Enabled())});
    }
    d._enables = std::move(enables);
    d._items = ActiveFlags(m_Items);
    d._ptrans = ActiveFlags(PartTransformers());
    d._fakits = ActiveFlags(RespawnObjects());
    d._powders = ActiveFlags(Powders());
    d._triggers = ActiveFlags(m_Triggers);
    std::vector<SRoot> notes;
    for (const auto& ref : m_Notes) {
        if (const ObjectView* note = ref.Get()) notes.push_back(SRoot{Flag(note->IsActive())});
    }
    d._notes = std::move(notes);
    std::vector<SRoot> anims;
    for (const auto& ref : m_Animations) {
        // Whether it plays is recorded, not how far it has got; the same holds for the sounds
        // below.
        if (const hm::Animation* a = ref.Get()) anims.push_back(SRoot{Flag(a->IsPlaying())});
    }
    d._anim = std::move(anims);
    std::vector<SRoot> audios;
    for (const auto& ref : m_Audios) {
        if (const hm::AudioSource* a = ref.Get()) audios.push_back(SRoot{Flag(a->IsPlaying())});
    }
    d._au = std::move(audios);
    // Taken in the same call as the arrays, so that both describe the same state of the lists.
    d._lists = ListsFingerprint();
}

// Captures now and writes later, so the save shows the moment of the call and not that of the
// write. Does nothing while saving is switched off or suspended.
void SaveManager::SaveGame() {
    if (!m_IsOn || m_StopSave) return;
    if (!startupLoadDone_) {
        // Until the start-up load has read the saved game, the scene is the designed one:
        // storing it would replace the player's progress.
        hm::Log::Info("SaveManager.SaveGame(): skipped, the saved game is not loaded yet");
        return;
    }
    ShowIcon(true);
    Capture();
    // A second save within the delay replaces the first: the old routine stops, the wait starts
    // again, and the newer capture is the one written.
    if (coroutine) StopRoutine(coroutine);
    // WritePending does nothing without this flag, and OnDestroy relies on it to finish a save
    // whose routine did not get that far.
    writePending_ = true;
    coroutine = StartRoutine(CSavePrefs());
}

// The first wait puts off the write, the second keeps the icon visible for a while after it.
hm::Routine SaveManager::CSavePrefs() {
    co_await hm::Wait::Seconds(kWriteDelaySeconds);
    WritePending();
    UpdateRestoreEntry();
    co_await hm::Wait::Seconds(kWriteDelaySeconds);
    // Hands freed heap pages back to the system; nothing that is still used is touched.
    malloc_trim(0);
    ShowIcon(false);
    // Marks the routine as finished, so SaveGame and RestorePreviousSave do not try to stop one
    // that has ended.
    coroutine = {};
}

// Replaces the current text after moving the old one to where it belongs. It does not flush; the
// caller must call Save() on the store.
void SaveManager::StoreCurrent(hm::Prefs& prefs, const std::string& text) {
    const std::string current = prefs.GetString(DATA_STRING_NAME);
    // An identical text must not enter the ring, or repeated saves of an unchanged state would
    // push out the real older ones.
    if (current != text) {
        SGameData old;
        std::string error;
        switch (Classify(current, old, error)) {
            case TextKind::Complete:
                // The ring: the current save becomes the previous one.
                if (prefs.HasKey(PREVIOUS_1))
                    prefs.SetString(PREVIOUS_2, prefs.GetString(PREVIOUS_1));
                // Follows the copy to PREVIOUS_2, since the reverse order would lose the older
                // save. Writing D over current C with B and A behind it leaves D, C, B; A drops
                // out.
                prefs.SetString(PREVIOUS_1, current);
                break;
            case TextKind::Unreadable:
                hm::Log::Warning(std::string("SaveManager: the saved game \"") + DATA_STRING_NAME +
                                 "\" cannot be read (" + error + "); it is kept under \"" +
                                 UNREADABLE + "\"");
                // Kept under a key outside the ring, so a text that cannot be parsed does not use
                // up a place there.
                prefs.SetString(UNREADABLE, current);
                break;
            case TextKind::Empty:
            case TextKind::Fresh:
                break;  // nothing of the player's is lost
        }
    }
    prefs.SetString(DATA_STRING_NAME, text);
}

// With false only the record in memory is reset, as after a start without a saved game. With true
// the defaults are stored without `_player`, and a complete current save moves to PREVIOUS_1, from
// where it can be restored.
void SaveManager::NewGame(bool saveGame) {
    hm::Log::Info("SaveManager.NewGame()");
    gameData = SGameData{};
    if (!saveGame) return;
    if (hm::Prefs* prefs = Store()) {
        StoreCurrent(*prefs, gameData.ToJsonText());
        prefs->Save();
        UpdateRestoreEntry();
    }
}

// Finds the newest usable save, repairs the ring if others had to be passed over, and applies the
// result. True means that a game was applied to the scene.
bool SaveManager::LoadGame() {
    if (!m_IsOn) return false;
    hm::Log::Info("SaveManager.LoadGame()");
    TimeLoad = GetTime().TimeSinceStart();
    hm::Prefs* prefs = Store();
    if (!prefs) return false;
    const std::string current = prefs->GetString(DATA_STRING_NAME);
    // With no current text the ring is not searched. Its saves stay in the store, and PREVIOUS_1
    // can still be reached through RestorePreviousSave.
    if (current.empty()) return false;

    // The current save, then the ring, newest first: the first one that reads whole and
    // fits the scene is applied; those that do not are set aside (never dropped unseen).
    const char* const keys[] = {DATA_STRING_NAME, PREVIOUS_1, PREVIOUS_2};
    std::string report;
    bool changed = false;
    // Index into keys: 0 is the current save, 1 and 2 are the ring, -1 means that none was usable.
    int found = -1;
    SGameData data;
    for (int i = 0; i < 3 && found < 0; ++i) {
        const std::string text = prefs->GetString(keys[i]);
        if (text.empty()) continue;
        std::string error;
        const TextKind kind = Classify(text, data, error);
        if (i == 0 && kind != TextKind::Unreadable) gameData = data;
        // Stops before the ring is looked at; otherwise an older save would be loaded over the new
        // game the player has just begun. Nothing in the store has changed at this point.
        if (i == 0 && kind == TextKind::Fresh) return false;  // a new game was stored
        std::string problem;
        const char* aside = UNREADABLE;
        if (kind == TextKind::Unreadable) {
            problem = "cannot be read (" + error + ")";
        } else if (kind != TextKind::Complete) {
            // Reached by ring entries without `_player`: empty texts were skipped above, and a
            // Fresh current one has already returned.
            problem = "is incomplete";
        } else if (std::string misfit = Misfit(data); !misfit.empty()) {
            problem = "is set aside: " + misfit;
            // Readable saves from another layout get a key of their own, so they do not overwrite
            // an unreadable text, or the reverse.
            aside = OTHER_LISTS;
        } else {
            found = i;
            break;
        }
        // Each of the two keys holds a single text, so the one about to be overwritten goes into
        // the log in full.
        if (prefs->HasKey(aside)) {
            report += std::string(" The text under \"") + aside +
                      "\" before it was: " + prefs->GetString(aside) + ".";
        }
        prefs->SetString(aside, text);
        report += std::string(" The saved game \"") + keys[i] + "\" " + problem +
                  "; it is kept under \"" + aside + "\".";
        changed = true;
    }
    if (found > 0) {
        // The newest good one becomes current; the ring closes up behind it.
        prefs->SetString(DATA_STRING_NAME, prefs->GetString(keys[found]));
        // With found at 1, the save in PREVIOUS_2 moves up to PREVIOUS_1. With found at 2, the
        // save from PREVIOUS_2 is now the current one, the text in PREVIOUS_1 has been set aside,
        // and both ring keys go.
        if (found == 1 && prefs->HasKey(PREVIOUS_2)) {
            prefs->SetString(PREVIOUS_1, prefs->GetString(PREVIOUS_2));
        } else {
            prefs->DeleteKey(PREVIOUS_1);
        }
        prefs->DeleteKey(PREVIOUS_2);
        report += std::string(" Loaded \"") + keys[found] + "\" instead.";
    } else if (found < 0) {
        // Whatever these keys held was set aside in the loop. Removing them makes the next start
        // return early at the empty current text instead of repeating the report.
        prefs->DeleteKey(DATA_STRING_NAME);
        prefs->DeleteKey(PREVIOUS_1);
        prefs->DeleteKey(PREVIOUS_2);
        report += " No earlier saved game is left; a new game starts.";
    }
    // Stays false when the current save was usable, so an ordinary load does not write to the
    // store.
    if (changed) {
        hm::Log::Warning("SaveManager.LoadGame:" + report);
        prefs->Save();
        UpdateRestoreEntry();
    }
    if (found < 0) return false;
    // The loop ends at the accepted text, so `data` still holds that record and not one from a
    // later key.
    gameData = std::move(data);
    Apply(gameData);
    return true;
}

// Pushes the record into the scene in place. It does no checking of its own beyond the index
// bounds: LoadGame has already passed the record through Misfit.
void SaveManager::Apply(const SGameData& d) {
    PlayerController* player = m_Player.Get();
    if (player) {
        if (d._player) SetTransformFromST(player->GetTransform(), *d._player);
        player->SetHealth(d._health);
        player->Axis.y = d._look_y;
        player->ProtectDamage(5);
    }
    PlayerController::SetColor(d._clr == 1, false);
    // An absent inventory is treated like an empty one, so items held before the load do not stay
    // by omission.
    InventorySystem::StorageFromString(d._inventory.value_or(""));
    InventorySystem::SetFirstUseOfTrap(d._fuot == 1);
    if (GameManager::Instance) GameManager::Instance->SetScore(d._score);

    Pair(m_Doors, d._doors, [](ObjectDoor& door, const SDoor& s) {
        // The door's position and active flag are left as they are.
        if (s.r) door.GetTransform().SetLocalRotation(RotationOf(*s.r));
        door.IsOpen = s.op == 1;
        door.FirstRun = s.fr == 1;
        const std::string key = s.key.value_or("");
        // An empty or absent key name clears the door's key; otherwise the item data is looked up
        // by name.
        door.SetKeyData(key.empty() ? nullptr : InventorySystem::GetItemData(key));
    });
    Pair(m_Mobs, d._mobs, [](Mob& mob, const SMob& s) {
        SetTransformFromST(mob.GetTransform(), s);
        mob.SetHealth(s.h);
        // A saved health of 0 or less has to bring back a dead enemy, and setting the number is
        // followed by the death handling for that reason.
        if (s.h <= 0) mob.Death(false);
    });
    Pair(InventorySystem::Traps(), d._traps, [](hm::SceneObject& o, const STrap& s) {
        SetTransformFromST(o.GetTransform(), s);
        if (Trap* trap = TrapOf(o)) {
            trap->SetIsActive(s.en == 1);
            // Runs only for traps saved as active, after their placement and armed flag have been
            // set.
            if (s.a == 1) trap->Init();
        }
    });
    Pair(m_Objects, d._objects,
         [](hm::SceneObject& o, const STransform& s) { SetTransformFromST(o.GetTransform(), s); });
    // Pair cannot be used, because the index must also skip live objects without a receiver. With
    // three objects of which the second has none, records 0 and 1 go to the first and the third.
    if (d._sig) {
        size_t i = 0;
        for (const auto& ref : m_Signals) {
            hm::SceneObject* o = ref.Get();
            ISendSignalHandler* receiver = o ? ReceiverOf(*o) : nullptr;
            if (!receiver) continue;
            if (i >= d._sig->size()) break;
            const SSignal& s = (*d._sig)[i++];
            o->SetActive(s.On());
            receiver->SetInSignals(s.s);
        }
    }
    ApplyActiveFlags(m_Actives, d._actives);
    Pair(m_Components, d._enables, [](hm::Component& c, const SRoot& s) { c.SetEnabled(s.On()); });
    ApplyActiveFlags(m_Items, d._items);
    ApplyActiveFlags(PartTransformers(), d._ptrans);
    ApplyActiveFlags(RespawnObjects(), d._fakits);
    ApplyActiveFlags(Powders(), d._powders);
    ApplyActiveFlags(m_Triggers, d._triggers);
    Pair(m_Notes, d._notes, [](ObjectView& note, const SRoot& s) { note.SetIsActive(s.On()); });
    Pair(m_Animations, d._anim, [](hm::Animation& a, const SRoot& s) {
        if (s.On()) {
            a.Play();
        } else {
            // Also stops an animation that the scene started by itself, which would otherwise play
            // on against the saved state.
            a.Stop();
        }
    });
    Pair(m_Audios, d._au, [](hm::AudioSource& a, const SRoot& s) {
        if (s.On()) {
            a.Play();
        } else {
            a.Stop();
        }
    });
}

// Tells whether the current save alone is complete and fits; older saves in the ring are not
// considered, although LoadGame can fall back on them. It changes neither the store nor gameData.
bool SaveManager::HasSavedGame() {
    SaveManager* s = Instance.Get();
    hm::Prefs* prefs = s ? s->Store() : nullptr;
    if (!prefs || !s->m_IsOn) return false;
    SGameData data;
    std::string error;
    return Classify(prefs->GetString(DATA_STRING_NAME), data, error) == TextKind::Complete &&
           s->Misfit(data).empty();
}

// Tests only that a text is there. Whether it can be read and fits is decided when LoadGame gets
// to it.
bool SaveManager::HasPreviousSave() {
    SaveManager* s = Instance.Get();
    hm::Prefs* prefs = s ? s->Store() : nullptr;
    return prefs && s->m_IsOn && !prefs->GetString(PREVIOUS_1).empty();
}

// With a loader set, this only activates that object and returns, so the game is not yet loaded
// when the call ends. Without one, the save is applied to the running scene.
void SaveManager::ContinueGame() {
    SaveManager* s = Instance.Get();
    if (!s) return;
    if (hm::SceneObject* loader = s->m_Loader.Get()) {
        loader->SetActive(true);
        return;
    }
    s->LoadGame();
}

// Rotates the ring by one place and continues from the new current save. With C current and B and
// A behind it, the order becomes B, A, C, then A, C, B, then C, B, A again. True means that the
// rotation was stored, not that the load succeeded.
bool SaveManager::RestorePreviousSave() {
    SaveManager* s = Instance.Get();
    hm::Prefs* prefs = s ? s->Store() : nullptr;
    if (!prefs || !s->m_IsOn || prefs->GetString(PREVIOUS_1).empty()) return false;
    hm::Log::Info("SaveManager.RestorePreviousSave()");
    if (s->coroutine) s->StopRoutine(s->coroutine);  // a pending write would undo it
    s->coroutine = {};
    // Without this, OnDestroy would write the captured game over the restored one as soon as the
    // loader ends the scene.
    s->writePending_ = false;
    // All three texts are read before the first write, since each key is overwritten with the
    // content of another.
    const std::string current = prefs->GetString(DATA_STRING_NAME);
    const std::string previous = prefs->GetString(PREVIOUS_1);
    const std::string older = prefs->GetString(PREVIOUS_2);
    SGameData data;
    std::string error;
    // Only a complete save is worth a place in the ring; a Fresh, empty or unreadable current text
    // is replaced without being passed on.
    const bool keepCurrent = Classify(current, data, error) == TextKind::Complete;
    // A rotation of the ring: restoring again and again goes round, nothing is dropped.
    prefs->SetString(DATA_STRING_NAME, previous);
    if (!older.empty()) {
        prefs->SetString(PREVIOUS_1, older);
        if (keepCurrent) {
            prefs->SetString(PREVIOUS_2, current);
        } else {
            prefs->DeleteKey(PREVIOUS_2);
        }
    } else if (keepCurrent) {
        // With a single older save the two simply change places, so a second restore undoes the
        // first.
        prefs->SetString(PREVIOUS_1, current);
    } else {
        prefs->DeleteKey(PREVIOUS_1);
    }
    // Must come before ContinueGame, because the load that follows takes its text from the store
    // and may take place in a new scene.
    prefs->Save();
    s->UpdateRestoreEntry();
    ContinueGame();
    return true;
}

}  // namespace game
