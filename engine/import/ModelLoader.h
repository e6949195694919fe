#pragma once

#include "import/ModelInfo.h"
#include "import/TextureCache.h"
#include "scene/Animation.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

class MaterialImport;
class Mesh;
class SceneGraph;
class SceneObject;

// Imports model files into scene objects: the file's node hierarchy (a SceneGraph kept
// with the object) and its meshes, each placed at every node that uses it. glTF 2.0
// files (told by their content: the GLB container, or JSON of asset version 2.x) are
// read by the engine's own glTF front end (GltfImport), every other format by assimp
// (materials and textures from MaterialImport). Both fill the same description, and
// bounds, placement and animation are shared; textures are shared through a cache for
// as long as a loaded model uses them. One loader serves the whole run.
class ModelLoader {
public:
    // Told how much of a load is done, a fraction from 0 to 1 that never decreases: the
    // import is the first half, building the meshes and their textures the second, and
    // 1 comes once the model is in the target. Called on the loading thread between
    // steps of the load, with no GL object of the loader's bound, so it may draw a frame.
    using Progress = std::function<void(float fraction)>;

    // What the loader asks assimp for: triangulated faces, meshes split by primitive
    // kind (so that points and lines, which are not drawn, stand apart), and texture
    // coordinates with a top-left origin. No normals, tangents or joined vertices.
    static const unsigned importFlags;

    ModelLoader();
    ~ModelLoader();

    // Creates the process-wide loader, replacing any earlier one.
    static void init();
    static std::shared_ptr<ModelLoader> instance();

    // Appends the file's meshes to the target in depth-first node order, a node's own
    // meshes before its children's, each at its node's transform accumulated from the
    // root (the file's up axis and unit scale included where assimp reports them:
    // Collada's in the root node, FBX's as metadata, taken to metres). A mesh that
    // several nodes use is uploaded once and added at each. The nodes are appended to
    // the target's SceneGraph (made when it has none). Meshes of points or lines are
    // skipped with one log line. A texture the file carries itself ("*0", or a name that
    // matches one of its textures) comes from the file's own data; any other is looked
    // up on disk in the order textureCandidates gives, as written and then ignoring case
    // (findTextureFile), and a lookup that succeeds otherwise than as written is logged
    // (info, saying when the case differs), as is each texture taken from the
    // file. A mesh without normals gets smooth ones computed from its faces; one
    // without texture coordinates is drawn untextured. Broken parts of the scene graph
    // (null nodes, mesh or material indices out of range) are logged and skipped; a
    // file that yields no mesh is logged as a warning. Skinned meshes get their bones on
    // the graph's nodes and morphed ones their targets at the file's default weights; a
    // file with animations gives the target an Animator for them (replacing one it had),
    // paused at the start, and one without leaves it none. On import failure logs
    // "ERROR::ASSIMP:: <reason>" (naming the file when assimp gives no reason) and
    // leaves the target unchanged. Returns what it loaded.
    //
    // A glTF file is read as its format defines it: one scene (`scene`, or the file's
    // default one), accessors of every component type, samplers, skins, morph targets
    // and animations with their interpolation. A file that requires an extension the
    // engine does not support, or that cannot be parsed, is refused with one error line
    // "Failed to load glTF file <path>: <reason>", leaving the target unchanged; an
    // extension it only uses is named once in the log and in the ModelInfo. Broken
    // parts (an accessor past its buffer, an index past its vertices) are skipped, each
    // with a line naming the file and the object.
    ModelInfo loadModel(const std::shared_ptr<SceneObject>& target, const std::string& modelPath,
                        const Progress& progress = {}, std::optional<std::size_t> scene = std::nullopt);

    // Textures that loaded models still use.
    std::size_t cachedTextures() const { return textures.size(); }

private:
    void loadAssimp(const std::shared_ptr<SceneObject>& target);
    void loadGltf(const std::shared_ptr<SceneObject>& target, std::vector<unsigned char> bytes,
                  std::optional<std::size_t> scene);
    // Why the file cannot be shown: the first extension it requires that the engine
    // does not support; empty when there is none.
    std::string unsupportedRequirement(const tinygltf::Model& model) const;
    void noteExtensionsNotShown(const tinygltf::Model& model);
    static SceneGraph& graphOf(SceneObject& target);
    void finish(const std::shared_ptr<SceneObject>& target, std::size_t firstEntry, std::vector<Animation> animations);
    void addNodes(SceneObject& target, SceneGraph& graph, const aiScene& scene);
    // Puts the bones of the meshes built on the graph's nodes from `firstNode` on.
    void bindBones(const SceneGraph& graph, std::size_t firstNode, const aiScene& scene);
    // Gives the target an animator for the file's animations, when it has any.
    void addAnimator(const std::shared_ptr<SceneObject>& target, std::vector<Animation> animations);
    // Adds the scene's mesh of that index at `placement`; returns whether it was added.
    bool addInstance(SceneObject& target, unsigned meshIndex, const glm::mat4& placement, const aiScene& scene);
    // The Mesh made from the scene's mesh of that index, made on first use; empty for
    // one that is skipped (and logged).
    const std::shared_ptr<Mesh>& meshFor(unsigned index, const aiScene& scene);
    std::shared_ptr<Mesh> buildMesh(const aiMesh& mesh, const aiScene& scene);
    void reportProgress(float fraction);

    static std::shared_ptr<ModelLoader> loader;

    // What the load in progress has found so far; each loadModel starts it afresh.
    struct LoadState {
        ModelInfo info;
        std::unique_ptr<MaterialImport> materials;
        std::map<unsigned, std::shared_ptr<Mesh>> meshes;
        // Each file material used, true where it is shaded metallic-roughness.
        std::map<unsigned, bool> materialsUsed;
        unsigned pointAndLineMeshes = 0;
        Progress progress;
        float progressReported = 0.0f;
        unsigned meshesVisited = 0;
    };

    // The file being loaded.
    std::string path;
    LoadState current;
    TextureCache textures;
};

} // namespace ZarvoLight
