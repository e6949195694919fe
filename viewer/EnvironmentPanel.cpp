/*
 * Keeps one set of light and colour settings, lets a window edit it, and copies it to the scene
 * and the post-processing. An environment image goes through useEnvironment, which has the scene
 * take it and then records its path, or else the reason for its refusal. The other settings are
 * edited in place and act once send copies them: at the end of draw, and in apply before the image
 * is loaded.
 */
#include "EnvironmentPanel.h"

#include "effects/PostProcessing.h"
#include "frame/ModelStage.h"
#include "frame/SceneRenderer.h"

#include <glm/glm.hpp>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace ZarvoViewer {

using namespace ZarvoLight;

namespace {

// drawBackground casts an index in this list to Background::Kind and back, so the order here has
// to follow that enumeration's.
const char* const backgroundNames[] = {"environment", "blur", "colour", "transparent"};
const ToneMapping toneMappings[] = {ToneMapping::none, ToneMapping::neutral, ToneMapping::aces};

} // namespace

bool EnvironmentPanel::isEnvironmentFile(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // The lambda takes an unsigned char because tolower is undefined for the negative values a
    // plain char can hold, as in names with accents.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".hdr" || extension == ".exr";
}

std::string EnvironmentPanel::apply(ModelStage& stage, const LookOptions& options,
                                    std::future<EnvironmentImage> prepared)
{
    look = options;
    // The path is taken out again, and the scene put back to the studio, until the image is
    // accepted. A refused file therefore leaves both on the studio, not on the image of an earlier
    // call.
    look.environment.clear();
    stage.getScene().environment.reset();
    send(stage);
    if (options.environment.empty())
        return {};
    // A default-constructed future is not valid, and the file is then read here. Otherwise get()
    // waits for the worker to finish, and passes on an exception it ended with.
    if (!prepared.valid())
        return openEnvironment(stage, options.environment);
    return useEnvironment(stage, prepared.get());
}

std::string EnvironmentPanel::openEnvironment(ModelStage& stage, const std::string& path)
{
    return useEnvironment(stage, EnvironmentImage::prepare(path));
}

std::string EnvironmentPanel::useEnvironment(ModelStage& stage, const EnvironmentImage& prepared)
{
    Scene& scene = stage.getScene();
    failure = scene.setEnvironment(prepared, look.environmentRotation, look.environmentIntensity);
    // On a refusal the path stays that of the environment before, while `failure` holds the reason
    // for the window. A success empties `failure`, which removes an older message.
    if (failure.empty())
        look.environment = prepared.path;
    return failure;
}

void EnvironmentPanel::send(ModelStage& stage) const
{
    Scene& scene = stage.getScene();
    scene.environmentRotation = look.environmentRotation;
    scene.environmentIntensity = look.environmentIntensity;
    scene.background = look.background;
    PostProcessing::toneMapping = look.toneMapping;
    PostProcessing::exposureStops = look.exposure;
}

void EnvironmentPanel::draw(ModelStage& stage)
{
    const ImGuiIO& io = ImGui::GetIO();
    // Left edge and width together leave 10 pixels free at the right: in a display 1000 wide the
    // window starts at 550, is 440 wide and ends at 990. The height of 0 lets ImGui fit it to the
    // content.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.55f, io.DisplaySize.y * 0.25f + 20.0f),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.45f - 10.0f, 0.0f), ImGuiCond_FirstUseEver);
    // Begin returns false for a collapsed window, but ImGui wants End all the same. Nothing can be
    // edited then, so send is skipped too.
    if (!ImGui::Begin("Environment")) {
        ImGui::End();
        return;
    }
    drawEnvironment(stage);
    drawBackground();
    drawOutput();
    ImGui::End();
    // Sent after all three parts are drawn, so that an edit made in any of them goes out in the
    // same frame. While the window is open this overwrites values that other code put in those
    // scene fields.
    send(stage);
}

void EnvironmentPanel::drawEnvironment(ModelStage& stage)
{
    const std::string shown = look.environment.empty() ? std::string("studio (built in)")
                                                       : std::filesystem::path(look.environment).filename().string();
    ImGui::Text("Light: %s", shown.c_str());
    ImGui::InputText("File", typedPath, sizeof typedPath);
    ImGui::SameLine();
    // The returned reason can be dropped: useEnvironment has stored it in `failure`, which is
    // drawn a few lines below.
    if (ImGui::Button("Open") && typedPath[0] != '\0')
        openEnvironment(stage, typedPath);
    ImGui::SameLine();
    if (ImGui::Button("Studio")) {
        stage.getScene().environment.reset();
        look.environment.clear();
        failure.clear();
    }
    if (!failure.empty())
        ImGui::TextWrapped("Refused: %s", failure.c_str());
    ImGui::TextDisabled("Drop an .hdr or .exr file on the window to light the model with it.");
    ImGui::SliderFloat("Rotation", &look.environmentRotation, -180.0f, 180.0f, "%.0f deg");
    ImGui::SliderFloat("Intensity", &look.environmentIntensity, 0.0f, 4.0f, "%.2f");
    ImGui::TextUnformatted(sunLine(stage).c_str());
}

std::string EnvironmentPanel::sunLine(const ModelStage& stage)
{
    const Scene& scene = stage.getScene();
    // The order of the checks matters: the file's light is ruled out before the environment is
    // considered, and environmentSun is asked once the sun is known to stand for the environment.
    if (!scene.sun)
        return "Sun: none, and no sun's shadow";
    if (!stage.hasOwnSun())
        return "Sun: the file's directional light";
    if (!SceneRenderer::sunStandsForEnvironment(scene))
        return "Sun: the viewer's, white, from the front left";
    const auto towards = SceneRenderer::environmentSun(scene);
    if (!towards)
        return "Sun: none in this environment, and no sun's shadow";
    // The height is the arcsine of the direction's y: 0.5 gives 30 degrees. The clamp keeps a y
    // rounded to just above 1 from giving NaN, which has no whole number to round to.
    const int height = static_cast<int>(std::lround(glm::degrees(std::asin(glm::clamp(towards->y, -1.0f, 1.0f)))));
    return "Sun: the environment's own, " + std::to_string(height) + " deg above the horizon, casting the shadow";
}

void EnvironmentPanel::drawBackground()
{
    int kind = static_cast<int>(look.background.kind);
    if (ImGui::Combo("Background", &kind, backgroundNames, IM_ARRAYSIZE(backgroundNames)))
        look.background.kind = static_cast<Background::Kind>(kind);
    if (look.background.kind != Background::Kind::color)
        return;
    glm::vec3& linear = look.background.color;
    // The picker works on display values while the setting is linear. Converting back on an edit
    // alone keeps the colour from drifting by rounding from frame to frame.
    float display[3] = {displayFromLinear(linear.r), displayFromLinear(linear.g), displayFromLinear(linear.b)};
    if (ImGui::ColorEdit3("Colour", display))
        linear = glm::vec3(linearFromDisplay(display[0]), linearFromDisplay(display[1]), linearFromDisplay(display[2]));
}

void EnvironmentPanel::drawOutput()
{
    int current = static_cast<int>(std::find(std::begin(toneMappings), std::end(toneMappings), look.toneMapping) -
                                   std::begin(toneMappings));
    // In the order of toneMappings, since `current` indexes both.
    const char* names[] = {"none (clamp)", "Khronos PBR Neutral", "ACES (Hill)"};
    if (ImGui::Combo("Tone mapping", &current, names, IM_ARRAYSIZE(names)))
        look.toneMapping = toneMappings[current];
    ImGui::SliderFloat("Exposure", &look.exposure, -6.0f, 6.0f, "%.1f EV");
}

} // namespace ZarvoViewer
