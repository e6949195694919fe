#pragma once

#include "core/Layer.h"

#include <cstddef>
#include <vector>

namespace ZarvoLight {

// Owns its layers, in insertion order.
class LayerStack {
public:
    LayerStack() = default;
    LayerStack(const LayerStack&) = delete;
    LayerStack& operator=(const LayerStack&) = delete;

    // Destroys the remaining layers front to back without detaching them.
    virtual ~LayerStack();

    // Takes ownership, stores the layer at the end, then attaches it.
    virtual void push(Layer* layer);
    // Detaches the first occurrence and removes it; ownership returns to the caller.
    virtual void pop(Layer* layer);

    std::size_t size() const { return layers.size(); }
    Layer* operator[](std::size_t index) const { return layers[index]; }

private:
    std::vector<Layer*> layers;
};

} // namespace ZarvoLight
