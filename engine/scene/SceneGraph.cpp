/*
 * Turns a node tree's local matrices into model-space world matrices and hands these to a
 * SceneObject as mesh placements and skin matrices. Nodes and world matrices share one index, and
 * a parent sits before its children, so one forward pass is enough. After a local matrix changes,
 * the world matrices must be recomputed before the meshes are placed, or the old pose is drawn.
 */
#include "scene/SceneGraph.h"

#include "scene/Mesh.h"
#include "scene/SceneObject.h"

#include <algorithm>

#include <utility>

namespace ZarvoLight {

std::size_t SceneGraph::addNode(std::string name, int parent, const glm::mat4& local)
{
    nodes.push_back({std::move(name), parent, local});
    // Built on the parent's world matrix as it stands, so a new node has one before any update.
    worlds.push_back(parent == noParent ? local : worlds[static_cast<std::size_t>(parent)] * local);
    return nodes.size() - 1;
}

void SceneGraph::addInstance(std::size_t node, std::size_t entry)
{
    instances.push_back({node, entry});
}

void SceneGraph::setLocal(std::size_t node, const glm::mat4& local)
{
    nodes[node].local = local;
}

std::optional<std::size_t> SceneGraph::findNode(const std::string& name, std::size_t first) const
{
    for (std::size_t i = first; i < nodes.size(); ++i)
        if (nodes[i].name == name)
            return i;
    return std::nullopt;
}

void SceneGraph::update()
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        worlds[i] = node.parent == noParent ? node.local : worlds[static_cast<std::size_t>(node.parent)] * node.local;
    }
}

void SceneGraph::placeMeshes(SceneObject& object) const
{
    for (const Instance& instance : instances) {
        object.setPlacement(instance.entry, worlds[instance.node]);
        const std::shared_ptr<Mesh> mesh = object.getMesh(instance.entry);
        if (mesh && mesh->isSkinned() && !mesh->getBones().empty())
            poseSkin(object.editSkin(instance.entry), *mesh, worlds[instance.node]);
    }
}

// Bones past the mesh's list (logged when the list was set) keep the identity: their
// vertices stay where the placement alone puts them.
void SceneGraph::poseSkin(std::vector<glm::mat4>& skin, const Mesh& mesh, const glm::mat4& placement) const
{
    const std::vector<Mesh::Bone>& bones = mesh.getBones();
    skin.resize(std::max(bones.size(), mesh.getBoneBounds().size()), glm::mat4(1.0f));
    // SceneObject multiplies the placement by the skin matrix, so this inverse cancels it:
    // placement * inverse(placement) * world * offset leaves world * offset.
    const glm::mat4 fromModel = glm::inverse(placement);
    for (std::size_t k = 0; k < bones.size(); ++k)
        skin[k] = fromModel * worlds[bones[k].node] * bones[k].offset;
}

} // namespace ZarvoLight
