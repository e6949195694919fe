#pragma once

#include "GltfWriter.h"

// The benchmark's generated models.
namespace BenchScenes {

// Town lots on a grid of 110 x 110 two-unit cells, every eleventh row and column left as
// a street: 10,000 buildings of 100 shapes (boxes from 0.8 to 1.7 units wide and 1 to 9
// high) in 50 colours, each shape in one colour, one in four turned.
// It spans 220 x 220 units about the origin; streets run along x = 0 and z = 0.
GltfScene town();
// One model of 2,000,000 triangles: 100 wavy tiles of 100 x 100 quads in a 10 x 10 square
// of 50 x 50 units, each tile with its own material and 256 x 256 texture.
GltfScene bigModel();
// The street-level camera's ground units: the town's lots are this far apart.
constexpr float lotSpacing = 2.0f;
constexpr int textureSize = 256;

} // namespace BenchScenes
