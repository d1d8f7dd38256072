// hollowmere: the game, and with --headless the scenario runner of tests and replays.
// The engine runs any game; what makes it this one is set here.
#include <cstdio>
#include <string>

#include "engine/host/AppConfig.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"

int main(int argc, char** argv) {
    hm::AppConfig config;
    config.name = "hollowmere";
    config.title = "Hollowmere";
    config.scenePath = "scenes/slice.json";  // until the full level lands
    if (const hm::Status parsed = hm::ParseCommandLine(argc, argv, config); !parsed) {
        const std::string error = parsed.Text();
        if (error == "help") {
            std::fputs(hm::UsageText(config.name).c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "%s: %s\n%s", config.name.c_str(), error.c_str(),
                     hm::UsageText(config.name).c_str());
        return 2;
    }
    if (config.dataDir.empty()) config.dataDir = hm::FindDataDir(argv[0], config.name);
    if (config.dataDir.empty()) config.dataDir = HM_SOURCE_DATA_DIR;
    hm::Application app(std::move(config));
    return app.Run();
}
