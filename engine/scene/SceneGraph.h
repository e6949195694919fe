#pragma once

#include "scene/ModelCamera.h"
#include "scene/PunctualLight.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZarvoLight {

class Mesh;
class SceneObject;

// A model's node hierarchy as a flat array sorted parents first, so that every node's
// world matrix follows from its parent's in one loop, and the meshes placed at its
// nodes. Matrices are in the model space of the SceneObject that draws the meshes: a
// root node's world matrix is its local one. Re-posing nodes (setLocal) and then
// `update` and `placeMeshes` moves the meshes.
class SceneGraph {
public:
    static constexpr int noParent = -1;

    struct Node {
        std::string name;
        // The index of a node earlier in the array, or noParent for a root.
        int parent = noParent;
        // Relative to the parent (column-major, as glm).
        glm::mat4 local{1.0f};
    };

    // A mesh placed at a node: `entry` is the index of its mesh in the SceneObject's
    // mesh list, drawn with the node's world matrix as its placement.
    struct Instance {
        std::size_t node = 0;
        std::size_t entry = 0;
    };

    // Appends a node and returns its index; its parent must already be in the array.
    std::size_t addNode(std::string name, int parent, const glm::mat4& local);
    void addInstance(std::size_t node, std::size_t entry);
    void setLocal(std::size_t node, const glm::mat4& local);

    // Recomputes every world matrix from the local ones, parents first.
    void update();
    // The placement of every instance's entry in `object` becomes its node's world
    // matrix as of the last `update`; an entry whose mesh has bones gets its skin
    // matrices too (see SceneObject::editSkin): for bone k, the inverse placement times
    // the bone node's world matrix times the bone's offset, so that the bones pose the
    // mesh wherever its own node stands. Allocates nothing once each skin has its size.
    void placeMeshes(SceneObject& object) const;

    const std::vector<Node>& getNodes() const { return nodes; }
    // The first node from index `first` on that has that name; none when no node has.
    std::optional<std::size_t> findNode(const std::string& name, std::size_t first = 0) const;
    const std::vector<Instance>& getInstances() const { return instances; }
    // The lights the file places at its nodes, in the file's order.
    void addLight(PunctualLight light) { lights.push_back(std::move(light)); }
    const std::vector<PunctualLight>& getLights() const { return lights; }
    // The cameras the file places at its nodes, in the order of its nodes.
    void addCamera(ModelCamera camera) { cameras.push_back(std::move(camera)); }
    const std::vector<ModelCamera>& getCameras() const { return cameras; }
    // As of the last `update`.
    const glm::mat4& getWorld(std::size_t node) const { return worlds[node]; }

private:
    void poseSkin(std::vector<glm::mat4>& skin, const Mesh& mesh, const glm::mat4& placement) const;

    std::vector<Node> nodes;
    std::vector<glm::mat4> worlds;
    std::vector<Instance> instances;
    std::vector<PunctualLight> lights;
    std::vector<ModelCamera> cameras;
};

} // namespace ZarvoLight
