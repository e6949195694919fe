#include "CameraPath.h"

#include "Terrain.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace AssetGen {

namespace {

using glm::vec3;

// The demo places the model this far below the camera's start height.
constexpr float modelOffsetY = -4.5f;

struct KeyPoint {
    vec3 eye;    // model coordinates
    vec3 target; // model coordinates
};

// A slow tour of a minute, round the valley clockwise: the opening shot, the
// snowman close up, the east lantern, along the fence, low over the ice, the west
// lantern, the cabin's lit front and its west corner, then a rising sweep round to
// the overview of the whole valley.
const std::vector<KeyPoint> keyPoints = {
    {{0.0f, 4.5f, 10.0f}, {0.0f, 1.0f, -5.0f}},
    {{2.6f, 3.4f, 7.6f}, {-0.6f, 1.8f, 2.6f}},
    {{-1.6f, 2.6f, 5.6f}, {-0.6f, 1.8f, 2.6f}},
    {{1.8f, 2.5f, 5.0f}, {-0.6f, 1.9f, 2.6f}},
    {{4.2f, 2.8f, 3.6f}, {10.8f, 3.0f, 2.2f}},
    {{7.6f, 3.0f, 3.4f}, {10.8f, 3.2f, 2.2f}},
    {{9.0f, 3.4f, 4.6f}, {10.8f, 3.2f, 2.2f}},
    {{12.4f, 3.8f, 4.4f}, {12.0f, 0.8f, -8.0f}},
    {{12.6f, 3.8f, -1.5f}, {6.0f, 0.2f, -10.0f}},
    {{12.0f, 3.4f, -8.0f}, {5.0f, -0.1f, -5.0f}},
    {{9.0f, 2.2f, -6.0f}, {2.0f, -0.1f, -4.0f}},
    {{5.5f, 1.8f, -5.5f}, {-0.6f, 1.2f, 2.6f}},
    {{2.0f, 2.2f, -6.0f}, {-3.8f, 3.0f, -6.2f}},
    {{-1.4f, 3.0f, -4.6f}, {-3.8f, 3.2f, -6.2f}},
    {{-3.0f, 2.8f, -3.6f}, {-7.8f, 1.8f, -9.5f}},
    {{-5.0f, 2.8f, -4.4f}, {-7.8f, 1.8f, -9.5f}},
    {{-6.6f, 2.5f, -5.4f}, {-8.6f, 1.7f, -10.2f}},
    {{-11.0f, 3.0f, -3.6f}, {-8.6f, 1.7f, -10.2f}},
    {{-13.5f, 3.6f, -5.0f}, {-9.0f, 2.0f, -12.0f}},
    {{-13.0f, 4.2f, -1.5f}, {-4.0f, 1.2f, -8.0f}},
    {{-12.0f, 4.8f, 2.5f}, {0.0f, 0.8f, -6.0f}},
    {{-9.0f, 5.4f, 6.0f}, {2.0f, 0.8f, -6.0f}},
    {{-5.0f, 6.0f, 10.5f}, {2.0f, 0.6f, -7.0f}},
    {{-1.0f, 6.6f, 13.5f}, {2.0f, 0.5f, -8.0f}},
    {{0.8f, 7.0f, 15.4f}, {2.0f, 0.5f, -8.0f}},
    {{1.5f, 7.2f, 16.0f}, {2.0f, 0.5f, -8.0f}},
};

// Two decimals, as the engine's own path writer stores them; adding 0 turns -0 into 0.
float rounded(float value)
{
    return std::round(value * 100.0f) / 100.0f + 0.0f;
}

// Euler angles in degrees (pitch, yaw, roll) that turn the default forward (0, 0, -1)
// to look along d: forward = (-cos p sin y, sin p, -cos p cos y).
vec3 anglesFor(vec3 d)
{
    d = glm::normalize(d);
    float pitch = glm::degrees(std::asin(d.y));
    float yaw = glm::degrees(std::atan2(-d.x, -d.z));
    return {pitch, yaw, 0.0f};
}

} // namespace

bool writeCameraPath(const std::string& root)
{
    std::ostringstream text;
    float previousYaw = 0.0f;
    for (size_t k = 0; k < keyPoints.size(); ++k) {
        vec3 position = keyPoints[k].eye + vec3(0.0f, modelOffsetY, 0.0f);
        vec3 angles = anglesFor(keyPoints[k].target - keyPoints[k].eye);
        // Keep yaw continuous, so neighbouring key points never differ by a full turn.
        if (k > 0) {
            while (angles.y - previousYaw > 180.0f)
                angles.y -= 360.0f;
            while (angles.y - previousYaw < -180.0f)
                angles.y += 360.0f;
        }
        previousYaw = angles.y;
        text << "#position: " << rounded(position.x) << ", " << rounded(position.y) << ", " << rounded(position.z) << "\n";
        text << "#rotation: " << rounded(angles.x) << ", " << rounded(angles.y) << ", " << rounded(angles.z) << "\n\n";
    }

    // Positions are interpolated linearly; report the lowest eye over the snow.
    float lowest = 1e9f;
    for (size_t k = 0; k + 1 < keyPoints.size(); ++k) {
        for (int step = 0; step <= 50; ++step) {
            vec3 eye = glm::mix(keyPoints[k].eye, keyPoints[k + 1].eye, static_cast<float>(step) / 50.0f);
            lowest = std::min(lowest, eye.y - terrainHeight(eye.x, eye.z));
        }
    }
    std::printf("assetgen: camera path of %zu key points, lowest %.2f above the ground\n", keyPoints.size(),
                static_cast<double>(lowest));

    std::string path = root + "/assets/paths/cameraPath.path";
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream file(path, std::ios::binary);
    file << text.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "assetgen: failed to write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace AssetGen
