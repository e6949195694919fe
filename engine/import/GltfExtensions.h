#pragma once

#include <string>
#include <vector>

namespace ZarvoLight {

// The glTF extensions the engine shows as their authors meant: a file may require
// these, and uses of them are not reported. One list for every part of the glTF import;
// each part that learns an extension adds its name here.
const std::vector<std::string>& supportedGltfExtensions();

bool isSupportedGltfExtension(const std::string& name);

} // namespace ZarvoLight
