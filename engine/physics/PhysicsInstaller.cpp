// Every world of the application gets its physics, first among the subsystems.
#include "engine/data/ProjectSettings.h"
#include "engine/host/SystemInstaller.h"
#include "engine/physics/PhysicsWorld.h"

namespace hm {
namespace {

[[maybe_unused]] const bool kInstalled = RegisterSystemInstaller(
    100, "physics",
    [](AppContext& context) { PhysicsWorld::Install(context.world, &context.project); });

}  // namespace
}  // namespace hm
