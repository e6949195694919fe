#pragma once

#include "LookOptions.h"

#include "effects/EnvironmentImage.h"

#include <future>
#include <string>

namespace ZarvoLight {
class ModelStage;
}

namespace ZarvoViewer {

// The viewer's light and colour, and the GUI window "Environment" that edits them: the
// environment (an HDR image, or the studio), its turn and intensity, the background,
// the tone mapping and the exposure. An .hdr or .exr file dropped on the window becomes
// the environment.
class EnvironmentPanel {
public:
    // Whether `path` names an environment image by its extension (.hdr, .exr, any case).
    static bool isEnvironmentFile(const std::string& path);

    // Takes `options` for the stage's scene and the composite; `prepared`, when valid,
    // is the image of the options' environment read ahead (on a worker thread), taken
    // here in place of reading the file. Returns why the environment file was refused
    // (the studio lights the scene then); empty when all was taken.
    std::string apply(ZarvoLight::ModelStage& stage, const LookOptions& options,
                      std::future<ZarvoLight::EnvironmentImage> prepared = {});
    // Lights the stage with the image at `path`, keeping the turn and intensity; on
    // failure the environment stays as it was and the reason is shown in the window.
    std::string openEnvironment(ZarvoLight::ModelStage& stage, const std::string& path);

    // Inside a GUI frame only.
    void draw(ZarvoLight::ModelStage& stage);

    // What the panel says of the sun that lights the stage now and casts its shadow:
    // the viewer's own, the environment's (with its height), the file's, or none.
    static std::string sunLine(const ZarvoLight::ModelStage& stage);

    const LookOptions& getOptions() const { return look; }

private:
    std::string useEnvironment(ZarvoLight::ModelStage& stage, const ZarvoLight::EnvironmentImage& prepared);
    void drawEnvironment(ZarvoLight::ModelStage& stage);
    void drawBackground();
    void drawOutput();
    // Sends the turn, intensity, background, tone mapping and exposure where they act.
    void send(ZarvoLight::ModelStage& stage) const;

    LookOptions look;
    std::string failure;
    char typedPath[512] = {};
};

} // namespace ZarvoViewer
