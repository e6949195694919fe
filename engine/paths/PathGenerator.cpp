#include "paths/PathGenerator.h"

#include "core/Log.h"
#include "paths/Path.h"
#include "renderer/Camera.h"
#include "scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ZarvoLight {

std::shared_ptr<PathGenerator> pathGenerator;

namespace {

const std::string positionMarker = "#position: ";
const std::string rotationMarker = "#rotation: ";

bool contains(const std::string& line, const std::string& marker)
{
    return line.find(marker) != std::string::npos;
}

// Halves away from zero, in single precision.
float roundToHundredths(float value)
{
    return std::round(value * 100.0f) / 100.0f;
}

// 0 when the number cannot be read; the stream then fails every later read too.
float readComponent(std::istream& stream)
{
    float value = 0.0f;
    if (!(stream >> value))
        return 0.0f;
    return value;
}

glm::vec3 readLogged(const std::string& line, const std::string& marker)
{
    const glm::vec3 value = PathGenerator::readVector3(line, marker);
    Log::getLogger()->info("Values of {0} {1} {2} {3}", marker, value.x, value.y, value.z);
    return value;
}

// A path follower turns the transform by its quaternion alone, so the stored angles
// may describe a view from before the flight. They are kept while they still give the
// orientation (they may carry a roll, or lie outside the ranges a drag keeps);
// otherwise the view on screen is taken, as a mouse drag takes it.
glm::vec3 anglesOfView(const Transform& transform)
{
    const glm::quat ofAngles(glm::radians(transform.getRotation()));
    if (std::abs(glm::dot(ofAngles, transform.getOrientation())) > 0.999999f)
        return transform.getRotation();
    return Camera::anglesLookingAlong(transform.getOrientation());
}

void writeVector3(std::ostream& stream, const std::string& marker, const glm::vec3& value)
{
    stream << marker << roundToHundredths(value.x) << ", " << roundToHundredths(value.y) << ", "
           << roundToHundredths(value.z) << std::endl;
}

} // namespace

void PathGenerator::init()
{
    pathGenerator = std::make_shared<PathGenerator>();
}

std::shared_ptr<Path> PathGenerator::loadPath(const std::string& fileName) const
{
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> rotations;
    std::ifstream file(fileName);
    // A folder opens as a stream and reads as an empty file.
    if (!file || std::filesystem::is_directory(fileName))
        Log::getLogger()->error("Could not read the camera path file {0}", fileName);
    std::string line;
    while (std::getline(file, line)) {
        // A line with both markers counts as a position.
        if (contains(line, positionMarker))
            positions.push_back(readLogged(line, positionMarker));
        else if (contains(line, rotationMarker))
            rotations.push_back(readLogged(line, rotationMarker));
    }
    return std::make_shared<Path>(std::move(positions), std::move(rotations));
}

glm::vec3 PathGenerator::readVector3(const std::string& line, const std::string& marker)
{
    std::istringstream stream(line.substr(std::min(marker.size(), line.size())));
    std::string separator;
    const float x = readComponent(stream);
    stream >> separator;
    const float y = readComponent(stream);
    stream >> separator;
    const float z = readComponent(stream);
    return {x, y, z};
}

void PathGenerator::capture(const std::shared_ptr<Transform>& transform, const std::string& fileName) const
{
    const glm::vec3 position = transform->position;
    const glm::vec3 rotation = anglesOfView(*transform);
    Log::getLogger()->info("Captured object with key point with position: {0} {1} {2} / rotation: {3} {4} {5}",
                           position.x, position.y, position.z, rotation.x, rotation.y, rotation.z);
    std::ofstream file(fileName, std::ios::app);
    if (!file) {
        Log::getLogger()->error("Could not open {0} to capture the key point", fileName);
        return;
    }
    writeVector3(file, positionMarker, position);
    writeVector3(file, rotationMarker, rotation);
    file << std::endl;
}

void PathGenerator::clearPathFile(const std::string& fileName) const
{
    std::ofstream file(fileName, std::ios::trunc);
    if (!file)
        Log::getLogger()->error("Could not open {0} to delete its content", fileName);
    file.close();
    Log::getLogger()->warn("Deleted file content in {0}", fileName);
}

} // namespace ZarvoLight
