#pragma once

namespace ZarvoViewer {

class Viewer;

// The choices a model's own file offers, below the figures of the GUI window "Model":
// which of its scenes is shown (a choice loads the file again with it), which of its
// cameras the view looks through or the orbit, which of its material variants shows,
// and, for a file with lights of its own, how many and whether the viewer's sun shines
// too. Only the choices the file has are drawn. Inside a GUI frame only.
class FileChoicesPanel {
public:
    static void draw(Viewer& viewer);

private:
    static void drawScenes(Viewer& viewer);
    static void drawCameras(Viewer& viewer);
    static void drawVariants(Viewer& viewer);
    static void drawSun(Viewer& viewer);
};

} // namespace ZarvoViewer
