/*
 * Holds the system installers and the window platform factory that are registered at run time, and
 * hands them out when an application is put together.
 */
#include "engine/platform/SystemInstaller.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Platform.h"

namespace hm {
namespace {

struct Entry {
    int order;
    std::string name;
    SystemInstaller installer;
};

// A function-local static is built on first use, so a registration made while another file's
// globals initialise still finds a live list.
std::vector<Entry>& Installers() {
    static std::vector<Entry> installers;
    return installers;
}

PlatformFactory& WindowFactory() {
    static PlatformFactory factory;
    return factory;
}

}  // namespace

bool RegisterSystemInstaller(int order, std::string name, SystemInstaller installer) {
    Installers().push_back({order, std::move(name), std::move(installer)});
    return true;
}

void RunSystemInstallers(AppContext& context) {
    std::vector<Entry> sorted = Installers();
    // Equal orders go by name, so the run order does not depend on who registered first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    for (const Entry& e : sorted) e.installer(context);
}

void RegisterWindowPlatform(PlatformFactory factory) {
    WindowFactory() = std::move(factory);
}
PlatformFactory WindowPlatformFactory() {
    return WindowFactory();
}

}  // namespace hm
