#pragma once

#include <filesystem>

namespace ZarvoDemo {

// The folder that holds `assets/`: the working directory when it has one, else the
// executable's folder or the nearest parent of it that does. Empty when none does.
std::filesystem::path findAssetRoot(const std::filesystem::path& executable);

} // namespace ZarvoDemo
