#pragma once

#include "scene/Animation.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

class SceneGraph;

// The animations of a glTF document on the graph nodes that `graphNodes` gives for its
// nodes (those of the scene shown): translation, rotation and scale tracks, and morph
// weights, each with its sampler's interpolation (STEP, LINEAR or CUBICSPLINE, whose
// in-tangent, value and out-tangent triples are split into each key). Key times are
// the sampler's input in seconds; the duration is the latest of them. A channel on a
// node outside the scene is left out; a broken one (an accessor that does not read, a
// count that does not fit its input, times that go back) is skipped with one line
// naming `modelPath`, the animation and the channel. An unnamed animation is called
// "Animation N". Animations that move nothing in the scene are left out.
std::vector<Animation> importGltfAnimations(const tinygltf::Model& model, const std::map<int, std::size_t>& graphNodes,
                                            const SceneGraph& graph, const std::string& modelPath);

} // namespace ZarvoLight
