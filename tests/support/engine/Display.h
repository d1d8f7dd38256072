#pragma once
// An X display for tests that need OpenGL: the one in DISPLAY, or else a private Xvfb
// (Mesa's software GL) that this process starts on a free display number and stops at exit.
#include <memory>
#include <string>

namespace hm {
class GlSurface;
}

namespace hm::test {

// False with the reason when there is no display and no Xvfb to start.
bool EnsureDisplay(std::string& reason);
// A hidden GL 3.3 surface of that size on the display, or null with the reason.
std::unique_ptr<GlSurface> MakeHiddenGlSurface(int width, int height, std::string& reason);

}  // namespace hm::test
