#pragma once

#include "events/Event.h"

#include <map>
#include <vector>

namespace ZarvoLight {

class EventListener;

// Process-wide publish/subscribe switchboard. Publishing is synchronous: every
// subscriber of the event's type is called at once, in subscription order. The hub
// does not own its listeners. Main thread only.
class EventHub {
public:
    // Prepares an empty list for each event type; idempotent.
    static void init();
    static void subscribe(EventType type, EventListener* listener);
    static void unsubscribeAll(EventListener* listener);
    // Listeners subscribed while the event is being delivered first see the next one.
    static void publish(Event& event);

private:
    static std::map<EventType, std::vector<EventListener*>> listeners;
};

} // namespace ZarvoLight
