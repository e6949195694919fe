#pragma once

#include <filesystem>

namespace ZarvoDemo {

// The folder that holds the demo's `assets/` tree, generated model included: the
// working directory when it holds one, else the executable's folder or the nearest
// parent of it that does (a build puts the tree at the top of its build folder), or
// that folder's share/ZarvoDemo (an installed demo: <prefix>/bin/ZarvoDemo). A source
// tree's own assets/ holds only the committed files and does not count. Empty when
// none is found.
std::filesystem::path findAssetRoot(const std::filesystem::path& executable);

// Whether `assetRoot` is an installed demo's share/ZarvoDemo, whose files are the
// package's and may be read-only.
bool isInstalledAssetRoot(const std::filesystem::path& assetRoot);

} // namespace ZarvoDemo
