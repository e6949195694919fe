// Hello, ZarvoLight: a textured box turning above a floor, lit by the sun (with its
// shadow) and a warm lamp. The engine draws the scene; Tab shows its log. W, A, S, D
// move the camera, the left mouse button held turns it, releasing Escape quits.

#include "core/App.h"
#include "core/EngineAssets.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "renderer/MaterialTexture.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/Transform.h"
#include "window/LogWindow.h"

using namespace ZarvoLight;
using glm::vec3;

// position in world units, rotation in degrees (pitch, yaw, roll).
static std::shared_ptr<SceneObject> object(vec3 position, vec3 rotation = vec3(0.0f))
{
    return std::make_shared<SceneObject>(position, rotation, vec3(1.0f));
}

// A box with a Phong material (ambient, diffuse, specular, shininess) tinting its texture.
static std::shared_ptr<SceneObject> box(vec3 position, vec3 size, vec3 color, const std::string& texture = "")
{
    auto material = std::make_shared<Material>(vec3(0.25f, 0.8f, 0.4f), 32.0f, color);
    if (!texture.empty())
        material->addTexture(std::make_shared<MaterialTexture>(texture, 0));
    auto mesh = std::make_shared<Mesh>(createBox(size.x, size.y, size.z));
    mesh->setMaterial(material);
    auto boxObject = object(position);
    boxObject->addMesh(mesh);
    return boxObject;
}

struct HelloLayer : Layer {
    void onAttach() override
    {
        // The package installs a sample texture with the engine's own assets.
        crate = box({0.0f, 0.6f, 0.0f}, vec3(2.0f), vec3(1.0f), EngineAssets::file("textures/planks.png"));
        scene.add("crate", crate);
        scene.add("floor", box({0.0f, -0.5f, 0.0f}, {40.0f, 0.2f, 40.0f}, {0.45f, 0.5f, 0.6f}));
        auto camera = object({0.0f, 3.0f, 7.0f}, {-20.0f, 0.0f, 0.0f});
        // Field of view 45 degrees; the renderer keeps the aspect ratio the window's.
        camera->setCamera(std::make_shared<Camera>(45.0f, 1.0f, 0.1f, 100.0f, camera->getTransform()));
        scene.add("camera", camera);
        // The sun shines from where it stands towards the origin, and casts shadows.
        auto sun = object({-5.0f, 8.0f, 4.0f});
        sun->setDirectionalLight(std::make_shared<DirectionalLight>(vec3(0.9f), vec3(0.0f)));
        scene.add("sun", sun);
        // Fades with distance d as 1 / (1 + 0.2 d + 0.05 d^2).
        auto lamp = object({2.5f, 1.5f, 2.0f});
        lamp->setPointLight(std::make_shared<PointLight>(vec3(1.0f, 0.6f, 0.3f), vec3(1.0f, 0.2f, 0.05f)));
        scene.add("lamp", lamp);
    }

    // frameTime: seconds since the last frame.
    void onUpdate(FrameTime frameTime) override
    {
        crate->getTransform()->rotate({0.0f, 1.0f, 0.0f}, 40.0f * frameTime);
        renderer.render(scene, frameTime);
    }

    void onGuiRender() override { LogWindow::draw("Log"); }

    Scene scene;
    SceneRenderer renderer;
    std::shared_ptr<SceneObject> crate;
};

int main()
{
    App app({"Hello, ZarvoLight", 1280, 720, /* resizable */ true});
    app.pushLayer(new HelloLayer());
    app.run();
}
