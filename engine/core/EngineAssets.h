#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ZarvoLight {

// Finds the folder that holds the engine's own assets (`shaders/`, `fonts/`) whatever
// the working directory is. The first of these that holds `shaders/` is used:
// 1. the folder named by the environment variable ZARVO_LIGHT_ASSETS, when it is set:
//    that folder and no other;
// 2. the engine's source `assets/`, when the program runs from inside the build tree
//    the engine was built in, so that edited shaders reload from their files;
// 3. the installed `share/ZarvoLight/assets`: the one a program built on the installed
//    package registers, then the one beside the program's own installation
//    (<prefix>/bin/program finds <prefix>/share/ZarvoLight/assets).
class EngineAssets {
public:
    static constexpr const char* overrideVariable = "ZARVO_LIGHT_ASSETS";

    // What the search looks at. `folder()` fills it in from the running process.
    struct Places {
        // The variable's value; empty when it is not set.
        std::filesystem::path override;
        std::filesystem::path executable;
        std::filesystem::path buildTree;
        std::filesystem::path sourceAssets;
        // Registered by a program built on the installed package; may be empty.
        std::filesystem::path installed;
    };
    struct Found {
        // Empty when no candidate holds `shaders/`.
        std::filesystem::path folder;
        // Every candidate, in the order they were looked at.
        std::vector<std::filesystem::path> candidates;
    };
    static Found search(const Places& places);

    // The folder for this process, searched on first use: logs the folder used (info),
    // or an error naming the folders looked at and the variable to set, and then
    // stays empty. Needs the engine log.
    static const std::filesystem::path& folder();
    // A path below `folder()`, such as file("shaders/Default.vert").
    static std::string file(std::string_view relative);

    // Runs at static initialisation in programs built on the installed package (below);
    // the result only lets it initialise a variable.
    static bool registerInstalled(const char* folder);
};

#ifdef ZARVO_LIGHT_INSTALLED_ASSETS
// The installed package defines ZARVO_LIGHT_INSTALLED_ASSETS for the programs built on
// it: its share folder under the prefix where CMake found it, which is right even when
// the package was installed to another prefix than the one it was configured with.
inline const bool installedAssetsRegistered = EngineAssets::registerInstalled(ZARVO_LIGHT_INSTALLED_ASSETS);
#endif

} // namespace ZarvoLight
