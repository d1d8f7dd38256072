#pragma once
// A private X server (Xvfb with Mesa's software GL) for tests on machines without a screen:
// it picks a free display number itself, and this process stops it again. One per process.
#include <string>

namespace hm::test {

// Starts Xvfb and points DISPLAY at it; false with the reason when it cannot.
bool StartPrivateXvfb(std::string& reason);
// Stops the server started above, if any; safe to call more than once.
void StopPrivateXvfb();

}  // namespace hm::test
