#include "scene/SceneGraph.h"

#include "scene/SceneObject.h"

#include <utility>

namespace ZarvoLight {

std::size_t SceneGraph::addNode(std::string name, int parent, const glm::mat4& local)
{
    nodes.push_back({std::move(name), parent, local});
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
    for (const Instance& instance : instances)
        object.setPlacement(instance.entry, worlds[instance.node]);
}

} // namespace ZarvoLight
