/*
 * Builds material extensions as tinygltf values in memory, runs them through
 * GltfMaterialExtensions::read and checks the PbrParameters that come out. No file or texture is
 * loaded: the reader gets readSlot as its callback, which writes its arguments into the slot it
 * returns, and indexOf takes the texture's index out again. Each call of the local read() starts
 * from default parameters, so a field that no extension sets shows its default. The tests cover
 * complete extensions, empty ones, and values that are out of range or of the wrong type.
 */
#include "import/GltfMaterialExtensions.h"
#include "scene/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ZarvoLight;
using tinygltf::Value;

// The parameter is a double, so even a whole number such as 4.0 is stored as a real and not as
// tinygltf's integer type.
Value number(double n)
{
    return Value(n);
}

// Makes a JSON array of reals, the form glTF uses for colour factors.
Value numbers(std::initializer_list<double> list)
{
    Value::Array array;
    for (double n : list)
        array.emplace_back(n);
    return Value(array);
}

// Takes the members by value so that they can be moved into the map. The map sorts them by key,
// and if a key came twice the first would stay.
Value object(std::vector<std::pair<std::string, Value>> members)
{
    Value::Object result;
    for (auto& [key, value] : members)
        result.emplace(key, std::move(value));
    return Value(result);
}

// A textureInfo naming texture `index`.
Value textureInfo(int index, int texCoord = 0, Value::Object extensions = {})
{
    // Both numbers are stored as integers, as glTF indices are. The `extensions` member is added
    // only when there are some, so a plain textureInfo has no such key at all.
    std::vector<std::pair<std::string, Value>> members = {{"index", Value(index)}, {"texCoord", Value(texCoord)}};
    if (!extensions.empty())
        members.emplace_back("extensions", Value(extensions));
    return object(std::move(members));
}

// A slot that keeps what the reader was given, so that a test can tell which
// textureInfo became which slot: the texture's index in its transform's offset, its UV
// set, and a turn when the textureInfo carries KHR_texture_transform.
TextureSlot readSlot(int index, int texCoord, const tinygltf::ExtensionMap& extensions)
{
    TextureSlot slot;
    slot.texCoord = texCoord;
    // An untouched slot has offset 0, so texture 0 could not be told from a slot that was never
    // read. The tests therefore use indices from 1 up.
    slot.transform.offset.x = static_cast<float>(index);
    // Only the presence of the extension counts here. The rotation of 1 is this function's own
    // mark and is not taken from the extension's value.
    if (extensions.count("KHR_texture_transform"))
        slot.transform.rotation = 1.0f;
    return slot;
}

// The map is taken by value so that tests can write it as a braced list.
PbrParameters read(tinygltf::ExtensionMap extensions)
{
    PbrParameters pbr;
    GltfMaterialExtensions::read(extensions, pbr, readSlot);
    return pbr;
}

// Undoes the encoding of readSlot. Small whole numbers are exact in a float, so the tests can
// compare the result with ==.
float indexOf(const TextureSlot& slot)
{
    return slot.transform.offset.x;
}

// Each extension's fields and textures land where the extension puts them.
TEST(GltfMaterialExtensionsTest, ReadsEveryExtensionsFactorsAndTextures)
{
    // Given to the clearcoat texture alone, which then is the slot expected to carry the rotation
    // mark.
    const Value::Object transformed = {{"KHR_texture_transform", object({{"rotation", number(1.0)}})}};
    // The nine textures have the indices 1 to 9, one each, so a texture that lands in the wrong
    // slot is seen by its number. Only the specular texture uses UV set 1. The clearcoat normal
    // texture is written out by hand because it has a `scale`, which textureInfo() does not write.
    const PbrParameters pbr = read({
        {"KHR_materials_emissive_strength", object({{"emissiveStrength", number(4.0)}})},
        {"KHR_materials_ior", object({{"ior", number(1.33)}})},
        {"KHR_materials_specular",
         object({{"specularFactor", number(0.5)},
                 {"specularTexture", textureInfo(1, 1)},
                 {"specularColorFactor", numbers({1.0, 0.5, 0.25})},
                 {"specularColorTexture", textureInfo(2)}})},
        {"KHR_materials_clearcoat",
         object({{"clearcoatFactor", number(0.8)},
                 {"clearcoatTexture", textureInfo(3, 0, transformed)},
                 {"clearcoatRoughnessFactor", number(0.2)},
                 {"clearcoatRoughnessTexture", textureInfo(4)},
                 {"clearcoatNormalTexture", object({{"index", Value(5)}, {"scale", number(0.7)}})}})},
        {"KHR_materials_sheen",
         object({{"sheenColorFactor", numbers({0.9, 0.8, 0.7})},
                 {"sheenColorTexture", textureInfo(6)},
                 {"sheenRoughnessFactor", number(0.3)},
                 {"sheenRoughnessTexture", textureInfo(7)}})},
        {"KHR_materials_transmission",
         object({{"transmissionFactor", number(0.9)}, {"transmissionTexture", textureInfo(8)}})},
        {"KHR_materials_volume",
         object({{"thicknessFactor", number(2.0)},
                 {"thicknessTexture", textureInfo(9)},
                 {"attenuationDistance", number(3.0)},
                 {"attenuationColor", numbers({0.5, 0.6, 0.7})}})},
    });
    EXPECT_FLOAT_EQ(pbr.emissiveStrength, 4.0f);
    // Nothing in the map names KHR_materials_unlit, so the other extensions must not switch it on.
    EXPECT_FALSE(pbr.unlit);
    EXPECT_FLOAT_EQ(pbr.ior, 1.33f);
    // The checks below reach through these members, so a missing one has to end the test here.
    ASSERT_TRUE(pbr.specular && pbr.clearcoat && pbr.sheen && pbr.transmission && pbr.volume);
    EXPECT_FLOAT_EQ(pbr.specular->factor, 0.5f);
    EXPECT_EQ(pbr.specular->colorFactor, glm::vec3(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(indexOf(pbr.specular->strengthMap), 1.0f);
    EXPECT_EQ(pbr.specular->strengthMap.texCoord, 1);
    EXPECT_EQ(indexOf(pbr.specular->colorMap), 2.0f);
    EXPECT_FLOAT_EQ(pbr.clearcoat->factor, 0.8f);
    EXPECT_FLOAT_EQ(pbr.clearcoat->roughness, 0.2f);
    EXPECT_EQ(indexOf(pbr.clearcoat->map), 3.0f);
    EXPECT_EQ(pbr.clearcoat->map.transform.rotation, 1.0f) << "the textureInfo's own extensions reach the slot";
    EXPECT_EQ(indexOf(pbr.clearcoat->roughnessMap), 4.0f);
    EXPECT_EQ(indexOf(pbr.clearcoat->normalMap), 5.0f);
    // The scale comes from inside the normal texture's own textureInfo, not from the clearcoat
    // object around it.
    EXPECT_FLOAT_EQ(pbr.clearcoat->normalScale, 0.7f);
    EXPECT_EQ(pbr.sheen->colorFactor, glm::vec3(0.9f, 0.8f, 0.7f));
    EXPECT_FLOAT_EQ(pbr.sheen->roughness, 0.3f);
    EXPECT_EQ(indexOf(pbr.sheen->colorMap), 6.0f);
    EXPECT_EQ(indexOf(pbr.sheen->roughnessMap), 7.0f);
    EXPECT_FLOAT_EQ(pbr.transmission->factor, 0.9f);
    EXPECT_EQ(indexOf(pbr.transmission->map), 8.0f);
    EXPECT_FLOAT_EQ(pbr.volume->thicknessFactor, 2.0f);
    EXPECT_EQ(indexOf(pbr.volume->thicknessMap), 9.0f);
    EXPECT_FLOAT_EQ(pbr.volume->attenuationDistance, 3.0f);
    EXPECT_EQ(pbr.volume->attenuationColor, glm::vec3(0.5f, 0.6f, 0.7f));
}

// Empty extension objects mean each extension's defaults; a material without them
// keeps the core model's.
TEST(GltfMaterialExtensionsTest, AnEmptyExtensionTakesItsDefaults)
{
    // With no extensions the optional parts stay unset, which differs from being set to defaults
    // as in the second half of this test.
    const PbrParameters core = read({});
    EXPECT_FALSE(core.unlit || core.specular || core.clearcoat || core.sheen || core.transmission || core.volume);
    EXPECT_EQ(core.ior, 1.5f);

    const Value empty = object({});
    const PbrParameters pbr = read({{"KHR_materials_unlit", empty},        {"KHR_materials_ior", empty},
                                    {"KHR_materials_specular", empty},     {"KHR_materials_clearcoat", empty},
                                    {"KHR_materials_sheen", empty},        {"KHR_materials_transmission", empty},
                                    {"KHR_materials_volume", empty}, {"KHR_materials_emissive_strength", empty}});
    // This extension has no fields; being there is its whole meaning.
    EXPECT_TRUE(pbr.unlit);
    EXPECT_EQ(pbr.ior, 1.5f);
    EXPECT_EQ(pbr.emissiveStrength, 1.0f);
    // The defaults differ in kind: specular starts at full strength, while clearcoat, sheen and
    // transmission start at 0 and so add nothing until a factor is given.
    EXPECT_EQ(pbr.specular->factor, 1.0f);
    EXPECT_EQ(pbr.specular->colorFactor, glm::vec3(1.0f));
    EXPECT_FALSE(pbr.specular->strengthMap.texture);
    EXPECT_EQ(pbr.specular->strengthMap.transform.offset.x, 0.0f) << "no textureInfo, no slot read";
    EXPECT_EQ(pbr.clearcoat->factor, 0.0f);
    EXPECT_EQ(pbr.sheen->colorFactor, glm::vec3(0.0f));
    EXPECT_EQ(pbr.transmission->factor, 0.0f);
    EXPECT_EQ(pbr.volume->thicknessFactor, 0.0f);
    // An infinite distance means that light is not absorbed inside the volume, glTF's default when
    // none is given.
    EXPECT_TRUE(std::isinf(pbr.volume->attenuationDistance));
    EXPECT_EQ(pbr.volume->attenuationColor, glm::vec3(1.0f));
}

// Values beyond what the extensions allow are brought to the nearest that means
// something: factors into [0, 1], an index below 1 (but 0, an infinite one) to the
// default, a distance not above 0 to none; a value of the wrong type is its default.
TEST(GltfMaterialExtensionsTest, ValuesOutOfRangeAreBroughtIntoIt)
{
    struct Case {
        const char* name;
        double ior;
        float expected;
    };
    // 0 is kept, as glTF gives it a meaning of its own. 0.5 becomes the default 1.5 and not the
    // nearest limit 1, and 3.0 passes unchanged.
    for (const Case& c : {Case{"infinite", 0.0, 0.0f}, Case{"below one", 0.5, 1.5f}, Case{"high", 3.0, 3.0f}})
        EXPECT_EQ(read({{"KHR_materials_ior", object({{"ior", number(c.ior)}})}}).ior, c.expected) << c.name;

    // Each value is wrong in its own way: 1.7 is cut to 1, -1 is raised to 0, the string "all"
    // gives the default 0, and a distance of 0 becomes infinite.
    const PbrParameters pbr = read({
        {"KHR_materials_clearcoat", object({{"clearcoatFactor", number(1.7)}, {"clearcoatRoughnessFactor", number(-1.0)}})},
        {"KHR_materials_transmission", object({{"transmissionFactor", Value(std::string("all"))}})},
        {"KHR_materials_volume", object({{"attenuationDistance", number(0.0)}, {"attenuationColor", numbers({2.0, -1.0, 0.5})}})},
    });
    EXPECT_EQ(pbr.clearcoat->factor, 1.0f);
    EXPECT_EQ(pbr.clearcoat->roughness, 0.0f);
    EXPECT_EQ(pbr.transmission->factor, 0.0f);
    EXPECT_TRUE(std::isinf(pbr.volume->attenuationDistance));
    // The colour is limited component by component, so 0.5 stays although its neighbours are out
    // of range.
    EXPECT_EQ(pbr.volume->attenuationColor, glm::vec3(1.0f, 0.0f, 0.5f));
}

} // namespace
