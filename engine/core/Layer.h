#pragma once

#include "core/FrameTime.h"

namespace ZarvoLight {

class Event;

// A unit of per-frame work. The application updates every layer each frame and asks
// it for GUI widgets while the GUI is shown. Every default does nothing.
class Layer {
public:
    virtual ~Layer() = default;

    virtual void onAttach() {}
    virtual void onDetach() {}
    virtual void onUpdate(FrameTime frameTime) { (void)frameTime; }
    // Called only between the GUI frame's begin and end.
    virtual void onGuiRender() {}
    // Never called by the engine: a layer that is also an EventListener overrides
    // both with this one function.
    virtual void onEvent(Event& event) { (void)event; }
};

} // namespace ZarvoLight
