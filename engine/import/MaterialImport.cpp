#include "import/MaterialImport.h"

#include "core/Log.h"
#include "renderer/MaterialTexture.h"
#include "import/EmbeddedTexture.h"
#include "scene/Material.h"
#include "import/TextureCache.h"
#include "import/TextureLookup.h"

#include <assimp/GltfMaterial.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr int diffuseKind = 0;
constexpr int specularKind = 1;
constexpr float materialAlpha = 32.0f;
// What assimp's OBJ reader gives a material whose file names no diffuse colour (Kd), and
// what the engine gives one of any other file that names none (a B3D mesh without a
// brush, say), which would otherwise show black.
constexpr float defaultDiffuse = 0.6f;
// The engine's display encoding (see Material).
constexpr float gamma = 2.2f;
// The name assimp's 3DS reader gives the material it makes up, with a dark grey diffuse
// colour, for faces the file gives none.
constexpr const char* made3dsMaterial = "%%%DEFAULT";

std::optional<glm::vec4> colorKey(const aiMaterial& material, const char* key, unsigned type, unsigned index)
{
    aiColor4D color;
    if (aiGetMaterialColor(&material, key, type, index, &color) != AI_SUCCESS)
        return std::nullopt;
    return glm::vec4(color.r, color.g, color.b, color.a);
}

std::optional<glm::vec3> rgbKey(const aiMaterial& material, const char* key, unsigned type, unsigned index)
{
    const std::optional<glm::vec4> color = colorKey(material, key, type, index);
    return color ? std::optional<glm::vec3>(glm::vec3(*color)) : std::nullopt;
}

std::optional<float> floatKey(const aiMaterial& material, const char* key, unsigned type, unsigned index)
{
    ai_real value = 0;
    if (aiGetMaterialFloat(&material, key, type, index, &value) != AI_SUCCESS)
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<int> intKey(const aiMaterial& material, const char* key, unsigned type, unsigned index)
{
    int value = 0;
    if (aiGetMaterialInteger(&material, key, type, index, &value) != AI_SUCCESS)
        return std::nullopt;
    return value;
}

std::string textureName(const aiMaterial& material, aiTextureType type, unsigned index)
{
    aiString name;
    aiGetMaterialTexture(&material, type, index, &name);
    return name.C_Str();
}

bool hasObjExtension(const std::string& path)
{
    std::string extension = path.substr(std::min(path.size(), path.find_last_of('.')));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".obj";
}

glm::vec3 displayEncoded(const glm::vec3& linear)
{
    return glm::pow(glm::max(linear, glm::vec3(0.0f)), glm::vec3(1.0f / gamma));
}

bool describesMetallicRoughness(const aiMaterial& material)
{
    return intKey(material, AI_MATKEY_SHADING_MODEL) == static_cast<int>(aiShadingMode_PBR_BRDF) ||
           floatKey(material, AI_MATKEY_METALLIC_FACTOR) ||
           aiGetMaterialTextureCount(&material, aiTextureType_BASE_COLOR) > 0 ||
           aiGetMaterialTextureCount(&material, aiTextureType_METALNESS) > 0;
}

// glTF's factor; elsewhere the diffuse colour with the opacity as alpha.
glm::vec4 baseColor(const aiMaterial& material)
{
    if (const auto base = colorKey(material, AI_MATKEY_BASE_COLOR))
        return *base;
    const glm::vec3 diffuse = rgbKey(material, AI_MATKEY_COLOR_DIFFUSE).value_or(glm::vec3(1.0f));
    return glm::vec4(diffuse, floatKey(material, AI_MATKEY_OPACITY).value_or(1.0f));
}

// glTF names its mode; another file is blended where it is not opaque.
AlphaMode alphaModeOf(const aiMaterial& material, float alpha)
{
    aiString mode;
    if (aiGetMaterialString(&material, AI_MATKEY_GLTF_ALPHAMODE, &mode) == AI_SUCCESS) {
        const std::string name = mode.C_Str();
        return name == "MASK" ? AlphaMode::mask : name == "BLEND" ? AlphaMode::blend : AlphaMode::opaque;
    }
    return alpha < 1.0f ? AlphaMode::blend : AlphaMode::opaque;
}

// A textured material shows its texture times its diffuse colour; a file that gives no
// colour shows the texture unchanged. assimp's OBJ reader fills a missing Kd with its
// own grey, which over a texture is read as no colour given.
glm::vec3 diffuseColor(const aiMaterial& material, bool textured, bool fromMtl)
{
    const bool madeUp = material.GetName() == aiString(made3dsMaterial);
    const std::optional<glm::vec3> diffuse =
        madeUp ? std::nullopt : rgbKey(material, AI_MATKEY_COLOR_DIFFUSE);
    if (!textured)
        return diffuse.value_or(glm::vec3(defaultDiffuse));
    const bool objDefault = fromMtl && diffuse == glm::vec3(defaultDiffuse);
    return diffuse && !objDefault ? *diffuse : glm::vec3(1.0f);
}

void addOnce(std::vector<std::string>& list, const std::string& entry)
{
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

} // namespace

MaterialImport::MaterialImport(const aiScene& scene, std::string modelPath, TextureCache& cache)
    : scene(scene), modelPath(std::move(modelPath)), fromMtl(hasObjExtension(this->modelPath)), cache(cache)
{
}

std::shared_ptr<Material> MaterialImport::import(const aiMaterial& imported, bool hasTexCoords)
{
    if (!fromMtl && describesMetallicRoughness(imported))
        return metallicRoughness(imported, hasTexCoords);
    return phong(imported, hasTexCoords);
}

std::shared_ptr<Material> MaterialImport::phong(const aiMaterial& imported, bool hasTexCoords)
{
    std::vector<std::shared_ptr<MaterialTexture>> textures;
    bool textured = false;
    if (hasTexCoords) {
        textures = texturesOf(imported, aiTextureType_DIFFUSE, diffuseKind);
        textured = !textures.empty();
        for (auto& texture : texturesOf(imported, aiTextureType_SPECULAR, specularKind))
            textures.push_back(std::move(texture));
    }
    const glm::vec3 specular = rgbKey(imported, AI_MATKEY_COLOR_SPECULAR).value_or(glm::vec3(0.0f));
    auto material = std::make_shared<Material>(glm::vec3(0.2f, 0.4f, specular.r), materialAlpha,
                                               diffuseColor(imported, textured, fromMtl));
    material->emission = rgbKey(imported, AI_MATKEY_COLOR_EMISSIVE).value_or(glm::vec3(0.0f));
    for (auto& texture : textures)
        material->addTexture(std::move(texture));
    return material;
}

// Factors default as glTF's do, but for the metal: a file that names none is taken for
// a dielectric.
std::shared_ptr<Material> MaterialImport::metallicRoughness(const aiMaterial& imported, bool hasTexCoords)
{
    const glm::vec4 base = baseColor(imported);
    auto material = std::make_shared<Material>(glm::vec3(0.2f, 0.4f, 0.0f), materialAlpha, displayEncoded(base));
    material->shading = ShadingModel::metallicRoughness;
    PbrParameters& pbr = material->pbr;
    pbr.baseColorFactor = base;
    pbr.metallicFactor = floatKey(imported, AI_MATKEY_METALLIC_FACTOR).value_or(0.0f);
    pbr.roughnessFactor = floatKey(imported, AI_MATKEY_ROUGHNESS_FACTOR).value_or(1.0f);
    pbr.emissiveFactor = rgbKey(imported, AI_MATKEY_COLOR_EMISSIVE).value_or(glm::vec3(0.0f));
    pbr.emissiveStrength = floatKey(imported, AI_MATKEY_EMISSIVE_INTENSITY).value_or(1.0f);
    pbr.normalScale = floatKey(imported, AI_MATKEY_GLTF_TEXTURE_SCALE(aiTextureType_NORMALS, 0)).value_or(1.0f);
    pbr.occlusionStrength =
        floatKey(imported, AI_MATKEY_GLTF_TEXTURE_STRENGTH(aiTextureType_LIGHTMAP, 0)).value_or(1.0f);
    if (hasTexCoords) {
        pbr.baseColorMap.texture = mapOf(imported, {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE});
        pbr.metallicRoughnessMap.texture = metallicRoughnessMap(imported);
        pbr.normalMap.texture = mapOf(imported, {aiTextureType_NORMALS, aiTextureType_NORMAL_CAMERA});
        // glTF's occlusion comes as a light map.
        pbr.occlusionMap.texture = mapOf(imported, {aiTextureType_AMBIENT_OCCLUSION, aiTextureType_LIGHTMAP});
        pbr.emissiveMap.texture = mapOf(imported, {aiTextureType_EMISSIVE, aiTextureType_EMISSION_COLOR});
    }
    material->emission = displayEncoded(pbr.emissiveFactor * pbr.emissiveStrength);
    material->alphaMode = alphaModeOf(imported, base.a);
    material->alphaCutoff = floatKey(imported, AI_MATKEY_GLTF_ALPHACUTOFF).value_or(0.5f);
    material->doubleSided = intKey(imported, AI_MATKEY_TWOSIDED).value_or(0) != 0;
    return material;
}

std::vector<std::shared_ptr<MaterialTexture>> MaterialImport::texturesOf(const aiMaterial& material,
                                                                         aiTextureType type, int kind)
{
    std::vector<std::shared_ptr<MaterialTexture>> textures;
    const unsigned count = aiGetMaterialTextureCount(&material, type);
    for (unsigned i = 0; i < count; ++i) {
        auto texture = textureNamed(textureName(material, type, i), kind);
        if (texture->hasImage())
            textures.push_back(std::move(texture));
    }
    return textures;
}

std::shared_ptr<MaterialTexture> MaterialImport::mapOf(const aiMaterial& material,
                                                       std::initializer_list<aiTextureType> types)
{
    for (const aiTextureType type : types) {
        if (aiGetMaterialTextureCount(&material, type) == 0)
            continue;
        auto texture = textureNamed(textureName(material, type, 0), diffuseKind);
        return texture->hasImage() ? texture : nullptr;
    }
    return nullptr;
}

// glTF's one image holds roughness in green and metal in blue; assimp lists it as a
// metalness and a roughness image of the same name (and as glTF's own type). Separate
// images, as other formats give, do not fit the map, and their factors apply alone.
// Older importers list glTF's image as of unknown type alone.
std::shared_ptr<MaterialTexture> MaterialImport::metallicRoughnessMap(const aiMaterial& material)
{
    if (aiGetMaterialTextureCount(&material, aiTextureType_METALNESS) == 0)
        return mapOf(material, {aiTextureType_UNKNOWN});
    const std::string metal = textureName(material, aiTextureType_METALNESS, 0);
    if (aiGetMaterialTextureCount(&material, aiTextureType_DIFFUSE_ROUGHNESS) > 0 &&
        textureName(material, aiTextureType_DIFFUSE_ROUGHNESS, 0) == metal)
        return mapOf(material, {aiTextureType_METALNESS});
    Log::getLogger()->info("Material {0} of {1} has separate metalness and roughness images, which are not read: "
                           "its factors apply",
                           material.GetName().C_Str(), modelPath);
    return nullptr;
}

std::shared_ptr<MaterialTexture> MaterialImport::textureNamed(const std::string& name, int kind)
{
    const auto known = texturesByName.find(name);
    if (known != texturesByName.end())
        return known->second;
    const auto [embedded, index] = scene.GetEmbeddedTextureAndIndex(name.c_str());
    auto texture = embedded ? embeddedTexture(*embedded, index, name, kind) : fileTexture(name, kind);
    texturesByName.emplace(name, texture);
    if (texture->hasImage())
        addOnce(texturesFound, texture->getPath());
    else
        addOnce(texturesMissing, name);
    return texture;
}

// Cached under the model path and the texture's number in the file, however the
// material names it.
std::shared_ptr<MaterialTexture> MaterialImport::embeddedTexture(const aiTexture& embedded, int index,
                                                                 const std::string& name, int kind)
{
    const std::string key = modelPath + "#*" + std::to_string(index);
    if (auto cached = cache.find(key))
        return cached;
    const RgbaImage image = decodeEmbeddedTexture(embedded);
    const std::string stored = describeEmbeddedTexture(embedded);
    if (image.isEmpty())
        Log::getLogger()->error("Failed to load embedded texture {0} of {1} ({2}): {3}", name, modelPath, stored,
                                image.getFailure());
    else
        Log::getLogger()->info("Using embedded texture {0} of {1}: {2}, {3} x {4}", name, modelPath, stored,
                               image.getWidth(), image.getHeight());
    auto texture = std::make_shared<MaterialTexture>(key, kind, image);
    cache.add(texture);
    return texture;
}

// A name found nowhere is loaded as written, which logs the failure.
std::shared_ptr<MaterialTexture> MaterialImport::fileTexture(const std::string& name, int kind)
{
    return cache.findOrLoad(locateTexture(modelPath, name), kind);
}

} // namespace ZarvoLight
