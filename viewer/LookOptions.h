#pragma once

#include "effects/ToneMapping.h"
#include "frame/Scene.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZarvoViewer {

// The viewer's light and colour: its environment, background, tone mapping and
// exposure, as the command line gives them and the Environment panel edits them.
struct LookOptions {
    // An equirectangular .hdr or .exr; empty for the built-in studio.
    std::string environment;
    float environmentRotation = 0.0f;
    float environmentIntensity = 1.0f;
    ZarvoLight::Background background;
    ZarvoLight::ToneMapping toneMapping = ZarvoLight::ToneMapping::neutral;
    // In stops (EV).
    float exposure = 0.0f;

    // The options' lines of the viewer's usage.
    static const char* usage();

    // Reads the option at arguments[i] when it is one of these, with its value, moving
    // `i` to the value. Returns false for an option of another kind; sets `error` (and
    // returns true) for one of these without a good value.
    bool read(const std::vector<std::string>& arguments, std::size_t& i, std::string& error);
};

// "environment", "blur", "transparent", a colour as #RRGGBB or R,G,B (display values from 0
// to 1, as a colour picker gives them); false for anything else.
bool readBackground(const std::string& text, ZarvoLight::Background& background);

// The sRGB curve and its inverse, between the display's values and linear radiance.
float linearFromDisplay(float value);
float displayFromLinear(float value);

} // namespace ZarvoViewer
