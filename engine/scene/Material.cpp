#include "scene/Material.h"

#include "renderer/MaterialTexture.h"
#include "renderer/ShaderLibrary.h"
#include "renderer/TextureSampler.h"

#include <string>
#include <utility>
#include <vector>

namespace ZarvoLight {

namespace {

constexpr int diffuseType = MaterialTexture::diffuse;
constexpr int specularType = MaterialTexture::specular;
// Authored colours and images are display-encoded; lighting works on linear values.
constexpr float gamma = 2.2f;

glm::vec3 toLinear(const glm::vec3& encoded)
{
    // Negative channels are raised to zero first, as pow is undefined for them. Values above 1
    // stay above 1: 0.5 becomes about 0.22 and 2.0 about 4.6.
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
    // Fills every number up to the one asked for: a first call with 2 adds entries 0, 1 and 2.
    // Growth may move the strings, so a returned pointer is for immediate use.
    for (int n = static_cast<int>(ofType.size()); n <= number; ++n)
        ofType.push_back(prefix + std::to_string(n));
    return ofType[static_cast<std::size_t>(number)].c_str();
}

// Fixed units of the physically based maps, as the lit program binds its samplers
// (units 5 to 10 hold the sky, the shadow map and the environment).
enum PbrUnit : unsigned {
    baseColorUnit,
    metallicRoughnessUnit,
    normalUnit,
    occlusionUnit,
    emissiveUnit,
    specularUnit = 11,
    specularColorUnit,
    clearcoatUnit,
    clearcoatRoughnessUnit,
    clearcoatNormalUnit,
    sheenColorUnit,
    sheenRoughnessUnit,
    transmissionUnit,
    thicknessUnit,
};

// A map of the material: its slot, the unit it is bound to, its place in the program's
// arrays of UV sets and matrices, and the feature bit it sets when it holds an image.
struct PbrMap {
    const TextureSlot* slot;
    unsigned unit;
    unsigned uvIndex;
    MaterialFeature bit;
};

constexpr std::size_t maxPbrMaps = 14;

// The maps that hold an image, of the core model and of the extensions that count (see
// extensionFeatures), in uvIndex order. Returns how many it wrote.
std::size_t pbrMaps(const PbrParameters& pbr, unsigned extensions, PbrMap (&maps)[maxPbrMaps])
{
    std::size_t count = 0;
    const auto add = [&](const TextureSlot& slot, unsigned unit, unsigned uvIndex, MaterialFeature bit) {
        if (slot.isLoaded())
            maps[count++] = {&slot, unit, uvIndex, bit};
    };
    add(pbr.baseColorMap, baseColorUnit, 0, baseColorMap);
    if (pbr.unlit)
        return count;
    add(pbr.metallicRoughnessMap, metallicRoughnessUnit, 1, metallicRoughnessMap);
    add(pbr.normalMap, normalUnit, 2, normalMap);
    add(pbr.occlusionMap, occlusionUnit, 3, occlusionMap);
    add(pbr.emissiveMap, emissiveUnit, 4, emissiveMap);
    if (extensions & dielectricSpecular) {
        add(pbr.specular->strengthMap, specularUnit, 5, specularStrengthMap);
        add(pbr.specular->colorMap, specularColorUnit, 6, specularColorMap);
    }
    if (extensions & clearcoat) {
        add(pbr.clearcoat->map, clearcoatUnit, 7, clearcoatMap);
        add(pbr.clearcoat->roughnessMap, clearcoatRoughnessUnit, 8, clearcoatRoughnessMap);
        add(pbr.clearcoat->normalMap, clearcoatNormalUnit, 9, clearcoatNormalMap);
    }
    if (extensions & sheen) {
        add(pbr.sheen->colorMap, sheenColorUnit, 10, sheenColorMap);
        add(pbr.sheen->roughnessMap, sheenRoughnessUnit, 11, sheenRoughnessMap);
    }
    if (extensions & transmission)
        add(pbr.transmission->map, transmissionUnit, 12, transmissionMap);
    if (extensions & volume)
        add(pbr.volume->thicknessMap, thicknessUnit, 13, thicknessMap);
    return count;
}

// The extensions that change the picture: a clearcoat, a sheen or a transmission of
// nothing, an index of 1.5 and a volume without transmission or thickness are left out,
// so that such a material runs the program of the core model.
unsigned extensionFeatures(const PbrParameters& pbr)
{
    if (pbr.unlit)
        return unlit;
    unsigned bits = pbr.ior != 1.5f ? ior : 0u;
    if (pbr.specular)
        bits |= dielectricSpecular;
    if (pbr.clearcoat && pbr.clearcoat->factor > 0.0f)
        bits |= clearcoat;
    if (pbr.sheen && glm::any(glm::greaterThan(pbr.sheen->colorFactor, glm::vec3(0.0f))))
        bits |= sheen;
    if (pbr.transmission && pbr.transmission->factor > 0.0f) {
        bits |= transmission;
        if (pbr.volume && pbr.volume->thicknessFactor > 0.0f)
            bits |= volume;
    }
    return bits;
}

unsigned pbrFeatures(const PbrParameters& pbr)
{
    unsigned bits = metallicRoughness | extensionFeatures(pbr);
    PbrMap maps[maxPbrMaps];
    const std::size_t count = pbrMaps(pbr, bits, maps);
    for (std::size_t i = 0; i < count; ++i) {
        const TextureSlot& slot = *maps[i].slot;
        bits |= maps[i].bit;
        bits |= slot.needsUvTransform() ? uvTransform : 0u;
        bits |= slot.uvSet() == 1 ? secondUvSet : 0u;
    }
    const glm::vec3 emission = pbr.emissiveFactor * pbr.emissiveStrength;
    if (!pbr.unlit && glm::any(glm::greaterThan(emission, glm::vec3(0.0f))))
        bits |= emissive;
    return bits;
}

// "u_UvMatrices[<i>]" and "u_UvSets[<i>]", built once.
const char* uvUniform(bool matrix, unsigned index)
{
    static const auto names = [] {
        std::vector<std::string> built;
        for (std::size_t i = 0; i < maxPbrMaps; ++i)
            built.push_back("u_UvMatrices[" + std::to_string(i) + "]");
        for (std::size_t i = 0; i < maxPbrMaps; ++i)
            built.push_back("u_UvSets[" + std::to_string(i) + "]");
        return built;
    }();
    return names[(matrix ? 0 : maxPbrMaps) + index].c_str();
}

void applyExtensions(const PbrParameters& pbr, unsigned bits, Shader& shader)
{
    if (bits & ior)
        shader.setFloat("material.ior", pbr.ior);
    if (bits & dielectricSpecular) {
        shader.setFloat("material.specularFactor", pbr.specular->factor);
        shader.setVec3("material.specularColorFactor", pbr.specular->colorFactor);
    }
    if (bits & clearcoat) {
        shader.setFloat("material.clearcoatFactor", pbr.clearcoat->factor);
        shader.setFloat("material.clearcoatRoughness", pbr.clearcoat->roughness);
        shader.setFloat("material.clearcoatNormalScale", pbr.clearcoat->normalScale);
    }
    if (bits & sheen) {
        shader.setVec3("material.sheenColorFactor", pbr.sheen->colorFactor);
        shader.setFloat("material.sheenRoughness", pbr.sheen->roughness);
    }
    if (bits & transmission)
        shader.setFloat("material.transmissionFactor", pbr.transmission->factor);
    if (bits & volume) {
        shader.setFloat("material.thicknessFactor", pbr.volume->thicknessFactor);
        shader.setFloat("material.attenuationDistance", pbr.volume->attenuationDistance);
        shader.setVec3("material.attenuationColor", pbr.volume->attenuationColor);
    }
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
    const unsigned bits = pbrFeatures(pbr);
    applyExtensions(pbr, bits, shader);
    const bool uvs = bits & (uvTransform | secondUvSet);
    PbrMap maps[maxPbrMaps];
    const std::size_t count = pbrMaps(pbr, bits, maps);
    for (std::size_t i = 0; i < count; ++i) {
        const TextureSlot& slot = *maps[i].slot;
        slot.texture->bind(maps[i].unit);
        TextureSampler::bindFor(slot.sampler, maps[i].unit);
        if (!uvs)
            continue;
        shader.setMat3(uvUniform(true, maps[i].uvIndex), slot.transform.matrix());
        shader.setInt(uvUniform(false, maps[i].uvIndex), slot.uvSet());
    }
}

} // namespace

bool PbrParameters::needsTangents() const
{
    return normalMap.isLoaded() || (clearcoat && clearcoat->normalMap.isLoaded());
}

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
    shader->setFloat("material.grazingFade", grazingFade);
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
        TextureSampler::bindFor({}, static_cast<unsigned>(unit));
    }
    // Without a specular map the highlights follow the first texture; the sampler is set
    // all the same, or it would read whatever an earlier material left it pointing at.
    if (specularCount == 1)
        shader->setInt(samplerName(specularType, 2), 0);
}

unsigned Material::features() const
{
    unsigned bits = alphaMode == AlphaMode::mask ? alphaMask : alphaMode == AlphaMode::blend ? alphaBlend : 0u;
    // The alpha bits apply to both models, but the texture list and the reflective and refractive
    // flags are left out here. A physically based material with a base colour map and no glow
    // gives 32 + 64 = 96.
    if (shading == ShadingModel::metallicRoughness)
        return bits | pbrFeatures(pbr);
    // A lone specular texture sets this bit as well, giving textured and specularMap, 1 + 2 = 3.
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
