#pragma once

#include "scene/MeshData.h"
#include "scene/ModelInfo.h"

#include <assimp/material.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;
struct aiTexture;

namespace ZarvoLight {

class Material;
class MaterialTexture;
class Mesh;
class SceneObject;

// Imports model files through assimp into scene objects, one Mesh with its own
// Material per imported mesh. Keeps every texture it creates, so a texture file named
// again (by full path) is not loaded twice. One loader serves the whole run.
class ModelLoader {
public:
    // Told how much of a load is done, a fraction from 0 to 1 that never decreases: the
    // import is the first half, building the meshes and their textures the second, and
    // 1 comes once the model is in the target. Called on the loading thread between
    // steps of the load, with no GL object of the loader's bound, so it may draw a frame.
    using Progress = std::function<void(float fraction)>;

    // Creates the process-wide loader, replacing any earlier one.
    static void init();
    static std::shared_ptr<ModelLoader> instance();

    // Appends the file's meshes to the target in depth-first node order, a node's own
    // meshes before its children's; node transformations are ignored, so the target's
    // transform places the whole model. A texture the file carries itself ("*0", or a
    // name that matches one of its textures) comes from the file's own data; any other
    // is looked up on disk in the order textureCandidates gives, and a lookup that
    // succeeds otherwise than as written is logged (info), as is each texture taken
    // from the file. A mesh without normals gets smooth ones computed from its faces;
    // one without texture coordinates is drawn untextured. Broken parts of the scene
    // graph (null nodes, mesh or material indices out of range) are logged and skipped;
    // a file that yields no mesh is logged as a warning. On import failure logs
    // "ERROR::ASSIMP:: <reason>" (naming the file when assimp gives no reason) and
    // leaves the target unchanged. Returns what it loaded.
    ModelInfo loadModel(const std::shared_ptr<SceneObject>& target, const std::string& modelPath,
                        const Progress& progress = {});

private:
    void processNode(SceneObject& target, const aiNode* node, const aiScene* scene);
    // The scene's mesh of that index, or null (logged) when there is none.
    const aiMesh* findMesh(unsigned index, const aiScene* scene) const;
    void addMesh(SceneObject& target, const aiMesh& mesh, const aiScene* scene);
    MeshData extractMeshData(const aiMesh& mesh) const;
    std::shared_ptr<Material> loadMaterial(const aiMaterial& imported, bool hasTexCoords, const aiScene& scene);
    // `kind`: the MaterialTexture type, 0 diffuse, 1 specular.
    std::vector<std::shared_ptr<MaterialTexture>> loadMaterialTextures(const aiMaterial* material,
                                                                      aiTextureType type, int kind,
                                                                      const aiScene& scene);
    // Once per name and load: from the file's own textures, or looked up on disk.
    std::shared_ptr<MaterialTexture> textureNamed(const std::string& name, int kind, const aiScene& scene);
    std::shared_ptr<MaterialTexture> embeddedTexture(const aiTexture& embedded, int index, const std::string& name,
                                                     int kind);
    std::shared_ptr<MaterialTexture> fileTexture(const std::string& name, int kind);
    std::shared_ptr<MaterialTexture> findOrLoadTexture(const std::string& fullPath, int kind);
    std::shared_ptr<MaterialTexture> findLoaded(const std::string& texturePath) const;
    void reportProgress(float fraction);

    static std::shared_ptr<ModelLoader> loader;

    // What the load in progress has found so far; each loadModel starts it afresh.
    struct LoadState {
        ModelInfo info;
        std::map<std::string, std::shared_ptr<MaterialTexture>> texturesByName;
        std::set<unsigned> materialsUsed;
        Progress progress;
        float progressReported = 0.0f;
        unsigned meshesVisited = 0;
    };

    // The file being loaded.
    std::string path;
    LoadState current;
    // In creation order; never cleared.
    std::vector<std::shared_ptr<MaterialTexture>> loadedTextures;
};

} // namespace ZarvoLight
