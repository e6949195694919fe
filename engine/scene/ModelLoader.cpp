#include "scene/ModelLoader.h"

#include "core/Log.h"
#include "renderer/MaterialTexture.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/SceneObject.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace ZarvoLight {

std::shared_ptr<ModelLoader> ModelLoader::loader;

namespace {

// Only triangulation and the flip to a top-left texture origin: no normals or
// tangents are generated and no vertices joined.
constexpr unsigned importFlags = aiProcess_Triangulate | aiProcess_FlipUVs;
constexpr int diffuseKind = 0;
constexpr int specularKind = 1;
constexpr float materialAlpha = 32.0f;

// Without normals or texture coordinates the mesh has no complete vertex to draw.
bool isDrawable(const aiMesh* mesh)
{
    return mesh->HasPositions() && mesh->HasNormals() && mesh->HasTextureCoords(0);
}

// A key that is missing leaves black.
aiColor4D materialColor(const aiMaterial* material, const char* key, unsigned type, unsigned index)
{
    aiColor4D color(0.0f, 0.0f, 0.0f, 0.0f);
    aiGetMaterialColor(material, key, type, index, &color);
    return color;
}

} // namespace

void ModelLoader::init()
{
    loader = std::make_shared<ModelLoader>();
}

std::shared_ptr<ModelLoader> ModelLoader::instance()
{
    return loader;
}

void ModelLoader::loadModel(const std::shared_ptr<SceneObject>& target, const std::string& modelPath)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(modelPath, importFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        Log::getLogger()->error("ERROR::ASSIMP:: {0}", importer.GetErrorString());
        return;
    }
    path = modelPath;
    directory = modelPath.substr(0, modelPath.find_last_of('/'));
    processNode(*target, scene->mRootNode, scene);
}

void ModelLoader::processNode(SceneObject& target, const aiNode* node, const aiScene* scene)
{
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
        if (!isDrawable(mesh)) {
            Log::getLogger()->error("Skipped mesh {0} of {1}: it has no normals or texture coordinates",
                                    mesh->mName.C_Str(), path);
            continue;
        }
        target.addMesh(processMesh(mesh, scene));
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        processNode(target, node->mChildren[i], scene);
}

std::shared_ptr<Mesh> ModelLoader::processMesh(const aiMesh* mesh, const aiScene* scene)
{
    MeshData data = extractMeshData(mesh);
    std::shared_ptr<Material> material = loadMaterial(mesh, scene);
    auto result = std::make_shared<Mesh>(std::move(data));
    result->setMaterial(std::move(material));
    return result;
}

// Takes the first three indices of every face; a face of fewer (a point or a line,
// which triangulation keeps) is left out.
MeshData ModelLoader::extractMeshData(const aiMesh* mesh)
{
    MeshData data;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D& position = mesh->mVertices[v];
        const aiVector3D& normal = mesh->mNormals[v];
        const aiVector3D& texCoord = mesh->mTextureCoords[0][v];
        data.positions.emplace_back(position.x, position.y, position.z);
        data.normals.emplace_back(normal.x, normal.y, normal.z);
        data.texCoords.emplace_back(texCoord.x, texCoord.y);
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices < 3)
            continue;
        data.indices.insert(data.indices.end(), face.mIndices, face.mIndices + 3);
    }
    return data;
}

// Reflection constants (0.2, 0.4, specular red) and shininess 32; diffuse textures
// take the lower units, specular ones follow.
std::shared_ptr<Material> ModelLoader::loadMaterial(const aiMesh* mesh, const aiScene* scene)
{
    const aiMaterial* imported = scene->mMaterials[mesh->mMaterialIndex];
    const aiColor4D diffuse = materialColor(imported, AI_MATKEY_COLOR_DIFFUSE);
    const aiColor4D specular = materialColor(imported, AI_MATKEY_COLOR_SPECULAR);
    auto material = std::make_shared<Material>(glm::vec3(0.2f, 0.4f, specular.r), materialAlpha,
                                               glm::vec3(diffuse.r, diffuse.g, diffuse.b));
    for (auto& texture : loadMaterialTextures(imported, aiTextureType_DIFFUSE, diffuseKind))
        material->addTexture(std::move(texture));
    for (auto& texture : loadMaterialTextures(imported, aiTextureType_SPECULAR, specularKind))
        material->addTexture(std::move(texture));
    return material;
}

std::vector<std::shared_ptr<MaterialTexture>> ModelLoader::loadMaterialTextures(const aiMaterial* material,
                                                                                aiTextureType type, int kind)
{
    std::vector<std::shared_ptr<MaterialTexture>> textures;
    const unsigned count = aiGetMaterialTextureCount(material, type);
    for (unsigned i = 0; i < count; ++i) {
        aiString name;
        aiGetMaterialTexture(material, type, i, &name);
        // Taken as written: no normalisation of separators, "./" or absolute names.
        textures.push_back(findOrLoadTexture(directory + "/" + name.C_Str(), kind));
    }
    return textures;
}

// A cached texture keeps the kind of its first load.
std::shared_ptr<MaterialTexture> ModelLoader::findOrLoadTexture(const std::string& fullPath, int kind)
{
    for (const auto& texture : loadedTextures) {
        if (texture->getPath() == fullPath)
            return texture;
    }
    auto texture = std::make_shared<MaterialTexture>(fullPath, kind);
    loadedTextures.push_back(texture);
    return texture;
}

} // namespace ZarvoLight
