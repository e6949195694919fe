/*
 * Turns a request for a shader program into a built one, at most once for each distinct request. A
 * Key of material features, light counts and the like, or a set of vertex features alone, is
 * brought into range, packed into a 64-bit number and looked up in one cache shared by the three
 * getters. On a miss the same feature tables give both the program's name and its #define lines,
 * which go to ShaderLibrary, and the result is timed, logged and cached. Bits that no table row
 * covers are logged as errors but still count in the key and the name.
 */
#include "frame/ShaderVariants.h"

#include "core/Log.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Material.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace ZarvoLight {

namespace {

// Ties a material feature bit to the text that serves both as its label in a variant's name and as
// the macro defined for the shader, so the two cannot drift apart.
struct FeatureDefine {
    unsigned bit;
    const char* name;
};

// In the order they appear in a variant's name. The Phong model's features keep their
// short names; the metallic-roughness model's are named by family.
constexpr FeatureDefine featureDefines[] = {
    {textured, "TEXTURED"},
    {specularMap, "SPECULAR_MAP"},
    {reflective, "REFLECTIVE"},
    {refractive, "REFRACTIVE"},
    {emissive, "EMISSIVE"},
    {metallicRoughness, "MATERIAL_METALLIC_ROUGHNESS"},
    {baseColorMap, "MATERIAL_HAS_BASE_COLOR_MAP"},
    {metallicRoughnessMap, "MATERIAL_HAS_METALLIC_ROUGHNESS_MAP"},
    {normalMap, "MATERIAL_HAS_NORMAL_MAP"},
    {occlusionMap, "MATERIAL_HAS_OCCLUSION_MAP"},
    {emissiveMap, "MATERIAL_HAS_EMISSIVE_MAP"},
    {alphaMask, "ALPHA_MASK"},
    {alphaBlend, "ALPHA_BLEND"},
    {unlit, "MATERIAL_UNLIT"},
    {ior, "MATERIAL_HAS_IOR"},
    {dielectricSpecular, "MATERIAL_HAS_SPECULAR"},
    {specularStrengthMap, "MATERIAL_HAS_SPECULAR_MAP"},
    {specularColorMap, "MATERIAL_HAS_SPECULAR_COLOR_MAP"},
    {clearcoat, "MATERIAL_HAS_CLEARCOAT"},
    {clearcoatMap, "MATERIAL_HAS_CLEARCOAT_MAP"},
    {clearcoatRoughnessMap, "MATERIAL_HAS_CLEARCOAT_ROUGHNESS_MAP"},
    {clearcoatNormalMap, "MATERIAL_HAS_CLEARCOAT_NORMAL_MAP"},
    {sheen, "MATERIAL_HAS_SHEEN"},
    {sheenColorMap, "MATERIAL_HAS_SHEEN_COLOR_MAP"},
    {sheenRoughnessMap, "MATERIAL_HAS_SHEEN_ROUGHNESS_MAP"},
    {transmission, "MATERIAL_HAS_TRANSMISSION"},
    {transmissionMap, "MATERIAL_HAS_TRANSMISSION_MAP"},
    {volume, "MATERIAL_HAS_VOLUME"},
    {thicknessMap, "MATERIAL_HAS_THICKNESS_MAP"},
    {uvTransform, "MATERIAL_HAS_UV_TRANSFORM"},
    {secondUvSet, "MATERIAL_HAS_TEXCOORD_1"},
};

// The same pairing for the vertex stage, whose bits are a separate 8-bit set; a value here may
// equal a material bit without clashing, as the two are packed into different fields.
struct VertexFeatureDefine {
    std::uint8_t bit;
    const char* name;
};

// Morphing comes first in the stage as in the names: targets move the bind pose that
// the skin then poses.
constexpr VertexFeatureDefine vertexFeatureDefines[] = {
    {ShaderVariants::morphing, "USE_MORPHING"},
    {ShaderVariants::skinning, "USE_SKINNING"},
    {ShaderVariants::instanced, "USE_INSTANCING"},
    {ShaderVariants::cascades, "SHADOW_CASCADES"},
};

// Gathered from the table at compile time, so a new row there is recognised with no second list to
// update.
constexpr std::uint8_t knownVertexFeatures()
{
    std::uint8_t known = 0;
    for (const VertexFeatureDefine& feature : vertexFeatureDefines)
        known = static_cast<std::uint8_t>(known | feature.bit);
    return known;
}

constexpr std::uint32_t knownFeatures()
{
    std::uint32_t known = 0;
    for (const FeatureDefine& feature : featureDefines)
        known |= feature.bit;
    return known;
}

// The largest exponent the program raises by squaring: its 10 bits.
constexpr int largestShininess = 1023;

// Where a packed Key keeps its vertex features; the depth-only variants and those of the
// vertex features alone keep them there too, behind a bit beyond every packed Key.
constexpr int vertexFeatureShift = 51;
constexpr std::uint64_t depthOnlyKey = std::uint64_t{1} << 63;
constexpr std::uint64_t vertexOnlyKey = std::uint64_t{1} << 62;

// The byte is widened before the shift: promoted to int alone, it could not be shifted by 51.
std::uint64_t packedVertexFeatures(std::uint8_t vertexFeatures)
{
    return std::uint64_t{vertexFeatures} << vertexFeatureShift;
}

} // namespace

// Builds nothing yet. An empty physicallyBasedName makes metallic-roughness keys build from the
// base program too.
ShaderVariants::ShaderVariants(std::string baseName, std::string physicallyBasedName)
    : baseName(std::move(baseName)), physicallyBasedName(std::move(physicallyBasedName))
{
}

const ShaderVariants::Variant& ShaderVariants::get(Key key)
{
    // Clamping comes before the lookup, so that requests differing only in what gets clamped away,
    // such as a metallic-roughness material's shininess, share one program.
    key = clamped(key);
    const auto found = variants.find(packed(key));
    if (found != variants.end())
        return found->second;
    // Reached only on a cache miss, so a variant already built does not log this again on later
    // requests.
    if (const std::uint32_t unknown = key.features & ~knownFeatures())
        Log::getLogger()->error("Shader program {0} asks for material features 0x{1:x} that no define stands for; "
                                "built without them",
                                nameOf(key), unknown);
    logUnknownVertexFeatures(nameOf(key), key.vertexFeatures);
    // Only the source changes here: nameOf starts with baseName whichever program the variant is
    // built from.
    const bool physicallyBased = (key.features & metallicRoughness) && !physicallyBasedName.empty();
    return build(packed(key), nameOf(key), definesOf(key), physicallyBased ? physicallyBasedName : baseName);
}

// Material and lights play no part in the key, so meshes with the same vertex features share one
// depth program, built from the base program whatever their material.
const ShaderVariants::Variant& ShaderVariants::depthOnly(std::uint8_t vertexFeatures)
{
    const std::uint64_t key = depthOnlyKey | packedVertexFeatures(vertexFeatures);
    const auto found = variants.find(key);
    if (found != variants.end())
        return found->second;
    const std::string name = baseName + "[depth only" + vertexNames(vertexFeatures) + "]";
    logUnknownVertexFeatures(name, vertexFeatures);
    return build(key, name, "#define DEPTH_ONLY\n" + vertexDefines(vertexFeatures), baseName);
}

// The base program is kept in the cache like a variant, under its own name, so that
// the caller holds one kind of handle; the library's reload rebuilds it in place.
const ShaderVariants::Variant& ShaderVariants::withVertexFeatures(std::uint8_t vertexFeatures)
{
    const std::uint64_t key = vertexOnlyKey | packedVertexFeatures(vertexFeatures);
    const auto found = variants.find(key);
    if (found != variants.end())
        return found->second;
    // With no features the base program itself serves, with no build, timing or log line. This
    // must come before the substr below, which throws on an empty string.
    if (vertexFeatures == 0)
        return variants.emplace(key, Variant{baseName, ShaderLibrary::get(baseName)}).first->second;
    // Not empty here: a set bit gives either a table name or the hexadecimal number. Dropping the
    // leading blank gives, for skinning alone, "[USE_SKINNING]" after the base name.
    const std::string names = vertexNames(vertexFeatures);
    const std::string name = baseName + "[" + names.substr(1) + "]";
    logUnknownVertexFeatures(name, vertexFeatures);
    return build(key, name, vertexDefines(vertexFeatures), baseName);
}

// Sets only the skinning and morphing bits; a caller that wants instancing or cascades adds those
// itself. A skinned mesh with 3 morph targets gets both bits, one with neither gets 0.
std::uint8_t ShaderVariants::vertexFeaturesOf(bool skinned, std::size_t morphTargets)
{
    const unsigned skin = skinned ? unsigned{skinning} : 0u;
    const unsigned morph = morphTargets > 0 ? unsigned{morphing} : 0u;
    return static_cast<std::uint8_t>(skin | morph);
}

// Each name with a blank before it; unknown bits as one hexadecimal number.
std::string ShaderVariants::vertexNames(std::uint8_t vertexFeatures)
{
    std::string names;
    for (const VertexFeatureDefine& feature : vertexFeatureDefines)
        if (vertexFeatures & feature.bit)
            names += std::string(" ") + feature.name;
    if (const unsigned unknown = vertexFeatures & ~unsigned{knownVertexFeatures()})
        names += fmt::format(" vertex 0x{0:x}", unknown);
    return names;
}

std::string ShaderVariants::vertexDefines(std::uint8_t vertexFeatures)
{
    std::string lines;
    for (const VertexFeatureDefine& feature : vertexFeatureDefines)
        if (vertexFeatures & feature.bit)
            lines += std::string("#define ") + feature.name + "\n";
    return lines;
}

void ShaderVariants::logUnknownVertexFeatures(const std::string& name, std::uint8_t vertexFeatures) const
{
    if (const unsigned unknown = vertexFeatures & ~unsigned{knownVertexFeatures()})
        Log::getLogger()->error("Shader program {0} asks for vertex features 0x{1:x} that no define stands for; "
                                "built without them",
                                name, unknown);
}

std::string ShaderVariants::nameOf(Key key) const
{
    // Clamped again for callers that pass a raw key; doing it twice changes nothing. A textured
    // key with 2 point lights, 1 spot light and shininess 32 ends in "[2P1S Ns32 TEXTURED]".
    key = clamped(key);
    std::string name = baseName + "[" + std::to_string(key.pointLights) + "P" + std::to_string(key.spotLights) + "S";
    if (key.shininess > 0)
        name += " Ns" + std::to_string(key.shininess);
    for (const FeatureDefine& feature : featureDefines)
        if (key.features & feature.bit)
            name += std::string(" ") + feature.name;
    if (key.environmentAmbient)
        name += " USE_IBL";
    if (key.shadowCascades)
        name += " SHADOW_CASCADES";
    // Keeps the names of two keys apart when they differ only in unknown bits, as their packed
    // keys do.
    if (const std::uint32_t unknown = key.features & ~knownFeatures())
        name += fmt::format(" 0x{0:x}", unknown);
    return name + vertexNames(key.vertexFeatures) + "]";
}

std::string ShaderVariants::definesOf(Key key)
{
    key = clamped(key);
    std::string lines = "#define VARIANT\n";
    lines += "#define POINT_LIGHT_COUNT " + std::to_string(key.pointLights) + "\n";
    lines += "#define SPOT_LIGHT_COUNT " + std::to_string(key.spotLights) + "\n";
    // A shininess of 0 stands for one that is not fixed at build time, so no SHININESS is defined.
    if (key.shininess > 0)
        lines += "#define SHININESS " + std::to_string(key.shininess) + "\n";
    for (const FeatureDefine& feature : featureDefines)
        if (key.features & feature.bit)
            lines += std::string("#define ") + feature.name + "\n";
    // Clamping has cleared environmentAmbient for metallic-roughness keys, so the feature bit is
    // tested as well. Their names therefore lack USE_IBL although it is defined.
    if (key.environmentAmbient || (key.features & metallicRoughness))
        lines += "#define USE_IBL\n";
    if (key.shadowCascades)
        lines += "#define SHADOW_CASCADES\n";
    return lines + vertexDefines(key.vertexFeatures);
}

// A metallic-roughness material has no shininess and is always lit by its environment.
ShaderVariants::Key ShaderVariants::clamped(Key key)
{
    const bool phong = !(key.features & metallicRoughness);
    // The upper bound also protects the packing: 1024 shifted by 40 would land on bit 50, the
    // environment's ambient light.
    const bool wholeShininess = phong && key.shininess >= 1 && key.shininess <= largestShininess;
    return {key.features, std::min(key.pointLights, std::uint8_t{maxLights}),
            std::min(key.spotLights, std::uint8_t{maxLights}),
            static_cast<std::uint16_t>(wholeShininess ? key.shininess : 0), phong && key.environmentAmbient,
            key.vertexFeatures, key.shadowCascades};
}

std::uint8_t ShaderVariants::lightCount(std::size_t lights)
{
    // The minimum is taken before narrowing; cast first, 260 lights would wrap to 4.
    return static_cast<std::uint8_t>(std::min(lights, std::size_t{maxLights}));
}

int ShaderVariants::shininessOf(float alpha)
{
    // Exponents below 1, negative ones included, count as 1. The argument order matters: with
    // alpha first a NaN comes through to the test below, while the other way round it would turn
    // into 1. So 0 gives 1, 32 gives 32, and 32.5 or 1024 gives 0.
    const float exponent = std::max(alpha, 1.0f);
    // Written so that a NaN, which fails every comparison, is refused too.
    if (!(exponent <= static_cast<float>(largestShininess)) || exponent != std::floor(exponent))
        return 0;
    return static_cast<int>(exponent);
}

// Features in the low 32 bits, then 4 bits for each light count (clamped to 8), 10 for
// the shininess, one for the environment's ambient light and 8 for the vertex
// features; the depth-only and vertex-only keys lie beyond.
std::uint64_t ShaderVariants::packed(Key key)
{
    static_assert(maxLights < 16, "a light count fits its 4 bits");
    // Expects a clamped key, since a field too large would spill into its neighbour. Each field is
    // widened to 64 bits before its shift. The vertex features fill bits 51 to 58 and the cascades
    // flag sits at 60, which leaves 62 and 63 to the other two kinds of key.
    return std::uint64_t{key.features} | std::uint64_t{key.pointLights} << 32 | std::uint64_t{key.spotLights} << 36 |
           std::uint64_t{key.shininess} << 40 | std::uint64_t{key.environmentAmbient} << 50 |
           packedVertexFeatures(key.vertexFeatures) | std::uint64_t{key.shadowCascades} << 60;
}

const ShaderVariants::Variant& ShaderVariants::build(std::uint64_t packedKey, const std::string& name,
                                                     const std::string& defines, const std::string& from)
{
    const auto start = std::chrono::steady_clock::now();
    // The entry is added only after the library has returned, and the time taken covers this call
    // alone.
    Variant variant{name, ShaderLibrary::loadVariant(name, from, {defines})};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    secondsBuilding += took.count();
    // Must stay ahead of the move below, which takes the name out of the local variant. The time
    // is kept in seconds and logged in milliseconds: 0.0123 s reads as 12.3 ms.
    Log::getLogger()->info("Built shader program {0} in {1:.1f} ms", variant.name, took.count() * 1000.0);
    return variants.emplace(packedKey, std::move(variant)).first->second;
}

} // namespace ZarvoLight
