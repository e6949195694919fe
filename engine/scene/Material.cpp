#include "scene/Material.h"

#include "renderer/MaterialTexture.h"
#include "renderer/ShaderLibrary.h"

#include <string>
#include <utility>
#include <vector>

namespace ZarvoLight {

namespace {

constexpr int diffuseType = 0;
constexpr int specularType = 1;
// Authored colours and images are display-encoded; lighting works on linear values.
constexpr float gamma = 2.2f;

glm::vec3 toLinear(const glm::vec3& encoded)
{
    return glm::pow(glm::max(encoded, glm::vec3(0.0f)), glm::vec3(gamma));
}

// "material.textureDiffuse_<number>" or "material.textureSpecular_<number>", built the
// first time a material uses that number and kept, so that applying a material
// allocates nothing from then on.
const char* samplerName(int type, int number)
{
    static std::vector<std::string> names[2];
    std::vector<std::string>& ofType = names[type];
    const char* prefix = type == diffuseType ? "material.textureDiffuse_" : "material.textureSpecular_";
    for (int n = static_cast<int>(ofType.size()); n <= number; ++n)
        ofType.push_back(prefix + std::to_string(n));
    return ofType[static_cast<std::size_t>(number)].c_str();
}

// Fixed units of the physically based maps, as the lit program binds its samplers.
enum PbrUnit : unsigned { baseColorUnit, metallicRoughnessUnit, normalUnit, occlusionUnit, emissiveUnit };

bool loaded(const std::shared_ptr<MaterialTexture>& map)
{
    return map && map->hasImage();
}

void bindIfLoaded(const std::shared_ptr<MaterialTexture>& map, unsigned unit)
{
    if (loaded(map))
        map->bind(unit);
}

void applyPbr(const PbrParameters& pbr, Shader& shader)
{
    shader.setVec3("material.baseColor", glm::vec3(pbr.baseColorFactor));
    shader.setFloat("material.baseAlpha", pbr.baseColorFactor.a);
    shader.setFloat("material.metallic", pbr.metallicFactor);
    shader.setFloat("material.roughness", pbr.roughnessFactor);
    shader.setVec3("material.linearEmission", pbr.emissiveFactor * pbr.emissiveStrength);
    shader.setFloat("material.normalScale", pbr.normalScale);
    shader.setFloat("material.occlusionStrength", pbr.occlusionStrength);
    bindIfLoaded(pbr.baseColorMap, baseColorUnit);
    bindIfLoaded(pbr.metallicRoughnessMap, metallicRoughnessUnit);
    bindIfLoaded(pbr.normalMap, normalUnit);
    bindIfLoaded(pbr.occlusionMap, occlusionUnit);
    bindIfLoaded(pbr.emissiveMap, emissiveUnit);
}

unsigned pbrFeatures(const PbrParameters& pbr)
{
    unsigned bits = metallicRoughness;
    const std::pair<const std::shared_ptr<MaterialTexture>*, MaterialFeature> maps[] = {
        {&pbr.baseColorMap, baseColorMap}, {&pbr.metallicRoughnessMap, metallicRoughnessMap},
        {&pbr.normalMap, normalMap},       {&pbr.occlusionMap, occlusionMap},
        {&pbr.emissiveMap, emissiveMap},
    };
    for (const auto& [map, bit] : maps)
        if (loaded(*map))
            bits |= bit;
    if (glm::any(glm::greaterThan(pbr.emissiveFactor * pbr.emissiveStrength, glm::vec3(0.0f))))
        bits |= emissive;
    return bits;
}

} // namespace

Material::Material(const glm::vec3& reflectionConstants, float alpha, const glm::vec3& color)
    : reflectionConstants(reflectionConstants), color(color), alpha(alpha)
{
}

std::shared_ptr<Material> Material::phong(const PhongParameters& look)
{
    auto material = std::make_shared<Material>(glm::vec3(look.ambient, look.diffuse, look.specular), look.shininess,
                                               look.color);
    material->emission = look.emission;
    return material;
}

std::shared_ptr<Material> Material::physicallyBased(const PbrParameters& look)
{
    const PhongParameters unused;
    auto material = phong(unused);
    material->shading = ShadingModel::metallicRoughness;
    material->pbr = look;
    return material;
}

void Material::addTexture(std::shared_ptr<MaterialTexture> texture)
{
    textures.push_back(std::move(texture));
}

void Material::applyToShader() const
{
    const auto shader = ShaderLibrary::activeShader();
    shader->setFloat("material.alphaCutoff", alphaCutoff);
    if (shading == ShadingModel::metallicRoughness) {
        applyPbr(pbr, *shader);
        return;
    }
    shader->setVec3("material.reflectionConstants", reflectionConstants);
    shader->setVec3("material.color", color);
    shader->setVec3("material.emission", emission);
    shader->setVec3("material.linearColor", toLinear(color));
    shader->setVec3("material.linearEmission", toLinear(emission));
    shader->setFloat("material.alpha", alpha);
    shader->setFloat("material.isRefractive", isRefractive ? 1.0f : 0.0f);
    shader->setFloat("material.isReflective", isReflective ? 1.0f : 0.0f);
    if (textures.empty()) {
        shader->setBool("material.hasTexture", false);
        return;
    }
    shader->setBool("material.hasTexture", true);
    // The shaders' samplers are numbered from 2: each counter is raised before use.
    int diffuseCount = 1;
    int specularCount = 1;
    for (std::size_t unit = 0; unit < textures.size(); ++unit) {
        const int type = textures[unit]->getType();
        if (type == diffuseType)
            shader->setInt(samplerName(type, ++diffuseCount), static_cast<int>(unit));
        else if (type == specularType)
            shader->setInt(samplerName(type, ++specularCount), static_cast<int>(unit));
        textures[unit]->bind(static_cast<unsigned>(unit));
    }
    // Without a specular map the highlights follow the first texture; the sampler is set
    // all the same, or it would read whatever an earlier material left it pointing at.
    if (specularCount == 1)
        shader->setInt(samplerName(specularType, 2), 0);
}

unsigned Material::features() const
{
    unsigned bits = alphaMode == AlphaMode::mask ? alphaMask : alphaMode == AlphaMode::blend ? alphaBlend : 0u;
    if (shading == ShadingModel::metallicRoughness)
        return bits | pbrFeatures(pbr);
    bits |= textures.empty() ? 0u : textured;
    for (const auto& texture : textures)
        if (texture->getType() == specularType)
            bits |= specularMap;
    if (isReflective)
        bits |= reflective;
    if (isRefractive)
        bits |= refractive;
    if (glm::any(glm::greaterThan(emission, glm::vec3(0.0f))))
        bits |= emissive;
    return bits;
}

} // namespace ZarvoLight
