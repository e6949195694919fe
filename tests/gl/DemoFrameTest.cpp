#include "ControlPanel.h"
#include "GUILayer.h"
#include "SceneLayer.h"

#include "core/App.h"
#include "effects/PostProcessing.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"

#include "GlTest.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <string>

using namespace ZarvoLight;
using namespace ZarvoDemo;

namespace {

// What the control panel's "Shader" section switches, one frame each.
struct Switches {
    const char* name;
    bool inversion;
    bool hdr;
    float exposure;
    bool bloom;
    bool gaussianBlur;
    bool shadowMap;
};

const Switches frames[] = {
    {"as at start", false, false, 1.0f, true, false, false},
    {"inversion", true, false, 1.0f, true, false, false},
    {"HDR at exposure 0", false, true, 0.0f, true, false, false},
    {"HDR at exposure 5 with the Gaussian blur", false, true, 5.0f, true, true, false},
    {"bloom off", false, false, 1.0f, false, false, false},
    {"every switch on", true, true, 5.0f, true, true, false},
    {"the shadow map", false, false, 1.0f, true, false, true},
    {"back from the shadow map", false, false, 1.0f, true, false, false},
};

void apply(const Switches& switches, SceneLayer& scene)
{
    PostProcessing::inversion = switches.inversion;
    PostProcessing::hdr = switches.hdr;
    PostProcessing::exposure = switches.exposure;
    PostProcessing::bloom = switches.bloom;
    PostProcessing::gaussianBlur = switches.gaussianBlur;
    scene.shadowMapShown() = switches.shadowMap;
}

void releaseKey(int key)
{
    KeyReleasedEvent event(key);
    EventHub::publish(event);
}

// Every pass restores what it changes, so each frame ends in the state the renderer
// set up: depth test on, the default frame buffer bound, the whole window as viewport.
std::string stateLeftBehind()
{
    GLint frameBuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    const Window& window = App::get().getWindow();
    std::string state;
    if (!glIsEnabled(GL_DEPTH_TEST))
        state += " depth test off;";
    if (frameBuffer != 0)
        state += " frame buffer " + std::to_string(frameBuffer) + " bound;";
    if (viewport != std::array<GLint, 4>{0, 0, static_cast<GLint>(window.getWidth()),
                                         static_cast<GLint>(window.getHeight())})
        state += " viewport " + std::to_string(viewport[2]) + " x " + std::to_string(viewport[3]) + ";";
    return state;
}

// Rides the real frame loop as its last overlay: after each frame's scene it checks
// for GL errors and the state left behind, sets the next frame's switches, selects the
// next scene object in the control panel, and releases Escape after the last frame.
class FrameDriver : public Layer {
public:
    explicit FrameDriver(SceneLayer& scene) : scene(scene) {}

    void onAttach() override { apply(frames[0], scene); }

    void onUpdate(FrameTime) override
    {
        const Switches& drawn = frames[frame];
        for (const std::string& error : takeGlErrors())
            ADD_FAILURE() << "GL error drawing " << drawn.name << " (or the GUI before it): " << error;
        const std::string state = stateLeftBehind();
        EXPECT_EQ(state, "") << "after drawing " << drawn.name;

        if (++frame == std::size(frames)) {
            releaseKey(GLFW_KEY_ESCAPE);
            return;
        }
        apply(frames[frame], scene);
        selectNextObject();
    }

    // Opens every section of the control panel for the frames after this one: a
    // collapsing header keeps its open state in the window's storage, under its label.
    void onGuiRender() override
    {
        ImGui::Begin("Controls");
        ImGuiStorage* storage = ImGui::GetStateStorage();
        for (const char* header : {"Path Generator", "Shader"})
            storage->SetInt(ImGui::GetID(header), 1);
        for (const auto& [name, object] : scene.getScene()) {
            ImGui::PushID(name.c_str());
            for (const char* header : {"Transform", "Camera", "Material", "Path"})
                storage->SetInt(ImGui::GetID(header), 1);
            ImGui::PopID();
        }
        ImGui::End();
    }

private:
    void selectNextObject()
    {
        const SceneRegistry& objects = scene.getScene();
        auto next = std::next(objects.begin(), static_cast<long>(frame % objects.size()));
        ControlPanel::selectedObjectName = next->first;
    }

    SceneLayer& scene;
    std::size_t frame = 0;
};

class DemoFrameTest : public GlTest {};

TEST_F(DemoFrameTest, EverySwitchOfTheControlPanelDrawsWithoutGlErrors)
{
    auto* scene = new SceneLayer();
    App::get().pushLayer(scene);
    App::get().pushOverlay(new GUILayer());
    App::get().pushOverlay(new FrameDriver(*scene));
    // Building the scene must not raise errors either.
    for (const std::string& error : takeGlErrors())
        ADD_FAILURE() << "GL error building the scene: " << error;

    releaseKey(GLFW_KEY_TAB);
    App::get().run();
    apply(frames[0], *scene);
}

} // namespace
