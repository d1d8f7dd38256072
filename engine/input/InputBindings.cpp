// Reading data/input.json into the named axes and buttons of Input:
//   {"axes": {"Horizontal": [{"positive": ["D", "Right"], "negative": ["A", "Left"]},
//                            {"pad": "leftx", "dead": 0.19}]},
//    "buttons": {"Fire": {"keys": ["E"], "mouse": ["left"], "pad": ["x"]}}}
// The records are those of docs/formats.md; the field codec reads them.
#include <map>

#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/TypeBuilder.h"
#include "engine/input/Input.h"

namespace hm {
namespace {

// Adds no fields to AxisSource, only the description the codec needs, so LoadBindings can copy the
// base part straight into the lists that Input keeps.
struct AxisSourceRecord : Input::AxisSource {
    static void Reflect(TypeBuilder<AxisSourceRecord>& type) {
        type.Describe("One source of a named axis; an axis takes the strongest of its sources.")
            .FileRecord("Input bindings");
        type.Field("positive", &Input::AxisSource::positive, "Keys that push towards +1");
        type.Field("negative", &Input::AxisSource::negative, "Keys that push towards -1");
        type.Field("mouse", &Input::AxisSource::mouse, "Mouse movement: \"x\", \"y\" or \"wheel\"");
        type.Field("pad", &Input::AxisSource::pad, "A gamepad axis (\"leftx\", \"righty\")");
        type.Field("sensitivity", &Input::AxisSource::sensitivity,
                   "Keys: units per second towards the target");
        type.Field("gravity", &Input::AxisSource::gravity,
                   "Keys: units per second back to 0 when released");
        type.Field("dead", &Input::AxisSource::dead, "Values below this read as 0");
        type.Field("snap", &Input::AxisSource::snap,
                   "Keys: jump to 0 when the opposite key is pressed");
        type.Field("invert", &Input::AxisSource::invert, "Negate the value");
    }
};
HM_REGISTER_TYPE_AS(AxisSourceRecord, "AxisSource")

struct ButtonRecord {
    std::vector<std::string> keys;
    // Kept as names, unlike Input::Button::mouse, so that LoadBindings can report an unknown one
    // together with its place.
    std::vector<std::string> mouse;
    std::vector<std::string> pad;

    static void Reflect(TypeBuilder<ButtonRecord>& type) {
        type.Describe("A named button: down while any of its keys or buttons is held.")
            .FileRecord("Input bindings");
        type.Field("keys", &ButtonRecord::keys, "Key names (\"E\", \"Left Shift\")");
        type.Field("mouse", &ButtonRecord::mouse, "Mouse buttons: left, right, middle");
        type.Field("pad", &ButtonRecord::pad, "Gamepad buttons (\"a\", \"leftshoulder\")");
    }
};
HM_REGISTER_TYPE_AS(ButtonRecord, "InputButton")

struct BindingsRecord {
    std::map<std::string, std::vector<AxisSourceRecord>> axes;
    std::map<std::string, ButtonRecord> buttons;

    static void Reflect(TypeBuilder<BindingsRecord>& type) {
        type.Describe("The named axes and buttons the game reads (data/input.json).")
            .FileRecord("Input bindings", true);
        type.Field("axes", &BindingsRecord::axes, "Each axis by name, a list of its sources");
        type.Field("buttons", &BindingsRecord::buttons, "Each button by name");
    }
};
HM_REGISTER_TYPE_AS(BindingsRecord, "InputBindings")

int MouseButtonNumber(const std::string& name) {
    if (name == "left") return 0;
    if (name == "right") return 1;
    if (name == "middle") return 2;
    // Marks an unknown name. The match is exact, so "Left" is unknown too, although key and pad
    // names may be written in either case.
    return -1;
}

}  // namespace

bool Input::LoadBindings(const std::filesystem::path& file, LoadContext& ctx) {
    // ctx may already hold errors from earlier loads, so success is judged by whether the count
    // has grown since here.
    const size_t before = ctx.Errors().size();
    Json json;
    if (!ReadJsonFile(file, json, ctx)) return false;
    // ctx belongs to the caller, so both flags are put back as soon as the record is read; the
    // checks below already run with the caller's values.
    const bool recordsWere = ctx.recordsArePlaces, partialWere = ctx.keepPartialValues;
    ctx.recordsArePlaces = ctx.keepPartialValues = true;
    BindingsRecord data;
    ReadFileRecord(json, data, ctx);
    ctx.recordsArePlaces = recordsWere;
    ctx.keepPartialValues = partialWere;

    // The new bindings are gathered in locals, so a mistake found late leaves axes_ and buttons_
    // untouched.
    std::map<std::string, std::vector<AxisSource>> axes;
    std::map<std::string, Button> buttons;
    for (auto& [name, sources] : data.axes) {
        for (size_t i = 0; i < sources.size(); ++i) {
            const AxisSource& s = sources[i];
            if (!s.mouse.empty() && s.mouse != "x" && s.mouse != "y" && s.mouse != "wheel") {
                // The place names the entry for the error that follows, counting sources from 0:
                // the second source of Horizontal is axes.Horizontal[1]. The loop then goes on, so
                // later mistakes are reported as well.
                RecordPlace place(ctx, "axes." + name + "[" + std::to_string(i) + "]", "AxisSource",
                                  "mouse");
                ctx.Error("expected \"x\", \"y\" or \"wheel\"");
            }
            // A source with a mistake is added too, but the error count below then rejects the
            // whole set. An axis with an empty list of sources gets no entry here and so remains
            // an unknown name.
            axes[name].push_back(s);
        }
    }
    for (const auto& [name, record] : data.buttons) {
        Button b;
        b.keys = record.keys;
        b.pad = record.pad;
        for (const std::string& m : record.mouse) {
            const int n = MouseButtonNumber(m);
            if (n < 0) {
                RecordPlace place(ctx, "buttons." + name, "InputButton", "mouse");
                ctx.Error("unknown button '" + m + "'");
            } else {
                b.mouse.push_back(n);
            }
        }
        buttons[name] = std::move(b);
    }
    // Errors added by the codec and by the loops above both count, and a single one rejects the
    // whole file.
    if (ctx.Errors().size() != before) return false;
    // Names missing from the new file disappear. Values set by HoldAxis live in heldAxes_ and
    // survive the reload.
    axes_.clear();
    buttons_.clear();
    // Goes through the setters because they fold key and pad names to lower case, which the
    // lookups in Input rely on. The name is copied, as a map's key is const, while the sources are
    // moved.
    for (auto& [name, sources] : axes) SetAxisSources(name, std::move(sources));
    for (auto& [name, b] : buttons) SetButton(name, std::move(b));
    return true;
}

}  // namespace hm
