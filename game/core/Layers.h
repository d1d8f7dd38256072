#pragma once

namespace game {

// Layer numbers and names the game relies on; the project's layer table
// (data/project.json) must agree.
namespace Layers {
inline constexpr int kPlayer =
    12;  // the player's body; volumes that react to the player accept only it
inline constexpr int kTerrain = 15;  // terrain ground: the player is "on terrain" standing on it
inline constexpr int kEnemy = 17;    // enemy bodies; traps accept only these
// Culling classes of the player camera.
inline constexpr int kGrass = 9;
inline constexpr int kSmallObjects = 10;
inline constexpr int kFarObjects = 11;
inline constexpr int kDecals = 16;

// Layer names excluded from the player's interaction rays.
inline constexpr const char* kPlayerName = "Player";
inline constexpr const char* kIgnoreRaycastName = "Ignore Raycast";
inline constexpr const char* kPlayerWallName = "Player Wall";
// Also excluded from the enemies' obstacle rays.
inline constexpr const char* kEnemyName = "Enemy";
inline constexpr const char* kEnemyWallName = "Enemy Wall";
}  // namespace Layers

// The tag borne by the player's collider; the sound volume tests it instead of the layer.
inline constexpr const char* kPlayerTag = "Player";

}  // namespace game
