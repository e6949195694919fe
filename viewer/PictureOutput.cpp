/*
 * Writes one picture for each model without a window's frame loop. run works out the file names
 * and then calls write for each, which opens the model, applies the animation and choices, draws
 * frames until the stage calls its frame complete, and saves the result. The steps share one
 * viewer, so the models go through it one after the other. A model that fails is reported and the
 * next is still tried; the result of run tells whether all were written.
 */
#include "PictureOutput.h"

#include "Viewer.h"
#include "ViewerCommandLine.h"

#include "core/App.h"
#include "core/Log.h"
#include "renderer/RenderHub.h"

#include <cstdio>
#include <map>

namespace ZarvoViewer {

using namespace ZarvoLight;

namespace {

// A stage whose frame is not complete after this many frames is given up: something
// it waits for will not come.
constexpr int maxFrames = 100;

double secondsSince(PictureOutput::Clock::time_point start)
{
    return std::chrono::duration<double>(PictureOutput::Clock::now() - start).count();
}

} // namespace

// The figure runs from `started` to this constructor, so the object has to be built as soon as the
// context and programs are ready.
PictureOutput::PictureOutput(App& app, Viewer& viewer, const ViewerCommandLine& line, Clock::time_point started)
    : app(app), viewer(viewer), line(line), contextSeconds(secondsSince(started))
{
    Log::getLogger()->info("Timing: context and programs ready in {0:.3f} s", contextSeconds);
}

std::vector<std::filesystem::path> PictureOutput::picturePaths(const std::vector<std::string>& modelPaths,
                                                               const std::string& output, bool outputIsFolder)
{
    // A single output file means a single picture, so run then takes the first model path alone.
    if (!outputIsFolder)
        return {output};
    std::vector<std::filesystem::path> paths;
    std::map<std::string, int> uses;
    for (const std::string& model : modelPaths) {
        const std::string stem = std::filesystem::path(model).stem().string();
        // Models of the same stem would overwrite each other, so later ones get a number:
        // a/chair.glb and b/chair.obj become chair.png and chair-2.png. The map starts a new stem
        // at 0, which makes its first use 1.
        const int use = ++uses[stem];
        paths.push_back(std::filesystem::path(output) / (use == 1 ? stem : stem + "-" + std::to_string(use)));
        // Appended as text, because replace_extension would cut a stem that has a dot of its own:
        // v1.2.glb has to give v1.2.png, not v1.png.
        paths.back() += ".png";
    }
    return paths;
}

// Needs at least one model path, since modelPaths is indexed in step with the pictures. Returns 0
// when all were written and 1 otherwise, as a program's exit code.
int PictureOutput::run(std::ostream& errors)
{
    const auto pictures = picturePaths(line.modelPaths, line.output, line.outputIsFolder);
    int failures = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        bool written = false;
        // write sets `written` at its end, after the file is saved, so each of its early returns
        // counts as a failure. The text it returns is printed either way: a report or a reason.
        const std::string said = write(line.modelPaths[i], pictures[i], written);
        errors << "zarvo-view: " << line.modelPaths[i] << ": " << said << "\n";
        failures += written ? 0 : 1;
    }
    if (pictures.size() > 1)
        Log::getLogger()->info("Wrote {0} of {1} pictures", pictures.size() - failures, pictures.size());
    return failures == 0 ? 0 : 1;
}

// The frames are drawn as the windowed viewer draws them, without its GUI, into the
// headless buffer, which holds the last one when the picture is read back.
std::string PictureOutput::write(const std::string& modelPath, const std::filesystem::path& picture, bool& written)
{
    const Clock::time_point loadStart = Clock::now();
    // A failure is never taken for a success, whatever its reason says.
    if (!viewer.open(modelPath))
        return viewer.getFailure().empty() ? "could not be opened" : viewer.getFailure();
    const double loadSeconds = secondsSince(loadStart);
    // Paused, so that the picture shows the time asked for whatever the frames take.
    if (std::string failure = viewer.showAnimation(line.animation, line.time.value_or(0.0f)); !failure.empty())
        return "--animation " + std::to_string(*line.animation) + ": " + failure;
    if (std::string failure = viewer.choose(line.choices); !failure.empty())
        return failure;

    ModelStage& stage = viewer.getStage();
    const Clock::time_point frameStart = Clock::now();
    int frames = 0;
    // The stage is asked before each frame, and `frames` counts those drawn.
    for (; frames < maxFrames && !stage.isFrameComplete(); ++frames) {
        RenderHub::clear();
        app.runFrame(0.0f);
    }
    // Asked again because the loop also ends at the limit, and the hundredth frame may have been
    // the one that completed the picture.
    if (!stage.isFrameComplete())
        return "the picture was not complete after " + std::to_string(maxFrames) + " frames";
    const double frameSeconds = secondsSince(frameStart);

    const Clock::time_point writeStart = Clock::now();
    // The picture gets an alpha channel only for the transparent background.
    const bool transparent = line.look.background.kind == Background::Kind::transparent;
    if (!app.saveScreenshot(picture, transparent))
        return "could not write " + picture.string();
    const double writeSeconds = secondsSince(writeStart);
    Log::getLogger()->info("Timing: {0}: load {1:.3f} s, {2} frame(s) {3:.3f} s, write {4:.3f} s", modelPath,
                           loadSeconds, frames, frameSeconds, writeSeconds);
    written = true;
    const std::string said = report(contextSeconds, loadSeconds, frames, frameSeconds, writeSeconds,
                                    viewer.getModelInfo().texturesMissing);
    // Cleared after the report has used it, so that the start-up time is told once, with the first
    // picture written. If the first model fails, the next success carries it.
    contextSeconds = 0.0;
    return said;
}

// Gives for example "context 0.412 s, load 1.200 s, 2 frames 0.035 s, write 0.050 s; missing 1
// texture: wood.png". A contextSeconds of 0 leaves out the first part.
std::string PictureOutput::report(double contextSeconds, double loadSeconds, int frames, double frameSeconds,
                                  double writeSeconds, const std::vector<std::string>& missing)
{
    const auto seconds = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f s", value);
        return std::string(text);
    };
    std::string said = contextSeconds > 0.0 ? "context " + seconds(contextSeconds) + ", " : "";
    said += "load " + seconds(loadSeconds) + ", " + std::to_string(frames) + (frames == 1 ? " frame " : " frames ") +
            seconds(frameSeconds) + ", write " + seconds(writeSeconds) + "; ";
    if (missing.empty())
        return said + "nothing missing";
    said += "missing " + std::to_string(missing.size()) + (missing.size() == 1 ? " texture:" : " textures:");
    for (const std::string& name : missing)
        said += " " + name;
    return said;
}

} // namespace ZarvoViewer
