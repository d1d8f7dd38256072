// A hidden window with an OpenGL 3.3 core context: screenshots of headless runs, and the
// renderer's tests. Registered with the renderer as its hidden surface factory.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/render/GlSurface.h"

namespace hm {
namespace {

// Owns one SDL window, its context and one count on SDL's video subsystem, all given back by the
// destructor.
class SdlHiddenSurface : public GlSurface {
public:
    static Result<std::unique_ptr<GlSurface>> Create(int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return {nullptr, Status::Failure(std::string("SDL: ") + SDL_GetError())};
        }
        // Built only after the subsystem has started, so each failure return below destroys it and
        // balances that start. The error text is copied into the status before the destructor
        // makes further SDL calls.
        std::unique_ptr<SdlHiddenSurface> s(new SdlHiddenSurface(width, height));
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        s->window_ = SDL_CreateWindow("hidden surface", 0, 0, s->width_, s->height_,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s->window_) {
            return {nullptr, Status::Failure(std::string("SDL window: ") + SDL_GetError())};
        }
        s->context_ = SDL_GL_CreateContext(s->window_);
        if (!s->context_) {
            return {nullptr,
                    Status::Failure(std::string("OpenGL 3.3 core context: ") + SDL_GetError())};
        }
        return {std::move(s), {}};
    }

    ~SdlHiddenSurface() override {
        // The context goes before its window and the window before the subsystem. Either may be
        // null after a creation that failed halfway.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
    Vec2 DrawableSize() const override { return Vec2(width_, height_); }
    bool IsHidden() const override { return true; }

private:
    // Sizes below 1 become 1, so a 0 x 0 request still gives a valid window and DrawableSize never
    // reports zero.
    SdlHiddenSurface(int width, int height)
        : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_, height_;
};

// Runs during static initialization, which makes the factory known without any call from main.
const bool kRegistered = [] {
    RegisterHiddenSurfaceFactory(SdlHiddenSurface::Create);
    return true;
}();

}  // namespace
}  // namespace hm
