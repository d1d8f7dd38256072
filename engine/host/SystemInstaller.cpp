/*
 * Collects installers in a function-local static, ready even for registrations made during static
 * initialisation, and runs them on request.
 */
#include "engine/host/SystemInstaller.h"

#include <algorithm>
#include <vector>

namespace hm {
namespace {

struct Entry {
    int order;
    std::string name;
    SystemInstaller installer;
};

std::vector<Entry>& Installers() {
    static std::vector<Entry> installers;
    return installers;
}

}  // namespace

bool RegisterSystemInstaller(int order, std::string name, SystemInstaller installer) {
    Installers().push_back({order, std::move(name), std::move(installer)});
    return true;
}

void RunSystemInstallers(AppContext& context) {
    // Sorts a copy; equal orders go by name, so static initialisation order does not decide: (10,
    // b), (5, z), (10, a) runs z, a, b.
    std::vector<Entry> sorted = Installers();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    for (const Entry& e : sorted) e.installer(context);
}

}  // namespace hm
