#pragma once

#include <cmath>
#include <cstddef>
#include <string>

namespace ZarvoLight {

// A camera as a model file gives it (glTF's), at one of the model's nodes: it stands at
// the node's world position and looks down the node's -z axis, with +y up. The node's
// scale changes nothing else.
struct ModelCamera {
    std::string name;
    // Its node in the model's SceneGraph.
    std::size_t node = 0;
    bool orthographic = false;
    // Perspective: the vertical field of view in radians, and the width / height the file
    // asks for (0 when it names none; the view's own is used either way).
    float yfov = 0.8f;
    float aspectRatio = 0.0f;
    // Orthographic: half the view's width and height in model units.
    float xmag = 1.0f;
    float ymag = 1.0f;
    // Model units; the far plane is infinity for a perspective camera without one.
    float znear = 0.01f;
    float zfar = INFINITY;
};

} // namespace ZarvoLight
