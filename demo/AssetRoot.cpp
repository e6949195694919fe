/*
 * Finds the asset folder by probing for one model file, and recognises an installed folder by its
 * last two path components without looking at the disk.
 */
#include "AssetRoot.h"

#include <system_error>

namespace ZarvoDemo {

namespace fs = std::filesystem;

namespace {

// The build writes the model, so a tree that has it has the rest.
bool holdsAssets(const fs::path& folder)
{
    // With an error code, a failed lookup counts as "not here" instead of throwing.
    std::error_code error;
    return fs::is_regular_file(folder / "assets" / "scenes" / "winterWonderland.obj", error);
}

} // namespace

fs::path findAssetRoot(const fs::path& executable)
{
    std::error_code error;
    const fs::path workingDirectory = fs::current_path(error);
    if (holdsAssets(workingDirectory))
        return workingDirectory;

    fs::path folder = fs::weakly_canonical(executable, error).parent_path();
    for (; !folder.empty(); folder = folder.parent_path()) {
        if (holdsAssets(folder))
            return folder;
        if (holdsAssets(folder / "share" / "ZarvoDemo"))
            return folder / "share" / "ZarvoDemo";
        // The root is its own parent, so the loop would not end without this.
        if (folder == folder.root_path())
            break;
    }
    return {};
}

bool isInstalledAssetRoot(const fs::path& assetRoot)
{
    const fs::path folder = assetRoot.lexically_normal();
    // A trailing slash leaves an empty file name: "/usr/share/ZarvoDemo/" needs one step up before
    // its last component is "ZarvoDemo".
    const fs::path last = folder.has_filename() ? folder : folder.parent_path();
    return last.filename() == "ZarvoDemo" && last.parent_path().filename() == "share";
}

} // namespace ZarvoDemo
