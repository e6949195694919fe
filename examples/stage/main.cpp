// Stage: the model viewer's staging in a few lines. ModelStage centres a model on a
// ground that catches its shadow, puts a sun over it and frames an orbit camera on it.
// This program stages a trophy it builds itself, or the model file given:
//     stage [model]
// The view turns slowly by itself until you press a mouse button: then the left button
// orbits, the right pans and the wheel dollies. Releasing Escape quits.

#include "core/App.h"
#include "events/Input.h"
#include "frame/ModelStage.h"
#include "renderer/OrbitController.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneObject.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <string>

using namespace ZarvoLight;

namespace {

// Degrees a second the view turns by itself.
constexpr float turnSpeed = 15.0f;

std::shared_ptr<Material> metal(const glm::vec3& color, float roughness)
{
    PbrParameters look;
    look.baseColorFactor = glm::vec4(color, 1.0f);
    look.metallicFactor = 1.0f;
    look.roughnessFactor = roughness;
    return Material::physicallyBased(look);
}

// Adds `data` to `model` in `material`, placed at `offset` (model units).
void addPart(SceneObject& model, MeshData&& data, std::shared_ptr<Material> material, const glm::vec3& offset)
{
    auto mesh = std::make_shared<Mesh>(std::move(data));
    mesh->setMaterial(std::move(material));
    model.addMesh(std::move(mesh), glm::translate(glm::mat4(1.0f), offset));
}

// A trophy of three parts in one object: a stone base, a golden stem and a cup.
std::shared_ptr<SceneObject> createTrophy()
{
    auto trophy = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    PbrParameters stone;
    stone.baseColorFactor = {0.05f, 0.05f, 0.06f, 1.0f};
    stone.metallicFactor = 0.0f;
    stone.roughnessFactor = 0.35f;
    addPart(*trophy, createBox(1.2f, 0.4f, 1.2f), Material::physicallyBased(stone), {0.0f, 0.2f, 0.0f});
    const glm::vec3 gold(1.0f, 0.71f, 0.29f);
    addPart(*trophy, createCylinder(48, 1.0f, 0.12f), metal(gold, 0.3f), {0.0f, 0.9f, 0.0f});
    addPart(*trophy, createSphere(64, 0.45f), metal(gold, 0.15f), {0.0f, 1.75f, 0.0f});
    return trophy;
}

struct StageLayer : Layer {
    explicit StageLayer(const std::string& path)
    {
        if (path.empty()) {
            auto trophy = createTrophy();
            // Before it is staged the object stands at the origin, so its world bounds
            // are its model bounds.
            const BoundingBox bounds = trophy->getBounds();
            stage.show(std::move(trophy), bounds);
        } else {
            stage.load(path);
        }
        // Yaw 30 degrees, looking 20 degrees down; the stage frames the model from there.
        stage.setView(30.0f, -20.0f);
    }

    // frameTime: seconds since the last frame.
    void onUpdate(FrameTime frameTime) override
    {
        turning = turning && !Input::isMouseButtonPressed(GLFW_MOUSE_BUTTON_LEFT) &&
                  !Input::isMouseButtonPressed(GLFW_MOUSE_BUTTON_RIGHT);
        // The orbit's yaw, degrees; the stage's camera takes it at this render.
        if (turning)
            stage.getOrbit()->angles.y += turnSpeed * frameTime;
        stage.render(frameTime);
    }

    ModelStage stage;
    bool turning = true;
};

} // namespace

int main(int argc, char** argv)
{
    App app({"Stage", 1280, 720, /* resizable */ true});
    app.pushLayer(new StageLayer(argc > 1 ? argv[1] : ""));
    app.run();
}
