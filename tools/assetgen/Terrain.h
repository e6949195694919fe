#pragma once

#include "MeshBuilder.h"

#include <glm/vec3.hpp>

namespace AssetGen {

// Height of the snow surface at (x, z), model units. Rolling noise in the middle,
// hills towards the edges, a hollow for the pond and a level pad for the cabin.
float terrainHeight(float x, float z);

// The surface normal at (x, z), from central differences of terrainHeight.
glm::vec3 terrainNormal(float x, float z);

// The snow ground as a regular grid over the whole terrain square.
Mesh makeTerrain();

// The ice sheet over the pond hollow; its rim lies under the snow of the bank.
Mesh makeIce();

} // namespace AssetGen
