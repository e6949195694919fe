#pragma once

namespace ZarvoLight {

class Event;

// Something that receives events from the hub. Leaves every list of the hub when
// destroyed, so a listener can never be called after its death.
class EventListener {
public:
    virtual ~EventListener();
    virtual void onEvent(Event& event) = 0;
};

} // namespace ZarvoLight
