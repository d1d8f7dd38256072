#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class LoadContext;

enum class BlendMode { Off, Alpha, Additive, Premultiplied };
enum class CullMode { Back, Front, Off };
enum class DepthTest { Less, LessEqual, Always };

// A GLSL program in one file, shaders/<name>.glsl (names may have folders:
// "Hidden/BlitCopy"). The file holds both stages: the renderer compiles it once with
// VERTEX and once with FRAGMENT defined, plus HM_PASS (the pass number) and a define for
// each enabled keyword it declares. Lines "#pragma NAME ..." at the top set its state:
//   #pragma keywords FOG_OFF _EMISSION      keywords a material or the globals may enable
//   #pragma passes 2                        number of passes (full-screen effects)
//   #pragma queue opaque | transparent | overlay | <number>
//   #pragma blend off | alpha | additive | premultiplied
//   #pragma zwrite on | off      #pragma ztest less | lequal | always
//   #pragma cull back | front | off
// `#include "file"` pulls in another file of the shader folders (the shader's own first). The
// engine's uniforms and vertex inputs are in engine/shaders/Include/Hm.glsl.
// Shaders are loaded by name through a ShaderLibrary, which the renderer and the store of
// assets own; a Shader is only the parsed program.
class Shader {
public:
    // A name that stays inside the shader folders: relative, without "..".
    static bool IsSafeName(std::string_view name);

    // Keywords enabled for every material.
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    static uint64_t GlobalKeywordVersion();
    static const std::vector<std::string>& GlobalKeywords();

    const std::string& Name() const { return name_; }
    // Each part of the program text: [0] the shader's own file, then its includes; the
    // source of each begins with a #line naming its index, so compiler messages can say
    // which file and line is wrong.
    struct Part {
        std::filesystem::path file;
        std::string text;
    };
    const std::vector<Part>& Parts() const { return parts_; }
    const std::string& Text() const { return text_; }  // the whole program, includes inlined

    const std::vector<std::string>& Keywords() const { return keywords_; }
    int KeywordIndex(std::string_view keyword) const;  // -1 when not declared
    int PassCount() const { return passCount_; }
    int Queue() const { return queue_; }
    BlendMode Blend() const { return blend_; }
    bool ZWrite() const { return zWrite_; }
    DepthTest ZTest() const { return zTest_; }
    CullMode Cull() const { return cull_; }
    uint32_t Id() const { return id_; }

    // Parses a shader from text (ShaderLibrary::Find reads the file; tests may use this).
    // Includes are looked for in `includeFolders`, first to last. The "#pragma" lines are
    // the "Shader" record of docs/formats.md, read by the field codec; false after
    // reporting every mistake to ctx ("shaders/T.glsl: line 3: Shader.blend: ...").
    bool Parse(std::string name, const std::filesystem::path& file, const std::string& text,
               const std::vector<std::filesystem::path>& includeFolders, LoadContext& ctx);

    // Owned by the GPU back end (its programs, one per pass and keyword set).
    mutable std::shared_ptr<void> gpu;
    // Set once a compile failed, so the failure is reported once.
    mutable bool broken = false;

    static constexpr int kQueueOpaque = 2000;
    static constexpr int kQueueTransparent = 3000;
    static constexpr int kQueueOverlay = 4000;

    Shader();

private:
    std::string name_;
    std::vector<Part> parts_;
    std::string text_;
    std::vector<std::string> keywords_;
    int passCount_ = 1;
    int queue_ = kQueueOpaque;
    BlendMode blend_ = BlendMode::Off;
    bool zWrite_ = true;
    DepthTest zTest_ = DepthTest::LessEqual;
    CullMode cull_ = CullMode::Back;
    uint32_t id_ = 0;
};

}  // namespace hm
