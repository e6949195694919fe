#pragma once

#include "scene/Mesh.h"
#include "scene/MeshData.h"

#include <cstddef>
#include <string>
#include <vector>

struct aiMesh;

namespace ZarvoLight {

class SceneGraph;

// How to read one imported mesh.
struct MeshImportOptions {
    // Its material has a normal map: tangents are taken from the file, or generated
    // from the texture coordinates when the file has none.
    bool tangents = false;
    // The file's vertex colours are display-encoded (as most formats store them) and
    // are decoded to linear; glTF's are linear already.
    bool displayEncodedColors = false;
};

// The geometry of one mesh that assimp imported with ModelLoader's flags, as the engine
// draws it: the first three indices of every face (a face of fewer, a point or a line,
// is left out, as is one naming a vertex the mesh lacks, logged naming `modelPath`),
// smooth normals computed from the faces when the mesh has none (and for each vertex
// whose normal in the file has no direction, logged once per mesh), texture coordinates
// of set 0 (zero without), the vertex colours of set 0, and tangents as `options` ask.
// A tangent's w makes cross(normal, tangent) * w the bitangent as glTF takes it: up
// the image, towards decreasing v of the texture coordinates as the engine holds them.
// A skinned mesh's vertices get the four strongest of their bone weights, normalised,
// as indices into the mesh's bones in assimp's order (one log line tells how many
// vertices had more than four); its morph targets keep their names and become offsets
// from the base mesh.
MeshData importMeshData(const aiMesh& mesh, const std::string& modelPath, const MeshImportOptions& options);

// Per vertex, the directions of increasing u and v summed over its triangles, made
// orthogonal to the normal, with the handedness that turns cross(normal, tangent) into
// the bitangent up the image. `data` has positions, normals, texture coordinates and
// triangles.
std::vector<glm::vec4> generateTangents(const MeshData& data);

// The mesh's bones in assimp's order, each on the node of its name among the nodes of
// `graph` from index `firstNode` on (the model being loaded), with its offset matrix.
// A bone that names no such node is logged and left at the node `firstNode`.
std::vector<Mesh::Bone> importBones(const aiMesh& mesh, const SceneGraph& graph, std::size_t firstNode,
                                    const std::string& modelPath);

} // namespace ZarvoLight
