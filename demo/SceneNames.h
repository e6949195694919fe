#pragma once

namespace ZarvoDemo {

// The registry names of the scene's objects.
namespace SceneNames {
inline constexpr const char* camera = "Camera";
inline constexpr const char* model = "Scene";
inline constexpr const char* pointLight = "Pointlight 1";
inline constexpr const char* spotLight = "Spotlight 1";
inline constexpr const char* sun = "Sunlight";
} // namespace SceneNames

} // namespace ZarvoDemo
