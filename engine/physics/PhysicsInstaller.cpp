// Every world of the application gets its physics, first among the subsystems.
#include "engine/data/ProjectSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SystemInstaller.h"

namespace hm {
namespace {

[[maybe_unused]] const bool kInstalled = RegisterSystemInstaller(
    100, "physics",
    [](AppContext& context) { PhysicsWorld::Install(context.world, &context.project); });

}  // namespace
}  // namespace hm
