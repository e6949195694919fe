/*
 * Keeps a binary tree over item indices and recomputes its boxes when items move. `items` is a
 * permutation of the box indices and each node owns one run of it; a split reorders only within
 * that run, so the two children's runs together are their parent's. Refitting reuses the runs of
 * the last build, so it needs a list with the same indices.
 */
#include "frame/PlacementTree.h"

#include <algorithm>

namespace ZarvoLight {

void PlacementTree::build(const std::vector<BoundingBox>& boxes)
{
    nodes.clear();
    items.resize(boxes.size());
    for (std::uint32_t i = 0; i < items.size(); ++i)
        items[i] = i;
    if (items.empty())
        return;
    // The root takes index 0 and is nobody's child, which frees `left` == 0 to mark a leaf.
    nodes.push_back({{}, 0, static_cast<std::uint32_t>(items.size()), 0});
    // Nodes are split in the order they were made: children always follow their parent.
    for (std::uint32_t node = 0; node < nodes.size(); ++node)
        split(node, boxes);
}

void PlacementTree::split(std::uint32_t index, const std::vector<BoundingBox>& boxes)
{
    nodes[index].box = boxOfItems(nodes[index], boxes);
    // A copy, because the push_backs below may reallocate `nodes` and leave a reference dangling.
    const Node node = nodes[index];
    if (node.count <= leafSize)
        return;
    BoundingBox centres;
    for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
        if (!boxes[items[i]].isEmpty())
            centres.add(boxes[items[i]].center());
    const glm::vec3 extent = centres.isEmpty() ? glm::vec3(0.0f) : centres.size();
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    const auto begin = items.begin() + node.first;
    // Splits by count, not position, so coinciding centres still end in leaves: 9 items give 4 and
    // 5, then the 5 give 2 and 3.
    const std::uint32_t half = node.count / 2;
    // An empty box sorts by its own (inside-out) centre: it lands on one side or the
    // other, and never reaches into a view.
    std::nth_element(begin, begin + half, begin + node.count, [&boxes, axis](std::uint32_t a, std::uint32_t b) {
        return boxes[a].min[axis] + boxes[a].max[axis] < boxes[b].min[axis] + boxes[b].max[axis];
    });
    nodes[index].left = static_cast<std::uint32_t>(nodes.size());
    nodes.push_back({{}, node.first, half, 0});
    nodes.push_back({{}, node.first + half, node.count - half, 0});
}

void PlacementTree::refit(const std::vector<BoundingBox>& boxes)
{
    // Backwards, since children have higher indices than their parent: both their boxes are fresh
    // when it joins them.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        Node& node = nodes[i];
        if (node.left == 0) {
            node.box = boxOfItems(node, boxes);
            continue;
        }
        node.box = nodes[node.left].box;
        node.box.add(nodes[node.left + 1].box);
    }
}

BoundingBox PlacementTree::boxOfItems(const Node& node, const std::vector<BoundingBox>& boxes) const
{
    BoundingBox box;
    for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
        box.add(boxes[items[i]]);
    return box;
}

} // namespace ZarvoLight
