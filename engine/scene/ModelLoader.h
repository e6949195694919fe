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
    // last '/' (the whole path when it has none), or with '\\' read as '/' when the name
    // as written cannot be opened. A mesh without normals gets smooth ones computed from
    // its faces; one without texture coordinates is drawn untextured. Broken parts of
    // the scene graph (null nodes, mesh or material indices out of range) are logged
    // and skipped; a file that yields no mesh is logged as a warning. On import failure
    // logs "ERROR::ASSIMP:: <reason>" (naming the file when assimp gives no reason)
    // and leaves the target unchanged.
    void loadModel(const std::shared_ptr<SceneObject>& target, const std::string& modelPath);

private:
    void processNode(SceneObject& target, const aiNode* node, const aiScene* scene);
    // The scene's mesh of that index, or null (logged) when there is none.
    const aiMesh* findMesh(unsigned index, const aiScene* scene) const;
    void addMesh(SceneObject& target, const aiMesh& mesh, const aiScene* scene);
    MeshData extractMeshData(const aiMesh& mesh) const;
    std::shared_ptr<Material> loadMaterial(const aiMaterial& imported, bool hasTexCoords);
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
