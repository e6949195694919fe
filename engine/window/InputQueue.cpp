/*
 * Cuts a stream of input records into per-frame batches with one forward scan: each record is
 * tested against a summary of those already accepted, then folded into it, and the first that does
 * not fit ends the batch. Nothing is skipped, so a record held back also holds back everything
 * behind it. Sizing a batch also updates the key and button history carried to the next one, so
 * the caller must drop exactly the returned count before asking again.
 */
#include "window/InputQueue.h"

#include <GLFW/glfw3.h>

namespace ZarvoLight {

static_assert(InputState::keyCount == GLFW_KEY_LAST + 1 && InputState::buttonCount == GLFW_MOUSE_BUTTON_LAST + 1,
              "the input state holds every GLFW key and button");

namespace {

// GLFW reports a key it has no name for as -1, which as an unsigned index would lie far outside
// the bitsets.
bool isKeyCode(int code)
{
    return code >= 0 && code < InputState::keyCount;
}

bool isButton(int code)
{
    return code >= 0 && code < InputState::buttonCount;
}

} // namespace

InputQueue::InputQueue()
{
    records.reserve(reserved);
}

void InputQueue::push(const InputRecord& record)
{
    if (record.kind == InputRecord::Kind::Move && !records.empty() &&
        records.back().kind == InputRecord::Kind::Move) {
        records.back() = record;
        return;
    }
    records.push_back(record);
}

std::size_t InputQueue::nextShare()
{
    Share share;
    std::size_t count = 0;
    for (; count < records.size() && fits(records[count], share); ++count)
        take(records[count], share);
    // Replaced even when the share is empty, which frees a waiting press one frame later: press,
    // release, press of one key are taken as 2, 0 and 1 records over three frames.
    releasedLate = share.pressedAndReleased;
    return count;
}

void InputQueue::drop(std::size_t count)
{
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count));
}

bool InputQueue::fits(const InputRecord& record, const Share& share) const
{
    switch (record.kind) {
    case InputRecord::Kind::Button:
        return !share.buttonChanged && !share.keyboard && !share.heldMove;
    case InputRecord::Kind::Key:
        return keyFits(record, share);
    case InputRecord::Kind::Character:
        // Backspace then C, with no character between them, brings the count to 2, so C's
        // character waits although C's press was taken.
        return !share.buttonChanged &&
               (share.unpairedPresses == 0 || (share.unpairedPresses == 1 && share.lastIsUnpairedPress));
    case InputRecord::Kind::Move:
        return !share.buttonChanged;
    case InputRecord::Kind::Scroll:
        return true;
    }
    return true;
}

bool InputQueue::keyFits(const InputRecord& record, const Share& share) const
{
    if (share.buttonChanged)
        return false;
    if (record.action != GLFW_PRESS || !isKeyCode(record.code))
        return true;
    const auto key = static_cast<std::size_t>(record.code);
    return !share.pressed[key] && !releasedLate[key];
}

void InputQueue::take(const InputRecord& record, Share& share)
{
    // Cleared for every kind and put back for keys, so that a repeat leaves it standing. A move or
    // scroll between a press and its character makes that character wait.
    const bool afterUnpairedPress = share.lastIsUnpairedPress;
    share.lastIsUnpairedPress = false;
    switch (record.kind) {
    case InputRecord::Kind::Button:
        share.buttonChanged = true;
        if (isButton(record.code))
            buttonsDown[static_cast<std::size_t>(record.code)] = record.action == GLFW_PRESS;
        break;
    case InputRecord::Kind::Key:
        share.lastIsUnpairedPress = afterUnpairedPress;
        takeKey(record, share);
        break;
    case InputRecord::Kind::Character:
        share.keyboard = true;
        if (afterUnpairedPress)
            --share.unpairedPresses;
        break;
    case InputRecord::Kind::Move:
        share.heldMove = share.heldMove || buttonsDown.any();
        break;
    case InputRecord::Kind::Scroll:
        break;
    }
}

// A repeat changes nothing, not even which press a character belongs to.
void InputQueue::takeKey(const InputRecord& record, Share& share)
{
    if (record.action == GLFW_REPEAT)
        return;
    share.keyboard = true;
    share.lastIsUnpairedPress = record.action == GLFW_PRESS;
    if (record.action == GLFW_PRESS)
        ++share.unpairedPresses;
    if (!isKeyCode(record.code))
        return;
    const auto key = static_cast<std::size_t>(record.code);
    if (record.action == GLFW_PRESS)
        share.pressed[key] = true;
    else if (share.pressed[key])
        share.pressedAndReleased[key] = true;
}

} // namespace ZarvoLight
