#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Status.h"

namespace hm {

// A surface with a current OpenGL 3.3 core context that the renderer draws on: the game
// window, or a hidden one for screenshots of headless runs and for tests. The window back
// end implements it (and the platform object itself is one when it has a window); the
// renderer loads GL entry points through libepoxy, which asks the current context.
class GlSurface {
public:
    virtual ~GlSurface() = default;

    virtual void MakeCurrent() = 0;
    virtual void SwapBuffers() = 0;
    // Pixels of the default framebuffer (on HiDPI screens more than the window's points).
    virtual Vec2 DrawableSize() const = 0;
    // A hidden surface's own framebuffer may not keep its pixels (nothing shows it), so the
    // renderer draws the screen into a framebuffer object of DrawableSize() instead.
    virtual bool IsHidden() const = 0;
};

// Makes a hidden surface of width × height pixels, or null with the reason.
using HiddenSurfaceFactory =
    std::function<Result<std::unique_ptr<GlSurface>>(int width, int height)>;
// The window back end registers its factory from a static initialiser.
void RegisterHiddenSurfaceFactory(HiddenSurfaceFactory factory);
Result<std::unique_ptr<GlSurface>> CreateHiddenSurface(int width, int height);

}  // namespace hm
