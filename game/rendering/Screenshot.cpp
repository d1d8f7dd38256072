/*
 * Polls two keys on each update: one flips the time scale between 0 and 1, the other builds a
 * numbered file name and hands it to the device services for capture. Without an input service it
 * does nothing.
 */
#include "game/rendering/Screenshot.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceServices.h"
#include "engine/scene/World.h"

namespace game {

HM_REGISTER_TYPE(Screenshot)

void Screenshot::Reflect(hm::TypeBuilder<Screenshot>& type) {
    type.Describe("Developer keys: Z pauses or resumes, Return saves a screenshot.");
    type.Field("counter", &Screenshot::counter, "Number of the last capture");
    type.State("paused", &Screenshot::paused, "Whether the Z key paused the game");
}

std::string Screenshot::FileName(int counter, int width, int height, int seconds) {
    // Capture 2 on a 1920 by 1080 screen at second 7 becomes "Screen2_1920x1080_7.jpg".
    return "Screen" + std::to_string(counter) + "_" + std::to_string(width) + "x" +
           std::to_string(height) + "_" + std::to_string(seconds) + ".jpg";
}

void Screenshot::Update() {
    const auto* input = GetWorld().TryService<hm::Input>();
    if (!input) return;
    if (input->GetKeyDown("z")) {
        paused = !paused;
        // Resuming sets the scale to 1, whatever it was before the pause.
        GetWorld().GetTime().SetTimeScale(paused ? 0 : 1);
    }
    if (input->GetKeyDown("return")) {
        // Counted before the capture is tried, so a failed one uses up its number too.
        ++counter;
        auto* device = GetWorld().TryService<hm::DeviceServices>();
        const hm::Vec2 screen = device ? device->ScreenSize() : hm::Vec2{0, 0};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // Fills the local struct instead of the shared buffer that localtime returns.
        localtime_r(&now, &local);
        const std::string file =
            FileName(counter, static_cast<int>(screen.x), static_cast<int>(screen.y), local.tm_sec);
        // Without a renderer the capture logs its own error; claim nothing was saved.
        if (device && device->CaptureScreenshot(file))
            hm::Log::Info("Screenshot " + file + " saved.");
    }
}

}  // namespace game
