#pragma once

#include "core/BoundingBox.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZarvoLight {

// What one ModelLoader::loadModel call gave its target. Meshes the loader skipped (and
// logged) are not counted.
struct ModelInfo {
    // False when the file could not be imported: `failure` then holds the reason, as
    // logged (after "ERROR::ASSIMP:: " for assimp's formats, after the file's name for
    // glTF), and the figures below are empty.
    bool imported = false;
    std::string failure;
    // Of the added meshes at their placements, in model units (the space of the
    // target's transform): the box of the placed vertices (SceneObject::getModelBounds),
    // so that a rotated part counts no more than its own extent. Empty when no mesh
    // was added.
    BoundingBox bounds;
    // The file's nodes, and the meshes placed at them: a mesh that several nodes use
    // is uploaded once (`meshes`) and drawn at each (`instances`).
    std::size_t nodes = 0;
    std::size_t meshes = 0;
    std::size_t instances = 0;
    // Drawn, counting every instance.
    std::size_t triangles = 0;
    // The file's materials that the added meshes use, and how many of them are shaded
    // with each model.
    std::size_t materials = 0;
    std::size_t phongMaterials = 0;
    std::size_t metallicRoughnessMaterials = 0;
    // Bones that move the added meshes (a node that skins several meshes counts once),
    // morph targets over all added meshes, and the file's animations.
    std::size_t bones = 0;
    std::size_t morphTargets = 0;
    std::size_t animations = 0;
    // Every texture the materials name, once. A found one is listed as loaded: its file
    // path, or the model path, '#' and "*N" for the file's own texture number N. A
    // missing one is listed by the name the file gives; its material shows its own
    // colour in its place.
    std::vector<std::string> texturesFound;
    std::vector<std::string> texturesMissing;
    // The file's scenes by name ("Scene N" for an unnamed one), and the one loaded;
    // empty for a file that has none (every format but glTF).
    std::vector<std::string> scenes;
    std::size_t scene = 0;
    // glTF extensions the file uses that the engine does not show, each once: the
    // model is shown without them.
    std::vector<std::string> extensionsNotShown;
    // The whole call, textures included.
    float seconds = 0.0f;
};

} // namespace ZarvoLight
