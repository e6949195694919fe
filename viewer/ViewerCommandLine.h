#pragma once

#include "LookOptions.h"
#include "StagingOptions.h"
#include "ViewChoices.h"

#include "core/App.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ZarvoViewer {

// What the viewer's command line asks for:
//   zarvo-view [MODEL...] [--output FILE.png | --output DIR/] [--window WIDTHxHEIGHT]
//              [--view YAW,PITCH] [--time SECONDS] [--animation N]
//              [--scene N] [--camera N] [--variant N] [--sun] [--help]
//              [camera, stage and log options: see StagingOptions]
//              [the light and colour options of LookOptions]
// Without --output: a resizable window, 1280 x 720 unless asked otherwise, that shows
// the GUI at start and at most one model. With --output: no window (headless), and the
// framed model written as a PNG of the window's size; FILE.png takes one model, DIR/ (a
// name ending in '/', or an existing folder) takes one or more and gets one picture
// each. An animated model's picture shows it paused at --time into its animation N
// (both default to 0); in a window, that animation plays, or waits paused at --time.
// The first argument that is not understood refuses the line.
struct ViewerCommandLine {
    enum class Request { Run, Help, Refuse };

    Request request = Request::Run;
    ZarvoLight::AppSettings settings;
    // Empty for an empty scene; more than one only with an output folder.
    std::vector<std::string> modelPaths;
    // Where pictures go; empty to show a window.
    std::string output;
    // Whether `output` names a folder for one picture per model.
    bool outputIsFolder = false;
    // The orbit's turn, degrees, when --view gave one.
    bool hasView = false;
    float yaw = 0.0f;
    float pitch = 0.0f;
    // Which of an animated model's animations to show (0 the first), when given: a
    // model with fewer is reported, and the others still render.
    std::optional<std::size_t> animation;
    // Seconds into the animation, not negative, when given.
    std::optional<float> time;
    // What of a model's own file to show, when given: which of its scenes (loaded in
    // place of its default one), which of its cameras to look through, which of its
    // material variants; and whether the viewer's sun shines on a model that brings its
    // own lights.
    ViewChoices choices;
    // The camera, the stage and the log.
    StagingOptions staging;
    // The environment, background, tone mapping and exposure.
    LookOptions look;
    // Why the line was refused, when it was.
    std::string error;

    // `arguments` without the program's name.
    static ViewerCommandLine parse(const std::vector<std::string>& arguments);

    // For a help or refused line: prints the usage (with the error first, on `errors`,
    // when refused) and gives the exit status, 0 for help and 2 for a refusal.
    int reply(std::ostream& output, std::ostream& errors) const;
};

} // namespace ZarvoViewer
