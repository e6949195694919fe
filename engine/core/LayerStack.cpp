/*
 * Keeps layers as raw pointers that it deletes itself; onAttach and onDetach both run while the
 * layer is listed.
 */
#include "core/LayerStack.h"

#include <algorithm>

namespace ZarvoLight {

LayerStack::~LayerStack()
{
    for (Layer* layer : layers)
        delete layer;
}

void LayerStack::push(Layer* layer)
{
    layers.push_back(layer);
    layer->onAttach();
}

void LayerStack::pop(Layer* layer)
{
    auto found = std::find(layers.begin(), layers.end(), layer);
    if (found == layers.end())
        return;
    // onDetach must not change the stack, or found may dangle.
    layer->onDetach();
    layers.erase(found);
}

} // namespace ZarvoLight
