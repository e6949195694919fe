/*
 * Checks how a material's description turns into what the shader needs: texture coordinates, the
 * UV set a slot reads, and the feature bits that choose a program. The transform tests push single
 * points through the matrix and compare them with hand-worked results. The feature test applies
 * one edit at a time to a fresh material and compares the whole bit mask, so an extra bit fails as
 * surely as a missing one.
 */
#include "scene/Material.h"
#include "scene/TextureSlot.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <functional>

namespace {

using namespace ZarvoLight;

glm::vec2 transformed(const TextureTransform& transform, glm::vec2 uv)
{
    // The third component of 1 lets the matrix's translation act; with 0 the offset would be lost.
    return glm::vec2(transform.matrix() * glm::vec3(uv, 1.0f));
}

void expectNear(glm::vec2 actual, glm::vec2 expected)
{
    // Exact equality would fail here, since the cosine of a float half pi is tiny but not zero.
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
}

// The two examples KHR_texture_transform gives in words: a quarter turn with scale 0.5
// and offset (0, 1) shows the image's lower left quadrant turned clockwise; scale (1, -1)
// with offset (0, 1) flips v.
TEST(TextureTransformTest, MapsTheExtensionsExamples)
{
    const TextureTransform quadrant{{0.0f, 1.0f}, glm::half_pi<float>(), {0.5f, 0.5f}, {}};
    expectNear(transformed(quadrant, {0.0f, 0.0f}), {0.0f, 1.0f});
    // Scale comes first, then rotation, then offset: (1, 0) shrinks to (0.5, 0), turns to (0,
    // -0.5) and shifts to (0, 0.5).
    expectNear(transformed(quadrant, {1.0f, 0.0f}), {0.0f, 0.5f});
    expectNear(transformed(quadrant, {1.0f, 1.0f}), {0.5f, 0.5f});
    expectNear(transformed(quadrant, {0.0f, 1.0f}), {0.5f, 1.0f});

    const TextureTransform flip{{0.0f, 1.0f}, 0.0f, {1.0f, -1.0f}, {}};
    expectNear(transformed(flip, {0.25f, 0.1f}), {0.25f, 0.9f});
    EXPECT_TRUE(TextureTransform{}.isIdentity());
    EXPECT_FALSE(flip.isIdentity());
}

TEST(TextureTransformTest, OverridesTheSlotsUvSet)
{
    TextureSlot slot;
    slot.texCoord = 1;
    EXPECT_EQ(slot.uvSet(), 1);
    // Zero is a real override, so it must stay distinct from a transform that names no set.
    slot.transform.texCoord = 0;
    EXPECT_EQ(slot.uvSet(), 0);
    slot.transform.texCoord = 7;
    EXPECT_EQ(slot.uvSet(), 0) << "a set the mesh cannot have reads the first";
}

// Each extension compiles in only when it changes the picture; without one, a material
// asks for the core model's program.
TEST(MaterialFeaturesTest, SetsAnExtensionsBitOnlyWhenItShows)
{
    struct Case {
        const char* name;
        std::function<void(PbrParameters&)> edit;
        // Only the bits expected on top of metallicRoughness, so 0 means the core program alone.
        unsigned expected;
    };
    const Case cases[] = {
        {"core", [](PbrParameters&) {}, 0u},
        {"ior 1.5", [](PbrParameters& pbr) { pbr.ior = 1.5f; }, 0u},
        {"ior 1.2", [](PbrParameters& pbr) { pbr.ior = 1.2f; }, ior},
        {"specular", [](PbrParameters& pbr) { pbr.specular = SpecularParameters{}; }, dielectricSpecular},
        {"clearcoat 0", [](PbrParameters& pbr) { pbr.clearcoat = ClearcoatParameters{}; }, 0u},
        {"clearcoat", [](PbrParameters& pbr) { pbr.clearcoat = ClearcoatParameters{}; pbr.clearcoat->factor = 1.0f; },
         clearcoat},
        {"black sheen", [](PbrParameters& pbr) { pbr.sheen = SheenParameters{}; }, 0u},
        {"sheen", [](PbrParameters& pbr) { pbr.sheen = SheenParameters{}; pbr.sheen->colorFactor.g = 0.5f; }, sheen},
        {"volume alone", [](PbrParameters& pbr) { pbr.volume = VolumeParameters{}; pbr.volume->thicknessFactor = 1.0f; },
         0u},
        {"glass",
         [](PbrParameters& pbr) {
             // Volume shows only with both transmission and a thickness: the neighbouring cases
             // each leave one out and lose the bit.
             pbr.transmission = TransmissionParameters{1.0f, {}};
             pbr.volume = VolumeParameters{};
             pbr.volume->thicknessFactor = 1.0f;
         },
         transmission | volume},
        {"thin glass", [](PbrParameters& pbr) { pbr.transmission = TransmissionParameters{1.0f, {}}; pbr.volume = VolumeParameters{}; },
         transmission},
        {"unlit emitter",
         [](PbrParameters& pbr) {
             // Unlit wins over the emission and clearcoat set below, neither of which may add its
             // bit.
             pbr.unlit = true;
             pbr.emissiveFactor = glm::vec3(1.0f);
             pbr.clearcoat = ClearcoatParameters{};
             pbr.clearcoat->factor = 1.0f;
         },
         unlit},
    };
    for (const Case& c : cases) {
        Material material({0.2f, 0.4f, 0.3f}, 32.0f, glm::vec3(1.0f));
        // The edits touch only the pbr parameters, so the shading model has to be switched here
        // for them to count.
        material.shading = ShadingModel::metallicRoughness;
        c.edit(material.pbr);
        EXPECT_EQ(material.features(), metallicRoughness | c.expected) << c.name;
    }
}

} // namespace
