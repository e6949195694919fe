#pragma once

#include <string>

namespace AssetGen {

// Writes <root>/assets/paths/cameraPath.path, the demo's opening flight, from key
// points given as an eye position and a point to look at. The file is kept in the
// repository, so this runs only on request (assetgen --camera-path), never as part
// of the build. Prints the camera's lowest clearance over the ground.
bool writeCameraPath(const std::string& root);

} // namespace AssetGen
