// Lamps: a scene of our own, built in code. A reed, one skinned mesh, sways on a floor,
// moved by an animation made here and played by an Animator as a loaded model's would
// be; a warm lamp shining all round (a point light) and a cool spot light from above
// light it, and small glowing balls show where they stand. Drag with the left mouse
// button to orbit, the right to pan, the wheel dollies; releasing Escape quits.

#include "core/App.h"
#include "frame/Scene.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "renderer/OrbitController.h"
#include "scene/Animation.h"
#include "scene/Animator.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <memory>
#include <vector>

using namespace ZarvoLight;

namespace {

// The reed: this tall, in this many bones, swaying once in this many seconds.
constexpr float reedHeight = 3.0f;
constexpr unsigned reedBones = 6;
constexpr float swaySeconds = 3.0f;
constexpr float pi = 3.14159265f;

std::shared_ptr<SceneObject> objectAt(const glm::vec3& position)
{
    return std::make_shared<SceneObject>(position, glm::vec3(0.0f), glm::vec3(1.0f));
}

// A Phong material that takes little of the environment's light, so that the lamps
// set the mood: the scene has no sky, and the engine's neutral studio would light it
// evenly.
std::shared_ptr<Material> dimlyLit(const glm::vec3& color, float shininess)
{
    PhongParameters look;
    look.color = color;
    look.ambient = 0.04f;
    look.diffuse = 0.9f;
    look.specular = 0.4f;
    look.shininess = shininess;
    return Material::phong(look);
}

// A small ball that gives off `color` itself, to mark a lamp.
std::shared_ptr<Mesh> glowingBall(const glm::vec3& color)
{
    PhongParameters look;
    look.color = glm::vec3(0.0f);
    look.emission = color;
    auto ball = std::make_shared<Mesh>(createSphere(24, 0.08f));
    ball->setMaterial(Material::phong(look));
    return ball;
}

// The reed's skeleton: a root node that stands the tube up (its mesh runs along +X),
// then a chain of bones up its length, each a segment above its parent.
std::shared_ptr<SceneGraph> reedSkeleton()
{
    auto graph = std::make_shared<SceneGraph>();
    graph->addNode("root", SceneGraph::noParent, glm::rotate(glm::mat4(1.0f), pi / 2.0f, {0.0f, 0.0f, 1.0f}));
    const float segment = reedHeight / reedBones;
    for (unsigned bone = 0; bone < reedBones; ++bone)
        graph->addNode("bone " + std::to_string(bone), static_cast<int>(bone),
                       glm::translate(glm::mat4(1.0f), {bone == 0 ? 0.0f : segment, 0.0f, 0.0f}));
    // The mesh hangs on the root node: entry 0 of the object.
    graph->addInstance(0, 0);
    return graph;
}

// Every bone bends a little about its Z axis, a quarter turn of phase behind the one
// below it, so that a wave runs up the reed; nine keys a loop.
Animation sway()
{
    constexpr int keys = 9;
    Animation wave{"sway", swaySeconds, {}, {}};
    for (unsigned bone = 0; bone < reedBones; ++bone) {
        NodeChannel channel;
        channel.node = bone + 1;
        channel.restTranslation = {bone == 0 ? 0.0f : reedHeight / reedBones, 0.0f, 0.0f};
        for (int key = 0; key < keys; ++key) {
            const float time = swaySeconds * key / (keys - 1);
            const float angle = 0.12f * std::sin(2.0f * pi * time / swaySeconds - 0.5f * bone);
            channel.rotation.keys.push_back({time, glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f))});
        }
        wave.nodes.push_back(std::move(channel));
    }
    return wave;
}

// The reed as a loaded, animated model is made: a skinned mesh, its skeleton and an
// Animator playing its one clip, looping.
std::shared_ptr<SceneObject> createReed()
{
    auto mesh = std::make_shared<Mesh>(createSkinnedTube(16, 48, 0.1f, reedHeight, reedBones));
    mesh->setMaterial(dimlyLit({0.35f, 0.75f, 0.3f}, 32.0f));
    // Bone k's offset takes the mesh's bind pose into the bone's own space.
    std::vector<Mesh::Bone> bones;
    for (unsigned bone = 0; bone < reedBones; ++bone)
        bones.push_back({bone + 1, glm::translate(glm::mat4(1.0f), {-reedHeight / reedBones * bone, 0.0f, 0.0f})});
    mesh->setBones(std::move(bones));

    auto reed = objectAt(glm::vec3(0.0f));
    reed->addMesh(std::move(mesh));
    reed->setSceneGraph(reedSkeleton());
    reed->getSceneGraph()->update();
    reed->getSceneGraph()->placeMeshes(*reed);
    auto animator = std::make_shared<Animator>(reed, std::vector<Animation>{sway()});
    animator->setLooping(true);
    animator->play();
    reed->setAnimator(std::move(animator));
    return reed;
}

struct LampsLayer : Layer {
    LampsLayer()
    {
        // A floor and a wall behind the reed, which catch the lamps' light.
        auto floor = objectAt({0.0f, -0.05f, 0.0f});
        floor->addMesh(std::make_shared<Mesh>(createBox(40.0f, 0.1f, 12.0f)));
        floor->getMesh(0)->setMaterial(dimlyLit({0.6f, 0.55f, 0.5f}, 8.0f));
        scene.add("floor", floor);
        auto wall = objectAt({0.0f, 4.0f, -2.0f});
        wall->addMesh(std::make_shared<Mesh>(createBox(40.0f, 8.0f, 0.1f)));
        wall->getMesh(0)->setMaterial(dimlyLit({0.5f, 0.5f, 0.55f}, 8.0f));
        scene.add("wall", wall);
        reed = createReed();
        scene.add("reed", reed);

        // A warm lamp low on the left. Attenuation is 1 / (constant + linear d +
        // quadratic d^2), d in world units.
        const glm::vec3 warm(1.0f, 0.6f, 0.25f);
        auto lamp = objectAt({-1.6f, 0.8f, 1.0f});
        lamp->setPointLight(std::make_shared<PointLight>(2.0f * warm, glm::vec3(1.0f, 0.3f, 0.3f)));
        lamp->addMesh(glowingBall(warm));
        scene.add("lamp", lamp);

        // A cool spot light above the reed on the right, shining down at its foot: full
        // light within 15 degrees of its axis, none beyond 25.
        const glm::vec3 cool(0.55f, 0.7f, 1.0f);
        const glm::vec3 spotPosition(1.5f, 4.5f, 0.5f);
        auto spot = objectAt(spotPosition);
        spot->setSpotLight(SpotLight::withConeDegrees(3.0f * cool, glm::vec3(1.0f, 0.05f, 0.02f),
                                                      glm::vec3(0.0f, 0.5f, 0.0f) - spotPosition, 15.0f, 25.0f));
        spot->addMesh(glowingBall(cool));
        scene.add("spot", spot);

        // A camera that orbits the reed, framed on it and the lamps; its clip planes
        // hold the floor and the wall too.
        auto camera = objectAt(glm::vec3(0.0f));
        camera->setCamera(std::make_shared<Camera>(40.0f, 16.0f / 9.0f, 0.1f, 100.0f, camera->getTransform()));
        auto orbit = std::make_shared<OrbitController>();
        orbit->angles = {-20.0f, 20.0f, 0.0f};
        camera->getCamera()->setController(orbit);
        BoundingBox view = reed->getBounds();
        view.add(lamp->getBounds());
        view.add(spot->getBounds());
        orbit->frame(view);
        orbit->alsoInView = floor->getBounds();
        orbit->alsoInView.add(wall->getBounds());
        scene.add("camera", camera);
    }

    // frameTime: seconds since the last frame. The program moves the animation on;
    // the renderer then draws the reed in its new pose.
    void onUpdate(FrameTime frameTime) override
    {
        reed->getAnimator()->advance(frameTime);
        renderer.render(scene, frameTime);
    }

    Scene scene;
    SceneRenderer renderer;
    std::shared_ptr<SceneObject> reed;
};

} // namespace

int main()
{
    App app({"Lamps", 1280, 720, /* resizable */ true});
    app.pushLayer(new LampsLayer());
    app.run();
}
