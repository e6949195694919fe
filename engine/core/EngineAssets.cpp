/*
 * Resolves the engine's asset folder once per process. The first call to `folder()` gathers the
 * places from the environment, /proc/self/exe, the build's macros and the registered install
 * folder, turns them into an ordered candidate list and keeps the first that holds `shaders/`. The
 * search itself depends only on the places passed in and the file system. Registration has to come
 * before that first call, because the result is kept even when it is empty.
 */
#include "core/EngineAssets.h"

#include "core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace ZarvoLight {

namespace fs = std::filesystem;

namespace {

// A function's static, so that a registration during static initialisation cannot come
// before the path's own construction.
fs::path& installedSlot()
{
    static fs::path installed;
    return installed;
}

fs::path normal(const fs::path& path)
{
    std::error_code error;
    // On an error weakly_canonical returns an empty path, which `isInside` takes as not inside.
    return fs::weakly_canonical(path, error).lexically_normal();
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const fs::path inner = normal(path);
    const fs::path outer = normal(folder);
    if (inner.empty() || outer.empty())
        return false;
    // Compares whole path components, not characters: /a/build2/demo is not inside /a/build, while
    // /a/build/bin/demo is.
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

bool holdsShaders(const fs::path& folder)
{
    std::error_code error;
    return fs::is_directory(folder / "shaders", error);
}

std::vector<fs::path> candidates(const EngineAssets::Places& places)
{
    if (!places.override.empty())
        return {places.override};
    std::vector<fs::path> found;
    if (!places.buildTree.empty() && !places.executable.empty() && isInside(places.executable, places.buildTree))
        found.push_back(places.sourceAssets);
    if (!places.installed.empty())
        found.push_back(places.installed);
    if (!places.executable.empty())
        found.push_back(places.executable.parent_path().parent_path() / "share" / "ZarvoLight" / "assets");
    return found;
}

EngineAssets::Places processPlaces()
{
    EngineAssets::Places places;
    if (const char* value = std::getenv(EngineAssets::overrideVariable))
        places.override = value;
    std::error_code error;
    // If the link cannot be read the path stays empty, and `candidates` then skips both the source
    // assets and the folder beside the program.
    places.executable = fs::read_symlink("/proc/self/exe", error);
    places.buildTree = ZARVO_LIGHT_BUILD_TREE;
    places.sourceAssets = ZARVO_LIGHT_SOURCE_ASSETS;
    places.installed = installedSlot();
    return places;
}

std::string joined(const std::vector<fs::path>& folders)
{
    std::string text;
    for (const fs::path& folder : folders)
        text += (text.empty() ? "" : ", ") + folder.string();
    return text.empty() ? "no folder" : text;
}

fs::path locate()
{
    const EngineAssets::Found found = EngineAssets::search(processPlaces());
    if (found.folder.empty())
        Log::getLogger()->critical("Cannot find the engine's shaders: no shaders/ folder in {0}. Set {1} to the "
                                   "folder that holds the engine's shaders/ and fonts/",
                                   joined(found.candidates), EngineAssets::overrideVariable);
    else
        Log::getLogger()->info("Engine assets in {0}", found.folder.string());
    return found.folder;
}

} // namespace

EngineAssets::Found EngineAssets::search(const Places& places)
{
    Found found;
    found.candidates = candidates(places);
    const auto first = std::find_if(found.candidates.begin(), found.candidates.end(), holdsShaders);
    if (first != found.candidates.end())
        found.folder = *first;
    return found;
}

const fs::path& EngineAssets::folder()
{
    // The static runs the search and its log line once; changing the variable later has no effect.
    static const fs::path folder = locate();
    return folder;
}

std::string EngineAssets::file(std::string_view relative)
{
    // With no folder found this yields `relative` alone, which then resolves against the working
    // directory.
    return (folder() / relative).string();
}

bool EngineAssets::registerInstalled(const char* folder)
{
    installedSlot() = folder;
    return true;
}

} // namespace ZarvoLight
