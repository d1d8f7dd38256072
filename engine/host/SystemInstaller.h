#pragma once
#include <functional>
#include <string>

namespace hm {

class World;
class Resources;
class ProjectSettings;
class Prefs;
class Input;
class Platform;
struct AppConfig;

// What an installer may use while it sets up its subsystem in a new world.
struct AppContext {
    const AppConfig& config;
    World& world;
    Resources& resources;
    const ProjectSettings& project;
    Prefs& prefs;
    Input& input;
    Platform& platform;
};

// Each subsystem (physics, render, audio, animation, UI, device services) registers an
// installer from a static initialiser; the application runs them in order of `order`
// (lower first) when it builds its world, so that no subsystem edits the application.
using SystemInstaller = std::function<void(AppContext&)>;
bool RegisterSystemInstaller(int order, std::string name, SystemInstaller installer);
void RunSystemInstallers(AppContext& context);

}  // namespace hm
