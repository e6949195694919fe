/*
 * Passes a poll on to ShaderLibrary at most once a second.
 */
#include "renderer/ShaderWatcher.h"

#include "renderer/ShaderLibrary.h"

namespace ZarvoLight {

void ShaderWatcher::poll(float time)
{
    if (time < nextLook)
        return;
    nextLook = time + 1.0f;
    ShaderLibrary::reloadChanged();
}

} // namespace ZarvoLight
