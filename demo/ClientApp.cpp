/*
 * Logs the asset folder, or an error when there is none, then pushes the scene layer and the GUI
 * overlay in either case, so a missing folder does not stop construction.
 */
#include "ClientApp.h"

#include "GUILayer.h"
#include "SceneLayer.h"

#include "core/Log.h"

namespace ZarvoDemo {

ClientApp::ClientApp(const std::filesystem::path& assetRoot, const ZarvoLight::AppSettings& settings)
    : App(settings)
{
    if (assetRoot.empty())
        ZarvoLight::Log::getLogger()->error(
            "No assets folder in the working directory or beside the executable");
    else
        ZarvoLight::Log::getLogger()->info("Using assets in {0}", assetRoot.string());

    pushLayer(new SceneLayer());
    pushOverlay(new GUILayer());
}

} // namespace ZarvoDemo
