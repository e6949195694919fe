#pragma once

#include "events/InputState.h"
#include "window/InputRecord.h"

#include <bitset>
#include <cstddef>
#include <vector>

namespace ZarvoLight {

// The window's input in the order it arrived, handed to the frames a share at a time.
// A frame that polls state (the camera's keys, the GUI's keys and buttons) sees only
// where the input left it when the frame began, so changes that would cancel out
// within one frame wait for the next one:
// - a key or mouse button changes at most once in a share, except that a key may be
//   pressed and released in one (its readers then see it held for that frame and
//   released from the next, see InputState); it is pressed again no sooner than the
//   share after the one that saw it released;
// - key changes and characters never share a frame with a button change, so that a
//   key after a click is judged by the GUI that has seen the click, and text typed
//   before a click reaches the field before the click ends the edit;
// - a move waits for the frame after a button change, and a button change for the
//   frame after a move made with a button held, so that a click is seen where it was
//   made and a drag as a drag;
// - a character waits when a key pressed before it is not its own (the press just
//   before it): the GUI takes a frame's characters before its keys, and would type
//   "ab", Backspace, "c" as "ab".
// Moves in a row keep only the last.
class InputQueue {
public:
    // Records waiting beyond this many make the queue allocate.
    static constexpr std::size_t reserved = 256;

    InputQueue();

    void push(const InputRecord& record);
    // How many of the oldest records the next frame takes; call once a frame, read
    // them with `at`, then `drop` them.
    std::size_t nextShare();
    const InputRecord& at(std::size_t index) const { return records[index]; }
    void drop(std::size_t count);
    std::size_t size() const { return records.size(); }

private:
    static constexpr std::size_t keyCount = InputState::keyCount;
    static constexpr std::size_t buttonCount = InputState::buttonCount;

    // What the share being made holds so far.
    struct Share {
        bool buttonChanged = false;
        bool keyboard = false;
        bool heldMove = false;
        std::bitset<keyCount> pressed;
        std::bitset<keyCount> pressedAndReleased;
        // Key presses no character has followed, and whether the last record is one.
        int unpairedPresses = 0;
        bool lastIsUnpairedPress = false;
    };

    bool fits(const InputRecord& record, const Share& share) const;
    bool keyFits(const InputRecord& record, const Share& share) const;
    void take(const InputRecord& record, Share& share);
    void takeKey(const InputRecord& record, Share& share);

    std::vector<InputRecord> records;
    // Keys the last share pressed and released, which read released only in the frame
    // after it.
    std::bitset<keyCount> releasedLate;
    // The buttons as the shares handed out so far leave them.
    std::bitset<buttonCount> buttonsDown;
};

} // namespace ZarvoLight
