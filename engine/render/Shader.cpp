#include "engine/render/Shader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/JsonFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/TypeBuilder.h"

namespace hm {
namespace {

uint32_t nextShaderId = 1;

// Keywords enabled for every material: render state of the one renderer a program has.
struct GlobalKeywordState {
    std::vector<std::string> keywords;
    uint64_t version = 1;
};

GlobalKeywordState& Globals() {
    static GlobalKeywordState state;
    return state;
}

bool SafeName(std::string_view name) {
    return Shader::IsSafeName(name);
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

bool HasIncludeLine(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> w = Words(line);
        if (!w.empty() && w[0] == "#include") return true;
    }
    return false;
}

// "#pragma zwrite on | off".
enum class Switch { Off, On };

}  // namespace

template <>
struct EnumNames<BlendMode> {
    static constexpr const char* kNames[] = {"off", "alpha", "additive", "premultiplied"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 4;
};
template <>
struct EnumNames<CullMode> {
    static constexpr const char* kNames[] = {"back", "front", "off"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};
template <>
struct EnumNames<DepthTest> {
    static constexpr const char* kNames[] = {"less", "lequal", "always"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};
template <>
struct EnumNames<Switch> {
    static constexpr const char* kNames[] = {"off", "on"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 2;
};

namespace {

// The state a shader's "#pragma NAME value" lines set, read by the field codec one line at a
// time (other pragmas are the compiler's and pass through).
struct ShaderHeader {
    std::vector<std::string> keywords;
    int passes = 1;
    Json queue;
    BlendMode blend = BlendMode::Off;
    Switch zwrite = Switch::On;
    DepthTest ztest = DepthTest::LessEqual;
    CullMode cull = CullMode::Back;

    static void Reflect(TypeBuilder<ShaderHeader>& type) {
        type.Describe("Lines \"#pragma NAME value\" at the top of data/shaders/<name>.glsl.")
            .FileRecord("Shaders", true);
        type.Field("keywords", &ShaderHeader::keywords,
                   "Keywords a material or the globals may enable, at most 32");
        type.Field("passes", &ShaderHeader::passes, "Number of passes, 1 to 16 (default 1)");
        type.Field("queue", &ShaderHeader::queue,
                   "opaque (2000, the default), transparent (3000), overlay (4000) or a number");
        type.Field("blend", &ShaderHeader::blend, "off (default), alpha, additive, premultiplied");
        type.Field("zwrite", &ShaderHeader::zwrite, "on (default) or off");
        type.Field("ztest", &ShaderHeader::ztest, "less, lequal (default) or always");
        type.Field("cull", &ShaderHeader::cull, "back (default), front or off");
    }
};
HM_REGISTER_TYPE_AS(ShaderHeader, "Shader")

// The words after "#pragma NAME" as the JSON the codec reads: a list for keywords, else the
// one word (a number when it is all digits), null when there is none.
Json PragmaValue(const std::vector<std::string>& w, bool list) {
    if (list) return Json(std::vector<std::string>(w.begin() + 2, w.end()));
    if (w.size() < 3) return Json();
    const std::string& word = w[2];
    // Any length of digits that 64 bits hold is a number, so that the field's own range
    // check refuses one too large rather than it being taken for a name.
    uint64_t number = 0;
    const char* end = word.data() + word.size();
    if (!word.empty() && std::all_of(word.begin(), word.end(), ::isdigit)) {
        const auto [at, ec] = std::from_chars(word.data(), end, number);
        if (ec == std::errc() && at == end) return number;
    }
    return word;
}

bool QueueFrom(const Json& v, int& queue) {
    if (v.is_number_integer()) {
        // As 64 bits: a queue beyond an int is refused, not wrapped.
        const bool fits = v.is_number_unsigned()
                              ? v.get<uint64_t>() <= uint64_t{INT32_MAX}
                              : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
        if (!fits) return false;
        queue = static_cast<int>(v.get<int64_t>());
        return true;
    }
    const std::string q = v.is_string() ? v.get<std::string>() : std::string();
    if (q == "opaque")
        queue = Shader::kQueueOpaque;
    else if (q == "transparent")
        queue = Shader::kQueueTransparent;
    else if (q == "overlay")
        queue = Shader::kQueueOverlay;
    else
        return false;
    return true;
}

// The header's values as the shader holds them, so that lines it leaves out keep them.
ShaderHeader HeaderOf(const Shader& shader) {
    ShaderHeader header;
    header.passes = shader.PassCount();
    header.blend = shader.Blend();
    header.zwrite = shader.ZWrite() ? Switch::On : Switch::Off;
    header.ztest = shader.ZTest();
    header.cull = shader.Cull();
    return header;
}

// Reads one "#pragma NAME value" line into the header and checks what the codec cannot:
// how many keywords, passes in range (else `shaderPasses` again), a queue by name or
// number. New keywords are added to `keywords`, the queue goes to `queue`.
void ReadPragma(const FieldInfo& field, const std::vector<std::string>& w, int shaderPasses,
                ShaderHeader& header, std::vector<std::string>& keywords, int& queue,
                LoadContext& ctx) {
    field.read(&header, PragmaValue(w, field.name == "keywords"), ctx);
    if (field.name == "keywords") {
        for (const std::string& k : header.keywords) {
            if (std::find(keywords.begin(), keywords.end(), k) == keywords.end())
                keywords.push_back(k);
        }
        if (keywords.size() > 32) ctx.Error("a shader declares at most 32 keywords");
    } else if (field.name == "passes" && (header.passes < 1 || header.passes > 16)) {
        ctx.Error("expected 1 to 16");
        header.passes = shaderPasses;
    } else if (field.name == "queue" && !QueueFrom(header.queue, queue)) {
        ctx.Error("expected opaque, transparent, overlay or a number");
    }
}

// The file an "#include" line names, found in the first folder that has it; false, with
// the one error, when the line is malformed, leaves the shader folder, names nothing found
// or names a file that includes another.
bool FindInclude(const std::string& line, const std::vector<std::filesystem::path>& folders,
                 std::filesystem::path& file, std::string& text, LoadContext& ctx) {
    std::string inc = line.substr(line.find("#include") + 8);
    const size_t q0 = inc.find('"'), q1 = inc.rfind('"');
    if (q0 == std::string::npos || q1 <= q0) {
        ctx.Error("expected \"file\"");
        return false;
    }
    inc = inc.substr(q0 + 1, q1 - q0 - 1);
    if (!SafeName(inc)) {
        ctx.Error("must name a file in the shader folder");
        return false;
    }
    for (const auto& folder : folders) {
        if (ReadTextFile(folder / inc, text)) {
            file = folder / inc;
            break;
        }
    }
    if (file.empty()) {
        ctx.Error("cannot find the include \"" + inc + "\"");
        return false;
    }
    if (HasIncludeLine(text)) {
        ctx.Error("\"" + inc + "\" includes another file; includes do not nest");
        return false;
    }
    return true;
}

}  // namespace

Shader::Shader() : id_(nextShaderId++) {}

bool Shader::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (const auto& part : std::filesystem::path(std::string(name))) {
        if (part == "..") return false;
    }
    return true;
}

bool Shader::Parse(std::string name, const std::filesystem::path& file, const std::string& text,
                   const std::vector<std::filesystem::path>& includeFolders, LoadContext& ctx) {
    const size_t before = ctx.Errors().size();
    name_ = std::move(name);
    parts_.clear();
    keywords_.clear();
    const TypeInfo* headerType = TypeRegistry::Get().Find<ShaderHeader>();
    ShaderHeader header = HeaderOf(*this);
    // Source number 0 is the file itself; includes are inlined between #line directives that
    // give each its own number, so a compiler message "2:14" reads as line 14 of the second
    // include.
    std::ostringstream out;
    out << "#line 1 0\n";
    parts_.push_back({file, text});
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string place = "line " + std::to_string(lineNo);
        const std::vector<std::string> w = Words(line);
        const FieldInfo* field = w.size() >= 2 && w[0] == "#pragma" && headerType
                                     ? headerType->FindField(w[1])
                                     : nullptr;
        if (field) {
            RecordPlace at(ctx, place, headerType->name, field->name);
            ReadPragma(*field, w, passCount_, header, keywords_, queue_, ctx);
            out << '\n';
        } else if (!w.empty() && w[0] == "#version") {  // the renderer writes its own
            out << '\n';
        } else if (w.size() >= 2 && w[0] == "#include") {
            RecordPlace at(ctx, place, "", "#include");
            std::filesystem::path incFile;
            std::string incText;
            if (!FindInclude(line, includeFolders, incFile, incText, ctx)) continue;
            const size_t part = parts_.size();
            parts_.push_back({incFile, incText});
            out << "#line 1 " << part << '\n' << incText;
            if (!incText.empty() && incText.back() != '\n') out << '\n';
            out << "#line " << (lineNo + 1) << " 0\n";
        } else {
            // Other lines, the compiler's own pragmas (optimize, debug) among them.
            out << line << '\n';
        }
    }
    passCount_ = header.passes;
    blend_ = header.blend;
    zWrite_ = header.zwrite == Switch::On;
    zTest_ = header.ztest;
    cull_ = header.cull;
    text_ = out.str();
    return ctx.Errors().size() == before;
}

int Shader::KeywordIndex(std::string_view keyword) const {
    for (size_t i = 0; i < keywords_.size(); ++i) {
        if (keywords_[i] == keyword) return static_cast<int>(i);
    }
    return -1;
}

void Shader::EnableKeyword(std::string_view keyword) {
    GlobalKeywordState& lib = Globals();
    if (std::find(lib.keywords.begin(), lib.keywords.end(), keyword) != lib.keywords.end()) return;
    lib.keywords.emplace_back(keyword);
    ++lib.version;
}

void Shader::DisableKeyword(std::string_view keyword) {
    GlobalKeywordState& lib = Globals();
    auto it = std::find(lib.keywords.begin(), lib.keywords.end(), keyword);
    if (it == lib.keywords.end()) return;
    lib.keywords.erase(it);
    ++lib.version;
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    const GlobalKeywordState& lib = Globals();
    return std::find(lib.keywords.begin(), lib.keywords.end(), keyword) != lib.keywords.end();
}

uint64_t Shader::GlobalKeywordVersion() {
    return Globals().version;
}

const std::vector<std::string>& Shader::GlobalKeywords() {
    return Globals().keywords;
}

}  // namespace hm
