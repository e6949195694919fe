#pragma once

#include "frame/ModelStage.h"

#include <string>

namespace ZarvoViewer {

// The "Camera" window: where the camera stands and looks, its field of view and its
// orbit, in the model's space as the command line takes them, with a button that
// copies them to the clipboard as that command line, so that the same picture can be
// made again (or by another renderer).
class CameraPanel {
public:
    // Inside a GUI frame.
    static void draw(const ZarvoLight::ModelStage::CameraFigures& figures);
    // "--camera-position X,Y,Z --camera-target X,Y,Z --fov DEG", six significant digits,
    // and "--up AXIS" when one was asked for, since the figures are in its space.
    static std::string commandLine(const ZarvoLight::ModelStage::CameraFigures& figures);
};

} // namespace ZarvoViewer
