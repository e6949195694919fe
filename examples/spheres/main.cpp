// Spheres: a grid of physically based spheres, metal from the bottom row (none) to the
// top (all) and rough from the left column (polished) to the right (matte), under the
// engine's studio light and a sun. It renders without a window or a display and writes
// the picture to a PNG:
//     spheres [picture.png]

#include "core/App.h"
#include "core/Log.h"
#include "frame/Scene.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneObject.h"

#include <memory>

using namespace ZarvoLight;

namespace {

constexpr int gridSize = 5;
// World units between the centres of neighbouring spheres of radius 1.
constexpr float spacing = 2.5f;

std::shared_ptr<SceneObject> objectAt(const glm::vec3& position)
{
    return std::make_shared<SceneObject>(position, glm::vec3(0.0f), glm::vec3(1.0f));
}

// One sphere of the grid: its material is said by name, the factors glTF gives a
// metallic-roughness surface.
std::shared_ptr<SceneObject> sphereAt(int row, int column)
{
    PbrParameters look;
    look.baseColorFactor = {0.9f, 0.35f, 0.08f, 1.0f};
    look.metallicFactor = row / float(gridSize - 1);
    // Roughness 0 would show the sun as a point no pixel catches; start just above.
    look.roughnessFactor = 0.05f + 0.95f * column / float(gridSize - 1);

    // The mesh takes its vertices by move: each sphere builds its own.
    auto mesh = std::make_shared<Mesh>(createSphere(64, 1.0f));
    mesh->setMaterial(Material::physicallyBased(look));
    const float middle = (gridSize - 1) / 2.0f;
    auto sphere = objectAt({spacing * (column - middle), spacing * (row - middle), 0.0f});
    sphere->addMesh(std::move(mesh));
    return sphere;
}

} // namespace

int main(int argc, char** argv)
{
    // Headless: an off-screen buffer of this size stands in for the window.
    AppSettings settings;
    settings.title = "Spheres";
    settings.width = 1280;
    settings.height = 1280;
    settings.headless = true;
    App app(settings);

    Scene scene;
    for (int row = 0; row < gridSize; ++row)
        for (int column = 0; column < gridSize; ++column)
            scene.add("sphere " + std::to_string(row) + " " + std::to_string(column), sphereAt(row, column));

    // A sun with a direction of its own, from the upper left behind the camera. Give an
    // object its light before adding it: `add` files it by what it carries.
    auto sun = objectAt(glm::vec3(0.0f));
    sun->setDirectionalLight(DirectionalLight::along(glm::vec3(0.8f), {1.0f, -1.0f, -1.5f}));
    scene.add("sun", sun);

    // A camera on +Z looking at the grid (towards -Z), framed on it.
    auto camera = objectAt({0.0f, 0.0f, 20.0f});
    camera->setCamera(std::make_shared<Camera>(30.0f, 1.0f, 0.1f, 100.0f, camera->getTransform()));
    BoundingBox grid;
    for (const auto& [name, object] : scene.objects)
        grid.add(object->getBounds());
    camera->getCamera()->frame(grid);
    scene.add("camera", camera);

    // Without a sky, the scene is lit by the engine's neutral studio, which the renderer
    // precomputes on the GPU in its first frame. Render until it has been.
    SceneRenderer renderer;
    do
        renderer.render(scene, 0.0f);
    while (!renderer.environmentReady());

    const char* picture = argc > 1 ? argv[1] : "spheres.png";
    if (!app.saveScreenshot(picture))
        return 1;
    Log::getLogger()->info("Wrote {0}", picture);
}
