#pragma once

#include <glm/vec2.hpp>

namespace AssetGen {

// Where things stand in the model, in model units (x right, y up, z towards the
// viewer of the opening shot). The demo places the model 4.5 below the camera's
// start height, so y = 0 is the ground under a camera at (0, 4.5, 10).
namespace Layout {

// The frozen pond: a flat sheet of ice a little below the snow.
constexpr glm::vec2 pondCentre(5.0f, -5.0f);
constexpr float pondRadius = 5.5f;
constexpr float iceHeight = -0.12f;

// The log cabin stands on a levelled pad, turned to face the pond and the opening shot.
constexpr glm::vec2 cabinCentre(-9.0f, -12.0f);
constexpr float cabinYawDegrees = 25.0f;
constexpr float cabinFloor = 0.15f;

constexpr glm::vec2 snowmanPosition(-0.6f, 2.6f);

// The terrain is a square of this half-size; beyond about two thirds of it the
// ground climbs into hills that close the view.
constexpr float terrainHalfSize = 42.0f;

} // namespace Layout
} // namespace AssetGen
