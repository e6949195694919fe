/*
 * Keeps a list of listener pointers for each event type and calls them in turn when an event is
 * published. The listener's destructor is defined here as well and takes the object out of every
 * list.
 */
#include "events/EventHub.h"

#include "core/Log.h"
#include "events/EventListener.h"

#include <algorithm>

namespace ZarvoLight {

std::map<EventType, std::vector<EventListener*>> EventHub::listeners;

EventListener::~EventListener()
{
    EventHub::unsubscribeAll(this);
}

void EventHub::init()
{
    // Indexing creates a missing list and leaves an existing one untouched. The loop relies on
    // KeyTyped being the highest value.
    for (int type = 0; type <= static_cast<int>(EventType::KeyTyped); ++type)
        listeners[static_cast<EventType>(type)];
}

void EventHub::subscribe(EventType type, EventListener* listener)
{
    std::vector<EventListener*>& list = listeners[type];
    // A listener stands at most once in a list, so one event reaches it once.
    if (std::find(list.begin(), list.end(), listener) != list.end()) {
        Log::getLogger()->trace("Listener already subscribed!");
        return;
    }
    list.push_back(listener);
    Log::getLogger()->trace("Listener subscribed to event!");
}

void EventHub::unsubscribeAll(EventListener* listener)
{
    for (auto& [type, list] : listeners)
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    Log::getLogger()->trace("Listener unsubscribed from all events!");
}

void EventHub::publish(Event& event)
{
    // A copy, so listeners may subscribe others while this event is delivered.
    const std::vector<EventListener*> subscribers = listeners[event.getType()];
    for (EventListener* listener : subscribers)
        listener->onEvent(event);
}

} // namespace ZarvoLight
