#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <string>

// The direction through the centre of texel (x, y) of a width x height equirectangular
// image, placed as Khronos places it: the centre column on +X, the top row on +Y, +Z at
// three quarters.
glm::vec3 texelDirection(int x, int y, int width, int height);

// Writes a flat (not run-length encoded) Radiance file: its scanlines of RGBE texels as
// they are, texel (x, y) of radiance `radiance(x, y)`, rows from the top.
void writeRadiance(const std::string& path, int width, int height,
                   const std::function<glm::vec3(int x, int y)>& radiance);
