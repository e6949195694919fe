/*
 * Turns a key into a compiled program and caches it. A request is clamped, packed into 64 bits and
 * looked up in the map; on a miss the same key yields a name and define lines, which build hands
 * to the ShaderLibrary before storing the result. A key field that changes the defines must also
 * reach the packed key and the name, or two different programs would share one entry.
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
};

// A feature bit without a row in the table above counts as unknown and changes nothing in the
// program.
constexpr std::uint32_t knownFeatures()
{
    std::uint32_t known = 0;
    for (const FeatureDefine& feature : featureDefines)
        known |= feature.bit;
    return known;
}

// The largest exponent the program raises by squaring: its 10 bits.
constexpr int largestShininess = 1023;

// Beyond every packed Key.
constexpr std::uint64_t depthOnlyKey = std::uint64_t{1} << 63;

} // namespace

ShaderVariants::ShaderVariants(std::string baseName) : baseName(std::move(baseName))
{
}

const ShaderVariants::Variant& ShaderVariants::get(Key key)
{
    // Keys that would compile to the same code become equal here: 9 and 12 point lights both find
    // the entry for 8.
    key = clamped(key);
    const auto found = variants.find(packed(key));
    if (found != variants.end())
        return found->second;
    if (const std::uint32_t unknown = key.features & ~knownFeatures())
        Log::getLogger()->error("Shader program {0} asks for material features 0x{1:x} that no define stands for; "
                                "built without them",
                                nameOf(key), unknown);
    return build(packed(key), nameOf(key), definesOf(key));
}

const ShaderVariants::Variant& ShaderVariants::depthOnly()
{
    const auto found = variants.find(depthOnlyKey);
    return found != variants.end() ? found->second : build(depthOnlyKey, baseName + "[depth only]", "#define DEPTH_ONLY\n");
}

std::string ShaderVariants::nameOf(Key key) const
{
    key = clamped(key);
    std::string name = baseName + "[" + std::to_string(key.pointLights) + "P" + std::to_string(key.spotLights) + "S";
    if (key.shininess > 0)
        name += " Ns" + std::to_string(key.shininess);
    for (const FeatureDefine& feature : featureDefines)
        if (key.features & feature.bit)
            name += std::string(" ") + feature.name;
    if (key.environmentAmbient)
        name += " USE_IBL";
    if (const std::uint32_t unknown = key.features & ~knownFeatures())
        name += fmt::format(" 0x{0:x}", unknown);
    return name + "]";
}

std::string ShaderVariants::definesOf(Key key)
{
    key = clamped(key);
    std::string lines = "#define VARIANT\n";
    lines += "#define POINT_LIGHT_COUNT " + std::to_string(key.pointLights) + "\n";
    lines += "#define SPOT_LIGHT_COUNT " + std::to_string(key.spotLights) + "\n";
    if (key.shininess > 0)
        lines += "#define SHININESS " + std::to_string(key.shininess) + "\n";
    for (const FeatureDefine& feature : featureDefines)
        if (key.features & feature.bit)
            lines += std::string("#define ") + feature.name + "\n";
    // Clamping has cleared environmentAmbient for a metallic-roughness key, so its feature bit
    // turns the define on here, while nameOf leaves USE_IBL out of its name.
    if (key.environmentAmbient || (key.features & metallicRoughness))
        lines += "#define USE_IBL\n";
    return lines;
}

// A metallic-roughness material has no shininess and is always lit by its environment.
ShaderVariants::Key ShaderVariants::clamped(Key key)
{
    // Clearing the fields that the metallic-roughness model ignores avoids building one program
    // per shininess. A Phong shininess of 2000 becomes 0, as it would not fit the 10 bits it has
    // in the packed key.
    const bool phong = !(key.features & metallicRoughness);
    const bool wholeShininess = phong && key.shininess >= 1 && key.shininess <= largestShininess;
    return {key.features, std::min(key.pointLights, std::uint8_t{maxLights}),
            std::min(key.spotLights, std::uint8_t{maxLights}),
            static_cast<std::uint16_t>(wholeShininess ? key.shininess : 0), phong && key.environmentAmbient};
}

std::uint8_t ShaderVariants::lightCount(std::size_t lights)
{
    // Clamped before narrowing: 256 lights cast directly would wrap to 0, where this gives 8.
    return static_cast<std::uint8_t>(std::min(lights, std::size_t{maxLights}));
}

int ShaderVariants::shininessOf(float alpha)
{
    // The order of the arguments matters: std::max returns its first one when the comparison
    // fails, so a NaN survives to be refused below. An alpha of 0.5 gives 1, 32 gives 32 and 32.5
    // gives 0.
    const float exponent = std::max(alpha, 1.0f);
    // Written so that a NaN, which fails every comparison, is refused too.
    if (!(exponent <= static_cast<float>(largestShininess)) || exponent != std::floor(exponent))
        return 0;
    return static_cast<int>(exponent);
}

// Features in the low 32 bits, then 8 bits for each light count, 10 for the shininess
// and one for the environment's ambient light; the depth-only key lies beyond.
std::uint64_t ShaderVariants::packed(Key key)
{
    // Each field is widened before its shift, which could otherwise exceed its type's width. The
    // key must be clamped already: a shininess of 1024 shifted by 48 would land on bit 58, the
    // ambient light's.
    return std::uint64_t{key.features} | std::uint64_t{key.pointLights} << 32 | std::uint64_t{key.spotLights} << 40 |
           std::uint64_t{key.shininess} << 48 | std::uint64_t{key.environmentAmbient} << 58;
}

const ShaderVariants::Variant& ShaderVariants::build(std::uint64_t packedKey, const std::string& name,
                                                     const std::string& defines)
{
    const auto start = std::chrono::steady_clock::now();
    Variant variant{name, ShaderLibrary::loadVariant(name, baseName, {defines})};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    secondsBuilding += took.count();
    Log::getLogger()->info("Built shader program {0} in {1:.1f} ms", variant.name, took.count() * 1000.0);
    // A std::map does not move its elements, so the returned reference stays valid while later
    // variants are added.
    return variants.emplace(packedKey, std::move(variant)).first->second;
}

} // namespace ZarvoLight
