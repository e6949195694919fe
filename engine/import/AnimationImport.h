#pragma once

#include "scene/Animation.h"

#include <cstddef>
#include <string>
#include <vector>

struct aiAnimation;
struct aiScene;

namespace ZarvoLight {

class SceneGraph;

// One of assimp's animations on the nodes of `graph` from index `firstNode` on (those
// of the model being loaded), found by name: its node channels' translation, rotation
// and scale keys, each channel's parts without keys held at the node's own values, and
// its morph channels' target weights for the meshes at their nodes. Times become
// seconds, at 25 ticks a second where the file gives no rate. The duration is the later
// of the stated one and the last key, since files hold keys past what they state.
// Channels naming no such node are skipped, with one log line naming `modelPath`.
// assimp 5.2 reports no interpolation per key: every track blends linearly. An unnamed
// animation is called "Animation N", N its index in the file.
Animation importAnimation(const aiAnimation& animation, unsigned index, const SceneGraph& graph,
                          std::size_t firstNode, const std::string& modelPath);

// Every animation of the scene, in the file's order.
std::vector<Animation> importAnimations(const aiScene& scene, const SceneGraph& graph, std::size_t firstNode,
                                        const std::string& modelPath);

} // namespace ZarvoLight
