#pragma once
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace hm {

// The screen the GL back end draws on: the surface's own framebuffer, or on a hidden
// surface a framebuffer object of its size (a hidden window's pixels may not be kept).
// With anti-aliasing the 3D view goes into a multisampled framebuffer first and is
// resolved into the screen before the overlay.
class GlScreen {
public:
    explicit GlScreen(bool hidden) : hidden_(hidden) {}
    ~GlScreen();
    GlScreen(const GlScreen&) = delete;
    GlScreen& operator=(const GlScreen&) = delete;

    // Makes the framebuffers again when the size or the samples changed.
    void Prepare(int width, int height, int samples);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Where cameras and full-screen passes to the screen draw.
    GLuint SceneFramebuffer() const { return msaaFramebuffer_ ? msaaFramebuffer_ : framebuffer_; }
    // The screen itself (0: the surface's).
    GLuint Framebuffer() const { return framebuffer_; }

    void MarkDrawn() { resolved_ = false; }
    void Resolve();
    // Rows from the top, opaque.
    bool Read(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    void Free();

    bool hidden_;
    int width_ = 0, height_ = 0, samples_ = 0;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    GLuint msaaFramebuffer_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    bool resolved_ = true;
};

}  // namespace hm
