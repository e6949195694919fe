/*
 * Folds presses and releases into bitsets for a reader that polls once a frame. The release of a
 * press that no frame has seen is held back until `frameSeen` applies it.
 */
#include "events/InputState.h"

namespace ZarvoLight {

void InputState::frameSeen()
{
    keys.frameSeen();
    buttons.frameSeen();
}

template <std::size_t count>
void InputState::Switches<count>::press(int code)
{
    if (!valid(code))
        return;
    const auto index = static_cast<std::size_t>(code);
    down[index] = true;
    unseen[index] = true;
    // A new press cancels a pending release: press, release, press between two frames stays held
    // afterwards.
    releasedUnseen[index] = false;
}

template <std::size_t count>
void InputState::Switches<count>::release(int code)
{
    if (!valid(code))
        return;
    const auto index = static_cast<std::size_t>(code);
    if (unseen[index])
        releasedUnseen[index] = true;
    else
        down[index] = false;
}

template <std::size_t count>
void InputState::Switches<count>::frameSeen()
{
    down &= ~releasedUnseen;
    releasedUnseen.reset();
    unseen.reset();
}

template class InputState::Switches<InputState::keyCount>;
template class InputState::Switches<InputState::buttonCount>;

} // namespace ZarvoLight
