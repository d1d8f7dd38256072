/*
 * Manages the framebuffers behind the screen and copies the finished picture out of them. Prepare
 * sizes them and comes first; after drawing, MarkDrawn notes that the multisampled picture is
 * newer than the screen, and Resolve or Read brings it over once. On a visible surface without
 * multisampling no framebuffer is made, and name 0 stands for the window.
 */
#include "engine/render/GlScreen.h"

#include <algorithm>
#include <cstring>

#include "engine/render/GlResourceCache.h"

namespace hm {

GlScreen::~GlScreen() {
    Free();
}

void GlScreen::Free() {
    // Names that were never made are 0, which GL ignores when deleting. Zeroing them afterwards
    // makes a second call harmless and lets SceneFramebuffer fall back.
    const GLuint framebuffers[] = {framebuffer_, msaaFramebuffer_};
    const GLuint renderbuffers[] = {color_, depth_, msaaColor_, msaaDepth_};
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(4, renderbuffers);
    framebuffer_ = msaaFramebuffer_ = color_ = depth_ = msaaColor_ = msaaDepth_ = 0;
}

void GlScreen::Prepare(int width, int height, int samples) {
    // A size of zero would give no usable storage or picture, so each side is at least one pixel.
    width = std::max(1, width);
    height = std::max(1, height);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // 0 and 1 both mean no multisampling and become 0, so switching between them rebuilds nothing.
    samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    // On a hidden surface a framebuffer of 0 means it has yet to be made; on a window it is the
    // normal value.
    if (width == width_ && height == height_ && samples == samples_ && (framebuffer_ || !hidden_))
        return;
    Free();
    width_ = width;
    height_ = height;
    samples_ = samples;
    auto attach = [](GLuint& fb, GLuint& color, GLuint& depth, int w, int h, int s) {
        glGenFramebuffers(1, &fb);
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        color = GlResourceCache::MakeRenderbuffer(GL_RGBA8, w, h, s);
        depth = GlResourceCache::MakeRenderbuffer(GL_DEPTH_COMPONENT24, w, h, s);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    };
    if (hidden_) attach(framebuffer_, color_, depth_, width, height, 1);
    if (samples > 1) attach(msaaFramebuffer_, msaaColor_, msaaDepth_, width, height, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// When it blits, the screen's framebuffer is left bound for the overlay; an early return leaves
// the binding as it was. Only colour is copied, not depth.
void GlScreen::Resolve() {
    if (resolved_) return;
    resolved_ = true;
    if (!msaaFramebuffer_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

bool GlScreen::Read(std::vector<uint8_t>& rgba, int& width, int& height) {
    Resolve();
    width = width_;
    height = height_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Only the default framebuffer has a back buffer; on a framebuffer object this would be an
    // error.
    if (!framebuffer_) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        // GL returns the bottom row first: with three rows, the picture's row 0 comes from raw row
        // 2.
        std::memcpy(rgba.data() + y * row, raw.data() + (static_cast<size_t>(height) - 1 - y) * row,
                    row);
    }
    // The picture is opaque, whatever blending left in the alpha channel.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace hm
