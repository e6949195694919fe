#pragma once

#include "frame/ModelStage.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ZarvoViewer {

// The viewer's options for the camera, the stage and the log:
//   --camera-position X,Y,Z   --camera-target X,Y,Z   --fov DEG
//   --orbit THETA,PHI,RADIUS  --up +X|-X|+Y|-Y|+Z|-Z
//   --no-ground  --no-sun  --ambient-occlusion  --verbose
// Camera figures are in the model's space (see ModelStage::CameraRequest).
struct StagingOptions {
    ZarvoLight::ModelStage::CameraRequest camera;
    std::optional<float> fov;
    std::optional<glm::vec3> up;
    bool ground = true;
    bool sun = true;
    bool ambientOcclusion = false;
    // The engine's log on the console; without it a picture says one line.
    bool verbose = false;

    // The options' lines of the usage text.
    static const char* const usage;

    // Whether `argument` names one of these options.
    static bool names(const std::string& argument);
    // Reads the option at arguments[i] and its value (leaving i on the value); empty, or
    // why the line is refused (one line).
    std::string read(const std::vector<std::string>& arguments, std::size_t& i);
    // Whether any of the camera's options was given.
    bool placesCamera() const { return camera.position || camera.target || camera.orbit || fov; }
    // What only the whole line can tell; empty, or why it is refused.
    std::string check() const;
    // Sets the stage for every model shown from now on.
    void applyTo(ZarvoLight::ModelStage& stage) const;
};

} // namespace ZarvoViewer
