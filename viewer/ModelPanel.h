#pragma once

#include "import/ModelInfo.h"

#include <string>

namespace ZarvoViewer {

// The GUI window "Model": what the model shown holds (nodes, meshes and the places they
// are drawn, triangles, materials by shading model, bones, morph targets, animations,
// textures found and missing, the glTF extensions the file uses that are not shown,
// load time, bounds in model units) and, after a file that
// could not be opened, which one and why. Inside a GUI frame only.
class ModelPanel {
public:
    static void draw(const std::string& shownPath, const ZarvoLight::ModelInfo& shown,
                     const std::string& failedPath, const std::string& failure);

private:
    static void drawFigures(const std::string& shownPath, const ZarvoLight::ModelInfo& shown);
    static void drawTextures(const ZarvoLight::ModelInfo& shown);
};

} // namespace ZarvoViewer
