#pragma once

#include "scene/MeshData.h"

namespace ZarvoLight {

// A box centred on the origin: six faces of four vertices, each face with its own
// normal and texture coordinates (0, 0), (1, 0), (1, 1), (0, 1); 24 vertices, 36 indices.
MeshData createBox(float width, float height, float depth);

// A capped cylinder along Y, centred on the origin: 2 + 4 * segments vertices and
// 12 * segments indices. The side texture runs once around with no seam vertex, so
// the last side quad runs u from (segments - 1) / segments back to 0.
MeshData createCylinder(unsigned segments, float height, float radius);

// A UV sphere centred on the origin: `segments` around Y (at least 3) by `segments` / 2
// rings (at least 2), with a seam column so that u runs 0 to 1 once around, and
// tangents along increasing u for normal maps; (segments + 1) x (rings + 1) vertices.
MeshData createSphere(unsigned segments, float radius);

// An open tube along +X from 0 to `length`, `sides` vertices around (at least 3) on
// `rings` + 1 rings (at least 1 segment), with smooth normals; skinned along a chain of
// `bones` equal segments (at least 1): a vertex between two bones' centres blends the
// two by distance, one beyond the first or last centre follows that bone alone.
// sides x (rings + 1) vertices, 6 x sides x rings indices.
MeshData createSkinnedTube(unsigned sides, unsigned rings, float radius, float length, unsigned bones);

} // namespace ZarvoLight
