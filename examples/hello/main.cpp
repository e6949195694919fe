// Hello, ZarvoLight: a first application on the engine. It opens the engine's window
// and pushes one layer that draws a textured box turning above a floor, lit by the sun
// (with its shadow) and a warm lamp, and puts the engine's log in a GUI window.
// Keys: Tab shows or hides the GUI; W, A, S, D move the camera and the left mouse
// button, held, turns it; releasing Escape quits.

#include "core/App.h"
#include "core/EngineAssets.h"
#include "core/Log.h"
#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "renderer/Camera.h"
#include "renderer/MaterialTexture.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"
#include "window/LogWindow.h"

#include <imgui.h>

#include <memory>

using namespace ZarvoLight;
using glm::vec3;

namespace {

// A transform (position, rotation in degrees) that meshes, a camera or a light attach to.
std::shared_ptr<SceneObject> createObject(vec3 position, vec3 rotation = vec3(0.0f))
{
    return std::make_shared<SceneObject>(position, rotation, vec3(1.0f));
}

// A box mesh with a Phong material: ambient, diffuse and specular factors, shininess and
// colour. A texture adds its pattern around the colour: give it the texture's average.
std::shared_ptr<Mesh> createBoxMesh(vec3 size, vec3 color, const char* texture)
{
    auto material = std::make_shared<Material>(vec3(0.25f, 0.8f, 0.4f), 32.0f, color);
    if (texture)
        material->addTexture(std::make_shared<MaterialTexture>(texture, 0));
    auto mesh = std::make_shared<Mesh>(createBox(size.x, size.y, size.z));
    mesh->setMaterial(material);
    return mesh;
}

class HelloLayer : public Layer {
public:
    // Builds the scene once, when the application attaches the layer.
    void onAttach() override
    {
        box = createObject({0.0f, 0.6f, 0.0f});
        box->addMesh(createBoxMesh(vec3(2.0f), {0.48f, 0.33f, 0.2f}, EngineAssets::file("textures/planks.png").c_str()));
        ground = createObject({0.0f, -0.5f, 0.0f});
        ground->addMesh(createBoxMesh({40.0f, 0.2f, 40.0f}, {0.45f, 0.5f, 0.6f}, nullptr));
        objects = {{"box", box}, {"ground", ground}};

        // Up and back from the box, looking down 20 degrees (rotation x is the pitch).
        camera = createObject({0.0f, 3.0f, 7.0f}, {-20.0f, 0.0f, 0.0f});
        Window& window = App::get().getWindow();
        const float aspectRatio = static_cast<float>(window.getWidth()) / window.getHeight();
        camera->setCamera(std::make_shared<Camera>(45.0f, aspectRatio, 0.1f, 100.0f, camera->getTransform()));

        // A light takes its position from the object that carries it. The sun shines towards
        // the origin; the lamp fades with distance d as 1 / (1 + 0.2 d + 0.05 d^2).
        sun = createObject({-5.0f, 8.0f, 4.0f});
        sun->setDirectionalLight(std::make_shared<DirectionalLight>(vec3(0.9f), vec3(5.0f, -8.0f, -4.0f)));
        lamp = createObject({2.5f, 1.5f, 2.0f});
        lamp->setPointLight(std::make_shared<PointLight>(vec3(1.0f, 0.6f, 0.3f), vec3(1.0f, 0.2f, 0.05f)));

        // Nothing here is bright enough to glow: skip the bloom's ten blur passes.
        PostProcessing::bloom = false;
        LogWindow::setAutoScroll(true);
        Log::getLogger()->info("Hello: the box is ready; Tab shows the GUI");
    }

    // Draws one frame; frameTime is the time step in seconds.
    void onUpdate(FrameTime frameTime) override
    {
        const float deltaTime = frameTime;
        box->getTransform()->rotate({0.0f, 1.0f, 0.0f}, turnSpeed * deltaTime);
        // 1. The shadow map: the scene's depth as seen from the sun.
        ShadowMapping::renderDepthMap(deltaTime, sun->getTransform()->position, objects);
        // 2. The lit scene into the engine's HDR frame buffer with its default program.
        PostProcessing::getSceneFrameBuffer()->bind();
        ShaderLibrary::use("DefaultShader");
        ShadowMapping::bindShadowMap();
        setLightUniforms();
        camera->update(deltaTime);
        for (auto& [name, object] : objects)
            object->update(deltaTime);
        PostProcessing::getSceneFrameBuffer()->unbind();
        // 3. Tone mapping and gamma encoding onto the window.
        PostProcessing::render(PostProcessing::getSceneFrameBuffer(), 0);
    }

    // Called only while the GUI is shown.
    void onGuiRender() override
    {
        ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
        ImGui::Begin("Hello", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::SliderFloat("turn (degrees/s)", &turnSpeed, 0.0f, 180.0f);
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(20, 700), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(1000, 360), ImGuiCond_FirstUseEver);
        LogWindow::draw("Log");
    }

private:
    // The names the default program gives its lights.
    void setLightUniforms() const
    {
        const std::shared_ptr<Shader> shader = ShaderLibrary::activeShader();
        shader->setVec3("dirL.color", sun->getDirectionalLight()->color);
        shader->setVec3("dirL.direction", sun->getDirectionalLight()->direction);
        shader->setVec3("dirL.position", sun->getTransform()->position);
        shader->setInt("NR_POINT_LIGHTS", 1);
        shader->setVec3("pointL[0].color", lamp->getPointLight()->color);
        shader->setVec3("pointL[0].position", lamp->getTransform()->position);
        shader->setVec3("pointL[0].attenuation", lamp->getPointLight()->attenuation);
        shader->setInt("NR_SPOT_LIGHTS", 0);
        shader->setVec3("controls.bloomThreshold", PostProcessing::bloomThreshold);
    }

    float turnSpeed = 40.0f; // degrees per second about the vertical axis
    std::shared_ptr<SceneObject> box, ground, camera, sun, lamp;
    // What casts and receives shadows, drawn in the map's order.
    SceneRegistry objects;
};

} // namespace

int main()
{
    // The window and every engine subsystem; the application owns the layers pushed.
    App app;
    app.pushLayer(new HelloLayer());
    app.run();
    return 0;
}
