#include "frame/Scene.h"
#include "scene/Lights.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZarvoLight;

namespace {

std::shared_ptr<SceneObject> lamp()
{
    auto object = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    object->setPointLight(std::make_shared<PointLight>(glm::vec3(1.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    return object;
}

// A lamp replaced under its name goes dark, and one added twice shines once: the lamps
// lit are those the scene holds, each once.
TEST(Scene, LightsTheLampsItHoldsOnce)
{
    Scene scene;
    const auto first = lamp();
    const auto second = lamp();
    scene.add("lamp", first);
    scene.add("lamp", second);
    EXPECT_EQ(scene.pointLights, std::vector<std::shared_ptr<SceneObject>>{second});
    scene.add("same lamp", second);
    EXPECT_EQ(scene.pointLights, std::vector<std::shared_ptr<SceneObject>>{second});

    // Still held under the other name, it stays lit; under none, it goes.
    scene.remove("lamp");
    EXPECT_EQ(scene.pointLights.size(), 1u);
    scene.remove("same lamp");
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_TRUE(scene.objects.empty());
    scene.remove("no such lamp");
}

// A removed sun leaves the scene without one, not lit by what is gone.
TEST(Scene, RemovingTheSunUnfilesIt)
{
    Scene scene;
    auto sun = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    sun->setDirectionalLight(DirectionalLight::along(glm::vec3(1.0f), glm::vec3(0.0f, -1.0f, 0.0f)));
    scene.add("sun", sun);
    scene.add("lamp", lamp());
    ASSERT_EQ(scene.sun, sun);
    scene.remove("sun");
    EXPECT_EQ(scene.sun, nullptr);
    EXPECT_EQ(scene.pointLights.size(), 1u);
}

} // namespace
