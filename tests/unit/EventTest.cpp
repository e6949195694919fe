/*
 * Checks the events' types, categories and texts, and how the hub delivers them to listeners.
 * Recorders subscribe to event types, the test publishes an event, and each recorder keeps the
 * text of what reached it. The hub is reached through static calls and so is shared between tests,
 * which is why the fixture initialises it before each one. Log messages serve as a second witness
 * where the delivery alone would not show what the hub did.
 */
#include "events/EventHub.h"
#include "events/EventListener.h"
#include "events/FileDroppedEvent.h"
#include "events/KeyEvent.h"
#include "events/MouseEvent.h"
#include "events/WindowEvent.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace ZarvoLight;

namespace {

// Holds the event by reference to the base class, so the checks go through the virtual interface;
// the events must outlive the table.
struct EventCase {
    const Event& event;
    EventType type;
    EventCategory category;
    const char* text;
};

TEST(Event, TypesCategoriesAndTexts)
{
    const KeyPressedEvent pressed(65, 1);
    const KeyReleasedEvent released(256);
    const KeyRepeatEvent repeat(87);
    const MouseButtonPressedEvent buttonPressed(0);
    const MouseButtonReleasedEvent buttonReleased(2);
    const MouseMovedEvent moved(512.5f, 300.0f);
    const MouseScrolledEvent scrolled(0.0f, -1.25f);
    const WindowResizedEvent resized(1280, 720);
    const FileDroppedEvent dropped({"/tmp/a.obj", "/tmp/b c.glb"});
    // The code point is printed in decimal: 0xe9 is 14 * 16 + 9 = 233.
    const KeyTypedEvent typed(0xe9);

    const EventCase cases[] = {
        {pressed, EventType::KeyPressed, EventCategory::Keyboard, "KeyPressedEvent: 65 (1 repeats)"},
        {released, EventType::KeyReleased, EventCategory::Keyboard, "KeyReleasedEvent: 256"},
        {repeat, EventType::KeyRepeat, EventCategory::Keyboard, "KeyRepeatEvent: 87"},
        {buttonPressed, EventType::MouseButtonPressed, EventCategory::Mouse, "MouseButtonPressedEvent: 0"},
        {buttonReleased, EventType::MouseButtonReleased, EventCategory::Mouse, "MouseButtonReleasedEvent: 2"},
        {moved, EventType::MouseMoved, EventCategory::Mouse, "MouseMovedEvent: 512.5, 300"},
        {scrolled, EventType::MouseScrolled, EventCategory::Mouse, "MouseScrolledEvent: 0, -1.25"},
        {resized, EventType::WindowResized, EventCategory::Window, "WindowResizedEvent: 1280, 720"},
        {dropped, EventType::FileDropped, EventCategory::Window, "FileDroppedEvent: /tmp/a.obj /tmp/b c.glb"},
        {typed, EventType::KeyTyped, EventCategory::Keyboard, "KeyTypedEvent: 233"},
    };
    for (const EventCase& c : cases) {
        EXPECT_EQ(c.event.getType(), c.type) << c.text;
        EXPECT_EQ(c.event.getCategory(), c.category) << c.text;
        EXPECT_EQ(c.event.toString(), c.text);
    }
    // Pins the numeric values, so that reordering or inserting enumerators ahead of these shows up
    // here.
    EXPECT_EQ(static_cast<int>(EventType::KeyRepeat), 2);
    EXPECT_EQ(static_cast<int>(EventCategory::Keyboard), 1);
}

// Records what it receives; may run an action from inside its handler.
struct Recorder : EventListener {
    std::vector<std::string> received;
    // May stay empty; calling an empty std::function would throw, hence the test in the handler.
    std::function<void()> onReceive;

    void onEvent(Event& event) override
    {
        // Keeps the text instead of the event, which belongs to the publisher and may be gone when
        // the test looks.
        received.push_back(event.toString());
        if (onReceive)
            onReceive();
    }
};

class EventHubTest : public ::testing::Test {
protected:
    void SetUp() override { EventHub::init(); }
    // Constructed with the fixture, so the capture is in place before SetUp runs.
    LogCapture log;
};

TEST_F(EventHubTest, SubscribingTwiceKeepsOneEntryAndSaysSo)
{
    Recorder listener;
    EventHub::subscribe(EventType::KeyReleased, &listener);
    EventHub::subscribe(EventType::KeyReleased, &listener);

    KeyReleasedEvent event(49);
    EventHub::publish(event);

    EXPECT_EQ(listener.received.size(), 1u);
    // The whole list is compared, so an extra captured message from setting up or publishing would
    // fail the test too.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"Listener subscribed to event!", "Listener already subscribed!"}));
}

TEST_F(EventHubTest, DestroyedListenerLeavesEveryList)
{
    Recorder survivor;
    EventHub::subscribe(EventType::MouseMoved, &survivor);
    {
        // The inner scope ends the listener's life while the hub still lists it under three types;
        // its destruction alone must remove it, as nothing here unsubscribes it.
        Recorder listener;
        EventHub::subscribe(EventType::KeyPressed, &listener);
        EventHub::subscribe(EventType::MouseMoved, &listener);
        EventHub::subscribe(EventType::MouseScrolled, &listener);
    }
    const auto messages = log.messages();
    // One message covers the listener as a whole, not one for each of its three lists.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Listener unsubscribed from all events!"), 1);

    // Publishing to the dead listener's types would crash if it were still listed.
    KeyPressedEvent pressed(65, 1);
    MouseMovedEvent moved(1.0f, 2.0f);
    MouseScrolledEvent scrolled(0.0f, 1.0f);
    EventHub::publish(pressed);
    EventHub::publish(moved);
    EventHub::publish(scrolled);
    // The survivor shared the MouseMoved list with the dead listener, so removing one entry must
    // leave its neighbour in place.
    EXPECT_EQ(survivor.received, (std::vector<std::string>{"MouseMovedEvent: 1, 2"}));
}

TEST_F(EventHubTest, ListenerSubscribedDuringDispatchSeesOnlyTheNextEvent)
{
    Recorder first;
    Recorder late;
    // Changes the list of the very type being dispatched. The action runs again on the second
    // event, when `late` is already listed, and that repeat must not deliver the event twice.
    first.onReceive = [&] { EventHub::subscribe(EventType::KeyReleased, &late); };
    EventHub::subscribe(EventType::KeyReleased, &first);

    KeyReleasedEvent one(49);
    KeyReleasedEvent two(50);
    EventHub::publish(one);
    // Had the dispatch walked on into the grown list, `late` would already hold event 49.
    EXPECT_TRUE(late.received.empty());
    EventHub::publish(two);
    EXPECT_EQ(late.received, (std::vector<std::string>{"KeyReleasedEvent: 50"}));
    EXPECT_EQ(first.received.size(), 2u);
}

TEST_F(EventHubTest, DeliversInSubscriptionOrderAndOnlyToTheType)
{
    // Both handlers append to one vector, which records their relative order; separate recorders
    // could not show it.
    std::vector<int> order;
    Recorder a, b, other;
    a.onReceive = [&] { order.push_back(1); };
    b.onReceive = [&] { order.push_back(2); };
    EventHub::subscribe(EventType::KeyReleased, &a);
    EventHub::subscribe(EventType::KeyReleased, &b);
    EventHub::subscribe(EventType::KeyPressed, &other);

    KeyReleasedEvent event(256);
    EventHub::publish(event);

    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(other.received.empty());
}

} // namespace
