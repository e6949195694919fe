#pragma once

#include <optional>
#include <string_view>

namespace ZarvoLight {

// How the composite turns the scene's linear radiance into the picture's values.
// `classic` is the demo's own operator: with PostProcessing::hdr, 1 - e^(-exposure x
// colour), otherwise a clamp, then a 2.2 power for the display. The others scale the
// radiance by 2^PostProcessing::exposureStops, map it and encode it with the sRGB
// curve (linear below 0.0031308, a 2.4 power above):
// - none: a clamp to [0, 1];
// - neutral: Khronos PBR Neutral, which keeps colours under 0.76 as they are and rolls
//   brighter ones off towards white with little change of hue;
// - aces: the ACES filmic curve as Stephen Hill fitted it (RRT and ODT with their
//   colour matrices).
enum class ToneMapping { classic, none, neutral, aces };

// "none", "neutral", "aces"; nothing for any other name (`classic` has none: it is no
// choice of a command line).
std::optional<ToneMapping> toneMappingNamed(std::string_view name);
const char* toneMappingName(ToneMapping toneMapping);

} // namespace ZarvoLight
