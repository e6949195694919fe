#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace ZarvoLight {

// Which way is up in a model file, as a unit vector along +-X, +-Y or +-Z of the file,
// and the turn that stands such a model upright in the engine's frame (+Y up).
struct UpAxis {
    // "+X", "-X", "+Y", "-Y", "+Z" or "-Z"; empty for anything else.
    static std::optional<glm::vec3> read(const std::string& text);
    // The same axis written back: "+Z" for (0, 0, 1).
    static std::string name(const glm::vec3& axis);
    // Whether the format of the file at `path` (by its extension) states its up axis:
    // glTF defines +Y, Collada and FBX files say theirs. Such a file keeps it.
    static bool statedByFormat(const std::string& path);
    // The up axis of a file whose format states none, by convention: +Z for STL, SMD and
    // BLEND files (the tools that make them are Z-up), +Y for the others.
    static glm::vec3 conventional(const std::string& path);
    // Euler angles in degrees (pitch, yaw, roll, as Transform::setRotation takes them)
    // that turn `up` onto +Y by a quarter or half turn about X or Z. Z-up files face -Y,
    // which then faces +Z, the front.
    static glm::vec3 uprightRotation(const glm::vec3& up);
};

} // namespace ZarvoLight
