#pragma once

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace ZarvoLight {
class App;
}

namespace ZarvoViewer {

class Viewer;
struct ViewerCommandLine;

// zarvo-view --output: each model opened in turn on the viewer's stage (turned as the
// command line asks before the first), an animated one paused at the animation and time
// asked for (time 0 of the first unless asked otherwise), rendered until its frame is
// complete and written as a PNG of the application's size. A model without the
// animation asked for gets no picture. One context, one set
// of programs and one stage serve the whole batch, so each further model costs its load
// and its frames. Each picture written says one line: the model, each stage's time and
// what was missing.
class PictureOutput {
public:
    using Clock = std::chrono::steady_clock;

    // `started`: when the program started, for the context's share of the time.
    PictureOutput(ZarvoLight::App& app, Viewer& viewer, const ViewerCommandLine& line, Clock::time_point started);

    // Writes every picture, saying on `errors` one line for each: what it took and
    // what was missing, or why it failed; the rest still render. The exit status: 0
    // when every picture was written, 1 otherwise.
    int run(std::ostream& errors);

    // The pictures' paths: `output` itself for one file, or <output>/<model's name
    // without extension>.png per model, "-2", "-3"... added where names repeat.
    static std::vector<std::filesystem::path> picturePaths(const std::vector<std::string>& modelPaths,
                                                           const std::string& output, bool outputIsFolder);

    // "load 0.120 s, 2 frames 0.051 s, write 0.010 s; nothing missing", after the
    // context's time when it is given, then the missing textures by name.
    static std::string report(double contextSeconds, double loadSeconds, int frames, double frameSeconds,
                              double writeSeconds, const std::vector<std::string>& missing);

private:
    // Why the picture was not written, or (`written` true) its report.
    std::string write(const std::string& modelPath, const std::filesystem::path& picture, bool& written);

    ZarvoLight::App& app;
    Viewer& viewer;
    const ViewerCommandLine& line;
    // The context's share, said with the first picture; 0 after it.
    double contextSeconds;
};

} // namespace ZarvoViewer
