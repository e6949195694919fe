#include "frame/ShaderVariants.h"

#include "core/Log.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Material.h"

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

// In the order they appear in a variant's name.
constexpr FeatureDefine featureDefines[] = {
    {textured, "TEXTURED"},     {specularMap, "SPECULAR_MAP"}, {reflective, "REFLECTIVE"},
    {refractive, "REFRACTIVE"}, {emissive, "EMISSIVE"},
};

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
    key = clamped(key);
    const auto found = variants.find(packed(key));
    return found != variants.end() ? found->second : build(packed(key), nameOf(key), definesOf(key));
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
    return lines;
}

ShaderVariants::Key ShaderVariants::clamped(Key key)
{
    unsigned known = 0;
    for (const FeatureDefine& feature : featureDefines)
        known |= feature.bit;
    const int shininess = key.shininess >= 1 && key.shininess <= largestShininess ? key.shininess : 0;
    return {key.features & known, std::clamp(key.pointLights, 0, maxLights), std::clamp(key.spotLights, 0, maxLights),
            shininess};
}

int ShaderVariants::shininessOf(float alpha)
{
    const float exponent = std::max(alpha, 1.0f);
    // Written so that a NaN, which fails every comparison, is refused too.
    if (!(exponent <= static_cast<float>(largestShininess)) || exponent != std::floor(exponent))
        return 0;
    return static_cast<int>(exponent);
}

std::uint64_t ShaderVariants::packed(Key key)
{
    return std::uint64_t{key.features} | std::uint64_t(key.pointLights) << 8 | std::uint64_t(key.spotLights) << 16 |
           std::uint64_t(key.shininess) << 24;
}

const ShaderVariants::Variant& ShaderVariants::build(std::uint64_t packedKey, const std::string& name,
                                                     const std::string& defines)
{
    const auto start = std::chrono::steady_clock::now();
    Variant variant{name, ShaderLibrary::loadVariant(name, baseName, {defines})};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    secondsBuilding += took.count();
    Log::getLogger()->info("Built shader program {0} in {1:.1f} ms", variant.name, took.count() * 1000.0);
    return variants.emplace(packedKey, std::move(variant)).first->second;
}

} // namespace ZarvoLight
