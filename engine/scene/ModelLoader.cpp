#include "scene/ModelLoader.h"

#include "core/Log.h"
#include "renderer/MaterialTexture.h"
#include "scene/EmbeddedTexture.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/SceneObject.h"
#include "scene/TextureLookup.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace ZarvoLight {

std::shared_ptr<ModelLoader> ModelLoader::loader;

namespace {

// Only triangulation and the flip to a top-left texture origin: no normals or
// tangents are generated and no vertices joined.
constexpr unsigned importFlags = aiProcess_Triangulate | aiProcess_FlipUVs;
constexpr int diffuseKind = 0;
constexpr int specularKind = 1;
constexpr float materialAlpha = 32.0f;
// What assimp's OBJ reader gives a material whose file names no diffuse colour (Kd).
constexpr float objDefaultDiffuse = 0.6f;
// The part of a load's progress that the import takes; building the meshes the rest.
constexpr float importShare = 0.5f;

// Passes assimp's progress on, as the import's share of the load. assimp reports -1
// when it has no estimate.
class ImportProgress : public Assimp::ProgressHandler {
public:
    explicit ImportProgress(std::function<void(float)> report) : report(std::move(report)) {}

    bool Update(float fraction) override
    {
        // A negative value carries no estimate and is dropped. Otherwise 0.4 of the import is
        // reported as 0.2 of the load.
        if (fraction >= 0.0f)
            report(importShare * std::min(fraction, 1.0f));
        // Returning false would ask assimp to abort the import.
        return true;
    }

private:
    std::function<void(float)> report;
};

std::optional<glm::vec3> materialColor(const aiMaterial* material, const char* key, unsigned type, unsigned index)
{
    aiColor4D color;
    if (aiGetMaterialColor(material, key, type, index, &color) != AI_SUCCESS)
        return std::nullopt;
    return glm::vec3(color.r, color.g, color.b);
}

bool hasObjExtension(const std::string& path)
{
    std::string extension = path.substr(std::min(path.size(), path.find_last_of('.')));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".obj";
}

// A textured material shows its texture times its diffuse colour; a file that gives no
// colour shows the texture unchanged. assimp's OBJ reader fills a missing Kd with its
// own grey, which over a texture is read as no colour given.
glm::vec3 diffuseColor(const aiMaterial* material, bool textured, const std::string& path)
{
    const std::optional<glm::vec3> diffuse = materialColor(material, AI_MATKEY_COLOR_DIFFUSE);
    if (!textured)
        return diffuse.value_or(glm::vec3(0.0f));
    const bool objDefault = hasObjExtension(path) && diffuse == glm::vec3(objDefaultDiffuse);
    return diffuse && !objDefault ? *diffuse : glm::vec3(1.0f);
}

// Each vertex gets the sum of the normals of the triangles around it, each weighted by
// its triangle's area, normalised; a vertex of no triangle keeps a zero normal.
std::vector<glm::vec3> smoothNormals(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices)
{
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        const glm::vec3 areaNormal = glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
        for (std::size_t k = i; k < i + 3; ++k)
            normals[indices[k]] += areaNormal;
    }
    for (glm::vec3& normal : normals) {
        const float length = glm::length(normal);
        normal = length > 0.0f ? normal / length : normal;
    }
    return normals;
}

bool isFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void addOnce(std::vector<std::string>& list, const std::string& entry)
{
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

// A steady clock is used so that changes to the system time cannot distort the duration.
float secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

// assimp leaves its error text empty for some refusals; then the reason names the file.
std::string importFailure(const Assimp::Importer& importer, const aiScene* scene, const std::string& path)
{
    const std::string reason = importer.GetErrorString();
    if (!reason.empty())
        return reason;
    // The null test has to come before the flags are read.
    if (!scene)
        return "Could not import " + path;
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)
        return "The import of " + path + " is incomplete";
    return path + " has no root node";
}

} // namespace

// Replaces any earlier shared loader. Until this has run, instance() returns null.
void ModelLoader::init()
{
    loader = std::make_shared<ModelLoader>();
}

std::shared_ptr<ModelLoader> ModelLoader::instance()
{
    return loader;
}

ModelInfo ModelLoader::loadModel(const std::shared_ptr<SceneObject>& target, const std::string& modelPath,
                                 const Progress& progress)
{
    const auto start = std::chrono::steady_clock::now();
    current = LoadState{};
    current.progress = progress;
    Assimp::Importer importer;
    // The importer owns its progress handler and deletes it.
    if (progress)
        importer.SetProgressHandler(new ImportProgress([this](float fraction) { reportProgress(fraction); }));
    const aiScene* scene = importer.ReadFile(modelPath, importFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        current.info.failure = importFailure(importer, scene, modelPath);
        Log::getLogger()->error("ERROR::ASSIMP:: {0}", current.info.failure);
    } else {
        current.info.imported = true;
        path = modelPath;
        processNode(*target, scene->mRootNode, scene);
        current.info.materials = current.materialsUsed.size();
        if (current.info.meshes == 0)
            Log::getLogger()->warn("Model {0} has no mesh that can be drawn", modelPath);
        reportProgress(1.0f);
    }
    ModelInfo info = std::move(current.info);
    info.seconds = secondsSince(start);
    current = LoadState{};
    return info;
}

void ModelLoader::processNode(SceneObject& target, const aiNode* node, const aiScene* scene)
{
    if (!node) {
        Log::getLogger()->error("Skipped a null node in the scene graph of {0}", path);
        return;
    }
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh* mesh = findMesh(node->mMeshes[i], scene);
        if (mesh)
            addMesh(target, *mesh, scene);
        // Nodes may place a mesh more than once; the building share then ends early.
        const float built = static_cast<float>(++current.meshesVisited) / static_cast<float>(scene->mNumMeshes);
        reportProgress(importShare + (1.0f - importShare) * std::min(built, 1.0f));
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        processNode(target, node->mChildren[i], scene);
}

const aiMesh* ModelLoader::findMesh(unsigned index, const aiScene* scene) const
{
    if (index < scene->mNumMeshes && scene->mMeshes[index])
        return scene->mMeshes[index];
    Log::getLogger()->error("Skipped mesh index {0} of {1}: the file has {2} meshes", index, path, scene->mNumMeshes);
    return nullptr;
}

void ModelLoader::addMesh(SceneObject& target, const aiMesh& mesh, const aiScene* scene)
{
    const unsigned materialIndex = mesh.mMaterialIndex;
    if (materialIndex >= scene->mNumMaterials || !scene->mMaterials[materialIndex]) {
        Log::getLogger()->error("Skipped mesh {0} of {1}: its material index {2} is out of range ({3} materials)",
                                mesh.mName.C_Str(), path, materialIndex, scene->mNumMaterials);
        return;
    }
    MeshData data = extractMeshData(mesh);
    if (data.indices.empty()) {
        Log::getLogger()->warn("Skipped mesh {0} of {1}: it has no triangles", mesh.mName.C_Str(), path);
        return;
    }
    const std::size_t triangles = data.indices.size() / 3;
    auto result = std::make_shared<Mesh>(std::move(data));
    result->setMaterial(loadMaterial(*scene->mMaterials[materialIndex], mesh.HasTextureCoords(0), *scene));
    current.info.bounds.add(result->getBounds());
    current.info.triangles += triangles;
    ++current.info.meshes;
    current.materialsUsed.insert(materialIndex);
    target.addMesh(std::move(result));
}

// Takes the first three indices of every face; a face of fewer (a point or a line,
// which triangulation keeps) is left out, as is one naming a vertex the mesh lacks.
// Missing normals are computed from the faces; missing texture coordinates are zero.
MeshData ModelLoader::extractMeshData(const aiMesh& mesh) const
{
    MeshData data;
    const unsigned vertexCount = mesh.HasPositions() ? mesh.mNumVertices : 0;
    for (unsigned v = 0; v < vertexCount; ++v) {
        const aiVector3D& position = mesh.mVertices[v];
        data.positions.emplace_back(position.x, position.y, position.z);
        if (mesh.HasNormals())
            data.normals.emplace_back(mesh.mNormals[v].x, mesh.mNormals[v].y, mesh.mNormals[v].z);
        const aiVector3D texCoord = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][v] : aiVector3D();
        data.texCoords.emplace_back(texCoord.x, texCoord.y);
    }
    unsigned outOfRange = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3)
            continue;
        if (std::any_of(face.mIndices, face.mIndices + 3, [&](unsigned index) { return index >= vertexCount; })) {
            ++outOfRange;
            continue;
        }
        data.indices.insert(data.indices.end(), face.mIndices, face.mIndices + 3);
    }
    if (outOfRange > 0)
        Log::getLogger()->error("Skipped {0} faces of mesh {1} of {2}: they name vertices beyond its {3}", outOfRange,
                                mesh.mName.C_Str(), path, vertexCount);
    if (!mesh.HasNormals())
        data.normals = smoothNormals(data.positions, data.indices);
    return data;
}

// Reflection constants (0.2, 0.4, specular red) and shininess 32; the emissive colour
// glows. Diffuse textures take the lower units, specular ones follow; a mesh without
// texture coordinates is drawn untextured.
std::shared_ptr<Material> ModelLoader::loadMaterial(const aiMaterial& imported, bool hasTexCoords,
                                                    const aiScene& scene)
{
    std::vector<std::shared_ptr<MaterialTexture>> textures;
    bool textured = false;
    if (hasTexCoords) {
        textures = loadMaterialTextures(&imported, aiTextureType_DIFFUSE, diffuseKind, scene);
        textured = !textures.empty();
        for (auto& texture : loadMaterialTextures(&imported, aiTextureType_SPECULAR, specularKind, scene))
            textures.push_back(std::move(texture));
    }
    const glm::vec3 specular = materialColor(&imported, AI_MATKEY_COLOR_SPECULAR).value_or(glm::vec3(0.0f));
    auto material = std::make_shared<Material>(glm::vec3(0.2f, 0.4f, specular.r), materialAlpha,
                                               diffuseColor(&imported, textured, path));
    material->emission = materialColor(&imported, AI_MATKEY_COLOR_EMISSIVE).value_or(glm::vec3(0.0f));
    for (auto& texture : textures)
        material->addTexture(std::move(texture));
    return material;
}

std::vector<std::shared_ptr<MaterialTexture>> ModelLoader::loadMaterialTextures(const aiMaterial* material,
                                                                                aiTextureType type, int kind,
                                                                                const aiScene& scene)
{
    std::vector<std::shared_ptr<MaterialTexture>> textures;
    const unsigned count = aiGetMaterialTextureCount(material, type);
    for (unsigned i = 0; i < count; ++i) {
        aiString name;
        aiGetMaterialTexture(material, type, i, &name);
        textures.push_back(textureNamed(name.C_Str(), kind, scene));
    }
    return textures;
}

std::shared_ptr<MaterialTexture> ModelLoader::textureNamed(const std::string& name, int kind, const aiScene& scene)
{
    const auto known = current.texturesByName.find(name);
    if (known != current.texturesByName.end())
        return known->second;
    const auto [embedded, index] = scene.GetEmbeddedTextureAndIndex(name.c_str());
    auto texture = embedded ? embeddedTexture(*embedded, index, name, kind) : fileTexture(name, kind);
    current.texturesByName.emplace(name, texture);
    if (texture->hasImage())
        addOnce(current.info.texturesFound, texture->getPath());
    else
        addOnce(current.info.texturesMissing, name);
    return texture;
}

// Cached under the model path and the texture's number in the file, however the
// material names it.
std::shared_ptr<MaterialTexture> ModelLoader::embeddedTexture(const aiTexture& embedded, int index,
                                                              const std::string& name, int kind)
{
    const std::string key = path + "#*" + std::to_string(index);
    if (auto cached = findLoaded(key))
        return cached;
    const RgbaImage image = decodeEmbeddedTexture(embedded);
    const std::string stored = describeEmbeddedTexture(embedded);
    if (image.isEmpty())
        Log::getLogger()->error("Failed to load embedded texture {0} of {1} ({2}): {3}", name, path, stored,
                                image.getFailure());
    else
        Log::getLogger()->info("Using embedded texture {0} of {1}: {2}, {3} x {4}", name, path, stored,
                               image.getWidth(), image.getHeight());
    auto texture = std::make_shared<MaterialTexture>(key, kind, image);
    loadedTextures.push_back(texture);
    return texture;
}

// A name found nowhere is loaded as written, which logs the failure.
std::shared_ptr<MaterialTexture> ModelLoader::fileTexture(const std::string& name, int kind)
{
    const std::vector<std::string> candidates = textureCandidates(path, name);
    const auto found = std::find_if(candidates.begin(), candidates.end(), isFile);
    if (found == candidates.end() || found == candidates.begin())
        return findOrLoadTexture(candidates.front(), kind);
    Log::getLogger()->info("Using texture {0} for {1} named by {2}", *found, name, path);
    return findOrLoadTexture(*found, kind);
}

// A cached texture keeps the kind of its first load.
std::shared_ptr<MaterialTexture> ModelLoader::findOrLoadTexture(const std::string& fullPath, int kind)
{
    if (auto cached = findLoaded(fullPath))
        return cached;
    auto texture = std::make_shared<MaterialTexture>(fullPath, kind);
    loadedTextures.push_back(texture);
    return texture;
}

std::shared_ptr<MaterialTexture> ModelLoader::findLoaded(const std::string& texturePath) const
{
    for (const auto& texture : loadedTextures) {
        if (texture->getPath() == texturePath)
            return texture;
    }
    return nullptr;
}

// Forwards only increases, so the caller never sees progress fall or repeat: after 0.7, a report
// of 0.6 or another 0.7 is dropped.
void ModelLoader::reportProgress(float fraction)
{
    if (!current.progress || fraction <= current.progressReported)
        return;
    current.progressReported = fraction;
    current.progress(fraction);
}

} // namespace ZarvoLight
