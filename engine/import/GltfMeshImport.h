#pragma once

#include "scene/MeshData.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

// What became of one glTF primitive.
enum class PrimitiveOutcome { read, pointsOrLines, broken };

struct PrimitiveRead {
    PrimitiveOutcome outcome = PrimitiveOutcome::broken;
    MeshData data;
    // The primitive's attributes that are not read (JOINTS_1, TEXCOORD_2, COLOR_1, ...),
    // but for application-specific ones (named from "_").
    std::vector<std::string> unread;
};

// The geometry of primitive `primitive` of mesh `mesh`, as glTF defines it: POSITION
// (required), NORMAL, TANGENT, TEXCOORD_0 and TEXCOORD_1, COLOR_0 (VEC3 with alpha 1, or
// VEC4), JOINTS_0 and WEIGHTS_0, and the morph targets' POSITION and NORMAL offsets
// with the names of the mesh's extras.targetNames, each through readAccessor (so of any
// component type KHR_mesh_quantization allows). Triangles, strips and fans become
// triangles; a primitive without indices takes its vertices in order. Without normals
// each triangle gets its own vertices and flat normal; `tangents` asks for them
// (a normal map), taken from the file or generated from the first texture coordinates.
//
// A primitive whose accessors are broken, whose attributes disagree in their counts, or
// whose indices name a vertex it lacks, is `broken`, logged in one line naming
// `modelPath`, the mesh, the primitive and the accessor. Points and lines are not read.
PrimitiveRead readPrimitive(const tinygltf::Model& model, std::size_t mesh, std::size_t primitive, bool tangents,
                            const std::string& modelPath);

} // namespace ZarvoLight
