// The library headers nearly every unit reads, precompiled with the standard ones when
// HM_PCH is on (cmake/Precompiled.cmake). The define matches engine/core/Math.h's.
#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
