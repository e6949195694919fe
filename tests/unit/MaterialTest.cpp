#include "scene/Material.h"

#include <gtest/gtest.h>

using namespace ZarvoLight;

// The named fields land in the constants the Phong shader reads, in their order
// (ambient, diffuse, specular), and a named emission picks the emissive program.
TEST(Material, PhongTakesItsLookByName)
{
    PhongParameters look;
    look.color = {0.8f, 0.1f, 0.1f};
    look.ambient = 0.1f;
    look.diffuse = 0.6f;
    look.specular = 0.9f;
    look.shininess = 64.0f;
    const auto material = Material::phong(look);
    EXPECT_EQ(material->shading, ShadingModel::phong);
    EXPECT_EQ(material->color, look.color);
    EXPECT_EQ(material->reflectionConstants, glm::vec3(0.1f, 0.6f, 0.9f));
    EXPECT_EQ(material->alpha, 64.0f);
    EXPECT_EQ(material->features(), 0u);

    look.emission = glm::vec3(2.0f, 1.0f, 0.0f);
    EXPECT_EQ(Material::phong(look)->features(), unsigned(emissive));
}

// A physically based material is shaded as one, with the factors it was given, and
// is drawn with the metallic-roughness program without further settings.
TEST(Material, PhysicallyBasedTakesItsFactorsByName)
{
    PbrParameters gold;
    gold.baseColorFactor = {1.0f, 0.78f, 0.34f, 1.0f};
    gold.metallicFactor = 1.0f;
    gold.roughnessFactor = 0.3f;
    const auto material = Material::physicallyBased(gold);
    EXPECT_EQ(material->shading, ShadingModel::metallicRoughness);
    EXPECT_EQ(material->pbr.baseColorFactor, gold.baseColorFactor);
    EXPECT_EQ(material->pbr.metallicFactor, 1.0f);
    EXPECT_EQ(material->pbr.roughnessFactor, 0.3f);
    EXPECT_EQ(material->features(), unsigned(metallicRoughness));
}
