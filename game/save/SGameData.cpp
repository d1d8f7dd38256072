/*
 * Converts a saved game to compact JSON text and back. Writing appends everything to one string,
 * with overloads that put a record's base fields before its own and leave out optional values that
 * are not set. Reading hands each key to a matching overload, which tries the record's own keys
 * and then its base's, and skips keys nobody knows. Records start blank when read, so a key that
 * was left out comes back as none or 0 and not as a class default.
 */
#include "game/save/SGameData.h"

#include "game/save/SaveTextReader.h"
#include "game/save/SaveTextWriter.h"

namespace game {
namespace {

using W = SaveTextWriter;

// Writes `"name":` after a comma unless it is the object's first key.
struct ObjectWriter {
    std::string& out;
    // Belongs to one object: each nested record gets its own writer, so its commas do not depend
    // on the object around it.
    bool first = true;

    // The name goes in unescaped, so it must not contain quotes or backslashes. The caller has to
    // append exactly one value right after it.
    void Key(std::string_view name) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back('"');
        out.append(name);
        out += "\":";
    }
    void Int(std::string_view name, int32_t v) {
        Key(name);
        W::AppendInt(out, v);
    }
    void Float(std::string_view name, float v) {
        Key(name);
        W::AppendFloat(out, v);
    }
    void String(std::string_view name, const std::optional<std::string>& v) {
        // No value writes no key at all, while an empty string is still written, so the two stay
        // distinct in the text.
        if (!v) return;
        Key(name);
        W::AppendString(out, *v);
    }
    template <size_t N>
    void Floats(std::string_view name, const std::optional<std::array<float, N>>& v) {
        // Tested before Key, since a key without a value would break the JSON.
        if (!v) return;
        Key(name);
        out.push_back('[');
        for (size_t i = 0; i < N; ++i) {
            if (i) out.push_back(',');
            W::AppendFloat(out, (*v)[i]);
        }
        out.push_back(']');
    }
};

// End of the base chain. Each overload below first casts to its base, which selects the base's
// overload; without the cast the call would pick itself and recurse forever. A trap therefore
// comes out as a, p, r, en.
void WriteFields(ObjectWriter& w, const SRoot& r) {
    w.Int("a", r.a);
}
void WriteFields(ObjectWriter& w, const STransform& t) {
    WriteFields(w, static_cast<const SRoot&>(t));
    w.Floats("p", t.p);
    w.Floats("r", t.r);
}
void WriteFields(ObjectWriter& w, const STrap& t) {
    WriteFields(w, static_cast<const STransform&>(t));
    w.Int("en", t.en);
}
void WriteFields(ObjectWriter& w, const SMob& m) {
    WriteFields(w, static_cast<const STransform&>(m));
    w.Float("h", m.h);
}
void WriteFields(ObjectWriter& w, const SDoor& d) {
    WriteFields(w, static_cast<const SRoot&>(d));
    w.Floats("r", d.r);
    w.Int("op", d.op);
    w.Int("fr", d.fr);
    w.String("key", d.key);
}
void WriteFields(ObjectWriter& w, const SSignal& s) {
    WriteFields(w, static_cast<const SRoot&>(s));
    w.Int("s", s.s);
}

template <class R>
void WriteRecord(std::string& out, const R& record) {
    out.push_back('{');
    ObjectWriter w{out};
    // The overload is chosen by the static type R, so a record held as its base type would lose
    // its own fields.
    WriteFields(w, record);
    out.push_back('}');
}

template <class R>
void WriteArray(ObjectWriter& w, std::string_view name, const std::optional<std::vector<R>>& v) {
    // None omits the key, while an empty vector is written as [], so a reader can tell a missing
    // list from an empty one.
    if (!v) return;
    w.Key(name);
    w.out.push_back('[');
    for (size_t i = 0; i < v->size(); ++i) {
        if (i) w.out.push_back(',');
        // Records go straight into the shared string; the commas between them are written here
        // because the enclosing writer's flag only covers keys.
        WriteRecord(w.out, (*v)[i]);
    }
    w.out.push_back(']');
}

// Reading: every record starts blank (0 and none), not from its class defaults.
template <class R>
R Blank() {
    R r;
    r.a = 0;
    // The requires tests pick out the fields R has, so one template serves all record types. A
    // record with p also has an optional r.
    if constexpr (requires { r.p; }) {
        r.p.reset();
        r.r.reset();
    }
    if constexpr (requires { r.en; }) r.en = 0;
    if constexpr (requires { r.h; }) r.h = 0;
    // A door has r but no p, so its rotation is not cleared by the first branch and must be
    // cleared here. Without these resets a door saved without a key name would load with ""
    // instead of none.
    if constexpr (requires { r.op; }) {
        r.r.reset();
        r.op = 0;
        r.fr = 0;
        r.key.reset();
    }
    if constexpr (requires { r.s; }) r.s = 0;
    return r;
}

bool ReadString(SaveTextReader& in, std::optional<std::string>& out) {
    if (in.TakeNull()) {
        out.reset();
        return true;
    }
    // Read into a local first, so a failed read leaves the target as it was.
    std::string s;
    if (!in.ReadString(s)) return false;
    out = std::move(s);
    return true;
}

template <size_t N>
bool ReadFloats(SaveTextReader& in, std::optional<std::array<float, N>>& out) {
    if (in.TakeNull()) {
        out.reset();
        return true;
    }
    std::array<float, N> values{};
    size_t count = 0;
    const bool ok = in.ReadArray([&] {
        // Checked before the element is stored, which keeps the index inside the array: for a
        // door's rotation, N = 4, a fifth number fails here.
        if (count == N) return in.Fail("more than " + std::to_string(N) + " numbers");
        return in.ReadFloat(values[count++]);
    });
    if (!ok) return false;
    // Short arrays fail too: three numbers for a door's rotation are an error and are not padded
    // with zeros.
    if (count != N) return in.Fail("expected " + std::to_string(N) + " numbers");
    out = values;
    return true;
}

// Each record's keys. Known::No: the key is not one of the record's.
enum class Known { No, Read, Bad };
// Separates a bad value from an unknown key: only the unknown key may be skipped, while a bad
// value must stop the read.
Known Result(bool ok) {
    return ok ? Known::Read : Known::Bad;
}
bool ReadInt(SaveTextReader& in, int32_t& field) {
    // A null is consumed and leaves the field as it is, which is 0 for a freshly blanked record.
    return in.TakeNull() || in.ReadInt(field);
}
bool ReadFloat(SaveTextReader& in, float& field) {
    return in.TakeNull() || in.ReadFloat(field);
}

Known ReadField(SaveTextReader& in, std::string_view key, SRoot& r) {
    // Last stop for record keys: what is not matched here has been refused by each derived
    // overload before it, and its value is still unread.
    return key == "a" ? Result(ReadInt(in, r.a)) : Known::No;
}
Known ReadField(SaveTextReader& in, std::string_view key, STransform& t) {
    if (key == "p") return Result(ReadFloats(in, t.p));
    if (key == "r") return Result(ReadFloats(in, t.r));
    return ReadField(in, key, static_cast<SRoot&>(t));
}
Known ReadField(SaveTextReader& in, std::string_view key, STrap& t) {
    if (key == "en") return Result(ReadInt(in, t.en));
    return ReadField(in, key, static_cast<STransform&>(t));
}
Known ReadField(SaveTextReader& in, std::string_view key, SMob& m) {
    if (key == "h") return Result(ReadFloat(in, m.h));
    return ReadField(in, key, static_cast<STransform&>(m));
}
Known ReadField(SaveTextReader& in, std::string_view key, SDoor& d) {
    // Matched at the door level because its r is the door's own four-number array, not one
    // inherited from a base.
    if (key == "r") return Result(ReadFloats(in, d.r));
    if (key == "op") return Result(ReadInt(in, d.op));
    if (key == "fr") return Result(ReadInt(in, d.fr));
    if (key == "key") return Result(ReadString(in, d.key));
    return ReadField(in, key, static_cast<SRoot&>(d));
}
Known ReadField(SaveTextReader& in, std::string_view key, SSignal& s) {
    if (key == "s") return Result(ReadInt(in, s.s));
    return ReadField(in, key, static_cast<SRoot&>(s));
}

template <class R>
bool ReadRecord(SaveTextReader& in, R& out) {
    out = Blank<R>();
    return in.ReadObject([&](std::string_view key) {
        const Known known = ReadField(in, key, out);
        // An unknown key's value is still in the input and has to be skipped before the next key
        // can be read. A known key has consumed its value, so only success or failure is passed
        // on.
        return known == Known::No ? in.Skip() : known == Known::Read;
    });
}

template <class R>
bool ReadOptionalRecord(SaveTextReader& in, std::optional<R>& out) {
    if (in.TakeNull()) {
        out.reset();
        return true;
    }
    R r;
    // The record becomes visible in the target only when all of it was read.
    if (!ReadRecord(in, r)) return false;
    out = std::move(r);
    return true;
}

template <class R>
bool ReadRecords(SaveTextReader& in, std::optional<std::vector<R>>& out) {
    if (in.TakeNull()) {
        out.reset();
        return true;
    }
    std::vector<R> records;
    const bool ok = in.ReadArray([&] {
        // The record is added first and filled in place. The reference from back() is used only
        // within this call, so a later reallocation of the vector does no harm.
        records.emplace_back();
        return ReadRecord(in, records.back());
    });
    if (!ok) return false;
    out = std::move(records);
    return true;
}

}  // namespace

void SGameData::AppendJsonText(std::string& out) const {
    // Appends without clearing, so text already in the string stays in front.
    out.push_back('{');
    ObjectWriter w{out};
    w.Float("_health", _health);
    w.Float("_look_y", _look_y);
    w.Int("_score", _score);
    w.String("_music", _music);
    w.String("_inventory", _inventory);
    w.Int("_fuot", _fuot);
    w.Int("_clr", _clr);
    if (_player) {
        w.Key("_player");
        // The writer refers to this same string, so writing the record directly puts it right
        // behind its key.
        WriteRecord(out, *_player);
    }
    WriteArray(w, "_actives", _actives);
    WriteArray(w, "_enables", _enables);
    WriteArray(w, "_items", _items);
    WriteArray(w, "_ptrans", _ptrans);
    WriteArray(w, "_fakits", _fakits);
    WriteArray(w, "_powders", _powders);
    WriteArray(w, "_triggers", _triggers);
    WriteArray(w, "_notes", _notes);
    WriteArray(w, "_objects", _objects);
    WriteArray(w, "_doors", _doors);
    WriteArray(w, "_traps", _traps);
    WriteArray(w, "_mobs", _mobs);
    WriteArray(w, "_sig", _sig);
    WriteArray(w, "_anim", _anim);
    WriteArray(w, "_au", _au);
    w.String("_lists", _lists);
    out.push_back('}');
}

std::string SGameData::ToJsonText() const {
    // About 50 characters a record: one allocation for the whole text, as a rule.
    size_t records = 1;
    // With 100 records in the arrays, records reaches 101 and 256 + 101 × 56 = 5912 characters are
    // reserved. This is only a hint: longer text makes the string grow, and an array left out of
    // the count is still written.
    auto count = [&](const auto& array) { records += array ? array->size() : 0; };
    count(_actives);
    count(_enables);
    count(_items);
    count(_ptrans);
    count(_fakits);
    count(_powders);
    count(_triggers);
    count(_notes);
    count(_objects);
    count(_doors);
    count(_traps);
    count(_mobs);
    count(_sig);
    count(_anim);
    count(_au);
    std::string out;
    out.reserve(256 + records * 56);
    AppendJsonText(out);
    return out;
}

bool SGameData::FromJsonText(std::string_view text, SGameData& out, std::string& error) {
    // Everything is read into a local, so a failed load leaves the caller's data untouched.
    SGameData d;
    d._health = 0;
    d._look_y = 0;
    d._score = 0;
    d._music.reset();
    d._inventory.reset();
    d._fuot = 0;
    d._clr = 0;
    SaveTextReader in(text);
    auto num = [&](int32_t& field) { return ReadInt(in, field); };
    auto real = [&](float& field) { return ReadFloat(in, field); };
    // Empty input gets its own message, because the object reader is not started on it.
    const bool ok = in.AtEnd() ? in.Fail("no text") : in.ReadObject([&](std::string_view key) {
        if (key == "_health") return real(d._health);
        if (key == "_look_y") return real(d._look_y);
        if (key == "_score") return num(d._score);
        if (key == "_music") return ReadString(in, d._music);
        if (key == "_inventory") return ReadString(in, d._inventory);
        if (key == "_fuot") return num(d._fuot);
        if (key == "_clr") return num(d._clr);
        if (key == "_player") return ReadOptionalRecord(in, d._player);
        if (key == "_actives") return ReadRecords(in, d._actives);
        if (key == "_enables") return ReadRecords(in, d._enables);
        if (key == "_items") return ReadRecords(in, d._items);
        if (key == "_ptrans") return ReadRecords(in, d._ptrans);
        if (key == "_fakits") return ReadRecords(in, d._fakits);
        if (key == "_powders") return ReadRecords(in, d._powders);
        if (key == "_triggers") return ReadRecords(in, d._triggers);
        if (key == "_notes") return ReadRecords(in, d._notes);
        if (key == "_objects") return ReadRecords(in, d._objects);
        if (key == "_doors") return ReadRecords(in, d._doors);
        if (key == "_traps") return ReadRecords(in, d._traps);
        if (key == "_mobs") return ReadRecords(in, d._mobs);
        if (key == "_sig") return ReadRecords(in, d._sig);
        if (key == "_anim") return ReadRecords(in, d._anim);
        if (key == "_au") return ReadRecords(in, d._au);
        if (key == "_lists") return ReadString(in, d._lists);
        return in.Skip();
    });
    // Checked only after a good read, so an earlier error keeps its own message.
    if (ok && !in.AtEnd()) in.Fail("text after the record");
    // The reader's error text decides the outcome, which is why the result of Fail can be ignored
    // above. The caller's error string is written only on failure.
    if (!in.Error().empty()) {
        error = in.Error();
        return false;
    }
    out = std::move(d);
    return true;
}

}  // namespace game
