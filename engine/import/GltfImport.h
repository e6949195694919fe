#pragma once

#include "import/GltfMaterialImport.h"
#include "import/GltfNodeAttachments.h"
#include "import/GltfVariants.h"
#include "import/ModelInfo.h"
#include "scene/Animation.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

class Mesh;
class SceneGraph;
class SceneObject;
class TextureCache;

// The glTF front end: puts one scene of a parsed document into a SceneObject as the
// assimp front end does, its nodes into the object's SceneGraph (parents first), each
// primitive of a node's mesh as a Mesh placed at the node, skins as the bones of their
// meshes (joints on the graph's nodes, inverse bind matrices as the offsets), morph
// targets at the node's or the mesh's default weights, and the animations on those
// nodes. The counts go into `info` as the load's ModelInfo gives them.
class GltfImport {
public:
    GltfImport(const tinygltf::Model& model, std::string modelPath, TextureCache& cache, ModelInfo& info);

    // The scene of that index, or the file's default one (the first when it names
    // none); a file without scenes shows every node that has no parent. An index out of
    // range is logged and the default shown. Lists the file's scenes in `info`.
    void addScene(SceneObject& target, SceneGraph& graph, std::optional<std::size_t> scene);
    // The file's animations on the nodes addScene put into `graph`.
    std::vector<Animation> animations(const SceneGraph& graph) const;

    // Points and lines met, which are not drawn.
    std::size_t getPointAndLinePrimitives() const { return pointAndLinePrimitives; }

private:
    std::vector<int> rootsOf(std::optional<std::size_t> scene);
    void addNode(SceneObject& target, SceneGraph& graph, int node, int parent);
    void addMeshes(SceneObject& target, SceneGraph& graph, int node, std::size_t graphNode);
    std::shared_ptr<Mesh> meshFor(int mesh, std::size_t primitive, int skin, const std::vector<double>& weights);
    std::shared_ptr<Mesh> buildMesh(int mesh, std::size_t primitive);
    void bindSkins();

    const tinygltf::Model& model;
    std::string modelPath;
    ModelInfo& info;
    GltfMaterialImport materials;
    GltfNodeAttachments attachments;
    GltfVariants variants;
    // The graph node of each file node added.
    std::map<int, std::size_t> graphNodes;
    // By mesh, primitive and skin: one mesh is uploaded for each skin that moves it.
    std::map<std::tuple<int, std::size_t, int>, std::shared_ptr<Mesh>> meshes;
    std::map<int, bool> materialsUsed;
    std::size_t pointAndLinePrimitives = 0;
    std::vector<std::string> unreadAttributes;
};

} // namespace ZarvoLight
