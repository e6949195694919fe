#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace ZarvoLight {

class Path;
class Transform;

// Reads and records camera path files: text files of "#position: x, y, z" and
// "#rotation: pitch, yaw, roll" lines (degrees), every other line ignored. Each comma
// must be followed by whitespace. The one instance is `pathGenerator`.
class PathGenerator {
public:
    // Creates the shared instance, replacing any earlier one.
    static void init();

    // A path of every position and rotation line of the file, in file order, logging
    // "Values of <marker> x y z" per line read. Reading ends at the end of the file or
    // at any stream failure; a file that cannot be opened is logged as an error naming
    // it and gives a path without key points.
    std::shared_ptr<Path> loadPath(const std::string& fileName) const;
    // The three numbers after a marker that starts the line: a number, a separator
    // token, a number, a token, a number. A number that cannot be read, and every one
    // after it, is 0.
    static glm::vec3 readVector3(const std::string& line, const std::string& marker);

    // Appends the transform's position and the Euler angles of the view it gives,
    // rounded to two decimals, as one key point (two lines and an empty one) to the
    // file, which is created when missing. The stored angles are recorded while they agree
    // with the orientation; after a path follower turned it, the pitch and yaw that
    // look along its front (no roll).
    void capture(const std::shared_ptr<Transform>& transform, const std::string& fileName) const;
    // Truncates the file to zero length, creating it if missing.
    void clearPathFile(const std::string& fileName) const;
};

extern std::shared_ptr<PathGenerator> pathGenerator;

} // namespace ZarvoLight
