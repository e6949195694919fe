#pragma once

#include "core/BoundingBox.h"

#include <cstdint>
#include <vector>

namespace ZarvoLight {

// A bounding-volume hierarchy over a list of boxes (the world boxes of a scene's
// placements): each node holds the box about a run of the items, split at the median
// of their centres along the run's longest side until a few are left. Asking what
// reaches into a view walks only the branches that do, so a view turned away from
// thousands of items tests a handful of boxes. Building and refitting keep their
// storage: a tree of a size it has held allocates nothing.
class PlacementTree {
public:
    // Builds the tree over `boxes`, whose indices are the items.
    void build(const std::vector<BoundingBox>& boxes);
    // The same items, some of whose boxes moved: each node's box is recomputed from
    // the items under it, the shape of the tree kept.
    void refit(const std::vector<BoundingBox>& boxes);

    // Calls `visit(item, certain)` for every item whose branch `volume` does not place
    // wholly outside it: `volume.outside(box)` and `volume.inside(box)` must hold for
    // every box within a box they hold for (as ViewVolume's tests do). `certain` says the
    // item lies wholly inside; otherwise the caller tests the item itself.
    template <typename Volume, typename Visit>
    void query(const Volume& volume, Visit&& visit) const
    {
        if (nodes.empty())
            return;
        std::uint32_t stack[maxDepth];
        int depth = 0;
        stack[depth++] = 0;
        while (depth > 0) {
            const Node& node = nodes[stack[--depth]];
            if (volume.outside(node.box))
                continue;
            const bool inside = volume.inside(node.box);
            if (inside || node.left == 0) {
                for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
                    visit(items[i], inside);
                continue;
            }
            stack[depth++] = node.left + 1;
            stack[depth++] = node.left;
        }
    }

    std::size_t size() const { return items.size(); }
    // About every item; empty for none.
    BoundingBox bounds() const { return nodes.empty() ? BoundingBox{} : nodes.front().box; }

private:
    // Items per leaf at most.
    static constexpr std::uint32_t leafSize = 4;
    // Median splits halve each run, so 64 levels hold any list that fits in memory.
    static constexpr int maxDepth = 64;

    struct Node {
        BoundingBox box;
        // The run of `items` under the node.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        // The first child (the second follows it); 0 for a leaf.
        std::uint32_t left = 0;
    };

    void split(std::uint32_t node, const std::vector<BoundingBox>& boxes);
    BoundingBox boxOfItems(const Node& node, const std::vector<BoundingBox>& boxes) const;

    std::vector<Node> nodes;
    std::vector<std::uint32_t> items;
};

} // namespace ZarvoLight
