#include "AssetRoot.h"
#include "ClientApp.h"

#include <filesystem>
#include <system_error>

int main(int, char** argv)
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        executable = argv[0];

    // Screenshots go where the user started the demo, never into its installation.
    ZarvoLight::AppSettings settings;
    settings.screenshotFolder = std::filesystem::current_path(error) / "screenshots";

    // Asset paths are relative: work from the folder that holds them.
    const std::filesystem::path assetRoot = ZarvoDemo::findAssetRoot(executable);
    if (!assetRoot.empty())
        std::filesystem::current_path(assetRoot, error);

    auto* app = new ZarvoDemo::ClientApp(assetRoot, settings);
    app->run();
    delete app;
    return 0;
}
