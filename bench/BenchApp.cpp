/*
 * Steers the demo from outside its own loop, through its layers, its frame step and published
 * events.
 */
#include "BenchApp.h"

#include "AssetRoot.h"

#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "renderer/RenderHub.h"

#include <system_error>

std::filesystem::path enterAssetRoot(const char* argv0)
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without a readable /proc link the search starts from argv0.
    if (error)
        executable = argv0;
    const std::filesystem::path root = ZarvoDemo::findAssetRoot(executable);
    // When no asset tree is found, the working directory stays as it was and the empty path is
    // returned.
    if (!root.empty())
        std::filesystem::current_path(root, error);
    return root;
}

ZarvoDemo::SceneLayer& sceneLayerOf(ZarvoLight::App& app)
{
    return *dynamic_cast<ZarvoDemo::SceneLayer*>(app.getLayers()[0]);
}

void runFrame(ZarvoLight::App& app)
{
    ZarvoLight::RenderHub::clear();
    app.runFrame(fixedStep);
}

void releaseKey(int key)
{
    ZarvoLight::KeyReleasedEvent event(key);
    ZarvoLight::EventHub::publish(event);
}
