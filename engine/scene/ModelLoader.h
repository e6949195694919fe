#pragma once

#include "scene/MeshData.h"

#include <assimp/material.h>

#include <memory>
#include <string>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;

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
    // Creates the process-wide loader, replacing any earlier one.
    static void init();
    static std::shared_ptr<ModelLoader> instance();

    // Appends the file's meshes to the target in depth-first node order, a node's own
    // meshes before its children's; node transformations are ignored, so the target's
    // transform places the whole model. Texture names resolve below the path up to its
    // last '/' (the whole path when it has none). A mesh without normals or texture
    // coordinates is skipped and logged. On import failure logs
    // "ERROR::ASSIMP:: <reason>" and leaves the target unchanged.
    void loadModel(const std::shared_ptr<SceneObject>& target, const std::string& modelPath);

private:
    void processNode(SceneObject& target, const aiNode* node, const aiScene* scene);
    std::shared_ptr<Mesh> processMesh(const aiMesh* mesh, const aiScene* scene);
    static MeshData extractMeshData(const aiMesh* mesh);
    std::shared_ptr<Material> loadMaterial(const aiMesh* mesh, const aiScene* scene);
    // `kind`: the MaterialTexture type, 0 diffuse, 1 specular.
    std::vector<std::shared_ptr<MaterialTexture>> loadMaterialTextures(const aiMaterial* material,
                                                                      aiTextureType type, int kind);
    std::shared_ptr<MaterialTexture> findOrLoadTexture(const std::string& fullPath, int kind);

    static std::shared_ptr<ModelLoader> loader;

    // Of the model being loaded: the file, and the folder texture names resolve in.
    std::string path;
    std::string directory;
    // In creation order; never cleared.
    std::vector<std::shared_ptr<MaterialTexture>> loadedTextures;
};

} // namespace ZarvoLight
