/*
 * Turns a shader, a pass and a set of enabled keywords into a linked GL program, and makes each
 * such variant at the first request for it. Get folds the keywords into a bit mask, looks up the
 * variant in the shader's own `gpu` slot and calls Build on a miss; Build compiles both stages,
 * links them and lets FindUniforms record locations. The cache itself holds just the context token
 * and the masks worked out per material. The GL context must be current during a build, and one
 * failed build marks the whole shader broken.
 */
#include "engine/render/GlProgramCache.h"

#include <cstdio>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace hm {
namespace {

// Reads the log of a program or of a shader object, which GL keeps behind separate calls. The
// reported length counts the closing NUL, so the NUL is trimmed along with trailing newlines; an
// object without a log gives an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// "0:12(5): error: ..." (Mesa) or "0(12) : error ..." (others): the part and line of the
// first error, as "file:line: message".
std::string FirstError(const Shader& shader, const std::string& log, const char* stage) {
    std::istringstream in(log);
    // Without a line that mentions an error, the first non-empty line of the log stands in for it.
    std::string line, first;
    while (std::getline(in, line)) {
        if (first.empty()) first = line;
        if (line.find("error") != std::string::npos || line.find("ERROR") != std::string::npos) {
            first = line;
            break;
        }
    }
    unsigned part = 0, lineNo = 0;
    int consumed = 0;
    std::string message = first;
    if (std::sscanf(first.c_str(), "%u:%u%n", &part, &lineNo, &consumed) == 2 ||
        std::sscanf(first.c_str(), "%u(%u)%n", &part, &lineNo, &consumed) == 2) {
        message = first.substr(static_cast<size_t>(consumed));
        const size_t colon = message.find(':');
        if (colon != std::string::npos) message = message.substr(colon + 1);
        while (!message.empty() && message.front() == ' ') message.erase(0, 1);
    }
    const auto& parts = shader.Parts();
    // The part number is an index into the shader's parts; one out of range falls back to the
    // shader's name.
    const std::string file = part < parts.size() ? parts[part].file.string() : shader.Name();
    return file + ":" + std::to_string(lineNo) + ": " + message + " (shader '" + shader.Name() +
           "', " + stage + " stage)";
}

// Returns the compiled stage, which the caller must delete, or 0 with `error` filled in. The
// header goes in front of the shader's text because GLSL wants `#version` before anything else but
// blanks and comments.
GLuint CompileStage(const Shader& shader, GLenum kind, const std::string& header,
                    std::string& error) {
    const std::string source = header + shader.Text();
    const GLuint id = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = FirstError(shader, InfoLog(id, false),
                           kind == GL_VERTEX_SHADER ? "vertex" : "fragment");
        glDeleteShader(id);
        return 0;
    }
    return id;
}

// Sampler kinds a material can fill (2D textures).
bool IsSamplerType(GLenum type) {
    return type == GL_SAMPLER_2D;
}

// Uniforms come in the program's own order (its active uniform indexes), so the samplers
// take units the same way on every run, whatever order a hash map would list them in.
void FindUniforms(GlProgram& p) {
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    char name[256];
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
        std::string n(name, static_cast<size_t>(length));
        // GL lists an array as "hm_Bones[0]"; it is stored as "hm_Bones", the name that Location
        // is asked for below.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        p.uniforms[n] = glGetUniformLocation(p.id, name);
        p.uniformTypes[n] = type;
        // Samplers past the first kSamplerUnits get no entry here, which keeps the shadow and
        // upload units out of the materials' reach. Their locations are still in `uniforms`.
        if (IsSamplerType(type) && p.samplers.size() < kSamplerUnits)
            p.samplers.push_back({n, p.uniforms[n]});
    }
    GlEngineUniforms& e = p.engine;
    e.objectToWorld = p.Location("hm_ObjectToWorld");
    e.normalMatrix = p.Location("hm_NormalMatrix");
    e.matrixVP = p.Location("hm_MatrixVP");
    e.matrixV = p.Location("hm_MatrixV");
    e.matrixP = p.Location("hm_MatrixP");
    e.cameraPosition = p.Location("hm_WorldSpaceCameraPos");
    e.time = p.Location("hm_Time");
    e.screenParams = p.Location("hm_ScreenParams");
    e.ambient = p.Location("hm_AmbientColor");
    e.fogColor = p.Location("hm_FogColor");
    e.fogParams = p.Location("hm_FogParams");
    e.lightCount = p.Location("hm_LightCount");
    e.lightPosition = p.Location("hm_LightPosition");
    e.lightColor = p.Location("hm_LightColor");
    e.lightSpot = p.Location("hm_LightSpot");
    e.lightRange = p.Location("hm_LightRange");
    e.mainTexTexelSize = p.Location("_MainTex_TexelSize");
    e.uvScaleWithObject = p.Location("hm_UVScaleWithObject");
    e.lightShadow = p.Location("hm_LightShadow");
    e.shadowMatrix = p.Location("hm_ShadowMatrix");
    e.shadowMap = p.Location("hm_ShadowMap");
    // The shadow maps have a unit of their own, whether or not a frame has any.
    if (e.shadowMap >= 0) {
        // glUniform1i writes to the program in use, so this one is made current for a moment and
        // the previous one put back, which keeps the caller's binding intact.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(p.id);
        glUniform1i(e.shadowMap, kShadowUnit);
        glUseProgram(static_cast<GLuint>(previous));
    }
    e.bones = p.Location("hm_Bones");
}

}  // namespace

// Bit i stands for the shader's keyword i, and keywords the shader doesn't declare are dropped.
// With keywords {A, B, C}, a global A and a material C give binary 101, or 5. The result is
// remembered per material and holds as long as the material's version, the global keyword version
// and the shader are the same; without a material it is worked out each time.
uint64_t GlProgramCache::KeywordMask(const Shader& shader, const Material* material) {
    if (shader.Keywords().empty()) return 0;
    const uint64_t globalVersion = Shader::GlobalKeywordVersion();
    MaskEntry* entry = nullptr;
    if (material) {
        entry = &masks_[material->Id()];
        if (entry->materialVersion == material->Version() &&
            entry->globalVersion == globalVersion && entry->shaderId == shader.Id()) {
            return entry->mask;
        }
    }
    uint64_t mask = 0;
    for (const std::string& k : Shader::GlobalKeywords()) {
        const int i = shader.KeywordIndex(k);
        if (i >= 0) mask |= 1ull << i;
    }
    if (material) {
        for (const std::string& k : material->Keywords()) {
            const int i = shader.KeywordIndex(k);
            if (i >= 0) mask |= 1ull << i;
        }
        *entry = MaskEntry{material->Version(), globalVersion, shader.Id(), mask};
    }
    return mask;
}

// The program stays owned by the shader's `gpu` slot, so callers must not delete it. Null means a
// broken shader, a pass out of range or a failed build.
GlProgram* GlProgramCache::Get(const Shader& shader, int pass, const Material* material,
                               bool skinned) {
    if (shader.broken || pass < 0 || pass >= shader.PassCount()) return nullptr;
    auto* programs = static_cast<GlShaderPrograms*>(shader.gpu.get());
    // Programs of another context are useless here, so the whole set is replaced and its variants
    // are built again on demand.
    if (!programs || programs->context != context_) {
        auto fresh = std::make_shared<GlShaderPrograms>();
        fresh->context = context_;
        programs = fresh.get();
        shader.gpu = std::move(fresh);
    }
    uint64_t mask = KeywordMask(shader, material);
    // Added after the cached mask, so skinned and unskinned draws with one material share the same
    // mask entry.
    if (skinned) {
        const int i = shader.KeywordIndex("SKINNED");
        if (i >= 0) mask |= 1ull << i;
    }
    // The pass sits above the 32 keyword bits: pass 1 with mask 5 gives 0x100000005.
    const uint64_t key = (static_cast<uint64_t>(pass) << 32) | mask;
    auto it = programs->variants.find(key);
    if (it != programs->variants.end()) return it->second.get();
    auto program = Build(shader, pass, key & 0xffffffffull);
    if (!program) {
        // Later calls return null at once instead of compiling and logging the same error each
        // frame.
        shader.broken = true;
        return nullptr;
    }
    GlProgram* raw = program.get();
    programs->variants.emplace(key, std::move(program));
    return raw;
}

std::unique_ptr<GlProgram> GlProgramCache::Build(const Shader& shader, int pass, uint64_t mask) {
    // For pass 1 with keywords {A, B} and mask 2 this becomes "#define HM_PASS 1" and "#define B",
    // the same for both stages.
    std::string defines = "#define HM_PASS " + std::to_string(pass) + "\n";
    for (size_t i = 0; i < shader.Keywords().size(); ++i) {
        if (mask & (1ull << i)) defines += "#define " + shader.Keywords()[i] + "\n";
    }
    std::string error;
    const GLuint vs = CompileStage(shader, GL_VERTEX_SHADER,
                                   "#version 330 core\n#define VERTEX\n" + defines, error);
    // Skipped when the vertex stage failed, so `error` keeps that stage's message.
    const GLuint fs = vs ? CompileStage(shader, GL_FRAGMENT_SHADER,
                                        "#version 330 core\n#define FRAGMENT\n" + defines, error)
                         : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        Log::Error(error);
        return nullptr;
    }
    auto program = std::make_unique<GlProgram>();
    program->context = context_;
    program->id = glCreateProgram();
    glAttachShader(program->id, vs);
    glAttachShader(program->id, fs);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    // The numbers have to agree with the vertex layout that GlResourceCache sets up: MeshFor feeds
    // 0, 1, 2 and 4, and UploadSkin feeds 6 and 7.
    glBindAttribLocation(program->id, 0, "hm_Position");
    glBindAttribLocation(program->id, 1, "hm_Normal");
    glBindAttribLocation(program->id, 2, "hm_UV");
    glBindAttribLocation(program->id, 3, "hm_Color");
    glBindAttribLocation(program->id, 4, "hm_Tangent");
    glBindAttribLocation(program->id, 6, "hm_BoneIndices");
    glBindAttribLocation(program->id, 7, "hm_BoneWeights");
    glBindFragDataLocation(program->id, 0, "hm_FragColor");
    glLinkProgram(program->id);
    // Both stages are still attached, so GL only flags them here and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program->id, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error(shader.Parts().front().file.string() + ": the shader '" + shader.Name() +
                   "' does not link: " + InfoLog(program->id, true));
        return nullptr;
    }
    FindUniforms(*program);
    return program;
}

}  // namespace hm
