#include "AssetRoot.h"
#include "CameraPathFile.h"
#include "ClientApp.h"
#include "CommandLine.h"

#include "core/UserFolders.h"

#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char** argv)
{
    const auto commandLine = ZarvoDemo::CommandLine::parse({argv + 1, argv + argc});
    if (commandLine.request != ZarvoDemo::CommandLine::Request::Run)
        return commandLine.reply(std::cout, std::cerr);

    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        executable = argv[0];

    // Screenshots go where the user started the demo, never into its installation.
    ZarvoLight::AppSettings settings = commandLine.settings;
    settings.screenshotFolder = std::filesystem::current_path(error) / "screenshots";

    // Asset paths are relative: work from the folder that holds them.
    const std::filesystem::path assetRoot = ZarvoDemo::findAssetRoot(executable);
    if (!assetRoot.empty())
        std::filesystem::current_path(assetRoot, error);

    // Installed, what the user changes (the camera path, the GUI's window places) goes
    // to the user's folder, never into the installation.
    if (ZarvoDemo::isInstalledAssetRoot(assetRoot)) {
        const std::filesystem::path userFolder = ZarvoLight::UserFolders::config("ZarvoDemo");
        ZarvoDemo::CameraPathFile::keepUserCopyIn(userFolder);
        settings.guiSettingsFile = userFolder / "imgui.ini";
    }

    auto* app = new ZarvoDemo::ClientApp(assetRoot, settings);
    app->run();
    delete app;
    return 0;
}
