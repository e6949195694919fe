#pragma once

#include "core/BoundingBox.h"
#include "import/ModelInfo.h"

#include <string>

namespace ZarvoViewer {

// The GUI window "Model": what the model shown holds (nodes, meshes and the places they
// are drawn, triangles, materials by shading model, bones, morph targets, animations,
// textures found and missing, the glTF extensions the file uses that are not shown,
// load time, the model's bounds in model units) and, after a file that could not be
// opened, which one and why. The bounds are in the axes the Camera window's figures
// use (after the up axis), so that a target or position can be read off them. Inside a
// GUI frame only.
class ModelPanel {
public:
    static void draw(const std::string& shownPath, const ZarvoLight::ModelInfo& shown,
                     const ZarvoLight::BoundingBox& bounds, const std::string& failedPath,
                     const std::string& failure);

private:
    static void drawFigures(const std::string& shownPath, const ZarvoLight::ModelInfo& shown,
                            const ZarvoLight::BoundingBox& bounds);
    static void drawTextures(const ZarvoLight::ModelInfo& shown);
};

} // namespace ZarvoViewer
