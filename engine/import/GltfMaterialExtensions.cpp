/*
 * Reads a material's extension objects into its PbrParameters, with a default for each value that
 * is absent or of the wrong type. `read` looks up the extensions one by one; small readers turn
 * JSON values into numbers, colours and texture slots. Finding specular, clearcoat, sheen,
 * transmission or volume creates that optional block even when the object is empty, and not
 * finding it leaves the block untouched. Textures are not loaded here: their index, UV set and
 * nested extensions go to the `slotOf` callback.
 */
#include "import/GltfMaterialExtensions.h"

#include "scene/Material.h"

#include <algorithm>
#include <limits>

namespace ZarvoLight {

namespace {

using tinygltf::Value;

// The extension's object, or nullptr when the material does not use it.
const Value* extensionOf(const tinygltf::ExtensionMap& extensions, const char* name)
{
    const auto found = extensions.find(name);
    return found != extensions.end() && found->second.IsObject() ? &found->second : nullptr;
}

float numberIn(const Value& object, const char* key, float fallback)
{
    // IsNumber accepts integers as well as reals, so a factor written as 1 is read like 1.0.
    if (!object.Has(key) || !object.Get(key).IsNumber())
        return fallback;
    return static_cast<float>(object.Get(key).GetNumberAsDouble());
}

float unitIn(const Value& object, const char* key, float fallback)
{
    // The clamp comes after the fallback, so both go through it: 1.7 becomes 1 and -0.2 becomes 0.
    return std::clamp(numberIn(object, key, fallback), 0.0f, 1.0f);
}

glm::vec3 colorIn(const Value& object, const char* key, const glm::vec3& fallback)
{
    if (!object.Has(key))
        return fallback;
    const Value& list = object.Get(key);
    if (!list.IsArray() || list.ArrayLen() != 3)
        return fallback;
    glm::vec3 color;
    for (int i = 0; i < 3; ++i) {
        // One bad entry gives up the whole colour, so [0.5, "x", 1] yields the fallback and not a
        // mix of the two.
        if (!list.Get(i).IsNumber())
            return fallback;
        color[i] = static_cast<float>(list.Get(i).GetNumberAsDouble());
    }
    // Only negative values are cut here. Specular colour factors may exceed 1, so the callers that
    // need an upper limit apply it themselves.
    return glm::max(color, glm::vec3(0.0f));
}

// A textureInfo (or normalTextureInfo) object as a slot; an empty one when it is absent.
TextureSlot slotIn(const Value& object, const char* key, const GltfMaterialExtensions::SlotReader& slotOf)
{
    if (!object.Has(key) || !object.Get(key).IsObject())
        return {};
    const Value& info = object.Get(key);
    // Without an index there is no texture to name, so the slot stays empty, whereas a missing
    // texCoord means UV set 0.
    if (!info.Has("index") || !info.Get("index").IsInt())
        return {};
    const int texCoord = info.Has("texCoord") && info.Get("texCoord").IsInt() ? info.Get("texCoord").GetNumberAsInt() : 0;
    // Rebuilt as the map type that tinygltf gives for a material's core textures, so that one
    // callback can serve both.
    tinygltf::ExtensionMap nested;
    if (info.Has("extensions") && info.Get("extensions").IsObject()) {
        const Value& extensions = info.Get("extensions");
        for (const std::string& name : extensions.Keys())
            nested.emplace(name, extensions.Get(name));
    }
    return slotOf(info.Get("index").GetNumberAsInt(), texCoord, nested);
}

void readSpecular(const Value& object, PbrParameters& pbr, const GltfMaterialExtensions::SlotReader& slotOf)
{
    // With an empty object both factors are 1, which leaves the reflection at its full, untinted
    // strength.
    SpecularParameters& specular = pbr.specular.emplace();
    specular.factor = unitIn(object, "specularFactor", 1.0f);
    specular.colorFactor = colorIn(object, "specularColorFactor", glm::vec3(1.0f));
    specular.strengthMap = slotIn(object, "specularTexture", slotOf);
    specular.colorMap = slotIn(object, "specularColorTexture", slotOf);
}

void readClearcoat(const Value& object, PbrParameters& pbr, const GltfMaterialExtensions::SlotReader& slotOf)
{
    ClearcoatParameters& clearcoat = pbr.clearcoat.emplace();
    // The factor defaults to 0, so an extension object that names no factor adds no visible coat.
    clearcoat.factor = unitIn(object, "clearcoatFactor", 0.0f);
    clearcoat.roughness = unitIn(object, "clearcoatRoughnessFactor", 0.0f);
    clearcoat.map = slotIn(object, "clearcoatTexture", slotOf);
    clearcoat.roughnessMap = slotIn(object, "clearcoatRoughnessTexture", slotOf);
    clearcoat.normalMap = slotIn(object, "clearcoatNormalTexture", slotOf);
    // The scale sits inside the texture's own object, beside its index. Without that object
    // normalScale keeps the value its struct gives it.
    if (object.Has("clearcoatNormalTexture") && object.Get("clearcoatNormalTexture").IsObject())
        clearcoat.normalScale = numberIn(object.Get("clearcoatNormalTexture"), "scale", 1.0f);
}

void readSheen(const Value& object, PbrParameters& pbr, const GltfMaterialExtensions::SlotReader& slotOf)
{
    SheenParameters& sheen = pbr.sheen.emplace();
    // colorIn has cut the negatives and the min adds the upper limit: [2, 0.5, -1] becomes [1,
    // 0.5, 0].
    sheen.colorFactor = glm::min(colorIn(object, "sheenColorFactor", glm::vec3(0.0f)), glm::vec3(1.0f));
    sheen.roughness = unitIn(object, "sheenRoughnessFactor", 0.0f);
    sheen.colorMap = slotIn(object, "sheenColorTexture", slotOf);
    sheen.roughnessMap = slotIn(object, "sheenRoughnessTexture", slotOf);
}

// A distance that is not above zero cannot attenuate: it counts as none given.
void readVolume(const Value& object, PbrParameters& pbr, const GltfMaterialExtensions::SlotReader& slotOf)
{
    VolumeParameters& volume = pbr.volume.emplace();
    // A thickness is a length and not a share, so it has a lower limit only.
    volume.thicknessFactor = std::max(numberIn(object, "thicknessFactor", 0.0f), 0.0f);
    volume.thicknessMap = slotIn(object, "thicknessTexture", slotOf);
    const float distance = numberIn(object, "attenuationDistance", std::numeric_limits<float>::infinity());
    volume.attenuationDistance = distance > 0.0f ? distance : std::numeric_limits<float>::infinity();
    volume.attenuationColor = glm::min(colorIn(object, "attenuationColor", glm::vec3(1.0f)), glm::vec3(1.0f));
}

} // namespace

const std::vector<std::string>& GltfMaterialExtensions::names()
{
    // Built at the first call, so it is ready for supportedGltfExtensions, which copies it while
    // filling its own static list. A name added here lets files require the extension, so `read`
    // needs to handle it too.
    static const std::vector<std::string> all = {
        "KHR_materials_emissive_strength", "KHR_materials_unlit",    "KHR_materials_ior",
        "KHR_materials_specular",          "KHR_materials_clearcoat", "KHR_materials_sheen",
        "KHR_materials_transmission",      "KHR_materials_volume",
    };
    return all;
}

void GltfMaterialExtensions::read(const tinygltf::ExtensionMap& extensions, PbrParameters& pbr,
                                  const SlotReader& slotOf)
{
    // No upper limit: the strength exists to lift emission above 1, so 5 stays 5.
    if (const Value* strength = extensionOf(extensions, "KHR_materials_emissive_strength"))
        pbr.emissiveStrength = std::max(numberIn(*strength, "emissiveStrength", 1.0f), 0.0f);
    // The extension has no values of its own; being present is the whole message. The flag is
    // written either way, so it is also cleared when absent.
    pbr.unlit = extensionOf(extensions, "KHR_materials_unlit") != nullptr;
    // An index below 1 other than 0 (which stands for an infinite one) means nothing.
    if (const Value* ior = extensionOf(extensions, "KHR_materials_ior")) {
        // For example 1.33 and 0 are kept, while 0.5 and -1 become 1.5.
        const float index = numberIn(*ior, "ior", 1.5f);
        pbr.ior = index == 0.0f || index >= 1.0f ? index : 1.5f;
    }
    if (const Value* specular = extensionOf(extensions, "KHR_materials_specular"))
        readSpecular(*specular, pbr, slotOf);
    if (const Value* clearcoat = extensionOf(extensions, "KHR_materials_clearcoat"))
        readClearcoat(*clearcoat, pbr, slotOf);
    if (const Value* sheen = extensionOf(extensions, "KHR_materials_sheen"))
        readSheen(*sheen, pbr, slotOf);
    if (const Value* transmission = extensionOf(extensions, "KHR_materials_transmission")) {
        pbr.transmission.emplace();
        pbr.transmission->factor = unitIn(*transmission, "transmissionFactor", 0.0f);
        pbr.transmission->map = slotIn(*transmission, "transmissionTexture", slotOf);
    }
    if (const Value* volume = extensionOf(extensions, "KHR_materials_volume"))
        readVolume(*volume, pbr, slotOf);
}

} // namespace ZarvoLight
