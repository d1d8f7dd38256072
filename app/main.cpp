// hollowmere: the game, and with --headless the scenario runner of tests and replays.
#include <cstdio>
#include <string>

#include "engine/host/AppConfig.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"

int main(int argc, char** argv) {
    hm::AppConfig config;
    std::string error;
    if (!hm::ParseCommandLine(argc, argv, config, error)) {
        if (error == "help") {
            std::fputs(hm::UsageText().c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "hollowmere: %s\n%s", error.c_str(), hm::UsageText().c_str());
        return 2;
    }
    if (config.dataDir.empty()) config.dataDir = hm::DefaultDataDir(argv[0]);
    hm::Application app(std::move(config));
    return app.Run();
}
