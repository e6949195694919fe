#pragma once

#include <cstddef>
#include <string>

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

class SceneGraph;

// What a glTF node carries besides its mesh: its light (KHR_lights_punctual) and its
// camera, put on the graph node made for it. Values the file may not hold are made sound
// and logged once each, naming the file and the light or camera: a negative intensity
// or a range that is not above 0 (the light then has none) is dropped, a spot's cone
// is kept within 0 <= inner < outer <= pi / 2; a camera whose planes or field of view
// cannot project (znear not above 0, zfar not beyond znear, yfov not within (0, pi),
// xmag or ymag 0) is skipped, and a negative xmag or ymag is taken as its size (the
// file's mirror is not shown). A light or camera index out of range is logged and skipped.
class GltfNodeAttachments {
public:
    GltfNodeAttachments(const tinygltf::Model& model, std::string path);

    void add(int fileNode, std::size_t graphNode, SceneGraph& graph) const;

private:
    void addLight(int fileNode, std::size_t graphNode, SceneGraph& graph) const;
    void addCamera(int fileNode, std::size_t graphNode, SceneGraph& graph) const;

    const tinygltf::Model& model;
    std::string path;
};

} // namespace ZarvoLight
