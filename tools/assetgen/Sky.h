#pragma once

#include <glm/vec3.hpp>

#include <string>

namespace AssetGen {

// Cube-map faces in GL upload order: +X, -X, +Y, -Y, +Z, -Z, with the file names
// the demo loads them from.
constexpr int skyFaceCount = 6;
extern const char* const skyFaceNames[skyFaceCount];

// The view direction (not normalised) through texel coordinates (s, t) in [0, 1] of
// a face, in GL's cube-map orientation: t = 0 is the first row of the image.
glm::vec3 cubeFaceDirection(int face, float s, float t);

// Linear RGB of the stormy sky seen along a direction. A smooth function of the
// normalised direction alone, which is what keeps the cube's edges seamless.
glm::vec3 skyColour(glm::vec3 direction);

// Writes the six faces, size x size texels each, as 24-bit TGA files under
// <root>/assets/skyboxes/stormy/. Rows are shared out between threads.
bool writeSkybox(const std::string& root, int size);

} // namespace AssetGen
