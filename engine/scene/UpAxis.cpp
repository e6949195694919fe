/*
 * Translates a model file's up axis between its text, its unit vector and the turn that stands it
 * upright. Reading, naming and turning all search one table, so a row carries everything known
 * about an axis. The other two questions go by the path's extension in lower case, without opening
 * the file.
 */
#include "scene/UpAxis.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace ZarvoLight {

namespace {

struct NamedAxis {
    const char* name;
    glm::vec3 axis;
    // Turns the axis onto +Y.
    glm::vec3 rotation;
};

// For +Z, -90 degrees about X takes (0, 0, 1) to (0, 1, 0), since y' = -sin(-90) * 1 = 1.
const std::array<NamedAxis, 6> axes{{
    {"+X", {1, 0, 0}, {0, 0, 90}},
    {"-X", {-1, 0, 0}, {0, 0, -90}},
    {"+Y", {0, 1, 0}, {0, 0, 0}},
    {"-Y", {0, -1, 0}, {180, 0, 0}},
    {"+Z", {0, 0, 1}, {-90, 0, 0}},
    {"-Z", {0, 0, -1}, {90, 0, 0}},
}};

std::string lowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // The unsigned parameter matters: std::tolower is undefined for a negative char other than
    // EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

std::optional<glm::vec3> UpAxis::read(const std::string& text)
{
    for (const NamedAxis& named : axes)
        if (text == named.name)
            return named.axis;
    return std::nullopt;
}

std::string UpAxis::name(const glm::vec3& axis)
{
    // Compared exactly: (0, 0, 2) matches no row and gives an empty name.
    for (const NamedAxis& named : axes)
        if (named.axis == axis)
            return named.name;
    return {};
}

bool UpAxis::statedByFormat(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    return extension == ".gltf" || extension == ".glb" || extension == ".dae" || extension == ".fbx";
}

glm::vec3 UpAxis::conventional(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    const bool zUp = extension == ".stl" || extension == ".smd" || extension == ".blend";
    return zUp ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
}

glm::vec3 UpAxis::uprightRotation(const glm::vec3& up)
{
    for (const NamedAxis& named : axes)
        if (named.axis == up)
            return named.rotation;
    // An axis outside the table gets the same zero turn as +Y.
    return glm::vec3(0.0f);
}

} // namespace ZarvoLight
