#include "engine/render/Shader.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"

namespace hm {
namespace {

uint32_t nextShaderId = 1;

// The engine runs on one thread: the library needs no lock.
struct Library {
    std::vector<std::filesystem::path> folders;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> loaded;
    std::map<std::string, bool, std::less<>> missing;  // reported once
    std::vector<std::string> globalKeywords;
    uint64_t globalVersion = 1;
};

Library& Lib() {
    static Library lib;
    return lib;
}

std::vector<std::filesystem::path> SearchFolders(const Library& lib) {
    std::vector<std::filesystem::path> folders = lib.folders;
#ifdef HM_ENGINE_SHADER_DIR
    folders.emplace_back(HM_ENGINE_SHADER_DIR);
#endif
    return folders;
}

bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (const auto& part : std::filesystem::path(std::string(name))) {
        if (part == "..") return false;
    }
    return true;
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

}  // namespace

Shader::Shader() : id_(nextShaderId++) {}

void Shader::SetDataFolder(const std::filesystem::path& dataDir) {
    Library& lib = Lib();
    const std::filesystem::path folder = dataDir / "shaders";
    if (lib.folders.size() == 1 && lib.folders.front() == folder) return;
    lib.folders = {folder};
    lib.loaded.clear();
    lib.missing.clear();
}

void Shader::ClearCache() {
    Library& lib = Lib();
    lib.loaded.clear();
    lib.missing.clear();
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    Library& lib = Lib();
    if (auto it = lib.loaded.find(name); it != lib.loaded.end()) return it->second;
    if (lib.missing.count(name)) return nullptr;
    const auto folders = SearchFolders(lib);

    std::string error;
    std::shared_ptr<Shader> shader;
    bool found = false;
    if (SafeName(name)) {
        for (const auto& folder : folders) {
            const std::filesystem::path file = folder / (std::string(name) + ".glsl");
            std::string text;
            if (!ReadTextFile(file, text)) continue;
            found = true;
            auto s = std::make_shared<Shader>();
            std::vector<std::filesystem::path> includeFolders{folder};
            for (const auto& f : folders) {
                if (f != folder) includeFolders.push_back(f);
            }
            if (s->Parse(std::string(name), file, text, includeFolders, error))
                shader = std::move(s);
            break;
        }
    }
    if (!shader) {
        lib.missing[std::string(name)] = true;
        if (found) {
            Log::Error(error);
        } else {
            std::string where;
            for (const auto& f : folders) where += (where.empty() ? "" : ", ") + f.string();
            Log::Error("Shader '" + std::string(name) + "' not found (looked for " +
                       std::string(name) + ".glsl in " + where + ")");
        }
        return nullptr;
    }
    lib.loaded[std::string(name)] = shader;
    return shader;
}

bool Shader::Parse(std::string name, const std::filesystem::path& file, const std::string& text,
                   const std::vector<std::filesystem::path>& includeFolders, std::string& error) {
    name_ = std::move(name);
    parts_.clear();
    keywords_.clear();
    // Source number 0 is the file itself; includes are inlined between #line directives that
    // give each its own number, so a compiler message "2:14" reads as line 14 of the second
    // include.
    std::ostringstream out;
    out << "#line 1 0\n";
    parts_.push_back({file, text});
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = file.string() + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        const std::vector<std::string> w = Words(line);
        if (w.size() >= 2 && w[0] == "#pragma") {
            const std::string& what = w[1];
            auto arg = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
            if (what == "keywords") {
                for (size_t i = 2; i < w.size(); ++i) {
                    if (KeywordIndex(w[i]) < 0) keywords_.push_back(w[i]);
                }
                if (keywords_.size() > 32) return fail("a shader declares at most 32 keywords");
            } else if (what == "passes") {
                try {
                    passCount_ = std::stoi(arg(2));
                } catch (...) {
                    passCount_ = 0;
                }
                if (passCount_ < 1 || passCount_ > 16)
                    return fail("#pragma passes expects 1 to 16");
            } else if (what == "queue") {
                const std::string q = arg(2);
                if (q == "opaque")
                    queue_ = kQueueOpaque;
                else if (q == "transparent")
                    queue_ = kQueueTransparent;
                else if (q == "overlay")
                    queue_ = kQueueOverlay;
                else if (!q.empty() && std::all_of(q.begin(), q.end(), ::isdigit))
                    queue_ = std::stoi(q);
                else
                    return fail("#pragma queue expects opaque, transparent, overlay or a number");
            } else if (what == "blend") {
                const std::string b = arg(2);
                if (b == "off")
                    blend_ = BlendMode::Off;
                else if (b == "alpha")
                    blend_ = BlendMode::Alpha;
                else if (b == "additive")
                    blend_ = BlendMode::Additive;
                else if (b == "premultiplied")
                    blend_ = BlendMode::Premultiplied;
                else
                    return fail("#pragma blend expects off, alpha, additive or premultiplied");
            } else if (what == "zwrite") {
                if (arg(2) != "on" && arg(2) != "off")
                    return fail("#pragma zwrite expects on or off");
                zWrite_ = arg(2) == "on";
            } else if (what == "ztest") {
                const std::string z = arg(2);
                if (z == "less")
                    zTest_ = DepthTest::Less;
                else if (z == "lequal")
                    zTest_ = DepthTest::LessEqual;
                else if (z == "always")
                    zTest_ = DepthTest::Always;
                else
                    return fail("#pragma ztest expects less, lequal or always");
            } else if (what == "cull") {
                const std::string c = arg(2);
                if (c == "back")
                    cull_ = CullMode::Back;
                else if (c == "front")
                    cull_ = CullMode::Front;
                else if (c == "off")
                    cull_ = CullMode::Off;
                else
                    return fail("#pragma cull expects back, front or off");
            } else {
                out << line << '\n';  // the compiler's own pragmas (optimize, debug)
                continue;
            }
            out << '\n';
            continue;
        }
        if (!w.empty() && w[0] == "#version") {  // the renderer writes its own
            out << '\n';
            continue;
        }
        if (w.size() >= 2 && w[0] == "#include") {
            std::string inc = line.substr(line.find("#include") + 8);
            const size_t q0 = inc.find('"'), q1 = inc.rfind('"');
            if (q0 == std::string::npos || q1 <= q0) return fail("#include expects \"file\"");
            inc = inc.substr(q0 + 1, q1 - q0 - 1);
            if (!SafeName(inc)) return fail("#include must name a file in the shader folder");
            std::filesystem::path incFile;
            std::string incText;
            for (const auto& folder : includeFolders) {
                if (ReadTextFile(folder / inc, incText)) {
                    incFile = folder / inc;
                    break;
                }
            }
            if (incFile.empty()) return fail("cannot find the include \"" + inc + "\"");
            if (HasIncludeLine(incText)) {
                return fail(incFile.string() + " includes another file; includes do not nest");
            }
            const size_t part = parts_.size();
            parts_.push_back({incFile, incText});
            out << "#line 1 " << part << '\n' << incText;
            if (!incText.empty() && incText.back() != '\n') out << '\n';
            out << "#line " << (lineNo + 1) << " 0\n";
            continue;
        }
        out << line << '\n';
    }
    text_ = out.str();
    return true;
}

int Shader::KeywordIndex(std::string_view keyword) const {
    for (size_t i = 0; i < keywords_.size(); ++i) {
        if (keywords_[i] == keyword) return static_cast<int>(i);
    }
    return -1;
}

void Shader::EnableKeyword(std::string_view keyword) {
    Library& lib = Lib();
    if (std::find(lib.globalKeywords.begin(), lib.globalKeywords.end(), keyword) !=
        lib.globalKeywords.end())
        return;
    lib.globalKeywords.emplace_back(keyword);
    ++lib.globalVersion;
}

void Shader::DisableKeyword(std::string_view keyword) {
    Library& lib = Lib();
    auto it = std::find(lib.globalKeywords.begin(), lib.globalKeywords.end(), keyword);
    if (it == lib.globalKeywords.end()) return;
    lib.globalKeywords.erase(it);
    ++lib.globalVersion;
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    Library& lib = Lib();
    return std::find(lib.globalKeywords.begin(), lib.globalKeywords.end(), keyword) !=
           lib.globalKeywords.end();
}

uint64_t Shader::GlobalKeywordVersion() {
    return Lib().globalVersion;
}

const std::vector<std::string>& Shader::GlobalKeywords() {
    return Lib().globalKeywords;
}

}  // namespace hm
