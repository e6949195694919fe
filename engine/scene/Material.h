#pragma once

#include "scene/TextureSlot.h"

#include <glm/glm.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ZarvoLight {

class MaterialTexture;

// What a material's look needs beyond plain lighting, as bits: programs are compiled
// per combination, so that a surface runs only the code its material uses.
enum MaterialFeature : unsigned {
    // Any texture: the diffuse one is read (and tinted by the colour).
    textured = 1u << 0,
    // A texture of the specular type: highlights are masked by it.
    specularMap = 1u << 1,
    reflective = 1u << 2,
    refractive = 1u << 3,
    // An emission above zero in any channel (for a physically based material: its
    // factor times strength).
    emissive = 1u << 4,
    // Shaded with the metallic-roughness model (see PbrParameters), its maps below.
    metallicRoughness = 1u << 5,
    baseColorMap = 1u << 6,
    metallicRoughnessMap = 1u << 7,
    normalMap = 1u << 8,
    occlusionMap = 1u << 9,
    emissiveMap = 1u << 10,
    // AlphaMode::mask and AlphaMode::blend.
    alphaMask = 1u << 11,
    alphaBlend = 1u << 12,
    // The physically based extensions (see PbrParameters), each with its maps. `unlit`
    // leaves out lighting altogether; `ior` is set only for an index other than 1.5.
    unlit = 1u << 13,
    ior = 1u << 14,
    dielectricSpecular = 1u << 15,
    specularStrengthMap = 1u << 16,
    specularColorMap = 1u << 17,
    clearcoat = 1u << 18,
    clearcoatMap = 1u << 19,
    clearcoatRoughnessMap = 1u << 20,
    clearcoatNormalMap = 1u << 21,
    sheen = 1u << 22,
    sheenColorMap = 1u << 23,
    sheenRoughnessMap = 1u << 24,
    transmission = 1u << 25,
    transmissionMap = 1u << 26,
    volume = 1u << 27,
    thicknessMap = 1u << 28,
    // A map whose UVs are transformed (KHR_texture_transform), and a map that reads the
    // second UV set: every map's UVs then go through its own set and matrix.
    uvTransform = 1u << 29,
    secondUvSet = 1u << 30,
};

// How a material is shaded: the Phong model of MTL files and the engine's own
// materials, or the metallic-roughness model of glTF (and of what assimp maps to it).
enum class ShadingModel { phong, metallicRoughness };

// How a surface's alpha is taken, as glTF defines it: ignored, a cut-out at
// `alphaCutoff`, or blended over what lies behind (drawn after the opaque meshes).
enum class AlphaMode { opaque, mask, blend };

// KHR_materials_specular: the strength and colour of a dielectric's reflection. The
// reflectance head on is min(f0 from the index x colour, 1) x strength, at grazing
// angles the strength.
struct SpecularParameters {
    // Multiplied by `strengthMap`'s alpha.
    float factor = 1.0f;
    // Linear; multiplied by `colorMap`'s rgb (display-encoded).
    glm::vec3 colorFactor{1.0f};
    TextureSlot strengthMap;
    TextureSlot colorMap;
};

// KHR_materials_clearcoat: a clear dielectric layer (index 1.5) over the surface, with
// its own roughness and normal. A factor of 0 leaves the surface without it.
struct ClearcoatParameters {
    // Multiplied by `map`'s red.
    float factor = 0.0f;
    // Perceptual; multiplied by `roughnessMap`'s green.
    float roughness = 0.0f;
    TextureSlot map;
    TextureSlot roughnessMap;
    // Tangent space like the base normal map, its x and y scaled by `normalScale`.
    // Without it the coat follows the surface's normal before its own normal map.
    TextureSlot normalMap;
    float normalScale = 1.0f;
};

// KHR_materials_sheen: a velvet-like back-scattering layer (Charlie distribution).
// A black colour leaves the surface without it.
struct SheenParameters {
    // Linear; multiplied by `colorMap`'s rgb (display-encoded).
    glm::vec3 colorFactor{0.0f};
    // Perceptual; multiplied by `roughnessMap`'s alpha.
    float roughness = 0.0f;
    TextureSlot colorMap;
    TextureSlot roughnessMap;
};

// KHR_materials_transmission: the share of light (that the surface does not reflect)
// passing through it, seen as what lies behind. 0 leaves the surface opaque.
struct TransmissionParameters {
    // Multiplied by `map`'s red.
    float factor = 0.0f;
    TextureSlot map;
};

// KHR_materials_volume: the material fills the mesh, so what lies behind is refracted
// by its index and attenuated over the distance travelled (Beer-Lambert). A thickness
// of 0 means thin walls: no refraction, no attenuation. Only read with transmission.
struct VolumeParameters {
    // In the mesh's own units; multiplied by `thicknessMap`'s green.
    float thicknessFactor = 0.0f;
    TextureSlot thicknessMap;
    // Light that travels this far through the medium (in world units) keeps the share
    // `attenuationColor` (linear) of itself; infinite: none is lost.
    float attenuationDistance = std::numeric_limits<float>::infinity();
    glm::vec3 attenuationColor{1.0f};
};

// The metallic-roughness model's parameters; used when the material's shading is
// ShadingModel::metallicRoughness. Factors are linear. A map left empty counts as
// white (base colour, metallic-roughness, occlusion, emission) or flat (normal), so
// its factor alone applies; only a map that holds an image counts. Each extension is
// present when its optional holds a value, and then shaded as its own compiled feature.
struct PbrParameters {
    // Multiplied by the base colour map (display-encoded) and the vertex colour.
    glm::vec4 baseColorFactor{1.0f};
    // Multiplied by the metallic-roughness map's blue (metal) and green (roughness).
    float metallicFactor = 1.0f;
    float roughnessFactor = 1.0f;
    // Multiplied by the emissive map (display-encoded) and by `emissiveStrength`
    // (KHR_materials_emissive_strength).
    glm::vec3 emissiveFactor{0.0f};
    float emissiveStrength = 1.0f;
    // The normal map's x and y are scaled by it; in tangent space (mesh tangents).
    float normalScale = 1.0f;
    // How much of the occlusion map's red applies: 0 none, 1 all.
    float occlusionStrength = 1.0f;
    TextureSlot baseColorMap;
    TextureSlot metallicRoughnessMap;
    TextureSlot normalMap;
    TextureSlot occlusionMap;
    TextureSlot emissiveMap;

    // KHR_materials_unlit: the base colour (factor, map and vertex colour) is shown as
    // it is, with no light.
    bool unlit = false;
    // KHR_materials_ior: the dielectric's index of refraction; f0 = ((ior - 1) / (ior +
    // 1))^2, 0.04 at 1.5. 0 stands for an infinite index (f0 = 1).
    float ior = 1.5f;
    std::optional<SpecularParameters> specular;
    std::optional<ClearcoatParameters> clearcoat;
    std::optional<SheenParameters> sheen;
    std::optional<TransmissionParameters> transmission;
    std::optional<VolumeParameters> volume;

    // Whether a map is read in the mesh's tangent frame: the normal map, or the
    // clearcoat's, when either holds an image.
    bool needsTangents() const;
};

// The look of a Phong material, by name, for Material::phong. Set the fields one by one
// (or, in C++20, with designated initializers in this order); the defaults are a plain
// grey with a faint highlight.
struct PhongParameters {
    // The diffuse colour, display-encoded; a diffuse texture is multiplied by it.
    glm::vec3 color{0.7f};
    // How much of the ambient, the diffuse and the specular light the surface reflects.
    float ambient = 0.3f;
    float diffuse = 0.8f;
    float specular = 0.1f;
    // The specular exponent: the higher, the smaller and sharper the highlight.
    float shininess = 16.0f;
    // Light given off by the surface itself, display-encoded; above 1 it blooms.
    glm::vec3 emission{0.0f};
};

// Surface parameters of the Phong model and an ordered list of textures, sent to the
// active shader under the "material." names; or, for a physically based material,
// the metallic-roughness parameters in `pbr`.
//
// Made by name with the two builders:
//     PbrParameters gold;
//     gold.baseColorFactor = {1.0f, 0.78f, 0.34f, 1.0f};
//     gold.metallicFactor = 1.0f;
//     gold.roughnessFactor = 0.3f;
//     mesh->setMaterial(Material::physicallyBased(gold));
//
//     PhongParameters paint;
//     paint.color = {0.8f, 0.1f, 0.1f};
//     paint.shininess = 64.0f;
//     mesh->setMaterial(Material::phong(paint));
class Material {
public:
    // reflectionConstants: ambient, diffuse and specular reflection constants; alpha:
    // the shininess exponent. Material::phong says the same by name.
    Material(const glm::vec3& reflectionConstants, float alpha, const glm::vec3& color);
    virtual ~Material() = default;

    // A Phong material with the given look and no texture.
    static std::shared_ptr<Material> phong(const PhongParameters& look);
    // A material shaded with the metallic-roughness model; its Phong fields keep their
    // defaults and are not used.
    static std::shared_ptr<Material> physicallyBased(const PbrParameters& look);

    void addTexture(std::shared_ptr<MaterialTexture> texture);

    // Sets "material.reflectionConstants", ".color", ".emission", ".alpha", ".isRefractive" and
    // ".isReflective" (the two flags as floats 1 or 0) and ".hasTexture" on the active
    // shader. Then texture i is bound to texture unit i and announced by type: the
    // n-th diffuse texture as "material.textureDiffuse_<n + 1>", the n-th specular one
    // as "material.textureSpecular_<n + 1>" (the first of each is _2). A texture of
    // another type is bound but not announced; without a specular texture,
    // "material.textureSpecular_2" reads unit 0. Leaves texture unit n - 1 active. The
    // colour and the emission also go out decoded to linear, as "material.linearColor"
    // and "material.linearEmission", so that no fragment decodes a constant.
    //
    // A physically based material sends its factors instead ("material.baseColor",
    // ".baseAlpha", ".metallic", ".roughness", ".linearEmission" (factor x strength),
    // ".normalScale", ".occlusionStrength", ".alphaCutoff") and binds its maps to fixed
    // units: base colour 0, metallic-roughness 1, normal 2, occlusion 3, emission 4;
    // the extensions' maps from 11 (specular, specular colour, clearcoat, clearcoat
    // roughness, clearcoat normal, sheen colour, sheen roughness, transmission,
    // thickness), each with its sampler object bound beside it (none for the default
    // sampler), and the extensions' factors ("material.ior", ".specularFactor", ...).
    // When a map's UVs are transformed or read from the second set, every map sends its
    // UV matrix and set as "u_UvMatrices[i]" and "u_UvSets[i]" (i: the map's place in
    // that list from 0). Every unit a Phong material binds is left without a sampler.
    // The alpha cutoff goes out for Phong materials too.
    void applyToShader() const;

    // The MaterialFeature bits this material uses now. A map counts only when it holds
    // an image, so that one that failed to load leaves its factor alone.
    unsigned features() const;

    // Bound to units 0, 1, ... in list order.
    std::vector<std::shared_ptr<MaterialTexture>> textures;
    glm::vec3 reflectionConstants;
    // The diffuse colour; a diffuse texture is multiplied by it (white shows it unchanged).
    glm::vec3 color;
    // Light the surface gives off itself, added after lighting; display-encoded like
    // `color`, and may exceed 1 to bloom.
    glm::vec3 emission{0.0f};
    float alpha;
    bool isRefractive = false;
    bool isReflective = false;

    ShadingModel shading = ShadingModel::phong;
    PbrParameters pbr;
    AlphaMode alphaMode = AlphaMode::opaque;
    // Fragments whose alpha is below it are discarded in AlphaMode::mask.
    float alphaCutoff = 0.5f;
    // Drawn from both sides, the back faces lit with their normal turned to the viewer.
    bool doubleSided = false;
    // A blended Phong surface (AlphaMode::blend) seen at a grazing angle fades out: its
    // alpha falls smoothly from unchanged where the cosine between its normal and the
    // view reaches this to 0 edge-on. Near a horizon the cosine falls in step with the
    // distance on screen, so the fade spans pixels however far the surface reaches.
    // 0 leaves the alpha alone.
    float grazingFade = 0.0f;
};

} // namespace ZarvoLight
